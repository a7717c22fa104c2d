// The 8051 core instruction by instruction, where an emulator is easy to get wrong. Programs
// are literal machine code; expected values are worked out by hand from the instruction set.

#include "I8051.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vindle::sim {
namespace {

class Board : public I8051Environment {
public:
    std::array<std::uint8_t, 0x10000> code{};
    std::array<std::uint8_t, 0x10000> xdata{};
    std::vector<std::pair<std::uint16_t, std::uint8_t>> xdataWrites;
    std::vector<std::uint16_t> xdataReads;
    // One register the board owns: 0x99 reads 0x5C, writes are recorded.
    std::vector<std::uint8_t> sbufWrites;

    std::uint8_t ReadCode(std::uint16_t address) override { return code[address]; }
    std::uint8_t ReadXdata(std::uint16_t address) override {
        xdataReads.push_back(address);
        return xdata[address];
    }
    void WriteXdata(std::uint16_t address, std::uint8_t value) override {
        xdataWrites.emplace_back(address, value);
        xdata[address] = value;
    }
    bool ReadSfr(std::uint8_t address, std::uint8_t& value) override {
        if (address != 0x99) {
            return false;
        }
        value = 0x5C;
        return true;
    }
    bool WriteSfr(std::uint8_t address, std::uint8_t value) override {
        if (address != 0x99) {
            return false;
        }
        sbufWrites.push_back(value);
        return true;
    }
};

struct Machine {
    Board board;
    I8051 core{board};

    explicit Machine(std::initializer_list<std::uint8_t> program, std::uint16_t at = 0) {
        Load(at, program);
    }
    void Load(std::uint16_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            board.code[at++] = b;
        }
    }
    // Runs n instructions; their machine cycles.
    unsigned Steps(int n) {
        unsigned cycles = 0;
        for (int i = 0; i < n; ++i) {
            cycles += core.Step();
        }
        return cycles;
    }
    bool Cy() const { return core.Psw() & 0x80; }
    bool Ac() const { return core.Psw() & 0x40; }
    bool Ov() const { return core.Psw() & 0x04; }
};

struct FlagCase {
    std::uint8_t a;
    std::uint8_t operand;
    bool carryIn;
    std::uint8_t result;
    bool cy;
    bool ac;
    bool ov;
};

// ADD A,#data (0x24) with CY set or clear before: ADD ignores it.
TEST(I8051Test, AddFlags) {
    const FlagCase cases[] = {
        {0x00, 0x00, false, 0x00, false, false, false},
        {0x0F, 0x01, false, 0x10, false, true, false},
        {0x7F, 0x01, false, 0x80, false, true, true},
        {0x80, 0x80, false, 0x00, true, false, true},
        {0xFF, 0x01, false, 0x00, true, true, false},
        {0xC3, 0xAA, false, 0x6D, true, false, true},
        {0x45, 0x3A, true, 0x7F, false, false, false},
        {0x08, 0x08, true, 0x10, false, true, false},
    };
    for (const FlagCase& c : cases) {
        Machine m({0x74, c.a, static_cast<std::uint8_t>(c.carryIn ? 0xD3 : 0xC3), 0x24, c.operand});
        m.Steps(3);
        SCOPED_TRACE(testing::Message() << "A=" << int(c.a) << " + " << int(c.operand));
        EXPECT_EQ(m.core.A(), c.result);
        EXPECT_EQ(m.Cy(), c.cy);
        EXPECT_EQ(m.Ac(), c.ac);
        EXPECT_EQ(m.Ov(), c.ov);
    }
}

// ADDC A,#data (0x34): the carry is added.
TEST(I8051Test, AddWithCarryFlags) {
    const FlagCase cases[] = {
        {0x00, 0xFF, true, 0x00, true, true, false},  {0x7F, 0x00, true, 0x80, false, true, true},
        {0xC3, 0xAA, true, 0x6E, true, false, true},  {0xC3, 0xAA, false, 0x6D, true, false, true},
        {0x0E, 0x01, true, 0x10, false, true, false}, {0xFE, 0x00, true, 0xFF, false, false, false},
        {0x80, 0x7F, true, 0x00, true, true, false},
    };
    for (const FlagCase& c : cases) {
        Machine m({0x74, c.a, static_cast<std::uint8_t>(c.carryIn ? 0xD3 : 0xC3), 0x34, c.operand});
        m.Steps(3);
        SCOPED_TRACE(testing::Message()
                     << "A=" << int(c.a) << " + " << int(c.operand) << " + " << c.carryIn);
        EXPECT_EQ(m.core.A(), c.result);
        EXPECT_EQ(m.Cy(), c.cy);
        EXPECT_EQ(m.Ac(), c.ac);
        EXPECT_EQ(m.Ov(), c.ov);
    }
}

