#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/data_file.h"

// Each data file "%s.txt" keeps its parsed header, records and pools in a
// cache "%s.raw", so that a start only parses the files that changed.

// Where the text files and their caches live (the start-up code sets both;
// empty means the current directory).
void set_data_file_directories(const char* edit_directory, const char* cache_directory);

// Loads one data file into a header filled by set_data_header with its
// line parser set: from the cache when it is current and sound, otherwise
// by parsing the text file and writing a fresh cache that is then read
// back.  Returns 0; every failure ends the program.
int load_data_file(const char* file_name, data_file_header* header);

// After the text pool a cache holds a trailer: "XXH3", the XXH3 (64-bit)
// hash of the text file it was parsed from, and the XXH3 hash of every byte
// of the cache before it.  Bytes after the trailer are never read.
inline constexpr std::size_t cache_trailer_size = 20;

// Checks the cache open on descriptor against the header and reads its
// body: 0, or -1 with the header unchanged when the cache does not match,
// is shorter than its header says, fails its own hash, was made from a text
// other than source_hash (when given), or holds a pool offset outside its
// pool.
int read_raw_cache(int descriptor, data_file_header* header,
                   const std::uint64_t* source_hash = nullptr);

// The XXH3 hash of a regular file's bytes; false when it cannot be read.
bool hash_text_file(const char* path, std::uint64_t* hash);

// Appends the trailer that makes the bytes of a header and body a sound
// cache of a text with that hash.
void append_cache_trailer(std::vector<std::uint8_t>* cache, std::uint64_t source_hash);

// Frees the records and both pools and clears them: a loaded file is
// released like a parse's buffers.
inline void free_data_file(data_file_header* header)
{
    free_parse_buffers(header);
}

// Whether every pool offset in the records lies inside its pool; the
// descriptor with the header's line parser says which fields are offsets.
bool cache_records_are_sound(const data_file_header* header);
