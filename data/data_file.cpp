/*
 * Turns the text of a data file into records plus two string pools. A caller prepares a header
 * with set_data_header, gives it buffers with allocate_parse_buffers, then runs read_data_lines,
 * which hands the record lines to the file's own parser. That parser calls back into the helpers
 * here to cut fields, scan numbers, change records and store strings. Progress is kept in
 * data_line_number and data_record_index, shared by all calls, so only one file can be parsed at a
 * time.
 */
#include "data/data_file.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string>

#include "support/colours.h"
#include "support/console_text.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/message_line.h"
#include "support/runtime.h"
#include "support/strings.h"
#include "support/text_file.h"

int data_line_number = 0;
int data_record_index = -1;

namespace {

// Room kept after a string so that a pool is never filled to its last byte.
constexpr std::size_t POOL_MARGIN = 8;

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// One number at *cursor: optional blanks, an optional sign, digits.
bool scan_one_number(const char** cursor, long* value)
{
    // Works on a copy of the cursor: *cursor and *value change only once a digit has been found,
    // so a lone sign or mere blanks leave both as they were.
    const char* p = *cursor;
    while (is_blank(*p)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!is_digit(*p)) return false;
    const char* end = p;
    while (is_digit(*end)) end++;
    // from_chars leaves result unchanged on overflow, so the edge has to be set by hand; negating
    // it gives -LONG_MAX, which still fits a long.
    long result = 0;
    // A run of digits past the range of a long stays at its edge.
    if (std::from_chars(p, end, result).ec == std::errc::result_out_of_range) result = LONG_MAX;
    *value = negative ? -result : result;
    *cursor = end;
    return true;
}

bool pool_has_room(std::uint32_t used, std::size_t length, std::uint32_t capacity)
{
    return used + length + POOL_MARGIN <= capacity;
}

// A new string at used + 1; used ends at its terminating zero.
std::uint32_t append_string(char* pool, std::uint32_t* used, std::uint32_t capacity,
                            const char* text)
{
    std::size_t length = std::strlen(text);
    if (pool == nullptr || !pool_has_room(*used, length, capacity)) return 0;
    // Byte 0 of a pool stays unused, which frees offset 0 to mean failure or no string. In an
    // empty pool "Elf" gets offset 1, its zero lands on byte 4 and used becomes 4; the next string
    // starts at 5.
    std::uint32_t offset = *used + 1;
    std::memcpy(pool + offset, text, length + 1);
    *used = offset + static_cast<std::uint32_t>(length);
    return offset;
}

// clang-format off
const char* const data_error_texts[] = {
    "未知",           "文法エラー",   "古いファイル",     "記録ヘッダがない",
    "不連続レコード", "おかしなフラグ存在", "未定義命令", "メモリ不足",
    "設定値範囲外",   "引数不足",     "引数過剰",         "配置エントリ過剰",
    "不正な魔法頻度", "不正なアイテム数(0-99)", "エントリ過剰",
};
// clang-format on

}  // namespace

void set_data_header(data_file_header* header, std::uint16_t record_count,
                     std::uint16_t record_size)
{
    header->version_major = data_version_major;
    header->version_minor = data_version_minor;
    header->version_patch = data_version_patch;
    header->version_extra = 0;
    header->record_count = record_count;
    header->record_size = record_size;
    header->header_size = data_header_size;
    // Widened before the product: two 16-bit values would otherwise multiply as int, and 65535 x
    // 65535 overflows a 32-bit one.
    header->records_size = static_cast<std::uint32_t>(record_count) * record_size;
}

void allocate_parse_buffers(data_file_header* header, std::uint32_t name_capacity,
                            std::uint32_t text_capacity)
{
    auto zeroed = [](std::size_t size) {
        void* memory = allocate_memory(size);
        // A failed allocation stays null and shows up later: appends fail as if the pool were
        // full, and current_data_record finds no record.
        if (memory) std::memset(memory, 0, size);
        return memory;
    };
    header->records = zeroed(header->records_size);
    header->name_pool = static_cast<char*>(zeroed(name_capacity));
    header->text_pool = static_cast<char*>(zeroed(text_capacity));
    header->name_capacity = name_capacity;
    header->text_capacity = text_capacity;
}

void free_parse_buffers(data_file_header* header)
{
    header->records = free_memory(header->records);
    header->name_pool = static_cast<char*>(free_memory(header->name_pool));
    header->text_pool = static_cast<char*>(free_memory(header->text_pool));
    header->name_capacity = 0;
    header->text_capacity = 0;
}