// SUBB A,#data (0x94): the borrow is subtracted.
TEST(I8051Test, SubtractWithBorrowFlags) {
    const FlagCase cases[] = {
        {0xC9, 0x54, true, 0x74, false, false, true},
        {0x00, 0x01, false, 0xFF, true, true, false},
        {0x80, 0x01, false, 0x7F, false, true, true},
        {0x10, 0x10, true, 0xFF, true, true, false},
        {0x7F, 0xFF, false, 0x80, true, false, true},
        {0x50, 0x20, false, 0x30, false, false, false},
        {0x50, 0x20, true, 0x2F, false, true, false},
        {0x05, 0x05, false, 0x00, false, false, false},
    };
    for (const FlagCase& c : cases) {
        Machine m({0x74, c.a, static_cast<std::uint8_t>(c.carryIn ? 0xD3 : 0xC3), 0x94, c.operand});
        m.Steps(3);
        SCOPED_TRACE(testing::Message()
                     << "A=" << int(c.a) << " - " << int(c.operand) << " - " << c.carryIn);
        EXPECT_EQ(m.core.A(), c.result);
        EXPECT_EQ(m.Cy(), c.cy);
        EXPECT_EQ(m.Ac(), c.ac);
        EXPECT_EQ(m.Ov(), c.ov);
    }
}

// The other operand forms of the arithmetic rows reach the same adder.
TEST(I8051Test, ArithmeticOperandForms) {
    // MOV R0,#0x30; MOV 0x30,#0x11; MOV A,#0x01; ADD A,@R0; ADD A,0x30; ADD A,R0
    Machine m({0x78, 0x30, 0x75, 0x30, 0x11, 0x74, 0x01, 0x26, 0x25, 0x30, 0x28});
    m.Steps(4);
    EXPECT_EQ(m.core.A(), 0x12);
    m.Steps(1);
    EXPECT_EQ(m.core.A(), 0x23);
    m.Steps(1);
    EXPECT_EQ(m.core.A(), 0x53);
}

// BCD additions followed by DA A.
TEST(I8051Test, DecimalAdjust) {
    struct Case {
        std::uint8_t a, b;
        bool carryIn;
        std::uint8_t result;
        bool cy;
    };
    const Case cases[] = {
        {0x56, 0x67, true, 0x24, true},    // 56 + 67 + 1 = 124
        {0x99, 0x01, false, 0x00, true},   // 99 + 1 = 100
        {0x38, 0x29, false, 0x67, false},  // low nibble 0x61 with AC
        {0x50, 0x60, false, 0x10, true},   // 50 + 60 = 110
        {0x99, 0x99, false, 0x98, true},   // 99 + 99 = 198: AC and CY from the add
        {0x15, 0x22, false, 0x37, false},  // nothing to adjust
        {0x09, 0x09, false, 0x18, false},  // 0x12 with AC
    };
    for (const Case& c : cases) {
        // MOV A,#a; SETB/CLR C; ADDC A,#b; DA A
        Machine m({0x74, c.a, static_cast<std::uint8_t>(c.carryIn ? 0xD3 : 0xC3), 0x34, c.b, 0xD4});
        m.Steps(4);
        SCOPED_TRACE(testing::Message() << int(c.a) << " + " << int(c.b));
        EXPECT_EQ(m.core.A(), c.result);
        EXPECT_EQ(m.Cy(), c.cy);
    }
}

