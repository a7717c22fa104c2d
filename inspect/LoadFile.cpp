#include "LoadFile.h"

namespace vindle {

LoadKind LoadKindOf(std::string_view fileName) {
    if (fileName.ends_with("bin")) {
        return LoadKind::Bin;
    }
    if (fileName.ends_with("hex")) {
        return LoadKind::Hex;
    }
    return LoadKind::None;
}

bool LoadFile::Open(const std::string& path, LoadKind kind) {
    kind_ = kind;
    tokens_ = HexTokenReader();
    return kind != LoadKind::None && file_.Open(path);
}

std::uint8_t LoadFile::NextByte() {
    if (kind_ == LoadKind::Bin) {
        const int c = file_.Next();
        return c < 0 ? 0xFF : static_cast<std::uint8_t>(c);
    }
    tokens_.ReadToken(file_);
    return static_cast<std::uint8_t>(tokens_.Value());
}

}  // namespace vindle
