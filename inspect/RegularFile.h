#pragma once
// Files that the user names, read and written so that none can block or fool the program:
// only regular files are used, and the open itself never waits (a FIFO with no writer, a
// terminal or a device is refused at once, as is a directory).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vindle {

// Reads a regular file byte by byte through a buffer of its own.
class RegularFileReader {
public:
    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    // False when the path cannot be opened for reading or is not a regular file.
    bool Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    // The next byte (0 to 255), or -1 at the end of the file. A read error ends the file
    // there, as the end would.
    int Next();

private:
    bool Fill();

    int fd_ = -1;
    std::vector<unsigned char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// Makes `path` a regular file holding exactly `content`, created when it does not exist.
// An existing file keeps its identity (permissions, links); the space is reserved before
// the old content is touched, so a full disk leaves it as it was. Refuses anything that is
// not a regular file. Empty on success, else the reason (the system's error text, or "not a
// regular file"); a file this call created is removed again when it fails.
std::optional<std::string> WriteRegularFile(const std::string& path, std::string_view content);

}  // namespace vindle
