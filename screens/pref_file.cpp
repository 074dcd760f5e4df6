/*
 * Reads preference files and applies them line by line to the glyph, colour, option, window,
 * macro, keymap and inscription tables. A name is looked up in a directory, read_pref_file_at
 * opens the path and guards against loops and deep nesting, and ordinary lines go to
 * apply_pref_line or, in pick rule mode, to add_pick_rule. Includes re-enter through the same
 * entry functions, so the mode, the list of open paths and the refusal flag are shared by all
 * levels. Line order matters: an action line must come before the trigger or key it is bound to.
 */
#include "screens/pref_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/pick_rules.h"
#include "screens/option_table.h"
#include "screens/pref_conditions.h"
#include "support/colours.h"
#include "support/interned_strings.h"
#include "support/key_text.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/paths.h"
#include "support/strings.h"
#include "support/text_file.h"

misc_glyph_record misc_glyph_table;
std::uint8_t tval_colours[TVAL_COLOUR_COUNT];
// The sixteen colours start readable; the rest stay black until a file
// names them.
colour_table_entry colour_table[COLOUR_TABLE_SIZE] = {
    default_colour_values[0],  default_colour_values[1],  default_colour_values[2],
    default_colour_values[3],  default_colour_values[4],  default_colour_values[5],
    default_colour_values[6],  default_colour_values[7],  default_colour_values[8],
    default_colour_values[9],  default_colour_values[10], default_colour_values[11],
    default_colour_values[12], default_colour_values[13], default_colour_values[14],
    default_colour_values[15],
};
// Carries the decoded action from an A line to the P and C lines after it. It is not cleared
// between lines or files, so several triggers can share one action.
char pref_action_buffer[PREF_ACTION_BUFFER_SIZE];
bool pick_rule_mode = false;