// DA A on values set directly: MOV PSW,#psw; MOV A,#a; DA A.
TEST(I8051Test, DecimalAdjustFromFlags) {
    struct Case {
        std::uint8_t psw, a, result;
        bool cy;
    };
    const Case cases[] = {
        {0x00, 0x9A, 0x00, true},  {0x80, 0x30, 0x90, true},  // CY alone adds 0x60 and stays set
        {0x40, 0x12, 0x18, false},                            // AC alone adds 6
        {0x00, 0x15, 0x15, false}, {0x00, 0xA0, 0x00, true}, {0x00, 0x0B, 0x11, false},
    };
    for (const Case& c : cases) {
        Machine m({0x75, 0xD0, c.psw, 0x74, c.a, 0xD4});
        m.Steps(3);
        SCOPED_TRACE(testing::Message() << "A=" << int(c.a) << " PSW=" << int(c.psw));
        EXPECT_EQ(m.core.A(), c.result);
        EXPECT_EQ(m.Cy(), c.cy);
    }
}

TEST(I8051Test, MultiplyFlags) {
    struct Case {
        std::uint8_t a, b, low, high;
        bool ov;
    };
    const Case cases[] = {
        {0x50, 0xA0, 0x00, 0x32, true},  // 80 * 160 = 12800
        {0x0F, 0x11, 0xFF, 0x00, false},
        {0xFF, 0xFF, 0x01, 0xFE, true},
        {0x00, 0x37, 0x00, 0x00, false},
    };
    for (const Case& c : cases) {
        // SETB C; MOV A,#a; MOV B,#b; MUL AB: CY is cleared.
        Machine m({0xD3, 0x74, c.a, 0x75, 0xF0, c.b, 0xA4});
        EXPECT_EQ(m.Steps(4), 1u + 1u + 2u + 4u);
        SCOPED_TRACE(testing::Message() << int(c.a) << " * " << int(c.b));
        EXPECT_EQ(m.core.A(), c.low);
        EXPECT_EQ(m.core.B(), c.high);
        EXPECT_FALSE(m.Cy());
        EXPECT_EQ(m.Ov(), c.ov);
    }
}

TEST(I8051Test, DivideFlags) {
    struct Case {
        std::uint8_t a, b, quotient, remainder;
        bool ov;
    };
    const Case cases[] = {
        {0xFB, 0x12, 0x0D, 0x11, false},  // 251 / 18
        {0x10, 0x20, 0x00, 0x10, false},
        {0xFF, 0x01, 0xFF, 0x00, false},
        {0x42, 0x00, 0x42, 0x00, true},  // by zero: OV, A and B kept
    };
    for (const Case& c : cases) {
        // SETB C; MOV A,#a; MOV B,#b; DIV AB
        Machine m({0xD3, 0x74, c.a, 0x75, 0xF0, c.b, 0x84});
        EXPECT_EQ(m.Steps(4), 8u);
        SCOPED_TRACE(testing::Message() << int(c.a) << " / " << int(c.b));
        EXPECT_EQ(m.core.A(), c.quotient);
        EXPECT_EQ(m.core.B(), c.remainder);
        EXPECT_FALSE(m.Cy());
        EXPECT_EQ(m.Ov(), c.ov);
    }
}

// CJNE sets CY when the first operand is the smaller (unsigned) and jumps when they differ.
TEST(I8051Test, CompareAndJump) {
    struct Case {
        std::uint8_t a, data;
        bool cy;
        std::uint16_t pc;
    };
    const Case cases[] = {
        {0x34, 0x35, true, 0x000B},  {0x35, 0x34, false, 0x000B},
        {0x35, 0x35, false, 0x0006}, {0x80, 0x7F, false, 0x000B},  // unsigned: 0x80 is the larger
        {0x00, 0xFF, true, 0x000B},
    };
    for (const Case& c : cases) {
        // SETB C (so a cleared CY shows); MOV A,#a; CJNE A,#data,+5
        Machine m({0xD3, 0x74, c.a, 0xB4, c.data, 0x05});
        EXPECT_EQ(m.Steps(3), 4u);
        SCOPED_TRACE(testing::Message() << int(c.a) << " vs " << int(c.data));
        EXPECT_EQ(m.Cy(), c.cy);
        EXPECT_EQ(m.core.Pc(), c.pc);
    }
}

