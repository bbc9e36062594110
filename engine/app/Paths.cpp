#include "engine/app/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace bistro {
namespace {

std::filesystem::path Home() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    // Services and some containers run without HOME; the password database still knows the folder.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        return pw->pw_dir;
    }
    return std::filesystem::current_path();
}

// The XDG rule: a variable that is unset, empty or not absolute is ignored in favour of the default below $HOME.
std::filesystem::path BaseDir(const char* variable, const char* fallbackBelowHome) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path p(value);
        if (p.is_absolute()) {
            return p;
        }
    }
    return Home() / fallbackBelowHome;
}

} // namespace

Paths Paths::Resolve(const std::filesystem::path& dataDir) {
    if (!dataDir.empty()) {
        return Paths{dataDir, dataDir, dataDir};
    }
    return Paths{BaseDir("XDG_DATA_HOME", ".local/share") / "bistro", BaseDir("XDG_CONFIG_HOME", ".config") / "bistro",
                 BaseDir("XDG_STATE_HOME", ".local/state") / "bistro"};
}

bool Paths::Create(std::string& error) const {
    for (const std::filesystem::path* dir : {&data, &config, &state}) {
        std::error_code ec;
        std::filesystem::create_directories(*dir, ec);
        if (ec || !std::filesystem::is_directory(*dir)) {
            error = "cannot create the folder " + dir->string() + ": " + (ec ? ec.message() : "not a folder");
            return false;
        }
    }
    return true;
}

} // namespace bistro
