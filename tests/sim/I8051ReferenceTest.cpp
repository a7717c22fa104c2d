// The core against SDCC's own 8051 simulator s51 (Debian sdcc-ucsim): random straight-line
// programs run in both, and the internal RAM, the core registers, PC and the machine cycles
// must agree. Branches get a zero offset so that every program runs straight through.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "I8051.h"

namespace vindle::sim {
namespace {

// The common form both simulators are reduced to before ExpectSame compares them. The cycles are
// machine cycles, so the tick count that s51 reports is converted before it is stored here.
struct State {
    std::array<std::uint8_t, 256> iram{};
    std::uint8_t a = 0, b = 0, psw = 0, sp = 0, dpl = 0, dph = 0;
    std::uint32_t pc = 0;
    std::uint64_t cycles = 0;
};

class Rom final : public I8051Environment {
public:
    std::array<std::uint8_t, 0x10000> code;
    // The random programs include MOVC (0x83 and 0x93), which can read code bytes beyond the
    // program's end. The fill value can therefore reach A, and the results agree only if s51 holds
    // the same value in code memory that was not loaded.
    Rom() { code.fill(0xFF); }
    std::uint8_t ReadCode(std::uint16_t address) override { return code[address]; }
    std::uint8_t ReadXdata(std::uint16_t) override { return 0; }
    void WriteXdata(std::uint16_t, std::uint8_t) override {}
};

// Steps count instructions, not cycles or bytes. The state is read once, after the last step, so a
// difference that a later instruction overwrites does not show.
State RunOurs(const std::vector<std::uint8_t>& program, int steps) {
    Rom rom;
    // The copy has no bounds check, so a program must fit into the 64 KB of code. 200 random
    // instructions take at most 600 bytes.
    std::copy(program.begin(), program.end(), rom.code.begin());
    I8051 core(rom);
    for (int i = 0; i < steps; ++i) {
        core.Step();
    }
    State s;
    for (int i = 0; i < 256; ++i) {
        s.iram[i] = core.Iram(static_cast<std::uint8_t>(i));
    }
    s.a = core.A();
    s.b = core.B();
    s.psw = core.Psw();
    s.sp = core.Sp();
    s.dpl = static_cast<std::uint8_t>(core.Dptr());
    s.dph = static_cast<std::uint8_t>(core.Dptr() >> 8);
    s.pc = core.Pc();
    s.cycles = core.Cycles();
    return s;
}

// Writes data records of up to 16 bytes, loaded from address 0. The address field has four digits,
// so the data must not pass 0xFFFF. Empty data gives just the end record.
std::string IntelHex(const std::vector<std::uint8_t>& data) {
    std::string text;
    char line[80];
    for (std::size_t at = 0; at < data.size(); at += 16) {
        const std::size_t n = std::min<std::size_t>(16, data.size() - at);
        // The checksum covers the count, both address bytes and the data. The record type is 00
        // and adds nothing.
        unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
        std::snprintf(line, sizeof line, ":%02zX%04zX00", n, at);
        text += line;
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, "%02X", data[at + i]);
            text += line;
            sum += data[at + i];
        }
        // The checksum makes all bytes of the record add up to 0 modulo 256. A single byte 0x04 at
        // address 0 sums to 1 + 0 + 4 = 5, so the checksum is FB. The outer mask turns 0x100 into
        // 00 when the low byte of the sum is already 0.
        std::snprintf(line, sizeof line, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += line;
    }
    return text + ":00000001FF\n";
}

// A pipe that cannot be opened gives an empty string, and the exit status is dropped. The caller
// has to judge success from the text, as RunReference does with its final counts.
std::string RunCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    pclose(pipe);
    return output;
}

