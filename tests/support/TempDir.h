/*
 * Gives file tests a directory of their own and helpers for whole files. TempDir creates the
 * directory and deletes it at the end of its scope; the free functions read and write files as raw
 * bytes or take write permission from a directory.
 */
#pragma once
// A fresh directory per test, removed with everything in it afterwards.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vindle::testing {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vindle-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed, errno " << errno;
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have made the directory read-only, which would keep its entries from being
        // removed. The error_code overloads report failures without throwing from the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadAll(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary);
    out << bytes;
}

// A directory this process cannot create files in; false when it can anyway (root).
inline bool MakeReadOnly(const std::filesystem::path& dir) {
    ::chmod(dir.c_str(), 0555);
    return ::access(dir.c_str(), W_OK) != 0;
}

}  // namespace vindle::testing
