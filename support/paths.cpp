/*
 * Builds path texts in buffers the caller owns and reserves temporary files. join_path and
 * copy_path_text both end in store_path, which copies a whole path or none of it, so a caller
 * never gets a shortened one. The two temporary-file functions share create_temp_file: one closes
 * the descriptor and leaves the empty file, the other hands the descriptor over, and the caller
 * then has to close it.
 */
#include "support/paths.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "support/strings.h"

namespace {

int store_path(char* out, std::size_t size, const std::string& path)
{
    if (!out || size == 0) return -1;
    // The terminator needs a byte too: a path of 1023 bytes fits a buffer of 1024, one of 1024
    // does not.
    if (path.size() >= size) {
        out[0] = '\0';
        return -1;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 0;
}

}  // namespace

int join_path(char* out, std::size_t size, const char* directory, const char* name)
{
    if (!name) name = "";
    if (!directory) directory = "";
    if (name[0] == '~' || name[0] == '/' || directory[0] == '\0') {
        return store_path(out, size, name);
    }
    std::string path = directory;
    path += '/';
    path += name;
    return store_path(out, size, path);
}

int copy_path_text(char* out, std::size_t size, const char* name)
{
    return store_path(out, size, name ? name : "");
}

namespace {

// The name is reserved by creating the file, so no other process can take it
// between naming and opening; returns the open descriptor or -1.
int create_temp_file(char* out, std::size_t size)
{
    const char* directory = std::getenv("TMPDIR");
    if (!directory || !*directory) directory = "/tmp";
    std::string pattern = directory;
    pattern += "/game-XXXXXX";
    if (!out || pattern.size() >= size) return -1;
    // mkstemp rewrites the X's in place, so it has to work on the caller's copy, which then holds
    // the real name.
    std::memcpy(out, pattern.c_str(), pattern.size() + 1);
    int descriptor = mkstemp(out);
    if (descriptor < 0) out[0] = '\0';
    return descriptor;
}

}  // namespace

int make_temp_file_name(char* out, std::size_t size)
{
    int descriptor = create_temp_file(out, size);
    if (descriptor < 0) return -1;
    close(descriptor);
    return 0;
}

int open_temp_descriptor(char* out, std::size_t size)
{
    return create_temp_file(out, size);
}
