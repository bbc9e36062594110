#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace bistro {

/// The key-value preference store: 32-bit ints and 32-bit floats by key, held in memory and kept in one JSON file
/// (`{"ints": {...}, "floats": {...}}`). Reads and writes touch memory only; the file is written when the owner
/// calls Flush. Ints and floats are separate key spaces. Main thread only; one store per file at a time.
class PrefStore {
public:
    /// A store kept in memory only: nothing is read, and Flush has nowhere to write.
    PrefStore();
    /// A store backed by `file`, loaded at once if the file exists. A file that cannot be read or parsed is moved
    /// aside (`<file>.corrupt-<unix time>`) with one warning and the store starts empty; it never throws.
    explicit PrefStore(std::filesystem::path file);

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// The int under `key`, or `defaultValue` when the key has no int.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    /// The float under `key`, or `defaultValue` when the key has no float or holds a non-finite one.
    float GetFloat(std::string_view key, float defaultValue) const;
    /// Sets the int under `key`; the next GetInt sees it. Writing the value already held changes nothing.
    void SetInt(std::string_view key, std::int32_t value);
    /// Sets the float under `key`; the next GetFloat sees it. A non-finite value reads as the default and is not saved.
    void SetFloat(std::string_view key, float value);

    /// True when memory differs from what the file is known to hold (a change, or a file set aside at load).
    bool HasUnsavedChanges() const { return dirty_; }
    /// Writes the file atomically if there are unsaved changes; true when the file now matches memory. A failure
    /// keeps the changes for the next flush and warns once until a flush succeeds again; it never throws.
    bool Flush();
    /// The backing file; empty for a store kept in memory only.
    const std::filesystem::path& Path() const { return path_; }

    /// Files larger than this are treated as corrupt rather than parsed.
    static constexpr std::uintmax_t MaxFileBytes = 1024 * 1024;

private:
    void Load();
    void SetAside(const std::string& reason);
    bool WriteFile(const std::string& text, std::string& error) const;

    std::filesystem::path path_;
    std::map<std::string, std::int32_t, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    bool dirty_ = false;
    bool warnedWriteFailure_ = false;
    // A corrupt file that could be neither renamed nor copied must not be overwritten by a flush.
    bool setAsidePending_ = false;
    std::string setAsideReason_;
};

} // namespace bistro
