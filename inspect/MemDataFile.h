#pragma once
// The memory data file that Save writes: the dump buffer's first FDumpLength entries as
// tokens of two hex digits and a blank, 16 to a line, lines ended by CR LF; a last line of
// fewer than 16 tokens has no line break. Named ".hex", it loads back as a hex load file.

#include <optional>
#include <string>

#include "DumpBuffer.h"

namespace vindle {

// The save dialog's filter, description and pattern.
inline constexpr char kMemDataFilterName[] = "Memory Data";
inline constexpr char kMemDataFilterPattern[] = "*.mem";

// The file's whole content. An entry that holds no text gives only its blank.
std::string MemDataText(const DumpBuffer& buffer);

// Writes the file; on failure the message to show, naming the file and the reason: nothing
// has then been written and an existing file keeps its content.
std::optional<std::string> SaveMemData(const std::string& path, const DumpBuffer& buffer);

}  // namespace vindle
