#include "Monitor.h"

#include <cstdio>
#include <optional>
#include <string>

#include "AccessTypes.h"

namespace vindle::sim {

namespace {

struct Opcode {
    const AccessTypeInfo* info;
    PacketForm form;
    bool write;
    bool dotted;
};

std::optional<Opcode> FindOpcode(std::uint8_t opcode) {
    for (const AccessTypeInfo& info : kAccessTypes) {
        const std::pair<const std::optional<PacketForm>*, std::pair<bool, bool>> forms[] = {
            {&info.read, {false, false}},
            {&info.write, {true, false}},
            {&info.dottedRead, {false, true}},
            {&info.dottedWrite, {true, true}},
        };
        for (const auto& [form, kind] : forms) {
            if (*form && (*form)->opcode == opcode) {
                return Opcode{&info, **form, kind.first, kind.second};
            }
        }
    }
    return std::nullopt;
}

std::size_t PacketLength(const PacketForm& form) {
    return 1u + (form.fixedByte ? 1u : 0u) + form.addressBytes + form.dataBytes;
}

std::uint32_t BigEndian(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        text += (text.empty() ? "" : " ") + Hex(b, 2);
    }
    return text;
}

// "8032 XDATA" is logged as "XDATA", "RISC  Reg" as "RISC Reg".
std::string ShortName(const AccessTypeInfo& info) {
    std::string name = info.item;
    if (name.rfind("8032 ", 0) == 0) {
        name.erase(0, 5);
    }
    for (auto pos = name.find("  "); pos != std::string::npos; pos = name.find("  ")) {
        name.erase(pos, 1);
    }
    if (info.type == atFourByte) {
        name = "four-byte";
    } else if (info.type == atPreUpgrade) {
        name = "pre-upgrade";
    }
    return name;
}

}  // namespace

void Monitor::Reset() {
    packet_.clear();
    expected_ = 0;
    outputStopped_ = false;
}

void Monitor::MonitorByte(std::uint8_t byte, ChipOutput& out) {
    if (packet_.empty()) {
        if (byte == kOutputControlOpcode) {
            expected_ = 4;
        } else if (auto op = FindOpcode(byte)) {
            expected_ = PacketLength(op->form);
        } else {
            out.Log(LinkCommand::Kind::MonitorMalformed, {byte},
                    "unknown monitor opcode " + Hex(byte, 2));
            return;
        }
        packet_.push_back(byte);
    } else {
        // A byte that breaks a fixed part ends the packet as malformed and may begin the next.
        bool fits = true;
        if (packet_[0] == kOutputControlOpcode) {
            fits = packet_.size() == 1 ? (byte == kStopOutputByte || byte == kResumeOutputByte)
                                       : byte == packet_[1];
        } else if (packet_.size() == 1) {
            const auto op = FindOpcode(packet_[0]);
            fits = !op->form.fixedByte || *op->form.fixedByte == byte;
        }
        if (!fits) {
            Malformed(out);
            MonitorByte(byte, out);
            return;
        }
        packet_.push_back(byte);
    }
    if (packet_.size() == expected_) {
        Complete(out);
    }
}

void Monitor::Malformed(ChipOutput& out) {
    out.Log(LinkCommand::Kind::MonitorMalformed, packet_,
            "malformed monitor packet " + HexBytes(packet_));
    packet_.clear();
}

void Monitor::Complete(ChipOutput& out) {
    std::vector<std::uint8_t> packet;
    packet.swap(packet_);
    if (packet[0] == kOutputControlOpcode) {
        outputStopped_ = packet[1] == kStopOutputByte;
        out.Log(LinkCommand::Kind::MonitorPacket, std::move(packet),
                outputStopped_ ? "stop print output" : "resume print output");
        return;
    }
    const Opcode op = *FindOpcode(packet[0]);
    const AccessTypeInfo& info = *op.info;
    const std::uint8_t* fields = packet.data() + 1 + (op.form.fixedByte ? 1 : 0);
    std::uint32_t address = BigEndian(fields, op.form.addressBytes);
    const std::uint32_t data = BigEndian(fields + op.form.addressBytes, op.form.dataBytes);

    std::string text =
        ShortName(info) + (op.dotted ? " dotted" : "") + (op.write ? " write" : " read");
    if (op.form.addressBytes > 0) {
        text += " " + Hex(address, 2 * op.form.addressBytes);
    }
    if (op.form.dataBytes > 0) {
        text += " = " + Hex(data, 2 * op.form.dataBytes);
    }
    out.Log(LinkCommand::Kind::MonitorPacket, std::move(packet), std::move(text));

    if (!MemorySpaces::HasSpace(info.type)) {
        return;  // the four-byte and pre-upgrade commands: accepted, nothing stored or answered
    }
    if (op.dotted) {
        address |= kDottedDramPage << 16;
    }
    if (op.write) {
        memory_.Poke(info.type, address, data);
        return;
    }
    const std::uint32_t value = memory_.Read(info.type, address);
    out.reply.push_back(info.valueBytes);
    for (int i = 0; i < info.valueBytes; ++i) {
        out.reply.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace vindle::sim