// Runs the program in s51 and reads the state back from its dumps.
testing::AssertionResult RunReference(const std::vector<std::uint8_t>& program, int steps,
                                      State& s) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char dirTemplate[] = "/tmp/vindle-s51-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        return testing::AssertionFailure() << "no temporary folder";
    }
    const std::filesystem::path dir = dirTemplate;
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before s51 starts. The same holds for the command file.
    std::ofstream(dir / "program.ihx") << IntelHex(program);
    // The RAM is cleared before stepping so that the run starts from known contents. The registers
    // dumped afterwards are A, B, PSW, SP, DPL and DPH, one command each.
    std::ofstream(dir / "commands") << "file \"" << (dir / "program.ihx").string() << "\"\n"
                                    << "fill iram 0 0xff 0\n"
                                    << "step " << steps << "\n"
                                    << "dump iram 0 0xff\n"
                                    << "dump sfr 0xe0 0xe0\ndump sfr 0xf0 0xf0\n"
                                    << "dump sfr 0xd0 0xd0\ndump sfr 0x81 0x81\n"
                                    << "dump sfr 0x82 0x82\ndump sfr 0x83 0x83\nquit\n";
    const std::string output =
        RunCommand("s51 -t 8032 -b -q -C " + (dir / "commands").string() + " < /dev/null 2>&1");
    // Removed before parsing, so the failure returns below leave no folder behind.
    std::filesystem::remove_all(dir);

    std::istringstream lines(output);
    std::string line;
    const std::regex stop(R"(Stop at 0x([0-9a-fA-F]+): .*stepped ([0-9]+) ticks)");
    // A RAM line: the address, up to eight bytes from column 26, three columns each, and
    // their characters from column 50, one per byte.
    const std::regex ramLine(R"(^0x([0-9a-f]{2}) +[0-9a-f]{2})");
    // A named register shows its value in binary and hex; an unnamed one as a plain byte.
    const std::regex sfrLine(R"(^0x([0-9a-f]{2}) (?:\w+: +0b[01]{8} 0x| +)([0-9a-f]{2})\b)");
    std::size_t ramBytes = 0;
    int sfrs = 0;
    bool stopped = false;
    // Tells which dump the current line belongs to, switched by the echoed dump commands. The
    // address alone cannot decide: an unnamed register line also has the form that ramLine
    // accepts.
    bool inRam = false;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, stop)) {
            s.pc = static_cast<std::uint32_t>(std::stoul(m[1], nullptr, 16));
            // The 8051 takes 12 clock ticks for one machine cycle.
            s.cycles = std::stoull(m[2]) / 12;
            stopped = true;
        } else if (line.rfind("dump iram", 0) == 0) {
            inRam = true;
        } else if (line.rfind("dump sfr", 0) == 0) {
            inRam = false;
        } else if (inRam && std::regex_search(line, m, ramLine)) {
            const unsigned base = static_cast<unsigned>(std::stoul(m[1], nullptr, 16));
            // One to eight bytes give a length of 51 to 58. Any other length would make the
            // subtraction below or the column positions wrong.
            if (line.size() <= 50 || line.size() > 58) {
                return testing::AssertionFailure() << "RAM line not understood: " << line;
            }
            const std::size_t count = line.size() - 50;
            for (std::size_t i = 0; i < count; ++i) {
                // With eight bytes the last one starts at column 26 + 3 * 7 = 47. The mask keeps
                // the index inside the array even if a line ran past 0xFF.
                s.iram[(base + i) & 0xFF] =
                    static_cast<std::uint8_t>(std::stoul(line.substr(26 + 3 * i, 2), nullptr, 16));
            }
            ramBytes += count;
        } else if (!inRam && std::regex_search(line, m, sfrLine)) {
            const unsigned address = static_cast<unsigned>(std::stoul(m[1], nullptr, 16));
            const auto value = static_cast<std::uint8_t>(std::stoul(m[2], nullptr, 16));
            switch (address) {
                case 0xE0:
                    s.a = value;
                    break;
                case 0xF0:
                    s.b = value;
                    break;
                case 0xD0:
                    s.psw = value;
                    break;
                case 0x81:
                    s.sp = value;
                    break;
                case 0x82:
                    s.dpl = value;
                    break;
                case 0x83:
                    s.dph = value;
                    break;
                default:
                    // Continues the outer while loop, so a register that was not asked for is not
                    // counted in sfrs.
                    continue;
            }
            ++sfrs;
        }
    }
    // Output that is cut short or in another format must not pass as a state of zeros, so the stop
    // line, 256 RAM bytes and six registers are all required.
    if (!stopped || ramBytes != 256 || sfrs != 6) {
        return testing::AssertionFailure() << "s51 output not understood:\n" << output;
    }
    return testing::AssertionSuccess();
}

