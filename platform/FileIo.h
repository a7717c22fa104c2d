#pragma once
// Files, handled one way with one error policy, for every file the program reads or writes
// (the log, the auto-refresh log, the map file, the memory dump's data and load files, and the
// backup, image and key files).
//
// The policy:
// - Every failure throws EInOutError with errno and the file name ("I/O error 21: Is a
//   directory (name)"); a failure that leaves errno at 0 counts as EIO. A caller that shows no
//   error catches it and gives its own outcome; nothing fails silently in here.
// - Opening never blocks: the file is opened with O_NONBLOCK and examined with fstat before
//   anything else. Reading takes regular files only; writing takes regular files and character
//   devices such as /dev/null. A directory is refused with EISDIR, a FIFO, socket or block
//   device with EINVAL, so a FIFO can never stop the user-interface thread.
// - Interrupted calls (EINTR) are repeated; descriptors are close-on-exec.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace vindle {

enum class FileMode {
    Read,      // an existing file
    Truncate,  // written from the start: created, or emptied when it exists
    Append,    // written at the end: created when it does not exist
};

// An open file; closes itself (quietly) when destroyed. Movable, not copyable.
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // Throws EInOutError.
    static FileHandle Open(const std::string& name, FileMode mode);

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    const std::string& Name() const { return name_; }

    // Writes at most `count` bytes; returns how many (at least 1). Throws EInOutError.
    std::size_t WriteSome(const void* bytes, std::size_t count);
    // Reads at most `count` bytes; 0 at the end of the file. Throws EInOutError.
    std::size_t ReadSome(void* bytes, std::size_t count);
    // Closes; throws EInOutError when closing reports a failure. Closed afterwards either way.
    void Close();
    // Gives the descriptor up to the caller (who closes it); the handle is closed afterwards.
    int Release();

private:
    FileHandle(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    [[noreturn]] void Fail(int errorCode) const;

    int fd_ = -1;
    std::string name_;
};

// The whole content of a regular file. EInOutError as above, and EFBIG when it holds more
// than `maxBytes`.
std::string ReadFileBytes(const std::string& name,
                          std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Makes `name` a regular file holding exactly `content`, created when it does not exist. An
// existing file keeps its identity (permissions, links), and the space is reserved before its
// old content is touched, so a full disk leaves it as it was. Regular files only: what is
// there is looked at before any open could wait on it, a directory is refused with EISDIR and
// anything else (a FIFO, a device, /dev/null too) with EINVAL. EInOutError as above; a file
// this call created is removed again when it fails.
void ReplaceFileContent(const std::string& name, std::string_view content);

}  // namespace vindle
