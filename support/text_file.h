#pragma once

#include <cstddef>
#include <cstdio>

// Opens path (open(2) flags) only when it is a regular file: a FIFO, a
// device or a directory gives -1 at once, never a wait or an endless read.
int open_regular_file(const char* path, int flags);

// Text streams.  A stream for reading ("r" modes) opens only a regular file.
std::FILE* open_stream(const char* path, const char* mode);
// -1 for null, 1 when closing fails, else 0.
int close_stream(std::FILE* stream);
// Makes a temporary name into out and opens it for writing; null on failure.
std::FILE* open_temp_stream(char* out_name, std::size_t size);

// Results of read_text_line.
enum text_line_status : int {
    TEXT_LINE_READ = 0,
    TEXT_LINE_END = 1,    // end of file: nothing more to read
    TEXT_LINE_ERROR = 2,  // a line that cannot be taken (too long, broken pair)
};

// Longest raw line (without its newline) the reader takes.
constexpr std::size_t TEXT_LINE_RAW_LIMIT = 1023;

// Reads one line into buffer (size bytes) with tabs expanded to multiples of
// 8, control bytes dropped and Shift-JIS pairs kept whole.  The encoding is
// decided once per file: EUC-JP (converted to Shift-JIS as it is read) only
// when every line is well-formed EUC-JP and some line holds EUC-JP kana or
// punctuation; a stream that cannot seek is decided line by line.  The last
// line of a file counts even without a final newline.  A line holding a NUL
// byte is an error (read to its newline, so the next line is whole).  On TEXT_LINE_END and
// TEXT_LINE_ERROR the buffer holds the empty text; any non-zero result ends
// reading.
text_line_status read_text_line(std::FILE* stream, char* buffer, std::size_t size);

// Forgets the encoding decided for a stream; close_stream calls it.  Needed
// only by code that closes a stream read by read_text_line some other way.
void forget_text_stream(std::FILE* stream);

// Binary files by descriptor; -1 for a negative descriptor everywhere.
int create_binary_file(const char* path, int permission);
// mode 0 reading, 1 writing, 2 both; only a regular file opens.
int open_binary_file(const char* path, int mode);
// 0 only when exactly that absolute offset was reached, else 1.
int seek_file(int descriptor, long offset);
// 0 when all count bytes were transferred, 1 on the first short transfer.
int read_file_block(int descriptor, void* memory, std::size_t count);
int write_file_block(int descriptor, const void* memory, std::size_t count);
int close_file(int descriptor);
// Locks nothing.
int lock_file(int descriptor, int mode);

// 0 on success; -1 when the path cannot be built or the operation fails.
int delete_file(const char* path);
int rename_file(const char* old_path, const char* new_path);

// Whether the cache open on descriptor is current against the text file of
// that name in the directory of the data files: 0 when the text file is
// missing or not newer, -1 when it is newer or the cache cannot be examined.
int check_file_newer(int descriptor, const char* text_file_name);
// The same against an explicit directory.
int check_file_newer_in(int descriptor, const char* directory, const char* text_file_name);

// The directory check_file_newer looks in (empty until set); the start-up
// code sets it to the edit directory.
void set_text_file_directory(const char* directory);
