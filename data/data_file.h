#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>

// The machinery every data file shares: the line reader with its version
// check, the record header lines, flag-list tokens, the name and text pools,
// the error codes and the fatal error report.

// Parse error codes; every line parser returns 0 or one of these.
enum data_file_error : int {
    data_error_none = 0,
    data_error_syntax = 1,                 // "文法エラー"
    data_error_old_file = 2,               // "古いファイル"
    data_error_no_record = 3,              // "記録ヘッダがない"
    data_error_record_order = 4,           // "不連続レコード"
    data_error_bad_flag = 5,               // "おかしなフラグ存在"
    data_error_undefined_line = 6,         // "未定義命令"
    data_error_out_of_memory = 7,          // "メモリ不足"
    data_error_out_of_range = 8,           // "設定値範囲外"
    data_error_too_few_arguments = 9,      // "引数不足"
    data_error_too_many_arguments = 10,    // "引数過剰"
    data_error_too_many_allocations = 11,  // "配置エントリ過剰"
    data_error_bad_spell_frequency = 12,   // "不正な魔法頻度"
    data_error_bad_item_count = 13,        // "不正なアイテム数(0-99)"
    data_error_too_many_entries = 14,      // "エントリ過剰"
    data_error_map_too_large = 15,         // reported as "未知"
};

struct data_file_header;

// A file's line parser: one line (cut in place as it likes) -> 0 or an error.
using data_line_parser = int (*)(char* line, data_file_header* header);

// Optional check run once after the last line, for rules that only a whole
// record can be checked against -> 0 or an error.
using data_file_finisher = int (*)(data_file_header* header);

inline constexpr std::uint8_t data_version_major = 3;
inline constexpr std::uint8_t data_version_minor = 0;
inline constexpr std::uint8_t data_version_patch = 1;
inline constexpr std::uint32_t data_header_size = 40;       // as a cache stores it
inline constexpr std::size_t data_header_value_bytes = 24;  // stored fields before the references
inline constexpr std::size_t data_header_reference_bytes = 16;
inline constexpr int data_line_size = 1024;  // the caller's line buffer

// The first 24 bytes are laid out as a cache file stores them; a cache
// writes 16 zero bytes in place of the references, which mean nothing on disk.
struct data_file_header {
    std::uint8_t version_major;
    std::uint8_t version_minor;
    std::uint8_t version_patch;
    std::uint8_t version_extra;
    std::uint16_t record_count;
    std::uint16_t record_size;
    std::uint32_t header_size;
    std::uint32_t records_size;
    std::uint32_t name_bytes;
    std::uint32_t text_bytes;

    void* records;  // record_count records, zero-filled before parsing
    char* name_pool;
    char* text_pool;
    data_line_parser line_parser;

    // In memory only: the pools' capacities while a file is parsed (0: no
    // pool) and the optional whole-file check.
    std::uint32_t name_capacity;
    std::uint32_t text_capacity;
    data_file_finisher finish_parser;
};

// Parse state, reset at the start of every file.
extern int data_line_number;   // lines read, comments and empty lines included
extern int data_record_index;  // record being filled; -1 before the first

// Version 3.0.1, extra 0, header size 40, records size = count x size.
void set_data_header(data_file_header* header, std::uint16_t record_count,
                     std::uint16_t record_size);

// Zero-filled records of records_size bytes and pools of the given capacities
// (0: no pool); the header must hold none yet.  free_parse_buffers releases
// all three and clears them.
void allocate_parse_buffers(data_file_header* header, std::uint32_t name_capacity,
                            std::uint32_t text_capacity);
void free_parse_buffers(data_file_header* header);

// Reads the stream to its end: 0, or the first error code.  line_buffer is
// the caller's data_line_size bytes; after an error it holds the offending
// line whole (as read, before the parser cut it).
data_file_error read_data_lines(std::FILE* stream, char* line_buffer, data_file_header* header,
                                data_line_parser line_parser);

// Appends a name to the name pool: its offset, or 0 when the pool is full.
std::uint32_t append_record_name(data_file_header* header, const char* text);

