/*
 * Words the messages of both exception kinds in one place; for file errors, strerror supplies the
 * system's text for the code.
 */
#include "Exceptions.h"

#include <cstring>

namespace vindle {

EInOutError MakeInOutError(const std::string& fileName, int errorCode) {
    return EInOutError("I/O error " + std::to_string(errorCode) + ": " + std::strerror(errorCode) +
                           " (" + fileName + ")",
                       errorCode);
}

EConvertError MakeConvertError(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid integer value");
}

}  // namespace vindle
