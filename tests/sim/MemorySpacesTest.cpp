/*
 * Pokes values into the simulated memory spaces and peeks them back to pin down how addresses and
 * values are cut, which types share storage, and what the content is at the start and after a
 * reset. Each test, and each row of the width table, builds its own MemorySpaces, so nothing
 * carries over.
 */
#include "MemorySpaces.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "MonitorOpcodes.h"

namespace vindle::sim {
namespace {

TEST(MemorySpaces, DramByteAndDwordAreOneMemory) {
    MemorySpaces memory;
    memory.Poke(spDramDword, 0x001000, 0x11223344);
    EXPECT_EQ(memory.Peek(spDramByte, 0x001000), 0x44u);
    EXPECT_EQ(memory.Peek(spDramByte, 0x001001), 0x33u);
    EXPECT_EQ(memory.Peek(spDramByte, 0x001003), 0x11u);
    // The double word is stored little-endian, so 0x001002 holds its bits 16 to 23: 0x11223344
    // becomes 0x11AB3344.
    memory.Poke(spDramByte, 0x001002, 0xAB);
    EXPECT_EQ(memory.Peek(spDramDword, 0x001000), 0x11AB3344u);
    // An unaligned double word takes the four bytes from its address up.
    memory.Poke(spDramByte, 0x001004, 0x55);
    memory.Poke(spDramByte, 0x001005, 0x9C);
    // From 0x001002 up the bytes are AB, 11, 55, 9C, the first being the least significant.
    EXPECT_EQ(memory.Peek(spDramDword, 0x001002), 0x9C5511ABu);
}

TEST(MemorySpaces, AddressesAndValuesAreCutToTheTypeWidths) {
    struct Case {
        const char* what;
        std::uint8_t type;
        std::uint32_t pokeAddress;
        std::uint32_t pokeValue;
        std::uint32_t peekAddress;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"XDATA has 16 address bits", spXData, 0x12345, 0x1FF, 0x2345, 0xFF},
        {"IDATA has 8 address bits", spIData, 0x1FE, 0x12, 0xFE, 0x12},
        {"SRV TYPE 2 holds 16 bits", spSrvType2, 0x07, 0x123456, 0x07, 0x3456},
        {"PPSEL WORD holds 16 bits", spPpselWord, 0x107, 0xABCDE, 0x07, 0xBCDE},
        {"DRAM has 24 address bits", spDramByte, 0xFF012345, 0x99, 0x012345, 0x99},
        {"RISC registers have 32 address bits", spRiscReg, 0xFFFFFFFC, 0xFFFFFFFF, 0xFFFFFFFC,
         0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        MemorySpaces memory;
        memory.Poke(c.type, c.pokeAddress, c.pokeValue);
        EXPECT_EQ(memory.Peek(c.type, c.peekAddress), c.value) << c.what;
    }
}

TEST(MemorySpaces, SpacesAreSeparate) {
    MemorySpaces memory;
    for (std::uint8_t type = 0; type < 13; ++type) {
        // Each type gets its own number, so a space that shared storage with another would show
        // the later type's number.
        memory.Poke(type, 0x10, 0x40 + type);
    }
    for (std::uint8_t type = 0; type < 13; ++type) {
        if (type == spDramByte) {
            // The double word at 0x10 wrote over it.
            EXPECT_EQ(memory.Peek(type, 0x10), 0x40u + spDramDword);
        } else {
            EXPECT_EQ(memory.Peek(type, 0x10), 0x40u + type) << int(type);
        }
    }
}

TEST(MemorySpaces, StartContentIsNotBlankAndComesBackOnReset) {
    MemorySpaces memory;
    for (std::uint8_t type = 0; type < 13; ++type) {
        bool nonZero = false;
        for (std::uint32_t a = 0; a < 16; ++a) {
            // One non-zero cell in sixteen is enough, because a single start value may happen to
            // be zero.
            nonZero = nonZero || memory.Peek(type, a) != 0;
        }
        EXPECT_TRUE(nonZero) << int(type);
    }
    const std::uint32_t start = memory.Peek(spRiscDram, 0x2000);
    memory.Poke(spRiscDram, 0x2000, start + 1);
    // XOR with 0xFF changes the byte whatever its start value was, and the same XOR on the next
    // line recovers that start value for the comparison after the reset.
    memory.Poke(spXData, 0x0100, memory.Peek(spXData, 0x0100) ^ 0xFF);
    const std::uint32_t xdata = memory.Peek(spXData, 0x0100) ^ 0xFF;
    memory.Reset();
    EXPECT_EQ(memory.Peek(spRiscDram, 0x2000), start);
    EXPECT_EQ(memory.Peek(spXData, 0x0100), xdata);
}

TEST(MemorySpaces, TypesWithoutASpaceAreRefused) {
    MemorySpaces memory;
    for (std::uint8_t type : {std::uint8_t{20}, std::uint8_t{240},
                              std::uint8_t{13}, std::uint8_t{255}}) {
        EXPECT_THROW(memory.Peek(type, 0), std::invalid_argument) << int(type);
        EXPECT_THROW(memory.Poke(type, 0, 0), std::invalid_argument) << int(type);
    }
}

}  // namespace
}  // namespace vindle::sim
