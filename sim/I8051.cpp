/*
 * Runs 8051 machine code one instruction at a time against an environment that supplies code,
 * external data and the special registers the core does not own. Step fetches an opcode with its
 * operands, moves pc_ past them and passes control to ExecuteColumn or ExecuteIrregular by the
 * opcode's low digit; Run repeats Step until the cycle budget, a halt or a stop request ends it.
 * Both executors change iram_, sfr_ and pc_ through the direct, bit, stack and arithmetic helpers.
 * A direct address of 0x80 or more means a special register, while indirect and stack accesses
 * reach internal RAM at all 256 addresses.
 */
#include "I8051.h"

#include <bit>

#include "I8051Opcodes.h"

namespace vindle::sim {

namespace {

constexpr std::uint8_t kUndefinedOpcode = 0xA5;

// The address must be 0x80 or more, since a smaller one would wrap to a huge index. P1 at 0x90,
// for example, lies in slot 0x10.
constexpr std::size_t Slot(std::uint8_t address) {
    return address - 0x80u;
}

// The registers the core keeps itself; every other special register goes to the environment
// first.
constexpr bool IsCoreSfr(std::uint8_t address) {
    switch (address) {
        case sfr::kAcc:
        case sfr::kB:
        case sfr::kPsw:
        case sfr::kSp:
        case sfr::kDpl:
        case sfr::kDph:
        case sfr::kP0:
        case sfr::kP1:
        case sfr::kP2:
        case sfr::kP3:
            return true;
        default:
            return false;
    }
}

}  // namespace

void I8051::Reset() {
    iram_.fill(0);
    sfr_.fill(0);
    // Push raises SP before it stores, so the first byte pushed after reset lands at 0x08, just
    // above register bank 0.
    sfr_[Slot(sfr::kSp)] = 0x07;
    // With P2 at 0xFF, MOVX through @R0 or @R1 addresses 0xFF00 to 0xFFFF until the program writes
    // P2.
    for (std::uint8_t port : {sfr::kP0, sfr::kP1, sfr::kP2, sfr::kP3}) {
        sfr_[Slot(port)] = 0xFF;
    }
    pc_ = 0;
    cycles_ = 0;
    instructions_ = 0;
    halted_ = false;
    stopRequested_ = false;
}

// DPH is the high byte: DPH 0x12 and DPL 0x34 give 0x1234.
std::uint16_t I8051::Dptr() const {
    return static_cast<std::uint16_t>(sfr_[Slot(sfr::kDph)] << 8 | sfr_[Slot(sfr::kDpl)]);
}

void I8051::SetDptr(unsigned value) {
    sfr_[Slot(sfr::kDph)] = static_cast<std::uint8_t>(value >> 8);
    sfr_[Slot(sfr::kDpl)] = static_cast<std::uint8_t>(value);
}

// Parity is worked out from A on each call instead of being updated by every instruction that
// changes A. A = 0x07 has three ones, so P reads 1. The stored PSW keeps that bit at 0, which is
// why OR is enough to merge it.
std::uint8_t I8051::Psw() const {
    const std::uint8_t parity = std::popcount(A()) & 1;
    return static_cast<std::uint8_t>(sfr_[Slot(sfr::kPsw)] | parity);
}

// Addresses below 0x80 are RAM, not special registers, and read as 0; the check also keeps Slot
// within its range.
std::uint8_t I8051::Sfr(std::uint8_t address) const {
    if (address < 0x80) {
        return 0;
    }
    return address == sfr::kPsw ? Psw() : sfr_[Slot(address)];
}

void I8051::SetSfr(std::uint8_t address, std::uint8_t value) {
    if (address < 0x80) {
        return;
    }
    // The parity bit always follows A.
    sfr_[Slot(address)] = address == sfr::kPsw ? value & ~psw::kP : value;
}

void I8051::SetCarry(bool on) {
    std::uint8_t& p = sfr_[Slot(sfr::kPsw)];
    p = static_cast<std::uint8_t>(on ? p | psw::kCy : p & ~psw::kCy);
}

// Core registers go through Sfr, so that a program reading PSW gets the computed parity bit. For
// the others the environment is asked first, and the stored byte serves only when it declines.
std::uint8_t I8051::ReadSfr(std::uint8_t address) {
    if (IsCoreSfr(address)) {
        return Sfr(address);
    }
    std::uint8_t value = 0;
    if (env_.ReadSfr(address, value)) {
        return value;
    }
    return sfr_[Slot(address)];
}

// The environment is not asked about core registers. When it accepts a write, the core's own copy
// stays as it was, so Sfr() can then differ from what ReadSfr returns.
void I8051::WriteSfr(std::uint8_t address, std::uint8_t value) {
    if (IsCoreSfr(address) || !env_.WriteSfr(address, value)) {
        SetSfr(address, value);
    }
}

std::uint8_t I8051::ReadDirect(std::uint8_t address) {
    return address < 0x80 ? iram_[address] : ReadSfr(address);
}

void I8051::WriteDirect(std::uint8_t address, std::uint8_t value) {
    if (address < 0x80) {
        iram_[address] = value;
    } else {
        WriteSfr(address, value);
    }
}

// The direct flag matters from 0x80 up: address 0x90 is P1 when direct, but RAM byte 0x90 when
// reached through @R0 or @R1.
std::uint8_t I8051::Read(Location at) {
    return at.direct ? ReadDirect(at.address) : iram_[at.address];
}

void I8051::Write(Location at, std::uint8_t value) {
    if (at.direct) {
        WriteDirect(at.address, value);
    } else {
        iram_[at.address] = value;
    }
}

// Bits 0x00-0x7F are RAM bytes 0x20-0x2F; bits 0x80-0xFF belong to the registers whose address
// is a multiple of eight.
bool I8051::ReadBit(std::uint8_t bit) {
    // Bit 0x0A is bit 2 of RAM byte 0x21; bit 0xD7 is bit 7 of register 0xD0, the carry flag in
    // PSW.
    const std::uint8_t byte = bit < 0x80 ? iram_[0x20 + (bit >> 3)] : ReadSfr(bit & 0xF8);
    return (byte >> (bit & 7)) & 1;
}

// A bit write is a read and a write of the whole byte, so a register owned by the environment sees
// both accesses even though one bit changes.
void I8051::WriteBit(std::uint8_t bit, bool on) {
    const std::uint8_t address = bit < 0x80 ? static_cast<std::uint8_t>(0x20 + (bit >> 3))
                                            : static_cast<std::uint8_t>(bit & 0xF8);
    const std::uint8_t mask = static_cast<std::uint8_t>(1u << (bit & 7));
    const std::uint8_t byte = ReadDirect(address);
    WriteDirect(address, static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask));
}

