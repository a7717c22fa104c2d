#include "Des.h"

#include "DesTables.h"
#include "SecretWipe.h"

namespace vindle {

namespace {

using SpTable = std::array<std::uint32_t, 64>;

constexpr std::uint32_t RotateLeft(std::uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

// S-box `box` joined with the permutation P: for each 6-bit input, the 32-bit round output that
// box contributes. The rounds keep both halves rotated left by one bit (so that the expansion is
// two masks), hence the same rotation here.
constexpr SpTable MakeSpTable(int box) {
    SpTable table{};
    for (int x = 0; x < 64; ++x) {
        const int row = ((x >> 4) & 2) | (x & 1);
        const int column = (x >> 1) & 0xF;
        const std::uint32_t sOut = static_cast<std::uint32_t>(des_tables::S[box][row][column])
                                   << (28 - 4 * box);
        std::uint32_t permuted = 0;
        for (int j = 0; j < 32; ++j) {
            const int from = des_tables::P[j];  // 1 = most significant
            if ((sOut >> (32 - from)) & 1U) {
                permuted |= 1U << (31 - j);
            }
        }
        table[x] = RotateLeft(permuted, 1);
    }
    return table;
}

constexpr std::array<SpTable, 8> MakeSpTables() {
    std::array<SpTable, 8> tables{};
    for (int box = 0; box < 8; ++box) tables[box] = MakeSpTable(box);
    return tables;
}

constexpr std::array<SpTable, 8> kSp = MakeSpTables();

// Exchanges the bits of `a` selected by `mask` << shift with the bits of `b` selected by `mask`.
inline void SwapBits(std::uint32_t& a, std::uint32_t& b, int shift, std::uint32_t mask) {
    const std::uint32_t t = ((a >> shift) ^ b) & mask;
    b ^= t;
    a ^= t << shift;
}

// Bit `position` (1 = most significant) of the 64-bit key.
int KeyBit(std::span<const std::uint8_t, 8> key, int position) {
    const int i = position - 1;
    return (key[i / 8] >> (7 - i % 8)) & 1;
}

// The weak and semi-weak keys as the standard lists them, with odd parity.
constexpr std::array<DesKey, 16> kWeakKeys = {{
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},
    {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0xE0, 0xE0, 0xE0, 0xE0, 0xF1, 0xF1, 0xF1, 0xF1},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0E},
    {0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE},
    {0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01},
    {0x1F, 0xE0, 0x1F, 0xE0, 0x0E, 0xF1, 0x0E, 0xF1},
    {0xE0, 0x1F, 0xE0, 0x1F, 0xF1, 0x0E, 0xF1, 0x0E},
    {0x01, 0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1},
    {0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1, 0x01},
    {0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E, 0xFE},
    {0xFE, 0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E},
    {0x01, 0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E},
    {0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E, 0x01},
    {0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1, 0xFE},
    {0xFE, 0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1},
}};

}  // namespace

bool DesIsWeakKey(std::span<const std::uint8_t, 8> key) {
    for (const DesKey& weak : kWeakKeys) {
        bool same = true;
        for (std::size_t i = 0; i < 8 && same; ++i) same = ((key[i] ^ weak[i]) & 0xFE) == 0;
        if (same) {
            return true;
        }
    }
    return false;
}

DesKeyStore::~DesKeyStore() {
    WipeSecret(std::as_writable_bytes(std::span(words_)));
}

void DesSetKey(DesKeyStore& store, std::span<const std::uint8_t, 8> key, DesMode mode) {
    std::array<std::uint8_t, 56> cd{};  // C in 0..27, D in 28..55
    for (int i = 0; i < 56; ++i) cd[i] = static_cast<std::uint8_t>(KeyBit(key, des_tables::PC1[i]));

    DesSubkeys subkeys{};
    for (int round = 0; round < 16; ++round) {
        for (int n = 0; n < des_tables::Shifts[round]; ++n) {
            const std::uint8_t c0 = cd[0];
            const std::uint8_t d0 = cd[28];
            for (int i = 0; i < 27; ++i) {
                cd[i] = cd[i + 1];
                cd[28 + i] = cd[29 + i];
            }
            cd[27] = c0;
            cd[55] = d0;
        }
        std::uint64_t subkey = 0;
        for (int j = 0; j < 48; ++j) subkey = (subkey << 1) | cd[des_tables::PC2[j] - 1];
        subkeys[mode == DesMode::Encipher ? round : 15 - round] = subkey;
    }
    DesCookKey(store, subkeys);
    WipeSecret(std::as_writable_bytes(std::span(cd)));
    WipeSecret(std::as_writable_bytes(std::span(subkeys)));
}

