#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bistro::testing {

/// A fresh, empty temporary directory of its own, removed with everything in it when the object goes.
class TempDir {
public:
    /// Makes the directory (fails the test and throws when it cannot).
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// `relative` below the directory.
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
    /// Writes a file below the directory, making its folders; returns its full path.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view text) const;
    /// The content of a file below the directory ("" when it cannot be read).
    std::string Read(const std::filesystem::path& relative) const;

private:
    std::filesystem::path path_;
};

} // namespace bistro::testing
