#include "AutoReadFile.h"

#include <cerrno>
#include <utility>

#include "Exceptions.h"
#include "FileIo.h"

namespace vindle {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

std::string AutoReadField(std::string_view text) {
    std::string field(text);
    if (field.size() < kAutoReadFieldWidth) {
        field.resize(kAutoReadFieldWidth, ' ');
    }
    return field;
}

std::string AutoReadHeaderLine(const RefreshList& list) {
    std::string line;
    for (int r = 1; r <= list.FRefreshRows(); ++r) {
        line += AutoReadField(list.Cell(r, rcType) + " : " + list.Cell(r, rcAddr));
    }
    return line;
}

std::string AutoReadValueLine(const RefreshList& list) {
    std::string line;
    for (int r = 1; r <= list.FRefreshRows(); ++r) {
        line += AutoReadField(list.Cell(r, rcData));
    }
    return line;
}

std::string AutoReadStopLine(const RefreshList& list, int FRefreshRow) {
    std::string line;
    for (int r = 1; r <= FRefreshRow; ++r) {
        line += AutoReadField(list.Cell(r, rcData));
    }
    return line;
}

AutoReadFile::AutoReadFile(std::string path) : path_(std::move(path)) {}

AutoReadFile::~AutoReadFile() {
    OnFailure = nullptr;  // nobody is left to tell
    Close();
}

bool AutoReadFile::Open() {
    if (file_ == nullptr) {
        // Binary append: every write lands at the end, and the line breaks are written as
        // CR LF by the lines themselves. A file that cannot be opened leaves the log closed.
        try {
            FileHandle file = FileHandle::Open(path_, FileMode::Append);
            file_ = ::fdopen(file.Descriptor(), "ab");
            if (file_ != nullptr) {
                file.Release();
            }
        } catch (const EInOutError&) {
            file_ = nullptr;
        }
    }
    return file_ != nullptr;
}

void AutoReadFile::Close() {
    if (file_ != nullptr) {
        errno = 0;
        const int result = std::fclose(std::exchange(file_, nullptr));
        if (result != 0) {
            Fail(errno);
        }
    }
}

void AutoReadFile::Write(std::string_view text) {
    if (file_ != nullptr) {
        errno = 0;
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
            Fail(errno);
        }
    }
}

void AutoReadFile::Fail(int errorCode) {
    if (errorCode == 0) {
        errorCode = EIO;
    }
    if (file_ != nullptr) {
        std::fclose(std::exchange(file_, nullptr));  // what the buffer holds cannot be written
    }
    if (OnFailure) {
        OnFailure(MakeInOutError(path_, errorCode).what());
    }
}

void AutoReadFile::WriteHeader(const RefreshList& list) {
    Write(std::string(kLineBreak) + AutoReadHeaderLine(list) + std::string(kLineBreak));
}

void AutoReadFile::WriteValueLine(const RefreshList& list) {
    Write(AutoReadValueLine(list) + std::string(kLineBreak));
}

void AutoReadFile::WriteStopLine(const RefreshList& list, int FRefreshRow) {
    Write(AutoReadStopLine(list, FRefreshRow) + std::string(kLineBreak));
}

bool AutoReadFile::Clear() {
    // Lines still buffered would otherwise land in the emptied file after it was cleared.
    if (file_ != nullptr) {
        std::fflush(file_);
    }
    try {
        FileHandle::Open(path_, FileMode::Truncate).Close();
        return true;
    } catch (const EInOutError&) {
        return false;
    }
}

}  // namespace vindle
