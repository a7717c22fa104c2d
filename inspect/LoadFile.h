#pragma once
// The files that Load writes back into the player's memory, one byte per write: a name
// ending in "bin" is read byte for byte, one ending in "hex" token by token (HexToken.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileIo.h"
#include "HexToken.h"

namespace vindle {

enum class LoadKind { None, Bin, Hex };

// By the name's last three characters, compared with case: "bin" and "hex"; any other
// ending (also "BIN" or "Hex") and a name shorter than three characters are None: Load then
// does nothing and shows nothing. No dot is needed.
LoadKind LoadKindOf(std::string_view fileName);

// Shown (buttons OK and Cancel) when the file cannot be opened; nothing is written then.
inline constexpr char kCantOpenFile[] = "Can't Open File";

// One open load file, handing out the byte of each write in turn.
class LoadFile {
public:
    // False when the file cannot be opened or is no regular file (a directory, a FIFO, a
    // device: refused at once, never waited on), or the kind is None.
    bool Open(const std::string& path, LoadKind kind);

    // The byte of the next write. A bin file's next byte, 0xFF past its end; a hex file's
    // next token's value, and once no token is left the value of the one read last again
    // (0 when the file held none).
    std::uint8_t NextByte();

    // The file's next byte (0 to 255), or -1 at its end; a read error ends the file there, as
    // the end would. The token reader's source.
    int Next();

private:
    bool Fill();

    LoadKind kind_ = LoadKind::None;
    FileHandle file_;
    std::vector<unsigned char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    HexTokenReader tokens_;
};

}  // namespace vindle