void DesCookKey(DesKeyStore& store, const DesSubkeys& subkeys) {
    DesCookedKey cooked{};
    for (int round = 0; round < 16; ++round) {
        // group g (1..8) is bits 6g-5 .. 6g of the subkey
        const auto group = [&](int g) {
            return static_cast<std::uint32_t>((subkeys[round] >> (48 - 6 * g)) & 0x3F);
        };
        cooked[2 * round] = group(1) << 24 | group(3) << 16 | group(5) << 8 | group(7);
        cooked[2 * round + 1] = group(2) << 24 | group(4) << 16 | group(6) << 8 | group(8);
    }
    DesUseKey(store, cooked);
    WipeSecret(std::as_writable_bytes(std::span(cooked)));
}

void DesUseKey(DesKeyStore& store, const DesCookedKey& cooked) {
    store.words_ = cooked;
}

DesWords DesPackBlock(std::span<const std::uint8_t, 8> bytes) {
    const auto word = [&](int at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 |
               static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    return {word(0), word(4)};
}

void DesUnpackBlock(const DesWords& block, std::span<std::uint8_t, 8> bytes) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(block.left >> (24 - 8 * i));
        bytes[4 + i] = static_cast<std::uint8_t>(block.right >> (24 - 8 * i));
    }
}

void DesRounds(DesWords& block, const DesKeyStore& store) {
    std::uint32_t left = block.left;
    std::uint32_t right = block.right;

    // Initial permutation as exchanges of bit groups; both halves end rotated left by one.
    SwapBits(left, right, 4, 0x0F0F0F0FU);
    SwapBits(left, right, 16, 0x0000FFFFU);
    SwapBits(right, left, 2, 0x33333333U);
    SwapBits(right, left, 8, 0x00FF00FFU);
    right = RotateLeft(right, 1);
    {
        const std::uint32_t t = (left ^ right) & 0xAAAAAAAAU;
        left ^= t;
        right ^= t;
    }
    left = RotateLeft(left, 1);

    const auto f = [&](std::uint32_t r, const std::uint32_t* k) {
        std::uint32_t w = RotateLeft(r, 28) ^ k[0];
        std::uint32_t v = kSp[6][w & 0x3F] | kSp[4][(w >> 8) & 0x3F] | kSp[2][(w >> 16) & 0x3F] |
                          kSp[0][(w >> 24) & 0x3F];
        w = r ^ k[1];
        v |= kSp[7][w & 0x3F] | kSp[5][(w >> 8) & 0x3F] | kSp[3][(w >> 16) & 0x3F] |
             kSp[1][(w >> 24) & 0x3F];
        return v;
    };
    const std::uint32_t* keys = store.Words().data();
    for (int round = 0; round < 16; round += 2) {
        left ^= f(right, keys + 2 * round);
        right ^= f(left, keys + 2 * round + 2);
    }

    // Final permutation: the same exchanges undone in reverse order, the halves swapped.
    right = RotateLeft(right, 31);
    {
        const std::uint32_t t = (left ^ right) & 0xAAAAAAAAU;
        left ^= t;
        right ^= t;
    }
    left = RotateLeft(left, 31);
    SwapBits(left, right, 8, 0x00FF00FFU);
    SwapBits(left, right, 2, 0x33333333U);
    SwapBits(right, left, 16, 0x0000FFFFU);
    SwapBits(right, left, 4, 0x0F0F0F0FU);

    block.left = right;
    block.right = left;
}

void DesBlock(const DesKeyStore& store, std::span<const std::uint8_t, 8> input,
              std::span<std::uint8_t, 8> output) {
    DesWords block = DesPackBlock(input);
    DesRounds(block, store);
    DesUnpackBlock(block, output);
}

}  // namespace vindle
