#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

// Writing a file whole or not at all.  The bytes go to a fresh file beside
// the target, made by mkstemp so that no planted link can catch them, which
// takes the mode given and is then renamed over the target: a reader finds
// the old file or the whole new one, never a part.  Both return 0, or -1
// with the target untouched and no temporary file left behind.  The target
// itself is replaced, not a file it links to; resolve links first where
// they must be followed.
int replace_file(const std::string& target, mode_t mode,
                 const std::function<bool(int descriptor)>& write_body);
int replace_file(const std::string& target, mode_t mode, const void* bytes, std::size_t size);

// The mode a file made now gets: wanted less the process's umask.
mode_t mode_for_new_file(mode_t wanted);

// Writes every byte, going on after interrupted writes.
bool write_all(int descriptor, const void* bytes, std::size_t size);