TEST(I8051Test, CompareAndJumpOperandForms) {
    // MOV R7,#0x10; CJNE R7,#0x11,-3: back to the CJNE itself at 0x0002.
    Machine m({0x7F, 0x10, 0xBF, 0x11, 0xFD});
    m.Steps(2);
    EXPECT_EQ(m.core.Pc(), 0x0002);
    EXPECT_TRUE(m.Cy());

    // MOV R0,#0xA0; MOV @R0,#0x20; CJNE @R0,#0x20,+9: equal, falls through.
    Machine n({0x78, 0xA0, 0x76, 0x20, 0xB6, 0x20, 0x09});
    n.Steps(3);
    EXPECT_EQ(n.core.Pc(), 0x0007);
    EXPECT_FALSE(n.Cy());

    // MOV 0x40,#0x90; MOV A,#0x20; CJNE A,0x40,+0x10
    Machine d({0x75, 0x40, 0x90, 0x74, 0x20, 0xB5, 0x40, 0x10});
    d.Steps(3);
    EXPECT_EQ(d.core.Pc(), 0x0018);
    EXPECT_TRUE(d.Cy());
}

// MOVC A,@A+PC uses the address of the next instruction.
TEST(I8051Test, MoveCodeRelativeToPc) {
    // MOV A,#2; MOVC A,@A+PC; NOP; NOP; then the byte 0x5A at 0x0005
    Machine m({0x74, 0x02, 0x83, 0x00, 0x00, 0x5A, 0x77});
    EXPECT_EQ(m.Steps(2), 3u);
    EXPECT_EQ(m.core.A(), 0x5A);
    EXPECT_EQ(m.core.Pc(), 0x0003);
}

TEST(I8051Test, MoveCodeRelativeToDptrWraps) {
    // MOV DPTR,#0xFFF0; MOV A,#0x20; MOVC A,@A+DPTR: code address 0x0010
    Machine m({0x90, 0xFF, 0xF0, 0x74, 0x20, 0x93});
    m.Load(0x0010, {0xC7});
    m.Steps(3);
    EXPECT_EQ(m.core.A(), 0xC7);
}

// MOVX @Ri puts P2 on the high address byte; P2 is 0xFF after reset.
TEST(I8051Test, MoveExternalIndirectUsesP2) {
    // MOV R1,#0x10; MOV A,#0x33; MOVX @R1,A; MOV P2,#0x81; MOV R0,#0x23; MOVX A,@R0
    Machine m({0x79, 0x10, 0x74, 0x33, 0xF3, 0x75, 0xA0, 0x81, 0x78, 0x23, 0xE2});
    m.board.xdata[0x8123] = 0x9E;
    m.Steps(3);
    ASSERT_EQ(m.board.xdataWrites.size(), 1u);
    EXPECT_EQ(m.board.xdataWrites[0].first, 0xFF10);
    EXPECT_EQ(m.board.xdataWrites[0].second, 0x33);
    EXPECT_EQ(m.Steps(3), 2u + 1u + 2u);
    ASSERT_EQ(m.board.xdataReads.size(), 1u);
    EXPECT_EQ(m.board.xdataReads[0], 0x8123);
    EXPECT_EQ(m.core.A(), 0x9E);
}

TEST(I8051Test, MoveExternalThroughDptr) {
    // MOV DPTR,#0x1234; MOVX A,@DPTR; INC A; INC DPTR; MOVX @DPTR,A
    Machine m({0x90, 0x12, 0x34, 0xE0, 0x04, 0xA3, 0xF0});
    m.board.xdata[0x1234] = 0x41;
    EXPECT_EQ(m.Steps(5), 2u + 2u + 1u + 2u + 2u);
    ASSERT_EQ(m.board.xdataWrites.size(), 1u);
    EXPECT_EQ(m.board.xdataWrites[0].first, 0x1235);
    EXPECT_EQ(m.board.xdataWrites[0].second, 0x42);
}

TEST(I8051Test, IncrementDptrCarriesAndWraps) {
    // MOV DPTR,#0x12FF; INC DPTR; MOV DPTR,#0xFFFF; INC DPTR
    Machine m({0x90, 0x12, 0xFF, 0xA3, 0x90, 0xFF, 0xFF, 0xA3});
    m.Steps(2);
    EXPECT_EQ(m.core.Dptr(), 0x1300);
    m.Steps(2);
    EXPECT_EQ(m.core.Dptr(), 0x0000);
}