// The stack grows upwards and always lives in internal RAM, also from 0x80 up. SP wraps from 0xFF
// to 0x00 without any check.
void I8051::Push(std::uint8_t value) {
    const std::uint8_t sp = static_cast<std::uint8_t>(Sp() + 1);
    sfr_[Slot(sfr::kSp)] = sp;
    iram_[sp] = value;
}

std::uint8_t I8051::Pop() {
    const std::uint8_t sp = Sp();
    sfr_[Slot(sfr::kSp)] = static_cast<std::uint8_t>(sp - 1);
    return iram_[sp];
}

// The offset is signed, -128 to 127, and counts from the next instruction because Step has already
// advanced pc_. For a two-byte jump, 0xFE (-2) leads back to the jump itself.
void I8051::Jump(std::uint8_t relative) {
    pc_ = static_cast<std::uint16_t>(pc_ + static_cast<std::int8_t>(relative));
}

// The sum is kept wider than a byte so that the carry stays visible; SetA then cuts it to eight
// bits. For A = 0x7F plus 0x01 the result is 0x80: AC is set by the low digits, OV by the change
// of sign, and CY stays clear.
void I8051::Add(std::uint8_t operand, bool withCarry) {
    const unsigned a = A();
    const unsigned b = operand;
    const unsigned c = withCarry && Carry() ? 1 : 0;
    const unsigned r = a + b + c;
    std::uint8_t p = sfr_[Slot(sfr::kPsw)] & ~(psw::kCy | psw::kAc | psw::kOv);
    if (r > 0xFF) {
        p |= psw::kCy;
    }
    if ((a & 0x0F) + (b & 0x0F) + c > 0x0F) {
        p |= psw::kAc;
    }
    // Both operands of one sign and a result of the other.
    if (((a ^ r) & (b ^ r) & 0x80) != 0) {
        p |= psw::kOv;
    }
    sfr_[Slot(sfr::kPsw)] = p;
    SetA(r);
}

