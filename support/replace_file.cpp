/*
 * Writes a file under a temporary name and renames it into place once every step has succeeded.
 * The byte version of replace_file passes write_all as the body to the callback version, which
 * does the creating, closing and cleaning up. fchmod ignores the umask, so a caller who wants it
 * respected gets the mode from mode_for_new_file first.
 */
#include "support/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int replace_file(const std::string& target, mode_t mode,
                 const std::function<bool(int descriptor)>& write_body)
{
    // A fresh name: a fixed one could be a link planted by someone else.
    std::string temporary = target + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return -1;
    // mkstemp makes the file private; it gets the mode asked for instead.
    bool failed = fchmod(descriptor, mode) != 0 || !write_body(descriptor);
    // close can report a write error that came late, so it is checked before the rename. It also
    // runs after a failed body, which must therefore leave the descriptor open.
    if (close(descriptor) != 0) failed = true;
    if (failed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return -1;
    }
    return 0;
}

int replace_file(const std::string& target, mode_t mode, const void* bytes, std::size_t size)
{
    return replace_file(
        target, mode, [bytes, size](int descriptor) { return write_all(descriptor, bytes, size); });
}

mode_t mode_for_new_file(mode_t wanted)
{
    // The mask can only be read by setting another, so the old one is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    return wanted & ~mask;
}

bool write_all(int descriptor, const void* bytes, std::size_t size)
{
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t put = write(descriptor, p, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        // A write may take only part: 60 of 100 bytes leave 40 for the next round.
        size -= static_cast<std::size_t>(put);
    }
    return true;
}
