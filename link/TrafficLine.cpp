#include "TrafficLine.h"

#include "HexText.h"

namespace vindle {

std::string TrafficLine(Traffic direction, std::span<const std::uint8_t> bytes) {
    std::string line = direction == Traffic::Sent ? "<< " : ">>>> ";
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