// The carry is always taken in as a borrow, so a program that wants a plain difference must clear
// CY first. A = 0x10 minus 0x01 with CY clear gives 0x0F with AC set, and CY and OV clear.
void I8051::Subtract(std::uint8_t operand) {
    const unsigned a = A();
    const unsigned b = operand;
    const unsigned c = Carry() ? 1 : 0;
    const unsigned r = (a - b - c) & 0xFF;
    std::uint8_t p = sfr_[Slot(sfr::kPsw)] & ~(psw::kCy | psw::kAc | psw::kOv);
    // The sum b + c is an unsigned int and can reach 0x100, so an operand of 0xFF with a borrow
    // still compares correctly, even against A = 0xFF.
    if (a < b + c) {
        p |= psw::kCy;
    }
    if ((a & 0x0F) < (b & 0x0F) + c) {
        p |= psw::kAc;
    }
    // Operands of different signs and a result whose sign is not the minuend's.
    if (((a ^ b) & (a ^ r) & 0x80) != 0) {
        p |= psw::kOv;
    }
    sfr_[Slot(sfr::kPsw)] = p;
    SetA(r);
}

// Turns the binary sum of two packed decimal bytes back into packed decimal, relying on the CY and
// AC that the addition left. 0x38 + 0x45 leaves 0x7D; the low digit is above 9, so adding 6 gives
// 0x83.
void I8051::DecimalAdjust() {
    unsigned a = A();
    bool carry = Carry();
    if ((a & 0x0F) > 9 || (sfr_[Slot(sfr::kPsw)] & psw::kAc) != 0) {
        a += 0x06;
        // A carry out of the low step sets CY; nothing here clears it.
        if (a > 0xFF) {
            carry = true;
            a &= 0xFF;
        }
    }
    // The high digit is tested after the low step, since that step can push it past 9. 0x99 + 0x01
    // leaves 0x9A, the low step makes it 0xA0, and adding 0x60 gives A = 0x00 with CY set, meaning
    // 100.
    if ((a >> 4) > 9 || carry) {
        a += 0x60;
        if (a > 0xFF) {
            carry = true;
        }
    }
    SetCarry(carry);
    SetA(a);
}

// The low byte goes to A and the high byte to B; OV says that B is not zero, and CY is always
// cleared. 0x50 times 0xA0 is 0x3200, so A = 0x00, B = 0x32 and OV is set.
void I8051::Multiply() {
    const unsigned r = A() * B();
    SetA(r);
    sfr_[Slot(sfr::kB)] = static_cast<std::uint8_t>(r >> 8);
    std::uint8_t p = sfr_[Slot(sfr::kPsw)] & ~(psw::kCy | psw::kOv);
    if (r > 0xFF) {
        p |= psw::kOv;
    }
    sfr_[Slot(sfr::kPsw)] = p;
}

void I8051::Divide() {
    std::uint8_t p = sfr_[Slot(sfr::kPsw)] & ~(psw::kCy | psw::kOv);
    const unsigned divisor = B();
    if (divisor == 0) {
        // The result is undefined on the part; here A and B keep their values.
        p |= psw::kOv;
    } else {
        // The dividend is saved because SetA overwrites A before the remainder is taken. 0xFB
        // divided by 0x12 leaves the quotient 0x0D in A and the remainder 0x11 in B.
        const unsigned dividend = A();
        SetA(dividend / divisor);
        sfr_[Slot(sfr::kB)] = static_cast<std::uint8_t>(dividend % divisor);
    }
    sfr_[Slot(sfr::kPsw)] = p;
}

// CY receives the unsigned order of the operands, so a JC or JNC after CJNE can tell less from
// greater. Equal values clear CY and fall through.
void I8051::CompareJump(std::uint8_t left, std::uint8_t right, std::uint8_t relative) {
    SetCarry(left < right);
    if (left != right) {
        Jump(relative);
    }
}

