#include "engine/prefs/PrefStore.h"

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/data/DataLimits.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bistro {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// The float written as the shortest decimal that reads back as the same float, so the file shows 0.1, not
// 0.10000000149011612. Falls back to the exact widening if the decimal would not round-trip through a double.
double ShortestDouble(float value) {
    char buf[32];
    auto printed = std::to_chars(buf, buf + sizeof buf, value);
    double wide = 0.0;
    auto parsed = std::from_chars(buf, printed.ptr, wide);
    if (printed.ec != std::errc() || parsed.ec != std::errc() ||
        std::bit_cast<std::uint32_t>(static_cast<float>(wide)) != std::bit_cast<std::uint32_t>(value)) {
        return static_cast<double>(value);
    }
    return wide;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Moves an unusable file out of the way under a name that no earlier corrupt file holds, so none is ever replaced.
// Copies when the rename is refused; never deletes the original.
bool MoveAside(const fs::path& file, fs::path& where, bool& copied, std::string& error) {
    std::error_code ec;
    std::string base = file.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    where = base;
    for (int n = 1; fs::symlink_status(where, ec).type() != fs::file_type::not_found; ++n) {
        if (n > 1000) {
            error = "no free name beside it";
            return false;
        }
        where = base + "-" + std::to_string(n);
    }
    if (::rename(file.c_str(), where.c_str()) == 0) {
        copied = false;
        return true;
    }
    std::string renameError = ErrnoText(errno);
    if (fs::copy_file(file, where, fs::copy_options::none, ec)) {
        copied = true;
        return true;
    }
    error = "rename: " + renameError + "; copy: " + ec.message();
    return false;
}

} // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(std::filesystem::path file) : path_(std::move(file)) {
    try {
        Load();
    } catch (const std::exception& e) {
        // Only allocation can throw here; start empty rather than take the caller down.
        ints_.clear();
        floats_.clear();
        Log::Warning("Progress file " + path_.string() + " could not be loaded (" + e.what() +
                     "); starting from defaults");
    }
}

void PrefStore::Load() {
    if (path_.empty()) {
        return;
    }
    std::string text;
    std::string error;
    switch (RegularFile::Read(path_, MaxFileBytes, text, error)) {
    case RegularFile::Status::Missing:
        Log::Debug("Progress file " + path_.string() + " not found; starting from defaults");
        return;
    case RegularFile::Status::Failed:
        SetAside(error);
        return;
    case RegularFile::Status::TooLarge:
        SetAside("is larger than " + std::to_string(MaxFileBytes) + " bytes");
        return;
    case RegularFile::Status::Ok:
        break;
    }

    if (!DataLimits::DepthWithin(text)) {
        SetAside("is " + DataLimits::DepthMessage());
        return;
    }
    Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        SetAside("is not valid JSON");
        return;
    }
    if (!root.is_object()) {
        SetAside("does not hold a JSON object");
        return;
    }
    // A section of the wrong shape means the file is not ours to rewrite: set it aside whole rather than drop it.
    for (const char* section : {"ints", "floats"}) {
        auto it = root.find(section);
        if (it != root.end() && !it->is_object()) {
            SetAside(std::string("holds a non-object \"") + section + "\" entry");
            return;
        }
    }

    int malformed = 0;
    if (auto it = root.find("ints"); it != root.end()) {
        for (const auto& [key, value] : it->items()) {
            std::int32_t v = 0;
            if (DataLimits::ReadInt(value, v)) {
                ints_.insert_or_assign(key, v);
            } else {
                ++malformed;
            }
        }
    }
    if (auto it = root.find("floats"); it != root.end()) {
        for (const auto& [key, value] : it->items()) {
            float v = 0.0f;
            if (DataLimits::ReadFloat(value, v)) {
                floats_.insert_or_assign(key, v);
            } else {
                ++malformed;
            }
        }
    }
    if (malformed > 0) {
        // The entries are dropped at the next save; the rest of the file still counts.
        Log::Warning("Progress file " + path_.string() + ": " + std::to_string(malformed) +
                     " malformed entries read as their defaults");
    }
    Log::Debug("Progress read from " + path_.string());
}