data_file_error read_data_lines(std::FILE* stream, char* line_buffer, data_file_header* header,
                                data_line_parser line_parser)
{
    data_record_index = -1;
    data_line_number = 0;
    header->name_bytes = 0;
    header->text_bytes = 0;
    bool version_seen = false;

    // Parsers cut their line in place; the report shows it whole.
    char line_copy[data_line_size];

    for (;;) {
        int status = read_text_line(stream, line_buffer, data_line_size);
        if (status == TEXT_LINE_END) break;
        data_line_number++;
        // A line the reader cannot take must not end the file early.
        if (status != TEXT_LINE_READ) return data_error_syntax;

        if (line_buffer[0] == '\0' || line_buffer[0] == '#') continue;
        if (line_buffer[1] != ':') return data_error_syntax;

        // Version lines are consumed here and never reach the line parser; "V:3.0.0" is refused
        // when the header says 3.0.1.
        if (line_buffer[0] == 'V') {
            long version[3];
            if (scan_data_numbers(line_buffer + 2, "%d.%d.%d", version, 3) != 3 ||
                version[0] != header->version_major || version[1] != header->version_minor ||
                version[2] != header->version_patch)
                return data_error_old_file;
            version_seen = true;
            continue;
        }
        if (!version_seen) return data_error_old_file;

        std::memcpy(line_copy, line_buffer, std::strlen(line_buffer) + 1);
        // A line parser returns 0 or a data_file_error as an int.
        int code = line_parser(line_buffer, header);
        if (code != 0) {
            std::memcpy(line_buffer, line_copy, std::strlen(line_copy) + 1);
            return static_cast<data_file_error>(code);
        }
    }

    if (!version_seen) return data_error_old_file;
    // Runs while name_bytes and text_bytes still mark the last terminating zero, so a finisher can
    // still append strings.
    if (header->finish_parser != nullptr) {
        int code = header->finish_parser(header);
        if (code != 0) return static_cast<data_file_error>(code);
    }
    // Turns the index of the last terminating zero into a byte count: 4 after a lone "Elf" becomes
    // 5. An empty pool stays at 0.
    if (header->name_bytes != 0) header->name_bytes++;
    if (header->text_bytes != 0) header->text_bytes++;
    return data_error_none;
}

std::uint32_t append_record_name(data_file_header* header, const char* text)
{
    return append_string(header->name_pool, &header->name_bytes, header->name_capacity, text);
}

bool append_record_text(std::uint32_t* field, data_file_header* header, const char* text)
{
    char* pool = header->text_pool;
    std::uint32_t start = *field;
    // An offset past the used part cannot be a string of this pool, so it counts as no text.
    // Equality is allowed: an empty string that is the newest one starts on its own terminating
    // zero.
    if (start == 0 || start > header->text_bytes || pool == nullptr) {
        std::uint32_t offset =
            append_string(pool, &header->text_bytes, header->text_capacity, text);
        if (offset == 0) return false;
        *field = offset;
        return true;
    }

    std::size_t length = std::strlen(text);
    std::size_t old_length = std::strlen(pool + start);
    if (start + old_length == header->text_bytes) {
        // The field's text is the newest string: continue it in place.
        if (!pool_has_room(header->text_bytes, length, header->text_capacity)) return false;
        // Overwrites the old terminating zero and brings a new one. "ab" at offset 1 ends at 3;
        // adding "cd" fills bytes 3 and 4, moves the end to 5 and leaves the offset at 1.
        std::memcpy(pool + header->text_bytes, text, length + 1);
        header->text_bytes += static_cast<std::uint32_t>(length);
        return true;
    }

    // Another text was started after this one; continuing in place would run
    // into it, so the whole text moves to a new string.
    if (!pool_has_room(header->text_bytes, old_length + length, header->text_capacity))
        return false;
    // The old copy stays behind as dead space. With "ab" at 1 and another field's "x" at 4, the
    // end is 5; adding "cd" to the first puts "abcd" at 6 and the end at 10.
    std::uint32_t offset = header->text_bytes + 1;
    std::memmove(pool + offset, pool + start, old_length);
    std::memcpy(pool + offset + old_length, text, length + 1);
    header->text_bytes = offset + static_cast<std::uint32_t>(old_length + length);
    *field = offset;
    return true;
}

const char* data_file_error_text(int error_code)
{
    // The table stops at 14, so data_error_map_too_large (15) falls back to the first text, as do
    // 0 and negative codes.
    if (error_code < data_error_syntax || error_code > data_error_too_many_entries)
        return data_error_texts[0];
    return data_error_texts[error_code];
}

void report_data_file_error(const char* file_name, int error_code, const char* line_buffer)
{
    // The same three lines go to the console too: there they stay readable
    // after the window is gone, and a script that runs the game sees them.
    const std::string texts[3] = {
        format_text_static("'%s.txt'ファイルの %d 行目にエラー", file_name, data_line_number),
        format_text_static("レコード %d に '%s' のエラーがあります。", data_record_index,
                           data_file_error_text(error_code)),
        format_text_static("構文 '%s'。", line_buffer),
    };
    for (const std::string& text : texts) {
        write_console_line(text.c_str());
        show_message(text.c_str());
    }
    flush_message_line();
    quit_formatted("'%s.txt'ファイルにエラー。", file_name);
}

void* current_data_record(const data_file_header* header)
{
    if (header->records == nullptr || data_record_index < 0 ||
        data_record_index >= header->record_count)
        return nullptr;
    return static_cast<char*>(header->records) +
           static_cast<std::size_t>(data_record_index) * header->record_size;
}

