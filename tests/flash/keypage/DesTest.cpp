#include "Des.h"
#include "SecretWipe.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace vindle {
namespace {

using Block = std::array<std::uint8_t, 8>;

Block FromHex(const std::string& hex) {
    Block b{};
    for (std::size_t i = 0; i < 8; ++i)
        b[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return b;
}

std::string ToHex(const Block& b) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (auto v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

std::string Des(const std::string& key, DesMode mode, const std::string& input) {
    DesKeyStore store;
    const Block k = FromHex(key);
    DesSetKey(store, k, mode);
    Block out{};
    DesBlock(store, FromHex(input), out);
    return ToHex(out);
}

struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

void CheckBothWays(const Vector& v) {
    EXPECT_EQ(Des(v.key, DesMode::Encipher, v.plain), v.cipher)
        << "key " << v.key << " plain " << v.plain;
    EXPECT_EQ(Des(v.key, DesMode::Decipher, v.cipher), v.plain)
        << "key " << v.key << " cipher " << v.cipher;
}

TEST(Des, PublishedKnownAnswers) {
    const Vector cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        // substitution-table entries
        {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"},
        {"07A1133E4A0B2686", "0248D43806F67172", "868EBB51CAB4599A"},
        // permutation-operation entries
        {"1046913489980131", "0000000000000000", "88D55E54F54C97B4"},
        {"1007103489988020", "0000000000000000", "0C0CC00C83EA48FD"},
        {"10071034C8980120", "0000000000000000", "83BC8EF3A6570183"},
    };
    for (const auto& v : cases) CheckBothWays(v);
}

struct Pair {
    const char* in;
    const char* out;
};

// Key 0101010101010101, each single plaintext bit.
TEST(Des, VariablePlaintext) {
    const Pair cases[] = {
        {"8000000000000000", "95F8A5E5DD31D900"}, {"4000000000000000", "DD7F121CA5015619"},
        {"2000000000000000", "2E8653104F3834EA"}, {"1000000000000000", "4BD388FF6CD81D4F"},
        {"0800000000000000", "20B9E767B2FB1456"}, {"0400000000000000", "55579380D77138EF"},
        {"0200000000000000", "6CC5DEFAAF04512F"}, {"0100000000000000", "0D9F279BA5D87260"},
        {"0080000000000000", "D9031B0271BD5A0A"}, {"0040000000000000", "424250B37C3DD951"},
        {"0020000000000000", "B8061B7ECD9A21E5"}, {"0010000000000000", "F15D0F286B65BD28"},
        {"0008000000000000", "ADD0CC8D6E5DEBA1"}, {"0004000000000000", "E6D5F82752AD63D1"},
        {"0002000000000000", "ECBFE3BD3F591A5E"}, {"0001000000000000", "F356834379D165CD"},
        {"0000800000000000", "2B9F982F20037FA9"}, {"0000400000000000", "889DE068A16F0BE6"},
        {"0000200000000000", "E19E275D846A1298"}, {"0000100000000000", "329A8ED523D71AEC"},
        {"0000080000000000", "E7FCE22557D23C97"}, {"0000040000000000", "12A9F5817FF2D65D"},
        {"0000020000000000", "A484C3AD38DC9C19"}, {"0000010000000000", "FBE00A8A1EF8AD72"},
        {"0000008000000000", "750D079407521363"}, {"0000004000000000", "64FEED9C724C2FAF"},
        {"0000002000000000", "F02B263B328E2B60"}, {"0000001000000000", "9D64555A9A10B852"},
        {"0000000800000000", "D106FF0BED5255D7"}, {"0000000400000000", "E1652C6B138C64A5"},
        {"0000000200000000", "E428581186EC8F46"}, {"0000000100000000", "AEB5F5EDE22D1A36"},
        {"0000000080000000", "E943D7568AEC0C5C"}, {"0000000040000000", "DF98C8276F54B04B"},
        {"0000000020000000", "B160E4680F6C696F"}, {"0000000010000000", "FA0752B07D9C4AB8"},
        {"0000000008000000", "CA3A2B036DBC8502"}, {"0000000004000000", "5E0905517BB59BCF"},
        {"0000000002000000", "814EEB3B91D90726"}, {"0000000001000000", "4D49DB1532919C9F"},
        {"0000000000800000", "25EB5FC3F8CF0621"}, {"0000000000400000", "AB6A20C0620D1C6F"},
        {"0000000000200000", "79E90DBC98F92CCA"}, {"0000000000100000", "866ECEDD8072BB0E"},
        {"0000000000080000", "8B54536F2F3E64A8"}, {"0000000000040000", "EA51D3975595B86B"},
        {"0000000000020000", "CAFFC6AC4542DE31"}, {"0000000000010000", "8DD45A2DDF90796C"},
        {"0000000000008000", "1029D55E880EC2D0"}, {"0000000000004000", "5D86CB23639DBEA9"},
        {"0000000000002000", "1D1CA853AE7C0C5F"}, {"0000000000001000", "CE332329248F3228"},
        {"0000000000000800", "8405D1ABE24FB942"}, {"0000000000000400", "E643D78090CA4207"},
        {"0000000000000200", "48221B9937748A23"}, {"0000000000000100", "DD7C0BBD61FAFD54"},
        {"0000000000000080", "2FBC291A570DB5C4"}, {"0000000000000040", "E07C30D7E4E26E12"},
        {"0000000000000020", "0953E2258E8E90A1"}, {"0000000000000010", "5B711BC4CEEBF2EE"},
        {"0000000000000008", "CC083F1E6D9E85F6"}, {"0000000000000004", "D2FD8867D50D2DFE"},
        {"0000000000000002", "06E7EA22CE92708F"}, {"0000000000000001", "166B40B44ABA4BD6"},
    };
    for (const auto& c : cases) CheckBothWays({"0101010101010101", c.in, c.out});
}

// Plaintext 0, each single key bit that is not a parity bit.
TEST(Des, VariableKey) {
    const Pair cases[] = {
        {"8001010101010101", "95A8D72813DAA94D"}, {"4001010101010101", "0EEC1487DD8C26D5"},
        {"2001010101010101", "7AD16FFB79C45926"}, {"1001010101010101", "D3746294CA6A6CF3"},
        {"0801010101010101", "809F5F873C1FD761"}, {"0401010101010101", "C02FAFFEC989D1FC"},
        {"0201010101010101", "4615AA1D33E72F10"}, {"0180010101010101", "2055123350C00858"},
        {"0140010101010101", "DF3B99D6577397C8"}, {"0120010101010101", "31FE17369B5288C9"},
        {"0110010101010101", "DFDD3CC64DAE1642"}, {"0108010101010101", "178C83CE2B399D94"},
        {"0104010101010101", "50F636324A9B7F80"}, {"0102010101010101", "A8468EE3BC18F06D"},
        {"0101800101010101", "A2DC9E92FD3CDE92"}, {"0101400101010101", "CAC09F797D031287"},
        {"0101200101010101", "90BA680B22AEB525"}, {"0101100101010101", "CE7A24F350E280B6"},
        {"0101080101010101", "882BFF0AA01A0B87"}, {"0101040101010101", "25610288924511C2"},
        {"0101020101010101", "C71516C29C75D170"}, {"0101018001010101", "5199C29A52C9F059"},
        {"0101014001010101", "C22F0A294A71F29F"}, {"0101012001010101", "EE371483714C02EA"},
        {"0101011001010101", "A81FBD448F9E522F"}, {"0101010801010101", "4F644C92E192DFED"},
        {"0101010401010101", "1AFA9A66A6DF92AE"}, {"0101010201010101", "B3C1CC715CB879D8"},
        {"0101010180010101", "19D032E64AB0BD8B"}, {"0101010140010101", "3CFAA7A7DC8720DC"},
        {"0101010120010101", "B7265F7F447AC6F3"}, {"0101010110010101", "9DB73B3C0D163F54"},
        {"0101010108010101", "8181B65BABF4A975"}, {"0101010104010101", "93C9B64042EAA240"},
        {"0101010102010101", "5570530829705592"}, {"0101010101800101", "8638809E878787A0"},
        {"0101010101400101", "41B9A79AF79AC208"}, {"0101010101200101", "7A9BE42F2009A892"},
        {"0101010101100101", "29038D56BA6D2745"}, {"0101010101080101", "5495C6ABF1E5DF51"},
        {"0101010101040101", "AE13DBD561488933"}, {"0101010101020101", "024D1FFA8904E389"},
        {"0101010101018001", "D1399712F99BF02E"}, {"0101010101014001", "14C1D7C1CFFEC79E"},
        {"0101010101012001", "1DE5279DAE3BED6F"}, {"0101010101011001", "E941A33F85501303"},
        {"0101010101010801", "DA99DBBC9A03F379"}, {"0101010101010401", "B7FC92F91D8E92E9"},
        {"0101010101010201", "AE8E5CAA3CA04E85"}, {"0101010101010180", "9CC62DF43B6EED74"},
        {"0101010101010140", "D863DBB5C59A91A0"}, {"0101010101010120", "A1AB2190545B91D7"},
        {"0101010101010110", "0875041E64C570F7"}, {"0101010101010108", "5A594528BEBEF1CC"},
        {"0101010101010104", "FCDB3291DE21F0C0"}, {"0101010101010102", "869EFD7F9F265A09"},
    };
    for (const auto& c : cases) CheckBothWays({c.in, "0000000000000000", c.out});
}

TEST(Des, ParityBitsAreIgnored) {
    EXPECT_EQ(Des("123556789ABDDEF0", DesMode::Encipher, "0123456789ABCDEF"), "85E813540F0AB405");
    EXPECT_EQ(Des("0022446688AACCEE", DesMode::Encipher, "4E6F772069732074"), "3FA40E8A984D4815");
}

TEST(Des, WeakAndSemiWeakKeysWhateverTheirParityBits) {
    const std::pair<const char*, bool> cases[] = {
        {"0101010101010101", true},  {"0000000000000000", true},  {"FEFEFEFEFEFEFEFE", true},
        {"E0E0E0E0F1F1F1F1", true},  {"1F1F1F1F0E0E0E0E", true},  {"01FE01FE01FE01FE", true},
        {"FE01FE01FE01FE01", true},  {"1FE01FE00EF10EF1", true},  {"E01FE01FF10EF10E", true},
        {"01E001E001F101F1", true},  {"E001E001F101F101", true},  {"1FFE1FFE0EFE0EFE", true},
        {"FE1FFE1FFE0EFE0E", true},  {"011F011F010E010E", true},  {"1F011F010E010E01", true},
        {"E0FEE0FEF1FEF1FE", true},  {"FEE0FEE0FEF1FEF1", true},  {"1EE01FE10EF00FF1", true},
        {"133457799BBCDFF1", false}, {"0123456789ABCDEF", false}, {"0101010101010103", false},
        {"1FE01FE00EF10EF3", false},
    };
    for (const auto& [key, weak] : cases) {
        EXPECT_EQ(DesIsWeakKey(FromHex(key)), weak) << key;
    }
}

TEST(Des, InputAndOutputMayBeTheSameBytes) {
    DesKeyStore store;
    DesSetKey(store, FromHex("0123456789ABCDEF"), DesMode::Encipher);
    Block b = FromHex("4E6F772069732074");
    DesBlock(store, b, b);
    EXPECT_EQ(ToHex(b), "3FA40E8A984D4815");
}

// Each store holds its own schedule: interleaved use of two keys and both directions.
TEST(Des, StoresDoNotShareState) {
    DesKeyStore a;
    DesKeyStore b;
    DesSetKey(a, FromHex("133457799BBCDFF1"), DesMode::Encipher);
    DesSetKey(b, FromHex("0123456789ABCDEF"), DesMode::Decipher);
    Block out{};
    DesBlock(a, FromHex("0123456789ABCDEF"), out);
    EXPECT_EQ(ToHex(out), "85E813540F0AB405");
    DesBlock(b, FromHex("3FA40E8A984D4815"), out);
    EXPECT_EQ(ToHex(out), "4E6F772069732074");
    DesBlock(a, FromHex("0123456789ABCDEF"), out);
    EXPECT_EQ(ToHex(out), "85E813540F0AB405");
}

TEST(Des, SetKeyAgainReplacesTheSchedule) {
    DesKeyStore store;
    DesSetKey(store, FromHex("0123456789ABCDEF"), DesMode::Encipher);
    DesSetKey(store, FromHex("133457799BBCDFF1"), DesMode::Encipher);
    Block out{};
    DesBlock(store, FromHex("0123456789ABCDEF"), out);
    EXPECT_EQ(ToHex(out), "85E813540F0AB405");
}

// Key 133457799BBCDFF1: subkey 1 is 000110 110000 001011 101111 111111 000111 000001 110010,
// subkey 16 is 110010 110011 110110 001011 000011 100001 011111 110101; cooked, groups 1 3 5 7
// then 2 4 6 8, one per byte.
TEST(Des, ScheduleInRoundOrderToEncipherReversedToDecipher) {
    DesKeyStore enc;
    DesSetKey(enc, FromHex("133457799BBCDFF1"), DesMode::Encipher);
    EXPECT_EQ(enc.Words()[0], 0x060B3F01U);
    EXPECT_EQ(enc.Words()[1], 0x302F0732U);
    EXPECT_EQ(enc.Words()[30], 0x3236031FU);
    EXPECT_EQ(enc.Words()[31], 0x330B2135U);

    DesKeyStore dec;
    DesSetKey(dec, FromHex("133457799BBCDFF1"), DesMode::Decipher);
    EXPECT_EQ(dec.Words()[0], 0x3236031FU);
    EXPECT_EQ(dec.Words()[1], 0x330B2135U);
    EXPECT_EQ(dec.Words()[30], 0x060B3F01U);
    EXPECT_EQ(dec.Words()[31], 0x302F0732U);
}

TEST(Des, CookKeyPlacesTheSixBitGroups) {
    DesSubkeys subkeys{};
    // groups 01 02 03 04 05 06 07 08 (6 bits each)
    subkeys[0] = 0x0420C41461C8ULL;
    subkeys[15] = 0xFC0000000003ULL;  // groups 3F 00 00 00 00 00 00 03
    DesKeyStore store;
    DesCookKey(store, subkeys);
    EXPECT_EQ(store.Words()[0], 0x01030507U);
    EXPECT_EQ(store.Words()[1], 0x02040608U);
    EXPECT_EQ(store.Words()[30], 0x3F000000U);
    EXPECT_EQ(store.Words()[31], 0x00000003U);
    EXPECT_EQ(store.Words()[2], 0U);
}

TEST(Des, UseKeyCopiesTheWords) {
    DesCookedKey cooked{};
    cooked[0] = 0x11223344U;
    cooked[31] = 0xA5A5A5A5U;
    DesKeyStore store;
    DesUseKey(store, cooked);
    EXPECT_EQ(store.Words()[0], 0x11223344U);
    EXPECT_EQ(store.Words()[31], 0xA5A5A5A5U);
}

TEST(Des, PackAndUnpackFirstByteMostSignificant) {
    const Block bytes = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const DesWords words = DesPackBlock(bytes);
    EXPECT_EQ(words.left, 0x01234567U);
    EXPECT_EQ(words.right, 0x89ABCDEFU);
    Block back{};
    DesUnpackBlock({0xFEDCBA98U, 0x76543210U}, back);
    EXPECT_EQ(ToHex(back), "FEDCBA9876543210");
}

TEST(Des, RoundsOnWords) {
    DesKeyStore store;
    DesSetKey(store, FromHex("133457799BBCDFF1"), DesMode::Encipher);
    DesWords words{0x01234567U, 0x89ABCDEFU};
    DesRounds(words, store);
    EXPECT_EQ(words.left, 0x85E81354U);
    EXPECT_EQ(words.right, 0x0F0AB405U);
}

TEST(WipeSecret, ClearsEveryByteAndNothingElse) {
    std::array<std::uint8_t, 6> bytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    WipeSecret(std::as_writable_bytes(std::span(bytes).subspan(1, 4)));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 6>{0x11, 0, 0, 0, 0, 0x66}));
}

}  // namespace
}  // namespace vindle
