/*
 * Exercises the steps that turn a file, an address text and a count text into a list of address
 * and data writes. Tables of inputs first check the free functions on their own: file kind,
 * address, count, sign extension, progress and pause. LoadFileTest then joins the steps: it puts a
 * file in a temporary directory, opens it with the kind its name yields, and calls NextWrite with
 * rising indices. One open LoadFile goes through all the calls of a load, so each result depends
 * on the calls before it.
 */
#include "WriteBack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "TempDir.h"
#include "CommandPackets.h"
#include "Exceptions.h"

namespace vindle {

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// WriteBackWrite; inside the unnamed namespace below it would not be found. Failed list
// comparisons then show address and data in hex.
void PrintTo(const WriteBackWrite& w, std::ostream* os) {
    *os << std::hex << "{" << w.address << ", " << w.data << "}";
}

namespace {

using testing::TempDir;
using testing::WriteAll;

struct KindCase {
    const char* name;
    LoadKind kind;
};

// Only the end of the name counts: "databin" and a bare "bin" match without a dot, while
// "data.bin.txt" does not. Names shorter than three characters, such as "in", must give None.
TEST(LoadKindOf, TheLastThreeCharactersWithCase) {
    const KindCase cases[] = {
        {"data.bin", LoadKind::Bin},
        {"data.hex", LoadKind::Hex},
        {"databin", LoadKind::Bin},
        {"bin", LoadKind::Bin},
        {"hex", LoadKind::Hex},
        {"data.BIN", LoadKind::None},
        {"data.Bin", LoadKind::None},
        {"data.HEX", LoadKind::None},
        {"data.hEx", LoadKind::None},
        {"in", LoadKind::None},
        {"", LoadKind::None},
        {"dump.mem", LoadKind::None},
        {"data.bin.txt", LoadKind::None},
        {"a/b.hex", LoadKind::Hex},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadKindOf(c.name), c.kind) << '"' << c.name << '"';
    }
}

// In each row either the address is set and the error is empty, or the address is nullopt and the
// error has the message.
struct StartCase {
    const char* text;
    std::optional<std::uint32_t> address;
    const char* error;
};

TEST(WriteBackStartAddress, HexOrRefusedBeforeAnyWrite) {
    // The limit is the value, not the number of digits: "000000001" has nine digits and gives 1,
    // while "100000000" needs 33 bits and is refused. Blanks around digits are ignored, yet a lone
    // blank is an error although the empty text means 0. The message quotes the text as it was
    // typed, blanks included.
    const StartCase cases[] = {
        {"", 0x0, ""},
        {"0", 0x0, ""},
        {"1000", 0x1000, ""},
        {" 1a ", 0x1A, ""},
        {"abcdef12", 0xABCDEF12, ""},
        {"FFFFFFFF", 0xFFFFFFFF, ""},  // a real address, though HexToInt cannot tell it from -1
        {"000000001", 0x1, ""},
        {"zz", std::nullopt, "'zz' is not a valid hex address"},
        {"12 34", std::nullopt, "'12 34' is not a valid hex address"},
        {"0x10", std::nullopt, "'0x10' is not a valid hex address"},
        {"$10", std::nullopt, "'$10' is not a valid hex address"},
        {"-1", std::nullopt, "'-1' is not a valid hex address"},
        {"3.17", std::nullopt, "'3.17' is not a valid hex address"},
        {"100000000", std::nullopt, "'100000000' is not a valid hex address"},
        {" ", std::nullopt, "' ' is not a valid hex address"},
    };
    for (const auto& c : cases) {
        const WriteBackStart start = WriteBackStartAddress(c.text);
        EXPECT_EQ(start.address, c.address) << '"' << c.text << '"';
        EXPECT_EQ(start.error, c.error) << '"' << c.text << '"';
    }
}

// Negative counts pass through unchanged; they need no refusal here because a loop that runs while
// the index is below the count then makes no write.
TEST(WriteBackCount, DecimalOrTheConversionError) {
    EXPECT_EQ(WriteBackCount(""), 0);
    EXPECT_EQ(WriteBackCount("0"), 0);
    EXPECT_EQ(WriteBackCount("6"), 6);
    EXPECT_EQ(WriteBackCount("-5"), -5);
    EXPECT_EQ(WriteBackCount("20000"), 20000);  // not limited to the dump buffer
    // Caught by hand because the message is checked as well as the type; the failure after the
    // call reports a conversion that did not throw.
    try {
        WriteBackCount("6x");
        ADD_FAILURE() << "6x was taken";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'6x' is not a valid integer value");
    }
}

// Bit 7 is copied into the upper 24 bits, so 0x7F is the last value that stays as it is and 0x80
// the first that gets them filled with ones.
TEST(WriteBackData, SignExtended) {
    EXPECT_EQ(WriteBackData(0x00), 0x00000000u);
    EXPECT_EQ(WriteBackData(0x7F), 0x0000007Fu);
    EXPECT_EQ(WriteBackData(0x80), 0xFFFFFF80u);
    EXPECT_EQ(WriteBackData(0x9C), 0xFFFFFF9Cu);
    EXPECT_EQ(WriteBackData(0xFF), 0xFFFFFFFFu);
}

TEST(WriteBackData, A9CGoesToRiscDramAsFFFFFF9C) {
    // Type 5 gives the first byte 0x85; the address and the data follow with four bytes each, high
    // byte first.
    const auto packet = BuildCommandPacket(true, 5, 0x00001000, WriteBackData(0x9C));
    EXPECT_EQ(packet,
              (std::vector<std::uint8_t>{0x85, 0x00, 0x00, 0x10, 0x00, 0xFF, 0xFF, 0xFF, 0x9C}));
}

// The result is rounded down: 5 * 255 / 10 is 127.5 and gives 127. The product needs more than 32
// bits, since 1000000 * 10239 is already 10239000000. As the last index is count - 1, the bar
// stops short of its maximum, and a count of 0 gives 0 instead of a division by zero.
TEST(WriteBackProgress, IndexTimesMaxOverCountWithoutOverflow) {
    EXPECT_EQ(WriteBackProgress(0, 255, 10), 0);
    EXPECT_EQ(WriteBackProgress(5, 255, 10), 127);
    EXPECT_EQ(WriteBackProgress(9, 255, 10), 229);
    EXPECT_EQ(WriteBackProgress(1000000, 10239, 2000000), 5119);
    EXPECT_EQ(WriteBackProgress(2147483646, 10239, 2147483647), 10238);
    EXPECT_EQ(WriteBackProgress(0, 255, 0), 0);
}

TEST(WriteBackPause, TheWireTimeOfThePacketAndAMargin) {
    using std::chrono::microseconds;
    // Each byte takes ten bit times and the result is rounded up: 18 * 10 / 115200 s is 1562.5 µs,
    // so 1563. The pauses below add a margin of 200 µs, which gives 1763; a type that writes
    // nothing keeps just the margin.
    EXPECT_EQ(WireTime(18, 115200), microseconds(1563));
    EXPECT_EQ(WireTime(18, 57600), microseconds(3125));
    EXPECT_EQ(WriteBackPause(5, false, 115200), microseconds(1763));  // 9 bytes, 18 on the wire
    EXPECT_EQ(WriteBackPause(4, false, 57600), microseconds(3325));
    EXPECT_EQ(WriteBackPause(6, false, 115200), microseconds(1069));  // 5 bytes, 10 on the wire
    EXPECT_EQ(WriteBackPause(6, true, 115200), microseconds(895));    // dotted: 4 bytes
    EXPECT_EQ(WriteBackPause(7, false, 57600), microseconds(2978));   // 8 bytes, 16 on the wire
    EXPECT_EQ(WriteBackPause(11, false, 115200), microseconds(200));  // writes nothing
}

class LoadFileTest : public ::testing::Test {
protected:
    // The writes of a load of `name` holding `content`.
    std::vector<WriteBackWrite> Load(const std::string& name, const std::string& content,
                                     std::uint32_t start, std::int32_t count) {
        const std::string path = dir_.File(name);
        WriteAll(path, content);
        return LoadPath(path, start, count);
    }
    // The kind is taken from the path, so the name a test chooses also chooses how the content is
    // read. A failed open is recorded here and yields an empty list.
    std::vector<WriteBackWrite> LoadPath(const std::string& path, std::uint32_t start,
                                         std::int32_t count) {
        LoadFile file;
        if (!file.Open(path, LoadKindOf(path))) {
            ADD_FAILURE() << "cannot open " << path;
            return {};
        }
        std::vector<WriteBackWrite> writes;
        // The signed index makes a count of 0 or less end the loop before the first write.
        for (std::int32_t i = 0; i < count; ++i) {
            writes.push_back(NextWrite(file, start, i));
        }
        return writes;
    }

