#include "KeyPage.h"

#include <algorithm>

#include "Des.h"
#include "SecretWipe.h"

namespace vindle {

namespace {

std::uint8_t NextByte(RandomSource& random) {
    return static_cast<std::uint8_t>(random.Next() % 255U);
}

KeyPageBuild FromRecord(KeyRecordRead read, RandomSource& random, const SecondsSource& now) {
    if (read.error != KeyPageError::None || !read.field) {
        return {read.error == KeyPageError::None ? KeyPageError::ReadFailed : read.error,
                std::nullopt};
    }
    KeyPageBuild build{KeyPageError::None, BuildKeyPage(*read.field, random, now)};
    WipeSecret(std::as_writable_bytes(std::span(*read.field)));
    return build;
}

}  // namespace

std::uint8_t ReverseBits(std::uint8_t byte) {
    std::uint8_t result = 0;
    for (int k = 0; k < 8; ++k) {
        if (byte & (1U << k)) {
            result = static_cast<std::uint8_t>(result | (0x80U >> k));
        }
    }
    return result;
}

KeyPage BuildKeyPage(const KeyRecordField& field, RandomSource& random, const SecondsSource& now) {
    random.Seed(static_cast<std::uint32_t>(now()));

    // Eight different bytes; the last one also never completes a weak or semi-weak key.
    DesKey key{};
    for (std::size_t j = 0; j < key.size(); ++j) {
        const auto repeats = [&] {
            return std::find(key.begin(), key.begin() + j, key[j]) != key.begin() + j;
        };
        do {
            key[j] = NextByte(random);
        } while (repeats() || (j + 1 == key.size() && DesIsWeakKey(key)));
    }

    KeyPage page;
    for (auto& b : page) b = NextByte(random);

    const std::size_t keyRun = KeyPageBase - (page[KeyPageShiftByte] & 3U);
    const std::size_t recordRun = keyRun + KeyPageKeySize;

    DesKeyStore store;
    DesSetKey(store, key, DesMode::Encipher);
    for (std::size_t i = 0; i < KeyRecordFieldSize; i += 8) {
        DesBlock(store, std::span<const std::uint8_t, 8>(field.data() + i, 8),
                 std::span<std::uint8_t, 8>(page.data() + recordRun + i, 8));
    }
    for (std::size_t j = 0; j < key.size(); ++j) page[keyRun + j] = ReverseBits(key[j]);
    WipeSecret(std::as_writable_bytes(std::span(key)));
    return page;
}

KeyPageBuild BuildKeyPageFromFile(const std::string& path, int record, RandomSource& random,
                                  const SecondsSource& now) {
    return FromRecord(ReadKeyRecord(path, record), random, now);
}

KeyPageBuild BuildKeyPageFromFile(const std::string& path, int record) {
    RunTimeRandom random;
    return BuildKeyPageFromFile(path, record, random, SystemSeconds);
}

KeyPageBuild BuildKeyPageFromBytes(std::span<const std::uint8_t> file, int record,
                                   RandomSource& random, const SecondsSource& now) {
    return FromRecord(KeyRecordFromBytes(file, record), random, now);
}

}  // namespace vindle
