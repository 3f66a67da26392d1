/*
 * Writes the bytes to a temporary sibling named with the process id, syncs it and renames it over
 * the target; a failed step skips the ones that depend on it.
 */
#include "platform/services/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::services {

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string& error) {
    std::filesystem::path temp = file;
    temp += ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    while (ok && !bytes.empty()) {
        // write() may take only a part: of 10 bytes with 4 written, the view keeps the last 6 for
        // the next round.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // Synced before the rename, so that the target's name does not come to stand for bytes that
    // are not on disk yet.
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), file.c_str()) == 0) return true;
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
}

}  // namespace platform::services
