#pragma once
// The up-down arrows beside the address box: a dotted address steps in hundredths with a
// carry between .32 and .01, any other text steps as a hex address.

#include <optional>
#include <string>
#include <string_view>

namespace vindle {

enum class StepDirection { Up, Down };

// The dotted step: the text's leading decimal number, held as single precision, moved by a
// hundredth with the carry rules, never below 0, formatted with "%2.2f".
std::string StepDottedAddress(std::string_view text, StepDirection direction);

// The plain step: HexToInt of the text (-1 when not hex) moved by 4 for the raw type indexes
// 4, 5 and 7, else by 1, modulo 2^32; eight upper-case hex digits.
std::string StepHexAddress(std::string_view text, StepDirection direction, int typeIndex);

// The new address box text after an arrow press, or empty when the box is empty (nothing
// happens). A text with a point steps dotted whatever type is selected.
std::optional<std::string> StepAddress(std::string_view text, StepDirection direction,
                                       int typeIndex);

}  // namespace vindle
