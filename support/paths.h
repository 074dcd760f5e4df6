#pragma once

#include <cstddef>

// Path buffers are this long unless a size is given.
constexpr std::size_t PATH_BUFFER_SIZE = 1024;

// A name starting with "~" or "/" is used as given; an empty directory gives
// the name alone; else directory + "/" + name.  Returns 0, or -1 when the
// result does not fit (out then holds the empty text).
int join_path(char* out, std::size_t size, const char* directory, const char* name);

// Copies the name unchanged (where a path would be expanded).  0, or -1 when
// it does not fit.
int copy_path_text(char* out, std::size_t size, const char* name);

// A fresh temporary file name; -1 when none is available.  The name is
// reserved by an empty file of that name, which the caller overwrites or
// deletes.
int make_temp_file_name(char* out, std::size_t size);

// Like make_temp_file_name, but hands back the file open for writing (the
// descriptor, or -1).
int open_temp_descriptor(char* out, std::size_t size);
