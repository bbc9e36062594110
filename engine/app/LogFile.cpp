/*
 * Mirrors log lines into a file through a sink registered for the object's lifetime.
 */
#include "engine/app/LogFile.h"

#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"

namespace bistro {

LogFile::LogFile(const std::filesystem::path& file) {
    std::string error;
    const int fd = RegularFile::OpenForWriting(file, error);
    file_ = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file_) {
        // fdopen owns the descriptor only on success; after a failure it must be closed here.
        if (fd >= 0) {
            ::close(fd);
        }
        Log::Warning("cannot write the log file " + file.string() + ": " + error);
        return;
    }
    sink_ = Log::AddSink([this](const LogLine& line) {
        std::fprintf(file_, "%c %s\n", Log::Prefix(line.level), line.text.c_str());
        std::fflush(file_);
    });
}

LogFile::~LogFile() {
    if (file_) {
        // The sink writes through file_, so it is removed before the file closes.
        Log::RemoveSink(sink_);
        std::fclose(file_);
    }
}

} // namespace bistro
