#include "CommandPackets.h"

#include <algorithm>

namespace vindle {

const AccessTypeInfo* FindAccessType(std::uint8_t type) {
    auto it = std::find_if(std::begin(kAccessTypes), std::end(kAccessTypes),
                           [type](const AccessTypeInfo& info) { return info.type == type; });
    return it == std::end(kAccessTypes) ? nullptr : &*it;
}

namespace {

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

std::vector<std::uint8_t> BuildCommandPacket(bool write, std::uint8_t type, std::uint32_t address,
                                             std::uint32_t data, PacketOptions options) {
    if (options.owlTanker && type == atSrvType1) {
        type = atDramByte;
    } else if (options.owlTanker && type == atSrvType2) {
        type = atDramDword;
    }
    const AccessTypeInfo* info = FindAccessType(type);
    if (info == nullptr) {
        return {};
    }
    const bool dotted = options.dotted && type == atDramByte;
    const std::optional<PacketForm>& form = write ? (dotted ? info->dottedWrite : info->write)
                                                  : (dotted ? info->dottedRead : info->read);
    if (!form) {
        return {};
    }
    std::vector<std::uint8_t> packet{form->opcode};
    if (form->fixedByte) {
        packet.push_back(*form->fixedByte);
    }
    AppendBigEndian(packet, address, form->addressBytes);
    AppendBigEndian(packet, data, form->dataBytes);
    return packet;
}

std::vector<std::uint8_t> MonitorCommandBytes(const std::uint8_t* bytes, std::size_t count) {
    std::vector<std::uint8_t> wire;
    wire.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        wire.push_back(0x50);
        wire.push_back(bytes[i]);
    }
    return wire;
}

}  // namespace vindle