    TempDir dir_;
};

using Writes = std::vector<WriteBackWrite>;

// The name is only a label for failure output; the file itself is load.hex for each row.
struct HexCase {
    const char* name;
    std::string content;
    std::int32_t count;
    Writes writes;
};

TEST_F(LoadFileTest, HexFilesTokenByToken) {
    // A token is a run without white space, and only its first two characters count: "ABC" gives
    // 0xAB, sign-extended to 0xFFFFFFAB. "G1" is no hex and gives 0. Once the tokens run out the
    // last value is repeated, and it is 0 if there was none. The 201-character run must give a
    // single 0x70 and not spill over into further tokens.
    const HexCase cases[] = {
        {"tokens 1, 7f, G1 and ABC",
         "1 7f G1 ABC",
         4,
         {{0x200, 0x01}, {0x201, 0x7F}, {0x202, 0x00}, {0x203, 0xFFFFFFAB}}},
        {"a count of 6 repeats the last token",
         "1 7f G1 ABC\r\n",
         6,
         {{0x200, 0x01},
          {0x201, 0x7F},
          {0x202, 0x00},
          {0x203, 0xFFFFFFAB},
          {0x204, 0xFFFFFFAB},
          {0x205, 0xFFFFFFAB}}},
        {"a saved memory data file",
         "00 01 9C \r\nFF ",
         4,
         {{0x200, 0x00}, {0x201, 0x01}, {0x202, 0xFFFFFF9C}, {0x203, 0xFFFFFFFF}}},
        {"no token at all writes 0", "", 2, {{0x200, 0x00}, {0x201, 0x00}}},
        {"white space only", " \r\n\t ", 2, {{0x200, 0x00}, {0x201, 0x00}}},
        {"fewer writes than tokens", "10 20 30", 2, {{0x200, 0x10}, {0x201, 0x20}}},
        {"a run longer than the token buffer",
         "7" + std::string(200, '0') + " 05",
         3,
         {{0x200, 0x70}, {0x201, 0x05}, {0x202, 0x05}}},
        {"a count of 0 writes nothing", "10", 0, {}},
        {"a negative count writes nothing", "10", -3, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load("load.hex", c.content, 0x200, c.count), c.writes) << c.name;
    }
}

// Past its end a bin file gives 0xFF, sign-extended to 0xFFFFFFFF, where a hex file would repeat
// its last value.
TEST_F(LoadFileTest, BinFilesByteForByteThen0xFF) {
    const std::string threeBytes{'\x01', '\x9C', '\x7F'};
    EXPECT_EQ(Load("load.bin", threeBytes, 0x1000, 5), (Writes{{0x1000, 0x01},
                                                               {0x1001, 0xFFFFFF9C},
                                                               {0x1002, 0x7F},
                                                               {0x1003, 0xFFFFFFFF},
                                                               {0x1004, 0xFFFFFFFF}}));
    EXPECT_EQ(Load("load.bin", threeBytes, 0x1000, 2),
              (Writes{{0x1000, 0x01}, {0x1001, 0xFFFFFF9C}}));
    EXPECT_EQ(Load("empty.bin", "", 0, 2), (Writes{{0x0, 0xFFFFFFFF}, {0x1, 0xFFFFFFFF}}));
    // Text is raw bytes too, and NUL a byte like any other.
    EXPECT_EQ(Load("text.bin", std::string("A\0", 2), 0, 2), (Writes{{0x0, 0x41}, {0x1, 0x00}}));
}

// The address is start plus index in unsigned 32-bit arithmetic, so 0xFFFFFFFE with index 2
// becomes 0.
TEST_F(LoadFileTest, TheAddressStepsByOneAndWrapsAt32Bits) {
    EXPECT_EQ(Load("w.bin", "\x10\x20\x30", 0xFFFFFFFE, 3),
              (Writes{{0xFFFFFFFE, 0x10}, {0xFFFFFFFF, 0x20}, {0x0, 0x30}}));
}

TEST_F(LoadFileTest, ABinFileLongerThanOneReadBuffer) {
    std::string content(200000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 13 + 1);  // a pattern no boundary keeps aligned
    }
    // One write more than the file has bytes, so the last one shows the value given past the end.
    const Writes writes = Load("big.bin", content, 0, 200001);
    ASSERT_EQ(writes.size(), 200001u);
    // Indices 65535 and 65536 lie on both sides of a 64K boundary. Their bytes are 0xF4 and 0x01,
    // so a byte lost or doubled there would show.
    EXPECT_EQ(writes[65535].data, WriteBackData(static_cast<std::uint8_t>(65535 * 13 + 1)));
    EXPECT_EQ(writes[65536].data, WriteBackData(static_cast<std::uint8_t>(65536 * 13 + 1)));
    EXPECT_EQ(writes[199999].data, WriteBackData(static_cast<std::uint8_t>(199999 * 13 + 1)));
    EXPECT_EQ(writes[200000].data, 0xFFFFFFFFu);
}

