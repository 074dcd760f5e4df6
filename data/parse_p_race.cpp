/*
 * Fills p_race_def records from the race table. An N line opens a record, and the other letters
 * add numbers, flags, a class mask or a second name to the current one. Lines of plain numbers go
 * through two steps, first reading the full set and then storing it, so a short line changes
 * nothing. The readers for stat adjustments and player flags are visible outside, and the class
 * table uses the former for its own S lines.
 */
#include <cstddef>

#include "data/character_parsers.h"
#include "data/keyword_lists.h"
#include "support/message_line.h"
#include "support/strings.h"

p_race_def* p_race_defs = nullptr;
char* p_race_names = nullptr;
char* p_race_texts = nullptr;

const data_file_descriptor p_race_file = {
    .file_name = "p_race",
    .line_parser = parse_p_race_line,
    .record_size = sizeof(p_race_def),
    .count_field = &limits_def::player_race_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&p_race_defs, &p_race_names, &p_race_texts>,
    .pool_fields = {name_at(offsetof(p_race_def, name)),
                    name_at(offsetof(p_race_def, display_name)),
                    text_at(offsetof(p_race_def, text))},
    .start_up_note = "[データの初期化中... (種族)]",
    .start_up_failure = "種族初期化不能",
};

// Walks from colon to colon and reads the number behind each. For "S:1:-2:0" the first colon
// yields 1 for stat 0 and the second yields -2 for stat 1. Numbers after the last stat are
// ignored, while a missing one is a syntax error.
data_file_error read_stat_adjust_line(const char* line, std::int16_t adjust[stat_count])
{
    const char* cursor = line;
    for (int stat = 0; stat < stat_count; stat++) {
        const char* colon = find_char_sjis(cursor, ':');
        long value;
        // The null test has to come first, because colon + 1 is meaningless when no colon was
        // found.
        if (colon == nullptr || scan_data_numbers(colon + 1, "%d", &value, 1) != 1)
            return data_error_syntax;
        if (auto code = store_data_number(&adjust[stat], value)) return code;
        // Moves past the colon just used; otherwise the search would find it again and give every
        // stat the same number.
        cursor = colon + 1;
    }
    return data_error_none;
}

// Races use the object flag names, so a new object flag keyword becomes valid on F lines too. A
// name that is not found is shown to the user before the error is returned.
data_file_error parse_player_flag(p_race_def* race, const char* name)
{
    if (set_list_flag_by_name(object_flag_keywords, &race->flags1, &race->flags2, &race->flags3,
                              name))
        return data_error_none;
    show_message_format("Unknown player flag '%s'.", name);
    return data_error_bad_flag;
}

namespace {

int read_race_numbers(const char* text, const char* pattern, long* values, int count)
{
    return scan_data_numbers(text, pattern, values, count) == count ? 0 : data_error_syntax;
}

// Pairs values[i] with fields[i], so each caller's array must follow the order of the numbers on
// the line.
int store_bytes(const long* values, std::uint8_t* const* fields, int count)
{
    for (int i = 0; i < count; i++)
        if (auto code = store_data_number(fields[i], values[i])) return code;
    return 0;
}

int read_allowed_classes(char* list, p_race_def* race)
{
    char* cursor = list;
    while (char* token = next_flag_token(&cursor)) {
        // Any token reads as a number; one without digits reads as 0.
        long number = 0;
        scan_data_numbers(token, "%d", &number, 1);
        // Brings any number into 0 to 31. In C++ the remainder of a negative number is negative,
        // so -1 % 32 is -1, and adding 32 makes it 31; 33 becomes 1. A negative shift count would
        // be undefined.
        long bit = ((number % 32) + 32) % 32;
        // The unsigned 1 keeps the shift valid for bit 31. Bits are only added, so repeated
        // numbers change nothing and several C lines build up one mask.
        race->allowed_classes |= 1u << bit;
    }
    return 0;
}

}  // namespace

int parse_p_race_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        p_race_def* race;
        return begin_named_record(line, header, &race);
    }

    if (auto code = check_record_line(line, "JSRXIHWFC", header)) return code;
    p_race_def* race = current_record_as<p_race_def>(header);
    char* rest = line + 2;
    // Sized for the R line, the longest one; the shorter lines use only the front of the array.
    long values[skill_count];

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &race->display_name, rest);
    case 'S':
        return read_stat_adjust_line(line, race->stat_adjust);
    case 'R':
        if (int code = read_race_numbers(rest, "%d:%d:%d:%d:%d:%d:%d:%d", values, skill_count))
            return code;
        for (int skill = 0; skill < skill_count; skill++) {
            if (auto code = store_data_number(&race->skills[skill], values[skill])) return code;
        }
        return 0;
    case 'X': {
        if (int code = read_race_numbers(rest, "%d:%d:%d", values, 3)) return code;
        std::uint8_t* fields[] = {&race->hit_die, &race->exp_factor, &race->infravision};
        if (int code = store_bytes(values, fields, 3)) return code;
        return 0;
    }
    case 'I': {
        if (int code = read_race_numbers(rest, "%d:%d:%d", values, 3)) return code;
        if (auto code = store_data_number(&race->first_chart, values[0])) return code;
        // The first number has gone to first_chart, so the byte fields start at values + 1.
        // "I:5:14:6" gives first_chart 5, age_base 14 and age_range 6.
        std::uint8_t* fields[] = {&race->age_base, &race->age_range};
        if (int code = store_bytes(values + 1, fields, 2)) return code;
        return 0;
    }
    case 'H': {
        if (int code = read_race_numbers(rest, "%d:%d:%d:%d", values, 4)) return code;
        // Base comes before range and male before female, as on the line; the W line has the same
        // layout.
        std::uint8_t* fields[] = {&race->male_height_base, &race->male_height_range,
                                  &race->female_height_base, &race->female_height_range};
        if (int code = store_bytes(values, fields, 4)) return code;
        return 0;
    }
    case 'W': {
        if (int code = read_race_numbers(rest, "%d:%d:%d:%d", values, 4)) return code;
        std::uint8_t* fields[] = {&race->male_weight_base, &race->male_weight_range,
                                  &race->female_weight_base, &race->female_weight_range};
        if (int code = store_bytes(values, fields, 4)) return code;
        return 0;
    }
    case 'F': {
        char* cursor = rest;
        while (char* token = next_flag_token(&cursor)) {
            // The first unknown name ends the line with an error, and flags set by earlier names
            // stay set.
            if (auto code = parse_player_flag(race, token)) return code;
        }
        return 0;
    }
    default:  // 'C'
        return read_allowed_classes(rest, race);
    }
}
