#pragma once
// The text of a settings file, in the usual "ini" form:
//
//   [ports]
//   COM1=/dev/ttyUSB0
//   ; a comment
//
// Each value is found as "section/key". Blanks around names and values are dropped; a value in
// double quotes keeps exactly what stands between them; outside quotes a ';' ends the value.
// Lines that begin with ';' or '#' and lines without '=' are skipped; a key given twice keeps
// its last value. Names are compared as they are written (case counts), nothing is unescaped.

#include <map>
#include <string>
#include <string_view>

namespace vindle {

using SettingsValues = std::map<std::string, std::string, std::less<>>;

SettingsValues ParseSettingsText(std::string_view text);

}  // namespace vindle