// RS1/RS0 choose which eight RAM bytes R0-R7 are.
TEST(I8051Test, RegisterBanks) {
    Machine m({
        0x78, 0x11,        // MOV R0,#0x11         bank 0: RAM 0x00
        0x75, 0xD0, 0x08,  // MOV PSW,#0x08        bank 1
        0x7F, 0x22,        // MOV R7,#0x22         RAM 0x0F
        0x75, 0xD0, 0x10,  // MOV PSW,#0x10        bank 2
        0x79, 0x30,        // MOV R1,#0x30         RAM 0x11
        0x77, 0x44,        // MOV @R1,#0x44        RAM 0x30
        0xD2, 0xD3,        // SETB RS0             bank 3
        0x78, 0x55,        // MOV R0,#0x55         RAM 0x18
        0xE9,              // MOV A,R1             RAM 0x19: 0
    });
    m.Steps(10);
    EXPECT_EQ(m.core.Iram(0x00), 0x11);
    EXPECT_EQ(m.core.Iram(0x0F), 0x22);
    EXPECT_EQ(m.core.Iram(0x11), 0x30);
    EXPECT_EQ(m.core.Iram(0x30), 0x44);
    EXPECT_EQ(m.core.Iram(0x18), 0x55);
    EXPECT_EQ(m.core.A(), 0x00);
    EXPECT_EQ(m.core.R(0), 0x55);
}

// Indirect addresses 0x80-0xFF are the 8032's upper RAM; direct ones are the registers.
TEST(I8051Test, UpperRamIndirectAndRegistersDirect) {
    Machine m({
        0x78, 0x90,        // MOV R0,#0x90
        0x76, 0xAB,        // MOV @R0,#0xAB     upper RAM 0x90
        0xE5, 0x90,        // MOV A,0x90        P1, still 0xFF
        0xF9,              // MOV R1,A
        0xE6,              // MOV A,@R0         0xAB
        0x75, 0x90, 0x3C,  // MOV 0x90,#0x3C  P1
        0xC0, 0x90,        // PUSH 0x90 (P1) onto the stack at RAM 0x08
    });
    m.Steps(7);
    EXPECT_EQ(m.core.Iram(0x90), 0xAB);
    EXPECT_EQ(m.core.R(1), 0xFF);
    EXPECT_EQ(m.core.A(), 0xAB);
    EXPECT_EQ(m.core.Sfr(0x90), 0x3C);
    EXPECT_EQ(m.core.Iram(0x08), 0x3C);
}

TEST(I8051Test, StackInUpperRam) {
    // MOV SP,#0xFE; MOV A,#0x66; PUSH ACC; PUSH ACC: the second push wraps to RAM 0x00.
    Machine m({0x75, 0x81, 0xFE, 0x74, 0x66, 0xC0, 0xE0, 0xC0, 0xE0});
    m.Steps(3);
    EXPECT_EQ(m.core.Iram(0xFF), 0x66);
    EXPECT_EQ(m.core.Sp(), 0xFF);
    m.Steps(1);
    EXPECT_EQ(m.core.Iram(0x00), 0x66);
    EXPECT_EQ(m.core.Sp(), 0x00);
}

TEST(I8051Test, BitAddressing) {
    Machine m({
        0xD2, 0x00,  // SETB 0x00      RAM 0x20 bit 0
        0xD2, 0x7F,  // SETB 0x7F      RAM 0x2F bit 7
        0xD2, 0x0A,  // SETB 0x0A      RAM 0x21 bit 2
        0xD2, 0xE7,  // SETB ACC.7
        0xB2, 0x90,  // CPL P1.0
        0xA2, 0x0A,  // MOV C,0x0A
        0x92, 0xF3,  // MOV B.3,C
        0xC2, 0x7F,  // CLR 0x7F
        0xB0, 0x00,  // ANL C,/0x00    bit 0 is 1: C becomes 0
        0x72, 0x0A,  // ORL C,0x0A     back to 1
        0xA0, 0x01,  // ORL C,/0x01    stays 1
    });
    m.Steps(4);
    EXPECT_EQ(m.core.Iram(0x20), 0x01);
    EXPECT_EQ(m.core.Iram(0x2F), 0x80);
    EXPECT_EQ(m.core.Iram(0x21), 0x04);
    EXPECT_EQ(m.core.A(), 0x80);
    m.Steps(1);
    EXPECT_EQ(m.core.Sfr(0x90), 0xFE);
    m.Steps(2);
    EXPECT_TRUE(m.Cy());
    EXPECT_EQ(m.core.B(), 0x08);
    m.Steps(1);
    EXPECT_EQ(m.core.Iram(0x2F), 0x00);
    m.Steps(1);
    EXPECT_FALSE(m.Cy());
    m.Steps(2);
    EXPECT_TRUE(m.Cy());
}

