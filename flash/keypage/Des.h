#pragma once
// DES (FIPS 46) on single 8-byte blocks, electronic codebook: a key schedule is computed once
// per key and direction and kept in cooked form in a DesKeyStore, which every block then reads.
// Nothing is shared between stores, so two runs or two threads never meet.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vindle {

enum class DesMode : std::uint8_t { Encipher = 0, Decipher = 1 };

using DesKey = std::array<std::uint8_t, 8>;
// 16 subkeys of 48 bits each, in the low bits, bit 1 of the standard the most significant.
using DesSubkeys = std::array<std::uint64_t, 16>;
// Two words per round: groups 1, 3, 5, 7 of the subkey, then groups 2, 4, 6, 8, one per byte.
using DesCookedKey = std::array<std::uint32_t, 32>;

// The cooked key schedule of one key and direction. Wiped when it goes.
class DesKeyStore {
public:
    DesKeyStore() = default;
    ~DesKeyStore();
    DesKeyStore(const DesKeyStore&) = delete;
    DesKeyStore& operator=(const DesKeyStore&) = delete;

    const DesCookedKey& Words() const { return words_; }

private:
    friend void DesUseKey(DesKeyStore& store, const DesCookedKey& cooked);
    DesCookedKey words_{};
};

// The two halves of a block, the first byte the most significant of `left`.
struct DesWords {
    std::uint32_t left;
    std::uint32_t right;
};

// Permuted choice 1, the rotations by the shift schedule, permuted choice 2 per round; the
// subkeys in round order to encipher, reversed to decipher; then DesCookKey. The parity bit
// (the low bit) of each key byte is ignored.
void DesSetKey(DesKeyStore& store, std::span<const std::uint8_t, 8> key, DesMode mode);
// Rearranges each subkey into the two words the rounds take; then DesUseKey.
void DesCookKey(DesKeyStore& store, const DesSubkeys& subkeys);
// Copies the cooked words into the store.
void DesUseKey(DesKeyStore& store, const DesCookedKey& cooked);

DesWords DesPackBlock(std::span<const std::uint8_t, 8> bytes);
// Initial permutation, 16 rounds with the store's schedule, final permutation.
void DesRounds(DesWords& block, const DesKeyStore& store);
void DesUnpackBlock(const DesWords& block, std::span<std::uint8_t, 8> bytes);

// One block in the store's direction. The input is taken whole before the output is written,
// so the two may be the same bytes.
void DesBlock(const DesKeyStore& store, std::span<const std::uint8_t, 8> input,
              std::span<std::uint8_t, 8> output);

// One of the standard's 4 weak and 12 semi-weak keys, parity bits ignored: enciphering with
// such a key undoes itself or another key's enciphering.
bool DesIsWeakKey(std::span<const std::uint8_t, 8> key);

}  // namespace vindle