// Random instructions without jumps out of line, calls, returns or external memory; direct
// operands are RAM or A, B and DPTR; bit operands RAM bits or bits of A, B and PSW. PSW is
// reached through its flag bits only. s51 keeps a parity bit written to PSW until A next
// changes, where the part recomputes it from A at once, and it keeps the register bank when a
// bit instruction such as CPL changes RS0 or RS1; I8051Test checks both by hand.
std::vector<std::uint8_t> RandomProgram(std::mt19937& random, int instructions) {
    auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
    auto direct = [&] {
        static constexpr std::uint8_t kRegisters[] = {0xE0, 0xF0, 0x82, 0x83};
        return random() % 4 == 0 ? kRegisters[random() % 4]
                                 : static_cast<std::uint8_t>(byte() & 0x7F);
    };
    auto bit = [&] {
        static constexpr std::uint8_t kRegisters[] = {0xE0, 0xF0, 0xD0};
        const std::uint8_t b =
            random() % 4 == 0 ? static_cast<std::uint8_t>(kRegisters[random() % 3] + (byte() & 7))
                              : static_cast<std::uint8_t>(byte() & 0x7F);
        // P, RS0 and RS1 are replaced by CY (0xD7), which keeps the choice in PSW but away from
        // the bits named above.
        return b == 0xD0 || b == 0xD3 || b == 0xD4 ? std::uint8_t{0xD7} : b;
    };
    std::vector<std::uint8_t> code;
    // n grows only when an opcode is accepted, so the program has exactly the requested number of
    // instructions, and the caller can use that number as its step count.
    for (int n = 0; n < instructions;) {
        const std::uint8_t op = byte();
        const unsigned column = op & 0x0F;
        // The two masks cover the eight AJMP and the eight ACALL opcodes, whose top three bits are
        // address bits. Then come LJMP, LCALL, RET, RETI, JMP @A+DPTR, the undefined 0xA5 and the
        // six MOVX forms.
        if ((op & 0x1F) == 0x01 || (op & 0x1F) == 0x11 || op == 0x02 || op == 0x12 || op == 0x22 ||
            op == 0x32 || op == 0x73 || op == 0xA5 || op == 0xE0 || op == 0xE2 || op == 0xE3 ||
            op == 0xF0 || op == 0xF2 || op == 0xF3) {
            continue;
        }
        // The operand bytes pushed from here on must match the instruction's length exactly. One
        // byte too many or too few would shift the decoding of everything after it, and an
        // excluded opcode could then be executed.
        code.push_back(op);
        ++n;
        const unsigned row = op >> 4;
        // Columns 5 to F are regular: 5 takes a direct address, 6 and 7 are @R0 and @R1, 8 to F
        // are R0 to R7. The row then decides which further operands follow.
        if (column >= 5) {
            if (column == 5) {
                code.push_back(direct());
            }
            // Row 7 is MOV with #data. In row B, CJNE compares with #data except in column 5,
            // where it compares A with the direct byte already pushed.
            if (row == 0x7 || (row == 0xB && column != 5)) {
                code.push_back(byte());  // #data
            }
            // 0x85 moves direct to direct and needs a second address besides the one from column
            // 5. The other forms in rows 8 and A have just this one.
            if (row == 0x8 && column == 5) {
                code.push_back(direct());
            } else if (row == 0x8 || row == 0xA) {
                code.push_back(direct());
            }
            // CJNE and DJNZ end in an offset. 0xD6 and 0xD7 are XCHD and have no operand bytes.
            // With offset 0 the next instruction is the same whether the jump is taken or not.
            if (row == 0xB || (row == 0xD && (column == 5 || column >= 8))) {
                code.push_back(0x00);  // rel
            }
            continue;
        }
        switch (op) {
            case 0x10:
            case 0x20:
            case 0x30:
                code.push_back(bit());
                code.push_back(0x00);
                break;
            case 0x40:
            case 0x50:
            case 0x60:
            case 0x70:
            case 0x80:
                code.push_back(0x00);
                break;
            case 0x72:
            case 0x82:
            case 0x92:
            case 0xA0:
            case 0xA2:
            case 0xB0:
            case 0xB2:
            case 0xC2:
            case 0xD2:
                code.push_back(bit());
                break;
            case 0x42:
            case 0x52:
            case 0x62:
            case 0xC0:
            case 0xD0:
                code.push_back(direct());
                break;
            case 0x43:
            case 0x53:
            case 0x63:
                code.push_back(direct());
                code.push_back(byte());
                break;
            case 0x24:
            case 0x34:
            case 0x44:
            case 0x54:
            case 0x64:
            case 0x74:
            case 0x94:
                code.push_back(byte());
                break;
            case 0x90:
                code.push_back(byte());
                code.push_back(byte());
                break;
            case 0xB4:
                code.push_back(byte());
                code.push_back(0x00);
                break;
            // What is left in columns 0 to 4 is a single byte, such as NOP, RR A, MUL AB or MOVC.
            default:
                break;
        }
    }
    return code;
}

