/*
 * Filters log lines, then hands them to stderr, if the console is on, and to registered sinks in
 * the order they were added. Info, Warning and Debug all go through Emit, which reads its switches
 * and sink list from one process-wide state. LogCapture is itself a sink, registered for exactly
 * as long as it lives.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace bistro {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool verbose = false;
    bool console = true;
};

// Built on first use, so logging from another file's static initialiser also works.
LogState& State() {
    static LogState state;
    return state;
}

void Emit(LogLevel level, std::string_view text) {
    LogState& s = State();
    // Tested before the text is copied, so a dropped debug line costs no allocation.
    if (level == LogLevel::Debug && !s.verbose) {
        return;
    }
    LogLine line{level, std::string(text)};
    if (s.console) {
        std::fprintf(stderr, "%c %s\n", Log::Prefix(level), line.text.c_str());
    }
    // A sink may add or remove sinks (a capture ending inside a callback): iterate over a snapshot.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks) {
        sink(line);
    }
}

} // namespace

void Log::Info(std::string_view text) { Emit(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Emit(LogLevel::Warning, text); }
void Log::Debug(std::string_view text) { Emit(LogLevel::Debug, text); }

int Log::AddSink(Sink sink) {
    LogState& s = State();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Ids are not reused: after adding 1 and 2 and removing 1, the next is 3.
    return s.nextId++;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    // An unknown id erases nothing.
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](const auto& e) { return e.first == id; }), sinks.end());
}

void Log::SetVerbose(bool verbose) { State().verbose = verbose; }
bool Log::Verbose() { return State().verbose; }
void Log::SetConsole(bool on) { State().console = on; }

char Log::Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return 'D';
    case LogLevel::Info:
        return 'I';
    case LogLevel::Warning:
        return 'W';
    }
    return '?';
}

// The sink holds `this`, so the object must stay at one address.
LogCapture::LogCapture() : sink_(Log::AddSink([this](const LogLine& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

std::vector<std::string> LogCapture::Texts(LogLevel atLeast) const {
    std::vector<std::string> out;
    for (const LogLine& l : lines_) {
        // Relies on the enum order Debug < Info < Warning.
        if (l.level >= atLeast) {
            out.push_back(l.text);
        }
    }
    return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

} // namespace bistro
