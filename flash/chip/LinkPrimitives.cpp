#include "LinkPrimitives.h"

#include <algorithm>

namespace vindle {

using namespace linkreg;

void FlashLink::SendTx(const std::uint8_t* bytes, unsigned count) {
    // A failed send shows later as a missing answer; the count is not examined.
    port_.SendData(bytes, count);
}

void FlashLink::WriteReg(std::uint8_t reg, std::uint8_t value) {
    const std::uint8_t tx[2] = {reg, value};
    SendTx(tx, 2);
}

void FlashLink::SendByte(std::uint8_t byte) {
    SendTx(&byte, 1);
}

void FlashLink::StartBurstRead() {
    SendByte(kDataPort | kReadFlag);
}

void FlashLink::StartBurstWrite() {
    SendByte(kDataPort);
}

void FlashLink::PollByte(unsigned awaited) {
    // A byte that could not be taken after all (the device went away meanwhile) is no answer.
    if (port_.WaitRX(awaited) > 0 && port_.ReadByte(FData)) {
        FWaiting = false;
    }
}

bool FlashLink::WaitByte(unsigned awaited) {
    FWaiting = true;
    for (;;) {
        PollByte(awaited);
        if (Cancelled()) {
            return false;
        }
        if (!FWaiting) {
            return true;
        }
        if (PortGone()) {
            return false;
        }
    }
}

std::uint8_t FlashLink::ReadReg(std::uint8_t reg) {
    SendByte(reg | kReadFlag);
    FWaiting = true;
    while (FWaiting) {
        PollByte(1);
        if (Cancelled() || (FWaiting && PortGone())) {
            break;
        }
    }
    return FData;
}

void FlashLink::FlushLink() {
    port_.FlushBuffers();
}

void FlashLink::FlushLinkEnd() {
    port_.FlushBuffers();
}

bool FlashLink::InitLink(LinkWidth width) {
    FlushLink();
    WriteReg(kMode, 0x10);
    WriteReg(kBusSetup, width == LinkWidth::Wide ? 6 : 2);
    WriteReg(kSetup2A, 0x0B);
    return true;
}

void FlashLink::LoadAddress(std::uint32_t address) {
    WriteReg(kAddressLow, static_cast<std::uint8_t>(address));
    WriteReg(kAddressMiddle, static_cast<std::uint8_t>(address >> 8));
    WriteReg(kAddressHigh, static_cast<std::uint8_t>(address >> 16));
}

bool FlashLink::ReadFlashByte(std::uint32_t address) {
    LoadAddress(address);
    WriteReg(kBurstLength, 0x00);
    FData = ReadReg(kDataPort);
    return !Cancelled() && !FWaiting;
}

bool FlashLink::WriteFlashByte(std::uint32_t address) {
    LoadAddress(address);
    WriteReg(kBusWrite, FData);
    return true;
}

bool FlashLink::FlashCommand(std::uint8_t command) {
    WriteReg(kAddressLow, FCmdPattern);
    WriteReg(kAddressMiddle, FCmdPattern);
    WriteReg(kAddressHigh, 0x00);
    WriteReg(kFlashCommand, command);
    return true;
}

bool FlashLink::WaitToggle() {
    if (!ReadFlashByte(0)) {
        return false;
    }
    for (;;) {
        if (Cancelled()) {
            return false;
        }
        const std::uint8_t before = FData;
        if (!ReadFlashByte(0)) {
            return false;
        }
        if ((before & 0x40) == (FData & 0x40)) {
            return true;
        }
    }
}

bool FlashLink::ReadBlock(std::uint32_t address) {
    FBlockSum = 0;
    LoadAddress(address);
    WriteReg(kBurstLength, static_cast<std::uint8_t>(FBlockSize - 1));
    StartBurstRead();
    for (unsigned i = 0; i < FBlockSize; ++i) {
        if (Cancelled() || !WaitByte(FBlockSize - i)) {
            return false;
        }
        FReadBuf[i] = FData;
        FBlockSum += FData;
    }
    return true;
}

bool FlashLink::ProgramBlock(std::uint32_t address, std::span<const std::uint8_t> block) {
    const unsigned length = FBlockSize;
    FBlockSum = 0;
    if (FDirect) {
        for (unsigned i = 0; i < length; ++i) {
            FData = 0xAA;
            WriteFlashByte(0x5555);
            FData = 0x55;
            WriteFlashByte(0x0AAA);
            FData = 0xA0;
            WriteFlashByte(0x5555);
            FData = block[i];
            WriteFlashByte(address + i);
            FBlockSum += block[i];
        }
        return true;
    }
    // The chip programs data byte i at the loaded address + 1 + i.
    LoadAddress(address - 1);
    WriteReg(kBurstLength, static_cast<std::uint8_t>(length - 1));
    StartBurstWrite();
    for (unsigned i = 0; i < length; ++i) {
        FData = block[i];
        FBlockSum += FData;
        SendByte(FData);
    }
    return true;
}

bool FlashLink::CheckBlock(std::uint32_t address, std::span<const std::uint8_t> block) {
    const unsigned length = FBlockSize;
    FEchoesLeft = length;
    // The first echo is whatever lies below the block.
    if (!WaitByte(FEchoesLeft)) {
        return false;
    }
    --FEchoesLeft;
    for (unsigned j = 0; j + 1 < length; ++j) {
        if (Cancelled() || !WaitByte(FEchoesLeft)) {
            return false;
        }
        --FEchoesLeft;
        if (FVerify && FData != block[j]) {
            return false;
        }
    }
    if (!ReadFlashByte(address + length - 1)) {
        return false;
    }
    return !FVerify || FData == block[length - 1];
}

bool FlashLink::DrainEchoes() {
    while (FEchoesLeft > 0) {
        if (!WaitByte(FEchoesLeft)) {
            return false;
        }
        --FEchoesLeft;
    }
    return true;
}

bool FlashLink::ReadBackBlock(std::uint32_t address, std::span<const std::uint8_t> block) {
    if (!ReadBlock(address)) {
        return false;
    }
    return std::equal(block.begin(), block.begin() + FBlockSize, FReadBuf.begin());
}

bool FlashLink::BlockIsBlank(std::span<const std::uint8_t> block) {
    return std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace vindle
