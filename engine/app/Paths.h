#pragma once

#include <filesystem>
#include <string>

namespace bistro {

/// Where a run keeps its files, in the XDG layout: progress in the data folder, settings in the config folder, the
/// log in the state folder, each a "bistro" folder below the user's base folder.
struct Paths {
    std::filesystem::path data;
    std::filesystem::path config;
    std::filesystem::path state;

    /// The three folders: `dataDir` for all of them when it is given, else `$XDG_DATA_HOME`, `$XDG_CONFIG_HOME` and
    /// `$XDG_STATE_HOME` (or ~/.local/share, ~/.config, ~/.local/state when unset, empty or relative) + "/bistro".
    static Paths Resolve(const std::filesystem::path& dataDir = {});

    /// The preference store's file.
    std::filesystem::path ProgressFile() const { return data / "progress.json"; }
    /// The player's settings (window size, the simulated ad network).
    std::filesystem::path SettingsFile() const { return config / "settings.json"; }
    /// The run's log.
    std::filesystem::path LogFile() const { return state / "bistro.log"; }

    /// Makes the three folders (and their parents); false with `error` set when one cannot be made.
    bool Create(std::string& error) const;
};

} // namespace bistro
