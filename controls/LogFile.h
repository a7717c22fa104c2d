#pragma once
// The buffered 8-bit text writer behind the log memo: one line per call, each ended by CR LF.
// Lines are held in a buffer and reach the disk when it fills or at Close.

#include <string>
#include <string_view>
#include <vector>

#include "FileIo.h"

namespace vindle {

class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    // Closes a file still open; what it held is written out, a failure is not reported.
    ~LogFile();

    // Opens `fileName`: Append after the end of an existing file, Truncate created or
    // emptied. Throws EInOutError with errno (FileIo.h: a directory or FIFO is refused); a
    // file already open is closed first.
    void Open(const std::string& fileName, FileMode mode);
    // Buffers the line's bytes and CR LF; throws EInOutError when the buffer cannot be written.
    void WriteLine(std::string_view line);
    // The same for each of `lines`, in one write when the buffer fills.
    void WriteLines(const std::vector<std::string_view>& lines);
    // Writes out the buffer and closes the file; throws EInOutError. The file counts as closed
    // afterwards even when that fails.
    void Close();

    bool IsOpen() const { return file_.IsOpen(); }

private:
    void WriteOut();  // the buffer to the file, throwing on failure
    [[noreturn]] void Fail(int errorCode) const;

    FileHandle file_;
    std::string fileName_;
    std::vector<char> buffer_;
};

}  // namespace vindle