unsigned I8051::Step() {
    if (halted_) {
        return 0;
    }
    const std::uint8_t op = env_.ReadCode(pc_);
    // Halting comes before any change to pc_ or the counters, so the stop opcode is not counted as
    // an instruction.
    if (op == kUndefinedOpcode) {
        halted_ = true;
        return 0;
    }
    const I8051Opcode& info = kI8051Opcodes[op];
    // Operands are fetched only if the opcode's length includes them, so the environment sees no
    // code reads beyond the instruction. The address wraps from 0xFFFF to 0x0000.
    const std::uint8_t o1 = info.bytes > 1 ? env_.ReadCode(static_cast<std::uint16_t>(pc_ + 1)) : 0;
    const std::uint8_t o2 = info.bytes > 2 ? env_.ReadCode(static_cast<std::uint16_t>(pc_ + 2)) : 0;
    // Jumps, calls and MOVC @A+PC all start from the next instruction.
    pc_ = static_cast<std::uint16_t>(pc_ + info.bytes);
    if ((op & 0x0F) >= 5) {
        ExecuteColumn(op, o1, o2);
    } else {
        ExecuteIrregular(op, o1, o2);
    }
    // The cycle count comes from the table alone; a conditional jump costs the same whether it is
    // taken or not.
    cycles_ += info.cycles;
    ++instructions_;
    return info.cycles;
}

std::uint64_t I8051::Run(std::uint64_t maxCycles) {
    // A stop requested before Run starts is discarded here; only one made during this call ends
    // the loop.
    stopRequested_ = false;
    std::uint64_t run = 0;
    // The budget is checked between instructions, so the total can exceed it: with one cycle left,
    // a four-cycle instruction still runs in full. A Step that halts adds 0, and halted_ then ends
    // the loop.
    while (run < maxCycles && !halted_ && !stopRequested_) {
        run += Step();
    }
    return run;
}

// Columns 5 to F: one operation per row on direct, @R0/@R1 or R0-R7.
void I8051::ExecuteColumn(std::uint8_t op, std::uint8_t o1, std::uint8_t o2) {
    const unsigned column = op & 0x0F;
    // Column 5 takes its address from the first operand byte, columns 6 and 7 from the contents of
    // R0 or R1, and columns 8 to F name the register's own RAM byte. Bank() is already a byte
    // offset (0, 8, 16 or 24), so column 0xA in bank 1 is address 0x0A, R2.
    const Location at = column == 5 ? Location{true, o1}
                        : column < 8
                            ? Location{false, iram_[Bank() + (column & 1)]}
                            : Location{false, static_cast<std::uint8_t>(Bank() + column - 8)};
    switch (op >> 4) {
        case 0x0:
            // INC and DEC wrap within the byte and leave CY, AC and OV alone, which is why they do
            // not use Add or Subtract.
            Write(at, static_cast<std::uint8_t>(Read(at) + 1));
            break;
        case 0x1:
            Write(at, static_cast<std::uint8_t>(Read(at) - 1));
            break;
        case 0x2:
            Add(Read(at), false);
            break;
        case 0x3:
            Add(Read(at), true);
            break;
        case 0x4:
            SetA(A() | Read(at));
            break;
        case 0x5:
            SetA(A() & Read(at));
            break;
        case 0x6:
            SetA(A() ^ Read(at));
            break;
        case 0x7:  // MOV direct,#data / MOV @Ri,#data / MOV Rn,#data
            // In the direct form the first operand byte is the address, so the data moves to the
            // second.
            if (column == 5) {
                WriteDirect(o1, o2);
            } else {
                Write(at, o1);
            }
            break;
        case 0x8:  // MOV direct,direct (source first) / MOV direct,@Ri / MOV direct,Rn
            if (column == 5) {
                WriteDirect(o2, ReadDirect(o1));
            } else {
                WriteDirect(o1, Read(at));
            }
            break;
        case 0x9:
            Subtract(Read(at));
            break;
        case 0xA:  // MOV @Ri,direct / MOV Rn,direct (column 5 is the undefined opcode)
            Write(at, ReadDirect(o1));
            break;
        case 0xB:  // CJNE A,direct,rel / CJNE @Ri,#data,rel / CJNE Rn,#data,rel
            if (column == 5) {
                CompareJump(A(), ReadDirect(o1), o2);
            } else {
                CompareJump(Read(at), o1, o2);
            }
            break;
        case 0xC: {  // XCH A,...
            const std::uint8_t value = Read(at);
            Write(at, A());
            SetA(value);
            break;
        }
        case 0xD:
            if (column == 5) {  // DJNZ direct,rel
                // The count is decremented before the test, so a start value of 0 becomes 0xFF and
                // jumps, giving 256 passes in a loop.
                const std::uint8_t value = static_cast<std::uint8_t>(ReadDirect(o1) - 1);
                WriteDirect(o1, value);
                if (value != 0) {
                    Jump(o2);
                }
            } else if (column < 8) {  // XCHD A,@Ri
                // Only the low digits change places: A = 0x36 and RAM 0x75 become A = 0x35 and RAM
                // 0x76.
                const std::uint8_t value = Read(at);
                Write(at, static_cast<std::uint8_t>((value & 0xF0) | (A() & 0x0F)));
                SetA((A() & 0xF0) | (value & 0x0F));
            } else {  // DJNZ Rn,rel
                const std::uint8_t value = static_cast<std::uint8_t>(Read(at) - 1);
                Write(at, value);
                if (value != 0) {
                    Jump(o1);
                }
            }
            break;
        case 0xE:
            SetA(Read(at));
            break;
        default:  // 0xF: MOV ...,A
            Write(at, A());
            break;
    }
}