namespace {

constexpr std::size_t PREF_LINE_SIZE = 1024;
constexpr int NAMED_OPTION_LIMIT = 192;  // options 160 to 191 are the cheats

// The files being read, outermost first.
std::vector<std::string> open_pref_paths;
// Set when the latest include was refused (a loop or too deep).
bool include_refused = false;

bool is_blank(unsigned char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool is_ignored_line(const char* line)
{
    unsigned char first = static_cast<unsigned char>(line[0]);
    return first == '\0' || is_blank(first) || first == '#';
}

// "0x" hexadecimal, a leading 0 octal, else decimal.
long read_number(const char* text)
{
    // For example "0x10" gives 16, "010" gives 8 and "10" gives 10; text without digits gives 0.
    return std::strtol(text, nullptr, 0);
}

// A number for a field of low to high: false when it does not fit, so that
// it never wraps into another value.
bool read_number_in(const char* text, long low, long high, long* value)
{
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would otherwise be
    // mistaken for a new one.
    errno = 0;
    long number = std::strtol(text, nullptr, 0);
    if (errno == ERANGE || number < low || number > high) return false;
    *value = number;
    return true;
}

bool read_byte(const char* text, std::uint8_t* value)
{
    long number;
    if (!read_number_in(text, 0, 255, &number)) return false;
    *value = static_cast<std::uint8_t>(number);
    return true;
}

bool in_range(long index, long count)
{
    return index >= 0 && index < count;
}

long counted(const void* defs, std::uint16_t limits_def::*count)
{
    // A table that is not loaded counts as empty, so every index fails in_range before the null
    // pointer is used.
    return defs && limits_record ? limits_record->*count : 0;
}

// A zero colour or character leaves the glyph in use alone; false (and
// nothing set) when either is not a byte.
bool set_glyph(std::uint8_t& colour, std::uint8_t& symbol, const char* colour_text,
               const char* symbol_text)
{
    std::uint8_t new_colour, new_symbol;
    // Both bytes are read before either is stored, so a bad symbol such as 256 leaves the colour
    // unchanged too.
    if (!read_byte(colour_text, &new_colour) || !read_byte(symbol_text, &new_symbol)) return false;
    if (new_colour) colour = new_colour;
    if (new_symbol) symbol = new_symbol;
    return true;
}

int find_named_option(const char* name)
{
    for (int i = 0; i < NAMED_OPTION_LIMIT; i++)
        if (option_names[i] && std::strcmp(option_names[i], name) == 0) return i;
    return -1;
}

int apply_glyph_line(char letter, char* text)
{
    char* field[4];
    int wanted = letter == 'F' ? 4 : 3;
    // An F line needs its fourth field even when that is empty: "F:5:1:2" is faulty, while
    // "F:5:1:2:" has all four and clears the light bit.
    if (split_pref_fields(text, wanted, field) != wanted) return PREF_LINE_FAULTY;
    long index = read_number(field[0]);
    switch (letter) {
    case 'R':
        if (!in_range(index, counted(monster_defs, &limits_def::race_count)))
            return PREF_LINE_FAULTY;
        return set_glyph(monster_defs[index].colour, monster_defs[index].symbol, field[1], field[2])
                   ? 0
                   : PREF_LINE_FAULTY;
    case 'K':
        if (!in_range(index, counted(object_defs, &limits_def::kind_count)))
            return PREF_LINE_FAULTY;
        return set_glyph(object_defs[index].colour, object_defs[index].symbol, field[1], field[2])
                   ? 0
                   : PREF_LINE_FAULTY;
    case 'L':
        if (!in_range(index, counted(flavor_defs, &limits_def::flavor_count)))
            return PREF_LINE_FAULTY;
        return set_glyph(flavor_defs[index].colour, flavor_defs[index].symbol, field[1], field[2])
                   ? 0
                   : PREF_LINE_FAULTY;
    case 'F': {
        if (!in_range(index, counted(terrain_defs, &limits_def::terrain_count)))
            return PREF_LINE_FAULTY;
        terrain_def& terrain = terrain_defs[index];
        if (!set_glyph(terrain.colour, terrain.symbol, field[1], field[2])) return PREF_LINE_FAULTY;
        const char* light = field[3];
        if (light[0] == '\0' || light[0] == 'N' || light[0] == 'n')
            terrain.flags2 &= ~terrain_attr_lite_bit;
        else
            terrain.flags2 |= terrain_attr_lite_bit;
        return 0;
    }
    default: {  // 'S'
        std::uint8_t entry, colour, symbol;
        if (!read_byte(field[0], &entry) || !read_byte(field[1], &colour) ||
            !read_byte(field[2], &symbol))
            return PREF_LINE_FAULTY;
        // Unlike set_glyph, this stores zeros as well, so an S line can set an entry back to 0.
        misc_glyph_table.colours[entry] = colour;
        misc_glyph_table.symbols[entry] = symbol;
        return 0;
    }
    }
}

int apply_keymap_line(char* text)
{
    char* field[2];
    if (split_pref_fields(text, 2, field) != 2) return PREF_LINE_FAULTY;
    long key_set = read_number(field[0]);
    if (key_set != KEY_SET_ORIGINAL && key_set != KEY_SET_ROGUELIKE) return PREF_LINE_FAULTY;
    char key[PREF_LINE_SIZE];
    // The key text must decode to exactly one key. As the last field it keeps any separator, so in
    // a line ending in "::" the key is the colon itself.
    if (decode_key_text(key, sizeof key, field[1]) != 1) return PREF_LINE_FAULTY;
    set_keymap_action(static_cast<int>(key_set), static_cast<unsigned char>(key[0]),
                      pref_action_buffer);
    return 0;
}

int apply_option_line(const char* name, bool on)
{
    int option = find_named_option(name);
    if (option < 0) return PREF_LINE_FAULTY;
    player_options.options[option] = on ? 1 : 0;
    // A cheat set from a file marks the score for good, as the menu does.
    if (on && option >= CHEAT_OPTION_FIRST && option <= CHEAT_OPTION_LAST)
        player_options.options[option_score_copy(option)] = 1;
    return 0;
}

int apply_window_line(char* text)
{
    char* field[3];
    if (split_pref_fields(text, 3, field) != 3) return PREF_LINE_FAULTY;
    long window = read_number(field[0]);
    long flag = read_number(field[1]);
    // Window 0 is the main window, whose contents are fixed.
    if (window < 1 || window >= WINDOW_COUNT || !in_range(flag, WINDOW_FLAG_COUNT))
        return PREF_LINE_FAULTY;
    if (!window_flag_names[flag]) return 0;
    // Flag numbers are bit positions: "W:1:3:1" sets bit 3, value 8, in window 1, and "W:1:3:0"
    // clears it.
    std::uint32_t bit = 1u << flag;
    if (read_number(field[2]))
        player_options.window_flags[window] |= bit;
    else
        player_options.window_flags[window] &= ~bit;
    return 0;
}

int apply_message_colour_line(char* text)
{
    char* field[2];
    if (split_pref_fields(text, 2, field) != 2) return PREF_LINE_FAULTY;
    long type = read_number(field[0]);
    int colour = colour_from_letter(field[1][0]);
    if (colour < 0 || !in_range(type, MESSAGE_TYPE_COUNT)) return PREF_LINE_FAULTY;
    return set_message_type_colour(static_cast<int>(type), colour) == 0 ? 0 : PREF_LINE_FAULTY;
}

int apply_inscription_line(char* text)
{
    char* field[3];
    if (split_pref_fields(text, 3, field) != 3) return PREF_LINE_FAULTY;
    long index = read_number(field[1]);
    if (std::strcmp(field[0], "K") == 0) {
        if (!in_range(index, counted(object_defs, &limits_def::kind_count)))
            return PREF_LINE_FAULTY;
        // The text is the last field, so it may contain ':' or '/'; the definition holds the
        // number of the interned string, not the text.
        object_defs[index].inscription = static_cast<std::uint16_t>(intern_string(field[2]));
        return 0;
    }
    if (std::strcmp(field[0], "E") == 0) {
        if (!in_range(index, counted(ego_item_defs, &limits_def::ego_count)))
            return PREF_LINE_FAULTY;
        ego_item_defs[index].inscription = static_cast<std::uint16_t>(intern_string(field[2]));
        return 0;
    }
    return PREF_LINE_FAULTY;
}

bool is_open(const char* path)
{
    // Paths are compared as text, so a loop is found when the same spelling comes round again; one
    // through differing spellings runs into the depth limit instead.
    for (const std::string& open : open_pref_paths)
        if (open == path) return true;
    return false;
}

// Follows an include line; true when the include was refused.
bool follow_include(const char* name)
{
    // Cleared before the read to drop an earlier refusal, and after it so that a refusal is
    // reported in the file that holds the include line and not again by the files outside it.
    include_refused = false;
    if (pick_rule_mode)
        apply_pick_rule_file(name);
    else
        apply_pref_file(name);
    bool refused = include_refused;
    include_refused = false;
    return refused;
}

void report_faulty_line(const char* path, int line_number, int code, const char* line)
{
    show_message_format("ファイル'%s'の%d行でエラー番号%dのエラー.", path, line_number, code);
    show_message_format("('%s'を解析中)", line);
    show_message(nullptr);
}

int read_open_pref_file(std::FILE* stream, const char* path)
{
    char line[PREF_LINE_SIZE];
    int line_number = -1;
    bool skipping = false;
    int result = 0;
    for (;;) {
        long before = std::ftell(stream);
        int status = read_text_line(stream, line, sizeof line);
        if (status == TEXT_LINE_END) break;
        line_number++;
        if (status != TEXT_LINE_READ) {
            // A line the reader cannot take (too long, a NUL byte, a broken
            // pair) is reported, and the lines after it still count.
            report_faulty_line(path, line_number, PREF_LINE_FAULTY, line);
            if (result == 0) result = PREF_LINE_FAULTY;
            // Stops on a read error or when the position did not move, since going on would report
            // the same spot without end.
            if (std::ferror(stream) || std::ftell(stream) == before) break;
            continue;
        }
        if (is_ignored_line(line)) continue;
        if (line[0] == '?' && line[1] == ':') {
            // Conditions do not nest: each replaces the last.
            char* cursor = line + 2;
            char delimiter = '\0';
            // Any result other than "0" keeps the lines, even the marker for an unknown operator.
            // The state is local, so an included file starts unskipped and cannot change it here.
            skipping = std::strcmp(eval_pref_expression(&cursor, &delimiter), "0") == 0;
            continue;
        }
        if (skipping) continue;
        if (line[0] == '%' && line[1] == ':') {
            // An included file's own faults do not stop this one; a refused
            // include (a loop, or too deep) is reported here and skipped.
            if (follow_include(line + 2)) {
                report_faulty_line(path, line_number, PREF_LINE_FAULTY, line);
                if (result == 0) result = PREF_LINE_FAULTY;
            }
            continue;
        }
        int code = pick_rule_mode ? add_pick_rule(line) : apply_pref_line(line);
        if (code != 0) {
            report_faulty_line(path, line_number, code, line);
            // A faulty line ends this file at once, and its code replaces one noted earlier for an
            // unreadable line or a refused include; lines applied before it stay applied.
            return code;
        }
    }
    return result;
}

int read_from_directory(const std::string& directory, const char* name)
{
    char path[PATH_BUFFER_SIZE];
    if (join_path(path, sizeof path, directory.c_str(), name) != 0) return PREF_FILE_MISSING;
    return read_pref_file_at(path);
}

}  // namespace

// Cuts text in place into at most n fields at ':' or '/', and the last field keeps the rest uncut:
// "1:2:3" with n 2 gives "1" and "2:3". Finding fewer than n is not an error here; callers compare
// the count. The pointers stay valid as long as text does.
int split_pref_fields(char* text, int n, char** fields)
{
    if (!text || n <= 0 || text[0] == '\0') return 0;
    int count = 0;
    fields[count++] = text;
    char* s = text;
    while (count < n && *s != '\0') {
        if (*s == '\\') {
            // A backslash protects the next character from being taken as a separator; both stay
            // in the field for the caller to decode.
            s++;
            if (*s != '\0') s++;
        } else if (*s == '\'') {
            // A quoted character may be a separator: in "'/':5" the slash is passed over and the
            // cut falls at the colon.
            s++;
            if (*s == '\\') s++;
            if (*s == '\0') break;
            s++;
            // The closing quote is forced, but never over the terminator.
            if (*s == '\0') break;
            *s++ = '\'';
        } else if (*s == ':' || *s == '/') {
            *s++ = '\0';
            fields[count++] = s;
        } else {
            s++;
        }
    }
    return count;
}

int apply_pref_line(const char* line)
{
    if (!line || is_ignored_line(line)) return 0;
    if (line[1] != ':') return PREF_LINE_FAULTY;
    // Field splitting writes terminators into the text, so it works on a copy and the caller's
    // line stays whole for the error report.
    std::string copy(line);
    char* text = copy.data() + 2;
    switch (line[0]) {
    case 'R':
    case 'K':
    case 'F':
    case 'L':
    case 'S':
        return apply_glyph_line(line[0], text);
    case 'E': {
        char* field[2];
        if (split_pref_fields(text, 2, field) != 2) return PREF_LINE_FAULTY;
        long item_class;
        std::uint8_t colour;
        if (!read_number_in(field[0], 0, TVAL_COLOUR_COUNT - 1, &item_class) ||
            !read_byte(field[1], &colour))
            return PREF_LINE_FAULTY;
        if (colour) tval_colours[item_class] = colour;
        return 0;
    }
    case 'A':
        decode_key_text(pref_action_buffer, PREF_ACTION_BUFFER_SIZE, text);
        return 0;
    case 'P': {
        char trigger[PREF_LINE_SIZE];
        decode_key_text(trigger, sizeof trigger, text);
        define_macro(trigger, pref_action_buffer);
        return 0;
    }
    case 'C':
        return apply_keymap_line(text);
    case 'V': {
        char* field[5];
        if (split_pref_fields(text, 5, field) != 5) return PREF_LINE_FAULTY;
        std::uint8_t bytes[5];
        // All five bytes are checked before the entry is written, so a faulty V line changes
        // nothing.
        for (int i = 0; i < 5; i++)
            if (!read_byte(field[i], &bytes[i])) return PREF_LINE_FAULTY;
        colour_table[bytes[0]] = {bytes[1], bytes[2], bytes[3], bytes[4]};
        return 0;
    }
    case 'X':
        return apply_option_line(text, false);
    case 'Y':
        return apply_option_line(text, true);
    case 'W':
        return apply_window_line(text);
    case 'M':
        return apply_message_colour_line(text);
    case 'I':
        return apply_inscription_line(text);
    default:
        return PREF_LINE_FAULTY;
    }
}

int read_pref_file_at(const char* path)
{
    if (!path) return PREF_FILE_MISSING;
    if (is_open(path)) {
        include_refused = true;
        return PREF_LINE_FAULTY;
    }
    std::FILE* stream = open_stream(path, "r");
    if (!stream) return PREF_FILE_MISSING;
    // Tested after opening, so a missing file at the limit is reported as missing and not as a
    // refused include; the stream must then be closed here.
    if (open_pref_paths.size() >= static_cast<std::size_t>(PREF_INCLUDE_DEPTH_MAX)) {
        close_stream(stream);
        include_refused = true;
        return PREF_LINE_FAULTY;
    }
    // Listed for exactly as long as the file is being read, so a file may be included twice in
    // turn but not from within itself.
    open_pref_paths.emplace_back(path);
    int result = read_open_pref_file(stream, path);
    open_pref_paths.pop_back();
    close_stream(stream);
    return result;
}

int apply_pref_file(const char* name)
{
    pick_rule_mode = false;
    // Each copy is applied on its own: a fault in the shipped file must not
    // cost the player their own settings.
    int system_copy = read_from_directory(pref_dir, name);
    pick_rule_mode = false;
    int user_copy = read_from_directory(user_dir, name);
    // A fault in the shipped copy is returned before one in the player's. Without faults, one copy
    // read is enough: a missing shipped file with a good user file gives 0.
    if (system_copy > 0) return system_copy;
    if (user_copy > 0) return user_copy;
    return system_copy == 0 || user_copy == 0 ? 0 : PREF_FILE_MISSING;
}

int apply_pick_rule_file(const char* name)
{
    // Set before the read because the reader picks its line handler and include function by it.
    // Unlike preference files, rule files are looked up in one directory.
    pick_rule_mode = true;
    return read_from_directory(autopick_dir, name);
}

int add_pick_rule(const char* line)
{
    return append_pick_rule(line);
}
