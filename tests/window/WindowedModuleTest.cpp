// The program finds its windowed module beside its own file, wherever it is started from, and falls back to running
// headless, in one line naming the file, when the module is missing or cannot be loaded.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/RunBistro.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each case copies the built program into a temporary folder, varies what lies under this name
// beside it, and runs the copy for three frames. Exit code, screenshot and error output then show
// which way the run went.
constexpr const char* kModule = "libbistro_window.so";

enum class Beside { RealModule, Nothing, NotAModule };

struct ModuleCase {
    const char* name;
    Beside beside;
    bool windowed;
    // GoogleTest finds this overload by argument-dependent lookup and prints the case's name
    // instead of its raw bytes.
    friend void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }
};

class WindowedModuleTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(WindowedModuleTest, ProgramCopiedElsewhereLoadsTheModuleBesideIt) {
    const ModuleCase& c = GetParam();
    const char* built = std::getenv("BISTRO_BINARY");
    ASSERT_TRUE(built && *built);
    const std::filesystem::path program(built);

    TempDir bin;
    std::filesystem::copy_file(program, bin / "bistro");
    if (c.beside == Beside::RealModule) {
        // The real module is expected in the built program's own folder; if it is absent there,
        // copy_file throws and the case fails.
        std::filesystem::copy_file(program.parent_path() / kModule, bin / kModule);
    } else if (c.beside == Beside::NotAModule) {
        // The file exists under the right name, so this case reaches a failed load rather than a
        // missing file.
        bin.Write(kModule, "not a shared object\n");
    }
    std::filesystem::permissions(bin / "bistro", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string previous = built;
    setenv("BISTRO_BINARY", (bin / "bistro").c_str(), 1);
    TempDir data;
    const RunResult run = RunBistro({"--frames", "3", "--size", "320x180", "--data-dir", data.path().string(),
                                     "--screenshot", (data / "shot.png").string()});
    // Restored before the checks, so the next case in this process starts from the built program
    // and not from this copy.
    setenv("BISTRO_BINARY", previous.c_str(), 1);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A headless run must also exit with 0, so the screenshot's presence is what tells the two
    // outcomes apart.
    EXPECT_EQ(std::filesystem::exists(data / "shot.png"), c.windowed) << run.err;
    if (c.windowed) {
        EXPECT_THAT(run.err, Not(HasSubstr("running headless")));
    } else {
        // The loader's reason between the parentheses is left unchecked; only the text around it
        // is fixed.
        EXPECT_THAT(run.err, HasSubstr("bistro: cannot load the windowed module " + (bin / kModule).string() + " ("));
        EXPECT_THAT(run.err, HasSubstr("); running headless\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, WindowedModuleTest,
                         ::testing::Values(ModuleCase{"RealModule", Beside::RealModule, true},
                                           ModuleCase{"Missing", Beside::Nothing, false},
                                           ModuleCase{"NotAModule", Beside::NotAModule, false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace bistro::testing
