// The bistro executable: reads the command line into RunOptions and hands over to the runner.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/app/RunApp.h"
#include "game/GameTypes.h"

namespace {

// Turns the command line into a RunOptions, then registers the game's types and returns the
// runner's result as the exit status. CLI11 does the syntax, and main then checks leftovers,
// ranges and the size text before copying the remaining values across. A bad argument leaves
// through Usage with status 2, so the runner starts only once the checks have passed.
constexpr int UsageError = 2;

int Usage(const std::string& message) {
    std::fputs(("bistro: " + message + "; see bistro --help\n").c_str(), stderr);
    return UsageError;
}

// The whole text must be one number: "12a" stops at the "a" and fails, as do an empty text, a
// leading plus and a value too big for int. The output can be overwritten even when the result is
// false, as with "-5".
bool ParsePositive(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [rest, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && rest == end && out > 0;
}

// "WxH" with two positive integers and nothing else.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first "x", so "1280x720x2" leaves "720x2" as the height, which ParsePositive
    // rejects.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return ParsePositive(std::string_view(text).substr(0, x), width) &&
           ParsePositive(std::string_view(text).substr(x + 1), height);
}

} // namespace

int main(int argc, char** argv) {
    bistro::RunOptions options;
    CLI::App cli("Bistro, a first-person restaurant game.", "bistro");
    cli.set_version_flag("--version", "bistro " BISTRO_VERSION, "Print the version and exit");
    // Unknown arguments are collected and reported by us, with the hint the other usage errors carry.
    cli.allow_extras();

    // These locals are copied into the options only when given, so an absent option keeps the
    // default in RunOptions.
    int64_t frames = 0;
    double seconds = 0.0;
    uint32_t seed = 0;
    std::string size, dataDir, assetsDir, screenshot;
    cli.add_flag("--headless", options.headless, "Run without a window, frames as fast as they go");
    // Ranges are checked after parsing: CLI11's range validators word their errors around the type's limits.
    auto* framesOption = cli.add_option("--frames", frames, "Stop after N frames")->type_name("N");
    auto* secondsOption = cli.add_option("--seconds", seconds, "Stop after S simulated seconds")->type_name("S");
    // Giving both makes the parse throw, so at most one of the two limits is set.
    framesOption->excludes(secondsOption);
    auto* fixedDtOption =
        cli.add_option("--fixed-dt", options.fixedDt, "Advance each frame by DT seconds (default 1/60)")
            ->type_name("DT");
    auto* sizeOption = cli.add_option("--size", size, "Screen size in pixels (default 1280x720)")->type_name("WxH");
    auto* seedOption = cli.add_option("--seed", seed, "Seed the random generator")->type_name("N");
    cli.add_option("--data-dir", dataDir, "Keep progress, settings and the log in DIR")->type_name("DIR");
    cli.add_option("--assets", assetsDir, "Read the game data from DIR")->type_name("DIR");
    cli.add_option("--screenshot", screenshot, "Save a screenshot after the last frame (needs the window)")
        ->type_name("FILE");
    cli.add_flag("--stats", options.stats, "Print frame-time statistics at exit");
    cli.add_flag("--validate", options.validate, "Check every scene and prefab and exit (1 on problems)");
    cli.add_flag("--bake-nav", options.bakeNav,
                 "Bake each scene's navigation mesh into the assets folder's nav/ and exit");
    cli.add_flag("--verbose", options.verbose, "Show the engine's diagnostics");

    try {
        // Help and version requests also arrive as exceptions. Success derives from ParseError, so
        // it must be caught first or --help would end as a usage error.
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return Usage(e.what());
    }

    if (const std::vector<std::string> extras = cli.remaining(); !extras.empty()) {
        const std::string& first = extras.front();
        if (first.starts_with("-")) {
            // Cuts off any value, so "--foo=3" is reported as "--foo".
            return Usage("unknown option '" + first.substr(0, first.find('=')) + "'");
        }
        return Usage("unexpected argument '" + first + "'");
    }
    if (*framesOption && frames < 0) {
        return Usage("--frames wants a count of frames, 0 or more");
    }
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // zero, negatives and infinity.
    if (*secondsOption && !(seconds > 0.0 && std::isfinite(seconds))) {
        return Usage("--seconds wants a positive number of seconds");
    }
    if (*fixedDtOption && !(options.fixedDt > 0.0 && std::isfinite(options.fixedDt))) {
        return Usage("--fixed-dt wants a positive number of seconds");
    }
    // Writes straight into the options; a failed parse may leave the width changed, but main
    // returns before they are used.
    if (*sizeOption && !ParseSize(size, options.width, options.height)) {
        return Usage("--size wants WxH with two positive integers, not '" + size + "'");
    }
    options.fixedDtGiven = static_cast<bool>(*fixedDtOption);
    options.sizeGiven = static_cast<bool>(*sizeOption);
    if (*framesOption) {
        options.frames = frames;
    }
    if (*secondsOption) {
        options.seconds = seconds;
    }
    if (*seedOption) {
        options.seed = seed;
    }
    if (!dataDir.empty()) {
        options.dataDir = dataDir;
    }
    if (!assetsDir.empty()) {
        options.assetsDir = assetsDir;
    }
    options.screenshot = screenshot;

    bistro::RegisterGameTypes();
    return bistro::RunApp(options);
}
