#pragma once
// The backup's output file. The blocks go to "<name>.part" beside it, and only a backup that
// was read whole and reached the disk takes the name, so a cancelled or failed backup never
// passes for a good one, and an earlier backup under the name stays until a new one is good.
// Nothing here blocks: a FIFO, a directory or a device under either name is refused.

#include <cstdint>
#include <span>
#include <string>

namespace vindle {

class BackupFile {
public:
    BackupFile() = default;
    ~BackupFile();  // an unfinished file stays as "<name>.part"
    BackupFile(const BackupFile&) = delete;
    BackupFile& operator=(const BackupFile&) = delete;

    static std::string PartName(const std::string& name) { return name + ".part"; }

    // Creates (or empties) the part file; false when that fails or either name is taken by
    // something other than a regular file.
    bool Open(const std::string& name);
    // All the bytes or false (a full disk, an I/O error).
    bool Write(std::span<const std::uint8_t> bytes);
    // Flushes the file to the disk and gives it its name; false when any of that fails.
    bool Commit();
    bool IsOpen() const { return fd_ >= 0; }

private:
    void Close();

    int fd_ = -1;
    std::string name_;
};

}  // namespace vindle