TEST(I8051Test, JumpIfBitAndClear) {
    // MOV 0x25,#0x40; JBC 0x2E,+2; NOP; NOP; JBC 0x2E,+2 (now clear: falls through)
    Machine m({0x75, 0x25, 0x40, 0x10, 0x2E, 0x02, 0x00, 0x00, 0x10, 0x2E, 0x02});
    m.Steps(2);
    EXPECT_EQ(m.core.Pc(), 0x0008);
    EXPECT_EQ(m.core.Iram(0x25), 0x00);
    m.Steps(1);
    EXPECT_EQ(m.core.Pc(), 0x000B);
}

TEST(I8051Test, JumpIfBitForms) {
    // SETB 0x08; JB 0x08,+3 over three NOPs; at 0x0008 JNB 0x09,-8 back to 0x0003
    Machine m({0xD2, 0x08, 0x20, 0x08, 0x03, 0x00, 0x00, 0x00, 0x30, 0x09, 0xF8});
    m.Steps(2);
    EXPECT_EQ(m.core.Pc(), 0x0008);
    m.Steps(1);
    EXPECT_EQ(m.core.Pc(), 0x0003);
}

TEST(I8051Test, CallAndReturn) {
    Machine m({0x12, 0x12, 0x34});  // LCALL 0x1234
    m.Load(0x1234, {0x22});         // RET
    EXPECT_EQ(m.Steps(1), 2u);
    EXPECT_EQ(m.core.Pc(), 0x1234);
    EXPECT_EQ(m.core.Sp(), 0x09);
    EXPECT_EQ(m.core.Iram(0x08), 0x03);  // low byte first
    EXPECT_EQ(m.core.Iram(0x09), 0x00);
    EXPECT_EQ(m.Steps(1), 2u);
    EXPECT_EQ(m.core.Pc(), 0x0003);
    EXPECT_EQ(m.core.Sp(), 0x07);
}

TEST(I8051Test, PushAndPop) {
    // MOV A,#0x5D; PUSH ACC; POP B; POP 0x30 (the byte below)
    Machine m({0x74, 0x5D, 0xC0, 0xE0, 0xD0, 0xF0, 0xD0, 0x30});
    m.core.SetIram(0x07, 0x3E);
    EXPECT_EQ(m.Steps(3), 1u + 2u + 2u);
    EXPECT_EQ(m.core.B(), 0x5D);
    EXPECT_EQ(m.core.Sp(), 0x07);
    m.Steps(1);
    EXPECT_EQ(m.core.Iram(0x30), 0x3E);
    EXPECT_EQ(m.core.Sp(), 0x06);
}

// AJMP and ACALL replace the low 11 bits of the address of the next instruction.
TEST(I8051Test, AbsoluteJumpUsesPageOfNextInstruction) {
    Machine m({0x02, 0x07, 0xFE});  // LJMP 0x07FE
    m.Load(0x07FE, {0xE1, 0x23});   // AJMP with address bits 111 0010 0011
    m.Steps(2);
    EXPECT_EQ(m.core.Pc(), 0x0F23);
}

TEST(I8051Test, AbsoluteCall) {
    Machine m({0x02, 0x10, 0x00});  // LJMP 0x1000
    m.Load(0x1000, {0x31, 0x45});   // ACALL 0x1145
    m.Load(0x1145, {0x22});         // RET
    m.Steps(2);
    EXPECT_EQ(m.core.Pc(), 0x1145);
    EXPECT_EQ(m.core.Iram(0x08), 0x02);
    EXPECT_EQ(m.core.Iram(0x09), 0x10);
    m.Steps(1);
    EXPECT_EQ(m.core.Pc(), 0x1002);
}

TEST(I8051Test, DecrementAndJumpIfNotZero) {
    // MOV R2,#3; loop: DJNZ R2,loop; MOV 0x31,#2; DJNZ 0x31,-3
    Machine m({0x7A, 0x03, 0xDA, 0xFE, 0x75, 0x31, 0x02, 0xD5, 0x31, 0xFD});
    EXPECT_EQ(m.Steps(4), 1u + 3u * 2u);
    EXPECT_EQ(m.core.R(2), 0x00);
    EXPECT_EQ(m.core.Pc(), 0x0004);
    m.Steps(2);
    EXPECT_EQ(m.core.Pc(), 0x0007);
    EXPECT_EQ(m.core.Iram(0x31), 0x01);
    m.Steps(1);
    EXPECT_EQ(m.core.Pc(), 0x000A);
    EXPECT_EQ(m.core.Iram(0x31), 0x00);
}

