/*
 * Assembles monitor bytes into packets and carries them out on the memory spaces. The first byte
 * fixes the expected length, later bytes are checked against the fixed parts, and a packet of full
 * length is decoded, logged and executed. The packet buffer is the whole parser state: empty means
 * the next byte is an opcode. Reads append a frame to the reply, while writes change memory
 * silently.
 */
#include "Monitor.h"

#include <cstdio>
#include <optional>
#include <string>

#include "MonitorOpcodes.h"

namespace vindle::sim {

namespace {

const MonitorOpcode* FindOpcode(std::uint8_t opcode) {
    for (const MonitorOpcode& op : kMonitorOpcodes) {
        if (op.opcode == opcode) {
            return &op;
        }
    }
    return nullptr;
}

// Counts the opcode, an optional fixed byte, the address and the data. With a fixed byte, two
// address bytes and one data byte that is 1 + 1 + 2 + 1 = 5. A negative fixedByte means there is
// none.
std::size_t PacketLength(const MonitorOpcode& op) {
    return 1u + (op.fixedByte >= 0 ? 1u : 0u) + op.addressBytes + op.dataBytes;
}

// Packet fields arrive most significant byte first, so 12 34 becomes 0x1234. A count of 0 gives 0,
// which covers opcodes without an address or data.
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

std::string OpName(const MonitorOpcode& op) {
    switch (op.kind) {
        case OpKind::FourByte:
            return "four-byte write";
        case OpKind::PreUpgrade:
            return "pre-upgrade read";
        case OpKind::Read:
            return std::string(kSpaceShapes[op.space].name) + " read";
        case OpKind::Write:
            return std::string(kSpaceShapes[op.space].name) + " write";
        case OpKind::DottedRead:
            return std::string(kSpaceShapes[op.space].name) + " dotted read";
        case OpKind::DottedWrite:
            return std::string(kSpaceShapes[op.space].name) + " dotted write";
    }
    return {};
}

}  // namespace

// The memory spaces are not touched here; they have their own Reset.
void Monitor::Reset() {
    packet_.clear();
    expected_ = 0;
    outputStopped_ = false;
}

void Monitor::MonitorByte(std::uint8_t byte, ChipOutput& out) {
    if (packet_.empty()) {
        if (byte == kOutputControlOpcode) {
            expected_ = 4;
        } else if (const MonitorOpcode* op = FindOpcode(byte)) {
            expected_ = PacketLength(*op);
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
            // The second byte selects stop or resume, and the third and fourth must repeat it.
            fits = packet_.size() == 1 ? (byte == kStopOutputByte || byte == kResumeOutputByte)
                                       : byte == packet_[1];
        } else if (packet_.size() == 1) {
            // The lookup cannot fail, because a first byte other than the output control opcode is
            // stored only after it was found in the table.
            const MonitorOpcode* op = FindOpcode(packet_[0]);
            fits = op->fixedByte < 0 || op->fixedByte == byte;
        }
        if (!fits) {
            Malformed(out);
            // Malformed has emptied the buffer, so this call takes the opcode branch and recurses
            // no further. After FF F0 FF, the bytes FF F0 are logged and the last FF begins a new
            // packet.
            MonitorByte(byte, out);
            return;
        }
        packet_.push_back(byte);
    }
    // This also runs after the first byte, so an opcode with no further fields completes at once.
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
    // The swap leaves the buffer empty, ready for the next opcode whichever way this method
    // returns.
    packet.swap(packet_);
    if (packet[0] == kOutputControlOpcode) {
        outputStopped_ = packet[1] == kStopOutputByte;
        out.Log(LinkCommand::Kind::MonitorPacket, std::move(packet),
                outputStopped_ ? "stop print output" : "resume print output");
        return;
    }
    const MonitorOpcode& op = *FindOpcode(packet[0]);
    const std::uint8_t* fields = packet.data() + 1 + (op.fixedByte >= 0 ? 1 : 0);
    std::uint32_t address = BigEndian(fields, op.addressBytes);
    // Both fields must be decoded before the log call below, which moves the packet's bytes away.
    const std::uint32_t data = BigEndian(fields + op.addressBytes, op.dataBytes);

    std::string text = OpName(op);
    if (op.addressBytes > 0) {
        text += " " + Hex(address, 2 * op.addressBytes);
    }
    if (op.dataBytes > 0) {
        text += " = " + Hex(data, 2 * op.dataBytes);
    }
    out.Log(LinkCommand::Kind::MonitorPacket, std::move(packet), std::move(text));

    switch (op.kind) {
        case OpKind::FourByte:
        case OpKind::PreUpgrade:
            return;  // accepted, nothing stored or answered
        case OpKind::DottedRead:
        case OpKind::DottedWrite:
            // Address 0x1234 becomes 0x011234. The log text was built earlier and shows the
            // address as sent.
            address |= kDottedDramPage << 16;
            break;
        case OpKind::Read:
        case OpKind::Write:
            break;
    }
    if (op.kind == OpKind::Write || op.kind == OpKind::DottedWrite) {
        memory_.Poke(op.space, address, data);
        return;
    }
    // Read rather than Peek, so that live locations move on when the PC reads them.
    const std::uint32_t value = memory_.Read(op.space, address);
    out.reply.push_back(op.replyBytes);
    for (int i = 0; i < op.replyBytes; ++i) {
        // Replies use the opposite byte order to packet fields: a four-byte value 0x12345678 goes
        // out as 04 78 56 34 12, the header first.
        out.reply.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace vindle::sim
