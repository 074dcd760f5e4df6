#pragma once

#include <string>
#include <vector>

// Windows profile files ("[section]" lines and "key=value" lines), as the INI
// file and "sound.cfg" are kept.  Section and key names compare without
// regard to ASCII case (double-byte characters exactly); values are bytes.
// Lines the reader does not understand are kept as they are when the file
// is written back.

struct ini_file {
    std::string path;
    std::vector<std::string> lines;  // without their line ends
};

// Files larger than this are refused unread.
inline constexpr long ini_file_size_limit = 1024 * 1024;

// Reads the file; a missing file gives an empty profile.  0, or -1 when the
// file exists but cannot be read, is not a regular file or is larger than
// ini_file_size_limit (the profile is then empty).
int load_ini_file(ini_file* file, const std::string& path);

// save_ini_file's answer for a file we may not write: it is left alone.
inline constexpr int ini_not_writable = -2;

// Writes the profile to the file its path names (through symbolic links),
// by way of a fresh temporary file beside it that is renamed over it, so
// the file keeps its mode and is never found half written.  0; -1 on
// failure (nothing replaced); ini_not_writable for a read-only file.
int save_ini_file(const ini_file& file);

// The value of key in section, without the blanks around it and one pair of
// enclosing double quotes.  False when the section or the key is missing.
bool find_ini_value(const ini_file& file, const char* section, const char* key, std::string* value);
std::string read_ini_text(const ini_file& file, const char* section, const char* key,
                          const char* fallback);
// The number at the start of the value (decimal, with an optional sign; 0
// when there is none), or fallback when the key is missing.
int read_ini_number(const ini_file& file, const char* section, const char* key, int fallback);

// Sets key in section, adding the key at the end of its section and the
// section at the end of the file when missing.  Line breaks in the value
// become blanks, so one value never turns into several lines.
void write_ini_text(ini_file* file, const char* section, const char* key, const std::string& value);
void write_ini_number(ini_file* file, const char* section, const char* key, int value);

// Names compared as the profile compares them.
bool ini_names_equal(const char* a, std::size_t a_length, const char* b, std::size_t b_length);