TEST(I8051Test, DecrementWrapsAndJumps) {
    // MOV R0,#0 is the reset value: DJNZ R0,+4 makes 0xFF and jumps.
    Machine m({0xD8, 0x04});
    m.Steps(1);
    EXPECT_EQ(m.core.R(0), 0xFF);
    EXPECT_EQ(m.core.Pc(), 0x0006);
}

TEST(I8051Test, ConditionalRelativeJumps) {
    // CLR A; JZ +2; (skip) ; JNZ +5 not taken; SETB C; JC -9 back to 0x0001
    Machine m({0xE4, 0x60, 0x02, 0x00, 0x00, 0x70, 0x05, 0xD3, 0x40, 0xF7});
    m.Steps(2);
    EXPECT_EQ(m.core.Pc(), 0x0005);
    m.Steps(1);
    EXPECT_EQ(m.core.Pc(), 0x0007);
    m.Steps(2);
    EXPECT_EQ(m.core.Pc(), 0x0001);
}

TEST(I8051Test, JumpIndirectThroughDptr) {
    // MOV DPTR,#0x0100; MOV A,#0x22; JMP @A+DPTR
    Machine m({0x90, 0x01, 0x00, 0x74, 0x22, 0x73});
    m.Steps(3);
    EXPECT_EQ(m.core.Pc(), 0x0122);
}

TEST(I8051Test, RotatesAndSwap) {
    // MOV A,#0x81; RR A; RL A; CLR C; RRC A; RLC A; SWAP A
    Machine m({0x74, 0x81, 0x03, 0x23, 0xC3, 0x13, 0x33, 0xC4});
    m.Steps(2);
    EXPECT_EQ(m.core.A(), 0xC0);
    m.Steps(1);
    EXPECT_EQ(m.core.A(), 0x81);
    m.Steps(2);
    EXPECT_EQ(m.core.A(), 0x40);
    EXPECT_TRUE(m.Cy());
    m.Steps(1);
    EXPECT_EQ(m.core.A(), 0x81);
    EXPECT_FALSE(m.Cy());
    m.Steps(1);
    EXPECT_EQ(m.core.A(), 0x18);
}

TEST(I8051Test, ExchangeDigit) {
    // MOV R0,#0x20; MOV @R0,#0x75; MOV A,#0x36; XCHD A,@R0
    Machine m({0x78, 0x20, 0x76, 0x75, 0x74, 0x36, 0xD6});
    m.Steps(4);
    EXPECT_EQ(m.core.A(), 0x35);
    EXPECT_EQ(m.core.Iram(0x20), 0x76);
}

TEST(I8051Test, ExchangeAndLogic) {
    Machine m({
        0x74, 0xF0,        // MOV A,#0xF0
        0x7B, 0x3C,        // MOV R3,#0x3C
        0xCB,              // XCH A,R3       A=0x3C R3=0xF0
        0x5B,              // ANL A,R3       0x30
        0x44, 0x05,        // ORL A,#0x05    0x35
        0x64, 0xFF,        // XRL A,#0xFF    0xCA
        0x75, 0x40, 0x0F,  // MOV 0x40,#0x0F
        0x52, 0x40,        // ANL 0x40,A     0x0A
        0x43, 0x40, 0xA0,  // ORL 0x40,#0xA0 0xAA
        0x63, 0x40, 0xFF,  // XRL 0x40,#0xFF 0x55
        0xF4,              // CPL A          0x35
    });
    m.Steps(3);
    EXPECT_EQ(m.core.A(), 0x3C);
    EXPECT_EQ(m.core.R(3), 0xF0);
    m.Steps(3);
    EXPECT_EQ(m.core.A(), 0xCA);
    EXPECT_EQ(m.Steps(4), 2u + 1u + 2u + 2u);
    EXPECT_EQ(m.core.Iram(0x40), 0x55);
    m.Steps(1);
    EXPECT_EQ(m.core.A(), 0x35);
}