void PrefStore::SetAside(const std::string& reason) {
    ints_.clear();
    floats_.clear();
    // The next flush writes a fresh file in place of the one set aside.
    dirty_ = true;
    fs::path where;
    bool copied = false;
    std::string error;
    if (MoveAside(path_, where, copied, error)) {
        setAsidePending_ = false;
        Log::Warning("Progress file " + path_.string() + " " + reason + "; " + (copied ? "copied" : "moved") +
                     " it to " + where.string() + " and started from defaults");
        return;
    }
    setAsidePending_ = true;
    setAsideReason_ = reason;
    Log::Warning("Progress file " + path_.string() + " " + reason + "; could not set it aside (" + error +
                 "), started from defaults and will not overwrite it");
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? defaultValue : it->second;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = floats_.find(key);
    if (it == floats_.end() || !std::isfinite(it->second)) {
        return defaultValue;
    }
    return it->second;
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = ints_.find(key);
    if (it != ints_.end()) {
        if (it->second == value) {
            return;
        }
        it->second = value;
    } else {
        ints_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

void PrefStore::SetFloat(std::string_view key, float value) {
    auto it = floats_.find(key);
    if (it != floats_.end()) {
        // Bitwise, so -0 replaces 0 and a NaN written twice is not a change.
        if (std::bit_cast<std::uint32_t>(it->second) == std::bit_cast<std::uint32_t>(value)) {
            return;
        }
        it->second = value;
    } else {
        floats_.emplace(std::string(key), value);
    }
    dirty_ = true;
}

bool PrefStore::Flush() {
    if (!dirty_) {
        return true;
    }
    if (path_.empty()) {
        dirty_ = false;
        return true;
    }
    std::string error;
    bool ok = false;
    try {
        if (setAsidePending_) {
            fs::path where;
            bool copied = false;
            if (MoveAside(path_, where, copied, error)) {
                setAsidePending_ = false;
                Log::Debug("Progress file " + path_.string() + " " + setAsideReason_ + "; set aside as " +
                           where.string());
            } else {
                error = "the unusable file there could not be set aside (" + error + ")";
            }
        }
        if (!setAsidePending_) {
            Json root = {{"ints", Json::object()}, {"floats", Json::object()}};
            for (const auto& [key, value] : ints_) {
                root["ints"][key] = value;
            }
            for (const auto& [key, value] : floats_) {
                if (std::isfinite(value)) {
                    root["floats"][key] = ShortestDouble(value);
                }
            }
            // Keys come from code, but a key that is not UTF-8 must not make the save throw.
            std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
            if (text.size() > MaxFileBytes) {
                // The loader would set such a file aside and lose everything in it: keep the last good file.
                error = "the progress would take " + std::to_string(text.size()) + " bytes, more than the " +
                        std::to_string(MaxFileBytes) + " a progress file may hold";
            } else {
                ok = WriteFile(text, error);
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
        ok = false;
    }
    if (ok) {
        dirty_ = false;
        warnedWriteFailure_ = false;
        return true;
    }
    // The engine flushes every frame that changed the store: one warning per run of failures, not one per frame.
    std::string line = "Could not save progress to " + path_.string() + ": " + error + "; will retry";
    if (warnedWriteFailure_) {
        Log::Debug(line);
    } else {
        Log::Warning(line);
        warnedWriteFailure_ = true;
    }
    return false;
}

// Temporary file beside the target, fsync, rename over the target, fsync the directory: after a crash at any
// point the target holds either the previous save or this one, never a torn file.
bool PrefStore::WriteFile(const std::string& text, std::string& error) const {
    fs::path dir = path_.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec && !fs::is_directory(dir)) {
        error = "cannot create " + dir.string() + " (" + ec.message() + ")";
        return false;
    }
    fs::path tmp = path_;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + tmp.string() + " (" + ErrnoText(errno) + ")";
        return false;
    }
    bool written = WriteAll(fd, text);
    int err = errno;
    if (written && ::fsync(fd) != 0) {
        written = false;
        err = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        ::unlink(tmp.c_str());
        error = "cannot write " + tmp.string() + " (" + ErrnoText(err) + ")";
        return false;
    }
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        error = "cannot replace the file (" + ErrnoText(err) + ")";
        return false;
    }
    // The new file is in place; a directory that cannot be synced (some filesystems refuse) only weakens the
    // guarantee across a power loss, so it is not a failure.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || ::fsync(dfd) != 0) {
        Log::Debug("Could not sync directory " + dir.string() + " (" + ErrnoText(errno) + ")");
    }
    if (dfd >= 0) {
        ::close(dfd);
    }
    return true;
}

} // namespace bistro
