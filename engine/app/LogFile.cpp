/*
 * Mirrors log lines into a file through a sink registered with Log; when the file cannot be
 * opened, no sink is registered.
 */
#include "engine/app/LogFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace bistro {

LogFile::LogFile(const std::filesystem::path& file) : file_(std::fopen(file.c_str(), "w")) {
    if (!file_) {
        Log::Warning("cannot write the log file " + file.string() + ": " + std::strerror(errno));
        return;
    }
    sink_ = Log::AddSink([this](const LogLine& line) {
        std::fprintf(file_, "%c %s\n", Log::Prefix(line.level), line.text.c_str());
        std::fflush(file_);
    });
}

LogFile::~LogFile() {
    if (file_) {
        // The sink goes first, since it writes through the handle closed next.
        Log::RemoveSink(sink_);
        std::fclose(file_);
    }
}

} // namespace bistro
