/*
 * Starts an executable as a child process, gathers its stdout and stderr through two pipes until
 * both close or the deadline passes, then reaps it and turns its status into a RunResult. The
 * helpers build the environment and the pointer arrays for posix_spawn. When the child cannot
 * start, times out or dies by a signal, the test fails and exitCode stays at -1.
 */
#include "tests/support/RunBistro.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "tests/support/TempDir.h"

extern char** environ;

namespace bistro::testing {
namespace {

/// The parent's environment with the XDG base folders replaced.
std::vector<std::string> ChildEnvironment(const TempDir& home) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        // Inherited values are left out, not just followed by new ones: with a name present twice,
        // a child's getenv may return the first match, the user's own folder.
        if (entry.starts_with("XDG_DATA_HOME=") || entry.starts_with("XDG_CONFIG_HOME=") ||
            entry.starts_with("XDG_STATE_HOME=")) {
            continue;
        }
        env.emplace_back(entry);
    }
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_STATE_HOME=" + (home / "state").string());
    return env;
}

// The result points into `strings` and owns nothing, so the vector must outlive it and stay
// unchanged. The closing null marks the end for posix_spawn: two strings give three pointers.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

} // namespace

RunResult RunBistro(const std::vector<std::string>& args, std::chrono::seconds timeout) {
    RunResult result;
    const char* binary = std::getenv("BISTRO_BINARY");
    if (!binary || !*binary) {
        ADD_FAILURE() << "BISTRO_BINARY is not set: run this test through CTest, or set it to the bistro executable";
        return result;
    }

    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 gives the child copies without the close-on-exec flag, so its stdout and stderr survive
    // the exec while the original pipe ends do not.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);

    TempDir home;
    std::vector<std::string> argvStrings{binary};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = ChildEnvironment(home);
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<char*> envp = Pointers(envStrings);

    pid_t pid = 0;
    const int spawnError = posix_spawn(&pid, binary, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends: while one stays open, the read end never reports end
    // of file and the loop below would run to its deadline.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawnError != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        ADD_FAILURE() << "cannot start " << binary << ": " << std::strerror(spawnError);
        return result;
    }

    // Both pipes are drained together: a child blocked on a full stderr would never finish its stdout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        // Worked out again on each pass, so neither output nor an interrupted poll extends the
        // time allowed. Less than a millisecond left rounds to 0 and counts as timed out.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            timedOut = true;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP alone also leads to a read, since a read returning 0 is what confirms the
            // end and closes the pipe.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll ignores a negative descriptor and the cleanup after the loop skips it, so
                // nothing is closed twice.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    if (timedOut) {
        // Must come before waitpid, which would otherwise block for as long as the child keeps
        // running.
        kill(pid, SIGKILL);
    }
    for (pollfd& fd : fds) {
        if (fd.fd >= 0) {
            close(fd.fd);
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (timedOut) {
        ADD_FAILURE() << "bistro did not finish within " << timeout.count() << " s; stderr so far:\n" << result.err;
        return result;
    }
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "bistro was killed by signal " << WTERMSIG(status) << "; stderr:\n" << result.err;
    }
    return result;
}

} // namespace bistro::testing
