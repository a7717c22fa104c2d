#include "LogFile.h"

#include <cerrno>
#include <cstring>

#include "Exceptions.h"

namespace vindle {

namespace {

constexpr std::size_t kBufferSize = 4096;

}  // namespace

LogFile::~LogFile() {
    if (!IsOpen()) {
        return;
    }
    try {
        Close();
    } catch (const EInOutError&) {
        // Nothing can report it from a destructor.
    }
}

void LogFile::Open(const std::string& fileName, FileMode mode) {
    if (IsOpen()) {
        Close();
    }
    file_ = FileHandle::Open(fileName, mode);
    fileName_ = fileName;
    buffer_.clear();
    buffer_.reserve(kBufferSize);
}

void LogFile::WriteLine(std::string_view line) {
    if (!IsOpen()) {
        Fail(EBADF);
    }
    buffer_.insert(buffer_.end(), line.begin(), line.end());
    buffer_.push_back('\r');
    buffer_.push_back('\n');
    if (buffer_.size() >= kBufferSize) {
        // If this throws, the unsent bytes stay buffered, this line's among them, so passing the
        // same line again could write it twice.
        WriteOut();
    }
}

void LogFile::WriteLines(const std::vector<std::string_view>& lines) {
    if (!IsOpen()) {
        Fail(EBADF);
    }
    std::size_t size = buffer_.size();
    for (const std::string_view line : lines) {
        size += line.size() + 2;
    }
    // Sized once and copied into, as this runs for every print message with a thousand lines.
    std::size_t at = buffer_.size();
    buffer_.resize(size);
    for (const std::string_view line : lines) {
        if (!line.empty()) {
            std::memcpy(buffer_.data() + at, line.data(), line.size());
            at += line.size();
        }
        buffer_[at++] = '\r';
        buffer_[at++] = '\n';
    }
    if (buffer_.size() >= kBufferSize) {
        WriteOut();
    }
}

void LogFile::Close() {
    if (!IsOpen()) {
        return;
    }
    int failure = 0;
    try {
        WriteOut();
    } catch (const EInOutError& e) {
        // The handle must still be closed after a failed write, so the error is held back; the
        // first failure is the one reported.
        failure = e.ErrorCode();
    }
    try {
        file_.Close();
    } catch (const EInOutError& e) {
        if (failure == 0) {
            failure = e.ErrorCode();
        }
    }
    buffer_.clear();
    if (failure != 0) {
        Fail(failure);
    }
}

// WriteSome may take only part of the data, hence the loop. If 3000 of 5000 bytes go out before a
// throw, the remaining 2000 move to the front.
void LogFile::WriteOut() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        try {
            done += file_.WriteSome(buffer_.data() + done, buffer_.size() - done);
        } catch (const EInOutError&) {
            // Keep what was not written, so that a later attempt can still deliver it.
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(done));
            throw;
        }
    }
    buffer_.clear();
}

void LogFile::Fail(int errorCode) const {
    throw MakeInOutError(fileName_, errorCode);
}

}  // namespace vindle
