// The bistro executable as a user and CI run it: flags, exit statuses, files, validation and statistics.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RunBistro.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

TEST(BistroCommandLine, HelpAndVersionExitZero) {
    const RunResult help = RunBistro({"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_THAT(help.out, HasSubstr("--headless"));
    EXPECT_THAT(help.out, HasSubstr("--validate"));

    const RunResult version = RunBistro({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    // MatchesRegex compares the whole output, so an extra line before or after the version would
    // fail.
    EXPECT_THAT(version.out, MatchesRegex("bistro [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST(BistroCommandLine, UnknownFlagIsAUsageErrorWithAOneLineHint) {
    const RunResult run = RunBistro({"--headless", "--x", "--frames", "1"});
    // Status 2 stands for a command line that is not accepted; a run that fails for another
    // reason, such as a missing display or scene, exits with 1.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "bistro: unknown option '--x'; see bistro --help\n");
    EXPECT_EQ(run.out, "");
}

TEST(BistroCommandLine, BadValuesAreUsageErrors) {
    // The first two words of an entry are a flag and its value, and they label the trace. In the
    // last entry both values are good on their own; the error is giving a frame count and a
    // duration together.
    const std::vector<std::vector<std::string>> cases = {
        {"--size", "0x720"},   {"--size", "1280x"},     {"--size", "1280x-1"}, {"--size", "wide"},
        {"--size", "12x34x5"}, {"--size", "1280 x720"}, {"--frames", "ten"},   {"--frames", "-1"},
        {"--seconds", "0"},    {"--fixed-dt", "-0.1"},  {"--seed", "-3"},      {"--frames", "1", "--seconds", "1"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> full{"--headless"};
        full.insert(full.end(), args.begin(), args.end());
        const RunResult run = RunBistro(full);
        SCOPED_TRACE(args[0] + " " + args[1]);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.err, StartsWith("bistro: "));
        EXPECT_THAT(run.err, HasSubstr("; see bistro --help\n"));
        // The first line break must be the last character. With an empty text both sides would
        // wrap to the same huge value and match, so the checks on the wording above are needed
        // too.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line only: " << run.err;
    }
}

TEST(BistroCommandLine, WithoutADisplayOnlyAnExplicitHeadlessRuns) {
    // The child inherits this process's environment: no display server and no video driver asked for.
    std::vector<std::pair<std::string, std::string>> saved;
    // The value is copied into a string before unsetenv, because the pointer from getenv may not
    // outlive the change.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (const char* value = std::getenv(name)) {
            saved.emplace_back(name, value);
        }
        unsetenv(name);
    }
    TempDir data;
    const RunResult windowed = RunBistro({"--frames", "3", "--data-dir", data.path().string()});
    const RunResult headless = RunBistro({"--headless", "--frames", "3", "--data-dir", data.path().string()});
    // The environment is put back before any check, so later tests in this process see it as it
    // was. A variable that was not set has no entry here and stays unset.
    for (const auto& [name, value] : saved) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    EXPECT_EQ(windowed.exitCode, 1);
    EXPECT_THAT(windowed.err, HasSubstr("no display"));
    EXPECT_THAT(windowed.err, HasSubstr("--headless"));
    EXPECT_EQ(windowed.err.find('\n'), windowed.err.size() - 1) << "one line only: " << windowed.err;
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
}

TEST(BistroRun, HeadlessFramesWriteAFreshLogInTheDataDir) {
    TempDir data;
    // An old log is planted first to show that a run replaces the file and does not append to it.
    data.Write("bistro.log", "I a line from an earlier run\n");
    // The line looked for below is a debug line, which reaches the log only with --verbose.
    const RunResult run = RunBistro({"--headless", "--frames", "10", "--data-dir", data.path().string(), "--verbose"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = data.Read("bistro.log");
    EXPECT_THAT(log, Not(HasSubstr("earlier run")));
    EXPECT_THAT(log, HasSubstr("D scene loaded: Boot"));
}

TEST(BistroRun, WithoutVerboseTheLogLeavesDebugLinesOut) {
    TempDir data;
    const RunResult run = RunBistro({"--headless", "--frames", "1", "--data-dir", data.path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(data / "bistro.log"));
    // The search covers the whole text, not only line starts: any word ending in a capital D and
    // followed by a space would fail it too.
    EXPECT_THAT(data.Read("bistro.log"), Not(HasSubstr("D ")));
    EXPECT_THAT(run.err, Not(HasSubstr("D ")));
}

TEST(BistroRun, StatsLineCountsTheFramesRun) {
    TempDir data;
    // One second in steps of 0.1 makes 10 frames. The last case sets no step and expects 30 frames
    // for half a second, which is a default step of 1/60 s.
    const struct {
        std::vector<std::string> limit;
        std::string frames;
    } cases[] = {
        {{"--frames", "10"}, "10"},
        // Simulated seconds, however long the frames take on this machine.
        {{"--seconds", "1", "--fixed-dt", "0.1"}, "10"},
        {{"--seconds", "0.5"}, "30"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--headless", "--stats", "--data-dir", data.path().string()};
        args.insert(args.end(), c.limit.begin(), c.limit.end());
        const RunResult run = RunBistro(args);
        SCOPED_TRACE(c.limit[0] + " " + c.limit[1]);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The first frame, where the loaded scene's objects start, is counted apart from the steady ones.
        const std::string ms = "[0-9]+\\.[0-9]+ ms";
        // For 10 frames the line must begin "frames 10; steady 9". The times vary between
        // machines, so only their form is checked.
        EXPECT_THAT(run.out, MatchesRegex("frames " + c.frames + "; steady " + std::to_string(std::stoi(c.frames) - 1) +
                                          ", frame time avg " + ms + ", p90 " + ms + ", p99 " + ms +
                                          "; scene load 1, avg " + ms + ", longest " + ms + "\n"));
    }
}

TEST(BistroRun, SettingsOrSceneThatCannotLoadExitOne) {
    TempDir data;
    TempDir broken;
    // The scene is good and only the timestep has the wrong type, a string where a number belongs,
    // so the error must name the settings file.
    broken.Write("project.json", R"({"layers": {"0": "Default"}, "scenes": ["Boot"], "fixedTimestep": "fast"})");
    broken.Write("scenes/Boot.json", R"({"objects": []})");
    RunResult run = RunBistro(
        {"--headless", "--frames", "1", "--assets", broken.path().string(), "--data-dir", data.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("project.json"));

    TempDir noScene;
    // The settings are good here, but the scene they list has no file, so the message has to name
    // the scene.
    noScene.Write("project.json", R"({"scenes": ["Boot"]})");
    run = RunBistro(
        {"--headless", "--frames", "1", "--assets", noScene.path().string(), "--data-dir", data.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("Boot"));
}

TEST(BistroValidate, ShippedAssetsAreClean) {
    // Without --assets the program finds its own asset folder, whose path the pattern below leaves
    // open up to its last part.
    const RunResult run = RunBistro({"--validate"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_THAT(run.out, MatchesRegex("validate: OK \\(assets .*assets\\)\n"));
}

TEST(BistroValidate, ProblemsNameTheFileAndObjectAndExitOne) {
    TempDir fixture;
    fixture.Write("project.json", R"({"scenes": ["Boot"]})");
    // Two faults are counted: the unknown component type and the missing prefab. The unresolvable
    // "target" adds no third, as it belongs to a component whose type is unknown.
    fixture.Write("scenes/Boot.json", R"({"objects": [{"name": "Splash", "children": [
        {"name": "Logo", "components": [{"type": "NoSuchType", "target": "Nowhere/Gone"}]},
        {"prefab": "prefabs/Missing.json", "name": "Sign"}]}]})");
    const RunResult run = RunBistro({"--validate", "--assets", fixture.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.out, HasSubstr("scenes/Boot.json: Splash/Logo: unknown component type 'NoSuchType'\n"));
    EXPECT_THAT(run.out,
                HasSubstr("scenes/Boot.json: Splash/Sign: unresolved prefab reference 'prefabs/Missing.json'"));
    EXPECT_THAT(run.out, HasSubstr("validate: 2 problem(s)\n"));
}

} // namespace
} // namespace bistro::testing
