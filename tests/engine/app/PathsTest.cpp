// Where a run keeps its files: the XDG base folders, their fallbacks below $HOME, and --data-dir over all three.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/app/Paths.h"

namespace bistro::testing {
namespace {

/// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    void Set(const std::string& name, const char* value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Paths, XdgFoldersWithTheirFallbacks) {
    ScopedEnv env;
    env.Set("HOME", "/home/cook");
    env.Set("XDG_DATA_HOME", "/xdg/data");
    env.Set("XDG_CONFIG_HOME", "relative/config"); // relative: ignored, as the XDG rules say
    env.Set("XDG_STATE_HOME", nullptr);

    const Paths paths = Paths::Resolve();
    EXPECT_EQ(paths.ProgressFile(), "/xdg/data/bistro/progress.json");
    EXPECT_EQ(paths.SettingsFile(), "/home/cook/.config/bistro/settings.json");
    EXPECT_EQ(paths.LogFile(), "/home/cook/.local/state/bistro/bistro.log");

    env.Set("XDG_DATA_HOME", "");
    EXPECT_EQ(Paths::Resolve().data, "/home/cook/.local/share/bistro");
}

TEST(Paths, DataDirHoldsAllThreeFiles) {
    ScopedEnv env;
    env.Set("XDG_DATA_HOME", "/xdg/data");
    const Paths paths = Paths::Resolve("/tmp/run");
    EXPECT_EQ(paths.ProgressFile(), "/tmp/run/progress.json");
    EXPECT_EQ(paths.SettingsFile(), "/tmp/run/settings.json");
    EXPECT_EQ(paths.LogFile(), "/tmp/run/bistro.log");
}

} // namespace
} // namespace bistro::testing