// Appends text to a text field (a new string when the field is 0, else the
// field's text continues): false when the pool is full.
bool append_record_text(std::uint32_t* field, data_file_header* header, const char* text);

// The three messages, the more prompt, and the end of the program.
[[noreturn]] void report_data_file_error(const char* file_name, int error_code,
                                         const char* line_buffer);

// The report's text for a code; "未知" outside 1 to 14.
const char* data_file_error_text(int error_code);

// --- Helpers for the line parsers ---

// The record being filled, or null before the file's first record line.
void* current_data_record(const data_file_header* header);

template <class Record>
Record* current_record_as(const data_file_header* header)
{
    return static_cast<Record*>(current_data_record(header));
}

// Record header "N:index:name" (line whole): checks the index
// (data_error_record_order, data_error_too_many_entries), makes it current and
// appends the name (data_error_out_of_memory).  The name's offset goes to
// *name_offset.  data_error_syntax for a missing ":" after the index, a bad
// index or an empty name.
data_file_error begin_indexed_record(char* line, data_file_header* header,
                                     std::uint32_t* name_offset);

// begin_indexed_record for a record with a name and a display name: both
// take the name (a J line may replace the display name), and *record is the
// new current record.
template <class Record>
data_file_error begin_named_record(char* line, data_file_header* header, Record** record)
{
    std::uint32_t name;
    if (data_file_error code = begin_indexed_record(line, header, &name)) return code;
    *record = current_record_as<Record>(header);
    (*record)->name = name;
    (*record)->display_name = name;
    return data_error_none;
}

// A line that belongs to the current record, its letter one of letters: 0,
// data_error_undefined_line for any other letter (the empty line too), or
// data_error_no_record before the file's first record line.
data_file_error check_record_line(const char* line, const char* letters,
                                  const data_file_header* header);

// Makes data_record_index + 1 the current record (records without an index
// in the text): 0 or data_error_too_many_entries.
data_file_error begin_next_record(data_file_header* header);

// Checks a record index against the previous one and the count, and makes it
// current: 0, 4 or 14.
data_file_error enter_data_record(data_file_header* header, long index);

// A name line's text into a name field (a new string), a text line's text into
// a text field (joined to what it holds): 0, or data_error_out_of_memory when
// full.
data_file_error store_record_name(data_file_header* header, std::uint32_t* field, const char* text);
data_file_error store_record_text(data_file_header* header, std::uint32_t* field, const char* text);

// Cuts a field at its first ":" (never inside a double-byte character):
// the text after it, or null when there is none (the text is left whole).
char* cut_data_field(char* text);

// The next token of a flag list, cut in place, or null at the end.  Tokens
// end at a space, a "|" or the end; runs of both are skipped.  Double-byte
// characters are stepped over whole.
char* next_flag_token(char** cursor);

// "G:symbol:colour": colour letter (or, with colour_names and a field longer
// than one byte, a colour name): 0 or data_error_syntax.
data_file_error read_glyph_line(const char* line, std::uint8_t* colour, std::uint8_t* symbol,
                                bool colour_names = false);

// Reads numbers the way the files write them: pattern is "%d" directives
// (also "%ld") and literal characters; a number is optional blanks, an
// optional sign and decimal digits.  Returns how many numbers were read
// before the first mismatch.  Values saturate instead of overflowing.
int scan_data_numbers(const char* text, const char* pattern, long* values, int count);

// One number that must be the whole field (blanks around it allowed).
bool read_data_number(const char* text, long* value);

// 0 when 0 <= value < limit, else data_error_out_of_range.
data_file_error check_data_index(long value, long limit);

// Stores a number read from a line in a record field: 0, or
// data_error_out_of_range when the value does not fit the field's type (the
// field is left alone), so a number never wraps into another one.
template <class Field>
data_file_error store_data_number(Field* field, long value)
{
    if (!std::in_range<Field>(value)) return data_error_out_of_range;
    *field = static_cast<Field>(value);
    return data_error_none;
}