// Uses EXPECT throughout, so one run reports every register and RAM byte that differs, each with
// the whole program in hex.
void ExpectSame(const State& ours, const State& theirs, const std::vector<std::uint8_t>& program) {
    std::ostringstream hex;
    for (std::uint8_t b : program) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X ", b);
        hex << text;
    }
    SCOPED_TRACE("program: " + hex.str());
    EXPECT_EQ(ours.pc, theirs.pc);
    EXPECT_EQ(ours.cycles, theirs.cycles);
    EXPECT_EQ(ours.a, theirs.a);
    EXPECT_EQ(ours.b, theirs.b);
    EXPECT_EQ(ours.psw, theirs.psw);
    EXPECT_EQ(ours.sp, theirs.sp);
    EXPECT_EQ(ours.dpl, theirs.dpl);
    EXPECT_EQ(ours.dph, theirs.dph);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(ours.iram[i], theirs.iram[i]) << "RAM 0x" << std::hex << i;
    }
}

TEST(I8051ReferenceTest, HandWrittenProgramsAgreeWithS51) {
    struct Program {
        // Passed to both simulators as the step count, in instructions and not in bytes.
        int instructions;
        std::vector<std::uint8_t> code;
    };
    // In the first program 0x56 + 0x67 + 1 = 0xBE, which DA turns into 0x24 with CY set. After PSW
    // is cleared, 0xFA + 6 overflows to 0x00, and that carry makes DA add 0x60 as well, giving
    // 0x60.
    const Program programs[] = {
        // BCD: 56 + 67 + 1, DA; then DA of 0xFA
        {7, {0x74, 0x56, 0xD3, 0x34, 0x67, 0xD4, 0x75, 0xD0, 0x00, 0x74, 0xFA, 0xD4}},
        // MUL and DIV, DIV by zero
        {7,
         {0x74, 0x50, 0x75, 0xF0, 0xA0, 0xA4, 0x74, 0xFB, 0x75, 0xF0, 0x12, 0x84, 0x75, 0xF0, 0x00,
          0x84}},
        // upper RAM through @R0 and the stack
        {6, {0x78, 0x90, 0x76, 0xAB, 0x75, 0x81, 0xF0, 0xC0, 0xE0, 0xC0, 0x90, 0xD0, 0x30}},
    };
    for (const auto& [steps, program] : programs) {
        State theirs;
        // Without usable s51 output the test fails here and does not go on to compare a
        // half-filled state.
        ASSERT_TRUE(RunReference(program, steps, theirs));
        ExpectSame(RunOurs(program, steps), theirs, program);
    }
}

TEST(I8051ReferenceTest, RandomProgramsAgreeWithS51) {
    // One generator with a fixed seed serves all rounds, so runs repeat. An extra or missing draw
    // in RandomProgram changes every program after it.
    std::mt19937 random(8032);
    for (int round = 0; round < 100; ++round) {
        const int instructions = 200;
        const std::vector<std::uint8_t> program = RandomProgram(random, instructions);
        State theirs;
        ASSERT_TRUE(RunReference(program, instructions, theirs));
        ExpectSame(RunOurs(program, instructions), theirs, program);
        // The EXPECT checks do not leave the loop by themselves. Stopping at the first differing
        // program keeps the report to one case.
        if (HasFailure()) {
            break;
        }
    }
}

}  // namespace
}  // namespace vindle::sim
