#pragma once
// The backup's output file. The blocks go to a file of their own beside the name ("<name>.part"
// while that is free), and only a backup that was read whole and reached the disk takes the
// name, so a cancelled or failed backup never passes for a good one, and an earlier backup
// under the name stays until a new one is good.
//
// The temporary file is always a new one: created exclusively and never through a link, so
// nothing that already stands under its name (an earlier leftover, a link to another file, a
// FIFO) is opened, followed or changed; the next free name is taken instead. Its name is cut to
// fit the file system's limit, so every name that fits takes a backup. The name itself is
// replaced as a directory entry: a link standing there is replaced, not what it points to.
// Nothing here blocks.

#include <cstdint>
#include <span>
#include <string>

namespace vindle {

class BackupFile {
public:
    BackupFile() = default;
    // A file neither committed nor kept is removed: nothing stays on the disk unannounced.
    ~BackupFile();
    BackupFile(const BackupFile&) = delete;
    BackupFile& operator=(const BackupFile&) = delete;

    // Creates the temporary file beside `name`; false when `name` is something other than a
    // regular file or a link, or no temporary file can be made (Error() says why).
    bool Open(const std::string& name);
    // All the bytes or false (a full disk, an I/O error; Error() says which).
    bool Write(std::span<const std::uint8_t> bytes);
    // Flushes the file to the disk and gives it the name; false when any of that fails.
    bool Commit();
    // Removes the temporary file.
    void Discard();
    // Closes the temporary file and leaves it on the disk under TemporaryName().
    void Keep();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& TemporaryName() const { return temporary_; }
    std::uint64_t BytesWritten() const { return written_; }
    // The system's text for the last failure ("No space left on device").
    const std::string& Error() const { return error_; }

private:
    bool Failed(int error);
    void Close();

    int fd_ = -1;
    bool created_ = false;  // the temporary file exists and is ours to remove
    std::string name_;
    std::string temporary_;
    std::uint64_t written_ = 0;
    std::string error_;
};

}  // namespace vindle
