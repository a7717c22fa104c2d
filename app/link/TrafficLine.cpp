#include "TrafficLine.h"

#include "HexText.h"

namespace vindle {

std::string TrafficLine(bool sent, std::span<const std::uint8_t> bytes) {
    std::string line = sent ? "<< " : ">>>> ";
    line.reserve(line.size() + bytes.size() * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            line += ", ";
        }
        line += ByteToHex(bytes[i]);
    }
    return line;
}

}  // namespace vindle
