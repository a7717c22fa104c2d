#include "register.h"

#include "AccessMode.h"
#include "CommandPackets.h"
#include "Windows.h"
#include "main.h"
#include "ui_register.h"

namespace vindle {

TfReg::TfReg(const TAccessMode& access, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfReg>()), access_(access) {
    ui->setupUi(this);
}

TfReg::~TfReg() = default;

void TfReg::SendRegisterCommand(bool write, std::uint8_t type, std::uint32_t address,
                                std::uint32_t data) {
    PacketOptions options;
    options.owlTanker = access_.OwlTanker();
    // The point in the address box chooses the dotted DRAM form for every caller.
    options.dotted = ui->eAddr->text().contains('.');
    const auto packet = BuildCommandPacket(write, type, address, data, options);
    if (!packet.empty()) {
        fMain->SendCommand(packet.data(), packet.size());
    }
}

bool TfReg::LittleEndian() const { return ui->cbLittleEndian->isChecked(); }

void TfReg::ShowReadValue(const QString& text) {
    ui->eData->setText(text);
    QPalette palette = ui->eData->palette();
    palette.setColor(QPalette::Text, Qt::red);
    ui->eData->setPalette(palette);
}

void TfReg::ShowMonitorValue(const QString&) {}

}  // namespace vindle
