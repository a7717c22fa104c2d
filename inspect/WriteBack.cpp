/*
 * Computes the parts of a write-back: start and count from text, the address and data of each
 * write, the progress and the pause. NextWrite takes a byte from the file at each call, so it must
 * be called once per index and in rising order. The functions keep no state of their own.
 */
#include "WriteBack.h"

#include "AccessTypes.h"
#include "Exceptions.h"
#include "HexText.h"
#include "IntegerText.h"

namespace vindle {

namespace {

constexpr std::uint64_t kBitsPerByte = 10;  // start bit, 8 data bits, stop bit

}  // namespace

WriteBackStart WriteBackStartAddress(std::string_view addressText) {
    if (addressText.empty()) {
        return {0u, {}};
    }
    // The hex conversion as HexToInt makes it, except that FFFFFFFF is an address too.
    const auto value = StrToInt("0x" + std::string(Trim(addressText)));
    if (!value) {
        return {std::nullopt, "'" + std::string(addressText) + "' is not a valid hex address"};
    }
    return {static_cast<std::uint32_t>(*value), {}};
}

std::int32_t WriteBackCount(std::string_view lengthText) {
    if (lengthText.empty()) {
        return 0;
    }
    const auto value = StrToInt(lengthText);
    if (!value) {
        throw MakeConvertError(std::string(lengthText));
    }
    return *value;
}

// 0x7F stays 0x0000007F, while 0x80 becomes -128 and so 0xFFFFFF80.
std::uint32_t WriteBackData(std::uint8_t byte) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(byte)));
}

WriteBackWrite NextWrite(LoadFile& file, std::uint32_t start, std::int32_t index) {
    return {start + static_cast<std::uint32_t>(index), WriteBackData(file.NextByte())};
}

int WriteBackProgress(std::int32_t index, int max, std::int32_t count) {
    if (count <= 0) {
        return 0;
    }
    // The product is taken in 64 bits before the division: index 50 of 200 with max 100 gives 25.
    return static_cast<int>(static_cast<std::int64_t>(index) * max / count);
}

std::chrono::microseconds WireTime(std::size_t wireBytes, int baudRate) {
    if (baudRate <= 0) {
        return std::chrono::microseconds{0};
    }
    const std::uint64_t bits = wireBytes * kBitsPerByte;
    const auto rate = static_cast<std::uint64_t>(baudRate);
    // Adding rate - 1 rounds up: 4 bytes at 115200 are 40 bits, 347.2 microseconds, returned as
    // 348.
    return std::chrono::microseconds{(bits * 1000000 + rate - 1) / rate};
}

std::chrono::microseconds WriteBackPause(std::uint8_t type, bool dotted, int baudRate) {
    const AccessTypeInfo* info = FindAccessType(type);
    std::optional<PacketForm> form;
    if (info != nullptr) {
        form = dotted && info->dottedWrite ? info->dottedWrite : info->write;
    }
    if (!form) {
        return kWriteBackMargin;
    }
    // With 4 address bytes and 1 data byte the packet has 6 bytes, 12 on the wire; at 115200 that
    // is 1042 microseconds, or 1242 with the margin.
    const std::size_t packet = 1u + form->addressBytes + form->dataBytes;
    return WireTime(2 * packet, baudRate) + kWriteBackMargin;
}

}  // namespace vindle
