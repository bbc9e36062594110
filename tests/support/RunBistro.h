#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace bistro::testing {

/// What a run of the real program gave back.
struct RunResult {
    int exitCode = -1; ///< the exit status; -1 when it could not start, was killed by a signal or timed out
    std::string out;   ///< everything it wrote to stdout
    std::string err;   ///< everything it wrote to stderr
};

/// Runs the `bistro` executable (path from $BISTRO_BINARY, which CTest sets) with `args` passed as they are, no
/// shell between, stdin empty and the XDG folders pointed at a fresh temporary directory, so a run without
/// --data-dir never touches the user's files. A run that outlives `timeout` is killed and fails the test.
RunResult RunBistro(const std::vector<std::string>& args, std::chrono::seconds timeout = std::chrono::seconds(60));

} // namespace bistro::testing
