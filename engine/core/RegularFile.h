#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace bistro {

/// Reads and opens the files the program keeps (progress, settings, the log) and the data it loads, refusing anything
/// that is not a regular file and any file beyond a size limit. Opening never blocks: a named pipe or a device in a
/// file's place is refused at once instead of stalling start-up.
class RegularFile {
public:
    RegularFile() = delete;

    /// How a read ended.
    enum class Status { Ok, Missing, Failed, TooLarge };

    /// Reads the whole file into `text`, at most `limit` bytes. Missing: no such file; Failed: `error` says why (not a
    /// regular file, unreadable); TooLarge: more than `limit` bytes, detected without reading it whole.
    static Status Read(const std::filesystem::path& path, std::uintmax_t limit, std::string& text, std::string& error);
    /// Opens a regular file for writing, created or truncated; -1 with `error` set when it cannot be opened or is
    /// something else (a pipe, a device). The descriptor is blocking once returned; the caller closes it.
    static int OpenForWriting(const std::filesystem::path& path, std::string& error);
};

} // namespace bistro
