// Both controls placed on a form as promoted Qt widgets, their properties set by the form.
#include <gtest/gtest.h>

#include <QTest>

#include "ui_PromotedForm.h"

namespace vindle {
namespace {

TEST(PromotedForm, FormSetsTheControlsProperties) {
    QWidget form;
    Ui::PromotedForm ui;
    ui.setupUi(&form);
    EXPECT_EQ(ui.eAddr->ValidChars(), "[0,1,2,3,4,5,6,7,8,9]");
    QTest::keyClicks(ui.eAddr, "1a2");
    EXPECT_EQ(ui.eAddr->text(), "12");
    EXPECT_EQ(ui.meLog->MaxLines(), 500);
    EXPECT_EQ(ui.meLog->FileName(), "vindle.log");
    EXPECT_FALSE(ui.meLog->FileAppend());
}

}  // namespace
}  // namespace vindle
