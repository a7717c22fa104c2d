#include "DeferredIcon.h"
#include "DeferredIconStyle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace vindle::test {
namespace {

// Fusion, counting the standard icons asked of it.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        // The counter is mutable because standardIcon is const in the base class and must stay so
        // to override it.
        ++asked;
        return QProxyStyle::standardIcon(which, option, widget);
    }
    mutable int asked = 0;
};

QImage Image(const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(16, 16), mode).toImage();
}

TEST(DeferredIcon, MadeOnceWhenFirstDrawnAndSharedByCopies) {
    int made = 0;
    const QIcon icon = DeferredIcon([&made] {
        ++made;
        QPixmap red(8, 8);
        red.fill(Qt::red);
        return QIcon(red);
    });
    // The copy is taken before anything is drawn, so the count of one at the end proves that both
    // icons share one result, not that a finished picture was copied.
    const QIcon copy = icon;
    EXPECT_EQ(made, 0);
    const QImage image = Image(icon);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(image.pixel(3, 3), QColor(Qt::red).rgb());
    EXPECT_EQ(Image(copy), image);
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(made, 1);
}

TEST(DeferredIcon, AnIconThatIsNeverNullIsNotMadeToSaySo) {
    int made = 0;
    const QIcon icon = DeferredIcon(
        [&made] {
            ++made;
            QPixmap blue(8, 8);
            blue.fill(Qt::blue);
            return QIcon(blue);
        },
        NullIcon::Never);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(made, 0);
    EXPECT_EQ(Image(icon).pixel(3, 3), QColor(Qt::blue).rgb());
    EXPECT_EQ(made, 1);
}

TEST(DeferredIcon, AnEmptyIconStaysNull) {
    EXPECT_TRUE(DeferredIcon([] { return QIcon(); }).isNull());
}

TEST(DeferredIconStyle, IconsShowWhatTheBaseStyleShows) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    DeferredIconStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto which :
         {QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarMenuButton,
          QStyle::SP_TitleBarNormalButton, QStyle::SP_ToolBarHorizontalExtensionButton}) {
        const QIcon expected = fusion->standardIcon(which);
        const QIcon icon = style.standardIcon(which);
        EXPECT_FALSE(icon.isNull()) << which;
        EXPECT_FALSE(Image(icon).isNull()) << which;
        EXPECT_EQ(Image(icon), Image(expected)) << which;
        EXPECT_EQ(Image(icon, QIcon::Disabled), Image(expected, QIcon::Disabled)) << which;
        EXPECT_EQ(icon.availableSizes(), expected.availableSizes()) << which;
    }
}

TEST(DeferredIconStyle, AnIconIsReadOnceAndOnlyWhenDrawn) {
    // The plain pointer is kept so that the test can read the count while the style under test
    // uses the object.
    auto* counting = new CountingStyle;
    DeferredIconStyle style(counting);
    const QIcon first = style.standardIcon(QStyle::SP_TitleBarCloseButton);
    const QIcon second = style.standardIcon(QStyle::SP_TitleBarCloseButton);
    EXPECT_EQ(counting->asked, 0);
    EXPECT_FALSE(Image(first).isNull());
    EXPECT_EQ(counting->asked, 1);
    // Drawing the second icon leaves the count at 1, so the result is kept per standard icon and
    // not just per QIcon returned.
    EXPECT_EQ(Image(second), Image(first));
    EXPECT_EQ(counting->asked, 1);
}

TEST(DeferredIconStyle, AnIconAskedWithAnOptionIsReadAtOnce) {
    auto* counting = new CountingStyle;
    DeferredIconStyle style(counting);
    QStyleOption option;
    // With an option passed, the base style is asked inside the call itself, so the count is 1
    // before anything is drawn.
    option.direction = Qt::RightToLeft;
    const QIcon icon = style.standardIcon(QStyle::SP_ArrowBack, &option);
    EXPECT_EQ(counting->asked, 1);
    EXPECT_FALSE(icon.isNull());
}

}  // namespace
}  // namespace vindle::test
