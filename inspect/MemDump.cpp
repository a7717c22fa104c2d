#include "MemDump.h"

#include "ui_memdump.h"

namespace vindle {

TfMemDump::TfMemDump(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfMemDump>()) {
    ui->setupUi(this);
}

// Defaulted here, where the generated ui header is included, because unique_ptr needs the complete
// type to delete it.
TfMemDump::~TfMemDump() = default;

void TfMemDump::StoreReply(const std::string&) {}

}  // namespace vindle