// The same LoadFile object is used throughout, so a refused open must also leave it usable for the
// next attempt.
TEST_F(LoadFileTest, WhatCannotBeOpenedIsRefusedAtOnce) {
    LoadFile file;
    EXPECT_FALSE(file.Open(dir_.File("missing.bin"), LoadKind::Bin));
    EXPECT_FALSE(file.Open(dir_.File("missing.hex"), LoadKind::Hex));

    ASSERT_EQ(::mkdir(dir_.File("folder.bin").c_str(), 0755), 0);
    // A directory can be opened for reading on POSIX systems and fails only at the read, so a
    // successful open alone proves nothing.
    EXPECT_FALSE(file.Open(dir_.File("folder.bin"), LoadKind::Bin));

    // A FIFO with no writer: a plain open for reading would wait for one.
    const std::string fifo = dir_.File("fifo.hex");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(file.Open(fifo, LoadKind::Hex));
    // And with a writer present, a read would wait for its bytes.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(file.Open(fifo, LoadKind::Hex));
    ::close(writer);

    // A device that opens at once but never reaches an end of file.
    EXPECT_FALSE(file.Open("/dev/zero", LoadKind::Bin));

    const std::string unreadable = dir_.File("locked.bin");
    WriteAll(unreadable, "x");
    ::chmod(unreadable.c_str(), 0);
    // Root may read the file whatever its mode, so the refusal is expected only where the system
    // denies access.
    if (::access(unreadable.c_str(), R_OK) != 0) {
        EXPECT_FALSE(file.Open(unreadable, LoadKind::Bin));
    }

    WriteAll(dir_.File("fine.mem"), "12");
    // The file exists and is readable; the kind None alone is the reason for the refusal.
    EXPECT_FALSE(file.Open(dir_.File("fine.mem"), LoadKind::None));
}

TEST(CantOpenFile, TheMessage) {
    // The window tests expect the same text in the dialog, so a new wording has to be changed
    // there too.
    EXPECT_STREQ(kCantOpenFile, "Can't Open File");
}

}  // namespace
}  // namespace vindle
