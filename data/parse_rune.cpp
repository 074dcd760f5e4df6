/*
 * Reads rune_def records: N opens one, and J, D, Y and B lines add to it. Each Y line takes the
 * next free power slot, and B lines go through the same reader as the blows of spells, so a change
 * to that format affects both tables.
 */
#include <cstddef>

#include "data/keyword_lists.h"
#include "data/spell_parsers.h"
#include "support/message_line.h"

rune_def* rune_defs = nullptr;
char* rune_names = nullptr;
char* rune_texts = nullptr;

// clang-format off
const data_file_descriptor rune_file = {
    .file_name = "rune",
    .line_parser = parse_rune_line,
    .record_size = sizeof(rune_def),
    .count_field = &limits_def::rune_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&rune_defs, &rune_names, &rune_texts>,
    .pool_fields = {name_at(offsetof(rune_def, name)),
                    name_at(offsetof(rune_def, display_name)),
                    text_at(offsetof(rune_def, text))},
    .start_up_note = "[データの初期化中... (ルーン)]",
    .start_up_failure = "ルーン初期化不能",
};
// clang-format on

data_file_error parse_rune_flag(const char* name, std::uint8_t* number)
{
    // Flag numbers start at 0 here, so 0 is a possible result and cannot mean "no flag". The
    // caller's number is left alone when the name is unknown.
    std::uint8_t value = 0;
    if (add_list_keyword_index(object_flag_keywords, &value, name)) {
        *number = value;
        return data_error_none;
    }
    show_message_format("Unknown rune flag '%s'.", name);
    return data_error_bad_flag;
}

namespace {

// Y:count:flag
int read_rune_power(char* text, rune_def* rune)
{
    // A count of 0 marks a free slot, which relies on new records starting out zeroed. After one Y
    // line with count 2, the next line finds slot 0 taken and uses slot 1.
    int slot = 0;
    while (slot < rune_power_slots && rune->power_counts[slot] != 0) slot++;
    if (slot == rune_power_slots) return data_error_syntax;

    // The cut must come before the number is read, so that text holds the count alone.
    char* flag = cut_data_field(text);
    long count;
    if (flag == nullptr || !read_data_number(text, &count) || flag[0] == '\0')
        return data_error_syntax;
    std::uint8_t number;
    // Looked up before anything is stored, so an unknown flag leaves the slot free.
    if (auto code = parse_rune_flag(flag, &number)) return code;
    if (auto code = store_data_number(&rune->power_counts[slot], count)) return code;
    rune->power_flags[slot] = number;
    return 0;
}

}  // namespace

int parse_rune_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        rune_def* rune;
        return begin_named_record(line, header, &rune);
    }

    if (auto code = check_record_line(line, "JDYB", header)) return code;
    rune_def* rune = current_record_as<rune_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &rune->display_name, rest);
    case 'D':
        return store_record_text(header, &rune->text, rest);
    case 'Y':
        return read_rune_power(rest, rune);
    default:  // 'B'
        return read_spell_blow(rest, rune->blows);
    }
}
