#pragma once
// The two exception kinds the program lets reach the application's exception display.

#include <stdexcept>
#include <string>

namespace vindle {

// A file could not be opened, written or closed; carries the operating system's error code.
class EInOutError : public std::runtime_error {
public:
    EInOutError(const std::string& message, int errorCode)
        : std::runtime_error(message), errorCode_(errorCode) {}
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// A text is not a valid number: "'%s' is not a valid integer value".
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Formats an EInOutError for a file name and errno, as the exception display shows it.
EInOutError MakeInOutError(const std::string& fileName, int errorCode);

// Builds the conversion error of a text that is not an integer.
EConvertError MakeConvertError(const std::string& text);

}  // namespace vindle