// Columns 0 to 4: jumps, calls, bit and carry operations, A and the immediate forms.
void I8051::ExecuteIrregular(std::uint8_t op, std::uint8_t o1, std::uint8_t o2) {
    if ((op & 0x1F) == 0x01 || (op & 0x1F) == 0x11) {  // AJMP / ACALL within the 2 KB page
        if (op & 0x10) {
            // The low byte goes first, leaving the high byte on top, where RET expects to pop it.
            Push(static_cast<std::uint8_t>(pc_));
            Push(static_cast<std::uint8_t>(pc_ >> 8));
        }
        // The top five bits come from the next instruction's address, three more from the opcode
        // and eight from the operand. With pc_ at 0x1234, opcode 0x61 and operand 0x23 lead to
        // 0x1323.
        pc_ = static_cast<std::uint16_t>((pc_ & 0xF800) | ((op & 0xE0) << 3) | o1);
        return;
    }
    const std::uint8_t a = A();
    const std::uint16_t ri = (op & 1) ? R(1) : R(0);
    // For MOVX through @R0 or @R1, P2 supplies the high address byte: P2 = 0x40 and R1 = 0x12
    // address 0x4012. The value is computed for every opcode here but used only by 0xE2, 0xE3,
    // 0xF2 and 0xF3.
    const std::uint16_t pagedAddress = static_cast<std::uint16_t>(sfr_[Slot(sfr::kP2)] << 8 | ri);
    switch (op) {
        case 0x00:
            break;
        case 0x02:
            pc_ = static_cast<std::uint16_t>(o1 << 8 | o2);
            break;
        case 0x03:
            SetA((a >> 1) | (a << 7));
            break;
        case 0x04:
            SetA(a + 1);
            break;
        case 0x10:
            // The bit is written only if it was set; a clear bit causes no write.
            if (ReadBit(o1)) {
                WriteBit(o1, false);
                Jump(o2);
            }
            break;
        case 0x12:
            Push(static_cast<std::uint8_t>(pc_));
            Push(static_cast<std::uint8_t>(pc_ >> 8));
            pc_ = static_cast<std::uint16_t>(o1 << 8 | o2);
            break;
        case 0x13: {
            // The old carry is saved because SetCarry replaces it with the bit rotated out, and it
            // must still enter at the other end.
            const bool carry = Carry();
            SetCarry(a & 1);
            SetA((a >> 1) | (carry ? 0x80 : 0));
            break;
        }
        case 0x14:
            SetA(a - 1);
            break;
        case 0x20:
            if (ReadBit(o1)) {
                Jump(o2);
            }
            break;
        case 0x22:
        case 0x32: {  // RET; RETI the same, as there are no interrupts
            const std::uint8_t high = Pop();
            const std::uint8_t low = Pop();
            pc_ = static_cast<std::uint16_t>(high << 8 | low);
            break;
        }
        case 0x23:
            SetA((a << 1) | (a >> 7));
            break;
        case 0x24:
            Add(o1, false);
            break;
        case 0x30:
            if (!ReadBit(o1)) {
                Jump(o2);
            }
            break;
        case 0x33: {
            const bool carry = Carry();
            SetCarry(a & 0x80);
            SetA((a << 1) | (carry ? 1 : 0));
            break;
        }
        case 0x34:
            Add(o1, true);
            break;
        case 0x40:
            if (Carry()) {
                Jump(o1);
            }
            break;
        case 0x42:
            WriteDirect(o1, ReadDirect(o1) | a);
            break;
        case 0x43:
            WriteDirect(o1, ReadDirect(o1) | o2);
            break;
        case 0x44:
            SetA(a | o1);
            break;
        case 0x50:
            if (!Carry()) {
                Jump(o1);
            }
            break;
        case 0x52:
            WriteDirect(o1, ReadDirect(o1) & a);
            break;
        case 0x53:
            WriteDirect(o1, ReadDirect(o1) & o2);
            break;
        case 0x54:
            SetA(a & o1);
            break;
        case 0x60:
            if (a == 0) {
                Jump(o1);
            }
            break;
        case 0x62:
            WriteDirect(o1, ReadDirect(o1) ^ a);
            break;
        case 0x63:
            WriteDirect(o1, ReadDirect(o1) ^ o2);
            break;
        case 0x64:
            SetA(a ^ o1);
            break;
        case 0x70:
            if (a != 0) {
                Jump(o1);
            }
            break;
        case 0x72:
            // When CY already decides the result, the bit is not read, so the environment sees no
            // register access. The other carry-and-bit operations work the same way.
            SetCarry(Carry() || ReadBit(o1));
            break;
        case 0x73:
            pc_ = static_cast<std::uint16_t>(a + Dptr());
            break;
        case 0x74:
            SetA(o1);
            break;
        case 0x80:
            Jump(o1);
            break;
        case 0x82:
            SetCarry(Carry() && ReadBit(o1));
            break;
        case 0x83:
            SetA(env_.ReadCode(static_cast<std::uint16_t>(pc_ + a)));
            break;
        case 0x84:
            Divide();
            break;
        case 0x90:
            SetDptr(o1 << 8 | o2);
            break;
        case 0x92:
            WriteBit(o1, Carry());
            break;
        case 0x93:
            SetA(env_.ReadCode(static_cast<std::uint16_t>(Dptr() + a)));
            break;
        case 0x94:
            Subtract(o1);
            break;
        case 0xA0:
            SetCarry(Carry() || !ReadBit(o1));
            break;
        case 0xA2:
            SetCarry(ReadBit(o1));
            break;
        case 0xA3:
            SetDptr(Dptr() + 1u);
            break;
        case 0xA4:
            Multiply();
            break;
        case 0xB0:
            SetCarry(Carry() && !ReadBit(o1));
            break;
        case 0xB2:
            // The byte is read twice, once by ReadBit and once inside WriteBit, which an
            // environment that owns the register will notice.
            WriteBit(o1, !ReadBit(o1));
            break;
        case 0xB3:
            SetCarry(!Carry());
            break;
        case 0xB4:
            CompareJump(a, o1, o2);
            break;
        case 0xC0:
            // The operand is read before Push moves SP, so PUSH SP stores the old value.
            Push(ReadDirect(o1));
            break;
        case 0xC2:
            WriteBit(o1, false);
            break;
        case 0xC3:
            SetCarry(false);
            break;
        case 0xC4:
            SetA((a >> 4) | (a << 4));
            break;
        case 0xD0: {
            // The byte is stored before SP moves, so POP SP leaves the popped value less one.
            const std::uint8_t sp = Sp();
            WriteDirect(o1, iram_[sp]);
            sfr_[Slot(sfr::kSp)] = static_cast<std::uint8_t>(Sp() - 1);
            break;
        }
        case 0xD2:
            WriteBit(o1, true);
            break;
        case 0xD3:
            SetCarry(true);
            break;
        case 0xD4:
            DecimalAdjust();
            break;
        case 0xE0:
            SetA(env_.ReadXdata(Dptr()));
            break;
        case 0xE2:
        case 0xE3:
            SetA(env_.ReadXdata(pagedAddress));
            break;
        case 0xE4:
            SetA(0);
            break;
        case 0xF0:
            env_.WriteXdata(Dptr(), a);
            break;
        case 0xF2:
        case 0xF3:
            env_.WriteXdata(pagedAddress, a);
            break;
        // Every other opcode that gets past the AJMP and ACALL test has a case above, so only CPL
        // A arrives here.
        default:  // 0xF4
            SetA(~a & 0xFF);
            break;
    }
}

}  // namespace vindle::sim
