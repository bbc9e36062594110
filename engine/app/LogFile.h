#pragma once

#include <cstdio>
#include <filesystem>

namespace bistro {

/// Copies every log line that passes the level filter into a file, as "I text" / "W text" ("D text" for debug lines,
/// which reach it only when verbose). The file is started afresh (truncated) and each line is flushed at once, so a
/// crash loses nothing that was logged.
class LogFile {
public:
    /// Opens `file` for writing; on failure warns once and logs nowhere else.
    explicit LogFile(const std::filesystem::path& file);
    /// Stops copying and closes the file.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    /// True when the file is open and receiving lines.
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    int sink_ = 0;
};

} // namespace bistro