data_file_error enter_data_record(data_file_header* header, long index)
{
    // Indexes must rise but may skip: after 3, another 3 is refused, while 5 is accepted and
    // record 4 keeps its zero fill. Negative indexes fail here too, as the current index is at
    // least -1.
    if (index <= data_record_index) return data_error_record_order;
    if (index >= header->record_count) return data_error_too_many_entries;
    data_record_index = static_cast<int>(index);
    return data_error_none;
}

data_file_error begin_indexed_record(char* line, data_file_header* header,
                                     std::uint32_t* name_offset)
{
    char* index_text = line + 2;
    // Cutting first ends the index text at the colon, so read_data_number can demand a whole
    // field: "N:12:Elf" gives "12" and "Elf".
    char* name = cut_data_field(index_text);
    long index;
    if (name == nullptr || !read_data_number(index_text, &index) || name[0] == '\0')
        return data_error_syntax;
    // The record becomes current before its name is stored, so a full pool returns its error with
    // data_record_index already moved on and *name_offset untouched.
    if (data_file_error code = enter_data_record(header, index)) return code;
    std::uint32_t offset = append_record_name(header, name);
    if (offset == 0) return data_error_out_of_memory;
    *name_offset = offset;
    return data_error_none;
}

data_file_error check_record_line(const char* line, const char* letters,
                                  const data_file_header* header)
{
    // strchr also finds the terminating zero of letters, so an empty line has to be ruled out
    // first.
    if (line[0] == '\0' || std::strchr(letters, line[0]) == nullptr)
        return data_error_undefined_line;
    return current_data_record(header) == nullptr ? data_error_no_record : data_error_none;
}

data_file_error begin_next_record(data_file_header* header)
{
    return enter_data_record(header, static_cast<long>(data_record_index) + 1);
}

data_file_error store_record_name(data_file_header* header, std::uint32_t* field, const char* text)
{
    std::uint32_t offset = append_record_name(header, text);
    if (offset == 0) return data_error_out_of_memory;
    *field = offset;
    return data_error_none;
}

data_file_error store_record_text(data_file_header* header, std::uint32_t* field, const char* text)
{
    return append_record_text(field, header, text) ? data_error_none : data_error_out_of_memory;
}

char* cut_data_field(char* text)
{
    char* colon = find_char_sjis(text, ':');
    if (colon == nullptr) return nullptr;
    *colon = '\0';
    return colon + 1;
}

char* next_flag_token(char** cursor)
{
    char* p = *cursor;
    while (*p == ' ' || *p == '|') p++;
    if (*p == '\0') {
        *cursor = p;
        return nullptr;
    }
    char* token = p;
    while (*p != '\0' && *p != ' ' && *p != '|') {
        // The second byte of a Shift-JIS character can equal "|", so both bytes are stepped over
        // together; the p[1] test keeps a lone lead byte at the end from carrying p past the
        // terminating zero.
        p += (is_sjis_lead_byte(static_cast<unsigned char>(*p)) && p[1] != '\0') ? 2 : 1;
    }
    // "A | B" first yields "A" with the cursor on "| B"; the next call skips the separators and
    // yields "B". At the end of the text p stays put, so later calls keep returning null.
    if (*p != '\0') *p++ = '\0';
    *cursor = p;
    return token;
}

data_file_error read_glyph_line(const char* line, std::uint8_t* colour, std::uint8_t* symbol,
                                bool colour_names)
{
    // Tested left to right, so a short line is not read past its end. In "G:@:w" the symbol is
    // byte 2 and the colour starts at byte 4.
    if (line[2] == '\0' || line[3] == '\0' || line[4] == '\0') return data_error_syntax;
    int number = (colour_names && line[5] != '\0') ? colour_from_name(line + 4)
                                                   : colour_from_letter(line[4]);
    if (number < 0) return data_error_syntax;
    *symbol = static_cast<std::uint8_t>(line[2]);
    *colour = static_cast<std::uint8_t>(number);
    return data_error_none;
}

int scan_data_numbers(const char* text, const char* pattern, long* values, int count)
{
    int read = 0;
    const char* p = text;
    const char* f = pattern;
    while (*f != '\0') {
        // A letter d without "%" is a literal, so "%d:%dd%d" reads "5:2d6" as 5, 2 and 6.
        if (f[0] == '%' && (f[1] == 'd' || (f[1] == 'l' && f[2] == 'd'))) {
            if (read >= count || !scan_one_number(&p, &values[read])) break;
            read++;
            f += f[1] == 'l' ? 3 : 2;
            continue;
        }
        // A mismatch just ends the scan with the count so far, which callers compare with the
        // number they need; text left over after the pattern is ignored.
        if (*p != *f) break;
        p++;
        f++;
    }
    return read;
}

bool read_data_number(const char* text, long* value)
{
    const char* p = text;
    if (!scan_one_number(&p, value)) return false;
    while (is_blank(*p)) p++;
    // Rejects trailing text such as "12x"; *value has been written by then, so it counts only when
    // the result is true.
    return *p == '\0';
}

data_file_error check_data_index(long value, long limit)
{
    return (value >= 0 && value < limit) ? data_error_none : data_error_out_of_range;
}