TEST(I8051Test, ParityFollowsA) {
    // MOV A,#0x07; MOV A,#0x03; MOV PSW,#0x01 (the bit cannot be written)
    Machine m({0x74, 0x07, 0x74, 0x03, 0x75, 0xD0, 0x01});
    m.Steps(1);
    EXPECT_EQ(m.core.Psw(), 0x01);
    m.Steps(1);
    EXPECT_EQ(m.core.Psw(), 0x00);
    m.Steps(1);
    EXPECT_EQ(m.core.Psw(), 0x00);
}

TEST(I8051Test, MoveDirectToDirectTakesSourceFirst) {
    // MOV 0x50,#0x9C; MOV 0x51,0x50 (encoded 85 50 51); MOV 0x52,@R0 with R0=0x51
    Machine m({0x75, 0x50, 0x9C, 0x85, 0x50, 0x51, 0x78, 0x51, 0x86, 0x52});
    EXPECT_EQ(m.Steps(4), 2u + 2u + 1u + 2u);
    EXPECT_EQ(m.core.Iram(0x51), 0x9C);
    EXPECT_EQ(m.core.Iram(0x52), 0x9C);
}

TEST(I8051Test, IncrementAndDecrementWrap) {
    // MOV A,#0xFF; INC A; DEC A; INC 0x30; DEC R5; MOV R1,#0x88; INC @R1
    Machine m({0x74, 0xFF, 0x04, 0x14, 0x05, 0x30, 0x1D, 0x79, 0x88, 0x07});
    m.Steps(2);
    EXPECT_EQ(m.core.A(), 0x00);
    EXPECT_EQ(m.core.Psw() & 0x80, 0);  // INC leaves CY alone
    m.Steps(5);
    EXPECT_EQ(m.core.A(), 0xFF);
    EXPECT_EQ(m.core.Iram(0x30), 0x01);
    EXPECT_EQ(m.core.R(5), 0xFF);
    EXPECT_EQ(m.core.Iram(0x88), 0x01);
}

TEST(I8051Test, EnvironmentOwnsItsRegisters) {
    // MOV A,0x99; MOV 0x99,#0x12; MOV 0x98,#0x34; MOV R0,0x98
    Machine m({0xE5, 0x99, 0x75, 0x99, 0x12, 0x75, 0x98, 0x34, 0xA8, 0x98});
    m.Steps(4);
    EXPECT_EQ(m.core.A(), 0x5C);
    ASSERT_EQ(m.board.sbufWrites.size(), 1u);
    EXPECT_EQ(m.board.sbufWrites[0], 0x12);
    EXPECT_EQ(m.core.R(0), 0x34);  // a register the board leaves alone is plain storage
}

TEST(I8051Test, ResetState) {
    Machine m({0x00});
    EXPECT_EQ(m.core.Pc(), 0x0000);
    EXPECT_EQ(m.core.Sp(), 0x07);
    EXPECT_EQ(m.core.Sfr(0x80), 0xFF);
    EXPECT_EQ(m.core.Sfr(0x90), 0xFF);
    EXPECT_EQ(m.core.Sfr(0xA0), 0xFF);
    EXPECT_EQ(m.core.Sfr(0xB0), 0xFF);
    EXPECT_EQ(m.core.Psw(), 0x00);
    EXPECT_EQ(m.core.Dptr(), 0x0000);
}

TEST(I8051Test, UndefinedOpcodeHalts) {
    Machine m({0x04, 0xA5, 0x04});
    EXPECT_EQ(m.Steps(1), 1u);
    EXPECT_EQ(m.core.Step(), 0u);
    EXPECT_TRUE(m.core.Halted());
    EXPECT_EQ(m.core.Pc(), 0x0001);
    EXPECT_EQ(m.core.Run(1000), 0u);
    EXPECT_EQ(m.core.A(), 0x01);
    EXPECT_EQ(m.core.Instructions(), 1u);
}

TEST(I8051Test, RunStopsAtTheBudget) {
    Machine m({0x80, 0xFE});  // SJMP $
    EXPECT_EQ(m.core.Run(1001), 1002u);
    EXPECT_EQ(m.core.Instructions(), 501u);
    EXPECT_EQ(m.core.Cycles(), 1002u);
}

}  // namespace
}  // namespace vindle::sim
