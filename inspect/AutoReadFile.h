#pragma once
// The auto-refresh log "autoread.txt": lines of 24-character fields, appended, CR LF.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "RefreshList.h"

namespace vindle {

inline constexpr char kAutoReadFileName[] = "autoread.txt";
inline constexpr std::size_t kAutoReadFieldWidth = 24;

// The text followed by blanks up to 24 characters; a longer text is kept whole, uncut.
std::string AutoReadField(std::string_view text);

// The lines without their line break. Header: "Type : Addr" of entries 1 to FRefreshRows.
std::string AutoReadHeaderLine(const RefreshList& list);
// Value line: the Data cells of entries 1 to FRefreshRows.
std::string AutoReadValueLine(const RefreshList& list);
// Stop line: the Data cells of grid rows 1 to FRefreshRow; a row the grid lacks is an empty
// field.
std::string AutoReadStopLine(const RefreshList& list, int FRefreshRow);

// The open log file, or none. Every write goes to the end of the file through its buffer, with
// no flush per line, and reaches the disk at the latest at Close. A file that cannot be opened
// leaves it closed, and writes to a closed file do nothing. A write or close that fails (a full
// disk) closes the file and tells OnFailure once, with the file error's text; the next Open
// tries again.
class AutoReadFile {
public:
    explicit AutoReadFile(std::string path = kAutoReadFileName);
    ~AutoReadFile();
    AutoReadFile(const AutoReadFile&) = delete;
    AutoReadFile& operator=(const AutoReadFile&) = delete;

    // Opens for appending unless already open; false when it is not open afterwards.
    bool Open();
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

    // One line break, then the header line: an empty line stands before every header.
    void WriteHeader(const RefreshList& list);
    void WriteValueLine(const RefreshList& list);
    void WriteStopLine(const RefreshList& list, int FRefreshRow);

    // Clear File: empties the file or creates it empty. An open file stays open and its later
    // lines go to the emptied file; lines still in its buffer are emptied with the rest.
    bool Clear();

    std::function<void(const std::string& error)> OnFailure;

private:
    void Write(std::string_view text);
    void Fail(int errorCode);

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace vindle
