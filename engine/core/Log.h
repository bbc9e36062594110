#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bistro {

/// Severity of a log line. `Debug` is the engine's own diagnostics (scene loaded, asset read, settings):
/// hidden on the console and in captures unless verbose output is on.
enum class LogLevel { Debug, Info, Warning };

/// One line as it was logged.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// The process-wide log. Lines are plain text; callers build them from fixed templates filled with data,
/// so no text that comes from data is ever interpreted as a format string.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    /// An information line of the game or the engine.
    static void Info(std::string_view text);
    /// A warning line of the game or the engine.
    static void Warning(std::string_view text);
    /// An engine diagnostic; dropped unless verbose output is on.
    static void Debug(std::string_view text);

    /// Adds a sink that receives every line that passes the level filter; returns its id.
    static int AddSink(Sink sink);
    /// Removes a sink added by AddSink.
    static void RemoveSink(int id);

    /// Debug lines reach the sinks only while verbose is on (`--verbose`).
    static void SetVerbose(bool verbose);
    static bool Verbose();

    /// Writes each line to stderr as "I text" or "W text" ("D text" for debug lines). On by default.
    static void SetConsole(bool on);

    /// The one-letter prefix of a level in the console and the log file ("D", "I", "W").
    static char Prefix(LogLevel level);
};

/// Collects the lines logged while it lives (tests compare them with the game's exact texts).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    /// The texts of every line at or above the given level, in order.
    std::vector<std::string> Texts(LogLevel atLeast = LogLevel::Info) const;
    /// True when some line has exactly this text.
    bool Contains(std::string_view text) const;
    /// Number of lines with exactly this text.
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int sink_;
};

} // namespace bistro
