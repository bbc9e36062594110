/*
 * Opens a path first and then inspects the descriptor, so the checks apply to the very file that
 * is read or written. Both entry points open without blocking, turn away anything but a regular
 * file and close the descriptor on each failure after the open. Only a successful open for writing
 * leaves it open, for the caller.
 */
#include "engine/core/RegularFile.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bistro {
namespace {

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

/// Clears O_NONBLOCK, which served only to keep the open from waiting on a pipe's other end.
bool MakeBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

} // namespace

RegularFile::Status RegularFile::Read(const std::filesystem::path& path, std::uintmax_t limit, std::string& text,
                                      std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is not a directory, so the target cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return Status::Missing;
        }
        error = "cannot be opened (" + ErrnoText(errno) + ")";
        return Status::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return Status::Failed;
    }
    // A size equal to the limit passes: with a limit of 100, 100 bytes go on and 101 stop here.
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        ::close(fd);
        return Status::TooLarge;
    }
    MakeBlocking(fd);
    // Returns above leave the caller's text as it was; from here on a failure can leave part of
    // the file in it.
    text.clear();
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // The message is built before close, which may overwrite errno.
            error = "cannot be read (" + ErrnoText(errno) + ")";
            ::close(fd);
            return Status::Failed;
        }
        if (n == 0) {
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
        // The file may grow after the size check.
        if (text.size() > limit) {
            ::close(fd);
            return Status::TooLarge;
        }
    }
    ::close(fd);
    return Status::Ok;
}

int RegularFile::OpenForWriting(const std::filesystem::path& path, std::string& error) {
    // No O_TRUNC yet: truncating whatever sits there before knowing it is a regular file could empty a device.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        error = ErrnoText(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return -1;
    }
    if (::ftruncate(fd, 0) != 0 || !MakeBlocking(fd)) {
        error = ErrnoText(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace bistro
