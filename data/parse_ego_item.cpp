/*
 * Loads the ego item data file into ego_item_def records, one line per call of
 * parse_ego_item_line. An N line opens a record and clears its per-record state, and the other
 * letters then add to that current record. F and O lines are split into words, which
 * set_object_flag_by_name looks up, so egos accept the same flag words as object kinds. The two
 * line types differ only in which three flag words of the record they set. An unknown word is
 * shown in a message and ends the line with an error.
 */
#include <cstddef>

#include "data/object_parsers.h"
#include "support/message_line.h"

ego_item_def* ego_item_defs = nullptr;
char* ego_item_names = nullptr;
char* ego_item_texts = nullptr;

const data_file_descriptor ego_item_file = {
    .file_name = "ego_item",
    .line_parser = parse_ego_item_line,
    .record_size = sizeof(ego_item_def),
    .count_field = &limits_def::ego_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&ego_item_defs, &ego_item_names, &ego_item_texts>,
    .pool_fields = {name_at(offsetof(ego_item_def, name)),
                    name_at(offsetof(ego_item_def, display_name)),
                    text_at(offsetof(ego_item_def, text))},
    .start_up_note = "[データの初期化中... (名のあるアイテム)]",
    .start_up_failure = "名のあるアイテム初期化不能",
};

namespace {

// T lines filled in the current record; reset by its record header.
int kind_ranges_read;

// Returns the error code as well as showing the message, so both flag parsers fail in the same
// way.
data_file_error report_unknown_ego_flag(const char* name)
{
    show_message_format("Unknown ego-item flag '%s'.", name);
    return data_error_bad_flag;
}

}  // namespace

data_file_error parse_ego_flag(ego_item_def* ego, const char* name)
{
    if (set_object_flag_by_name(&ego->flags1, &ego->flags2, &ego->flags3, name))
        return data_error_none;
    return report_unknown_ego_flag(name);
}

// Takes the same words as parse_ego_flag but sets only obvious1 to obvious3. A flag wanted in both
// sets has to appear on an F line and on an O line.
data_file_error parse_ego_obvious_flag(ego_item_def* ego, const char* name)
{
    if (set_object_flag_by_name(&ego->obvious1, &ego->obvious2, &ego->obvious3, name))
        return data_error_none;
    return report_unknown_ego_flag(name);
}

int parse_ego_item_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        ego_item_def* ego;
        if (auto code = begin_named_record(line, header, &ego)) return code;
        ego->seen = 0;
        // The T slots are counted outside the record, so a new record has to start again from slot
        // 0.
        kind_ranges_read = 0;
        return 0;
    }

    if (auto code = check_record_line(line, "JWXTCYFO", header)) return code;
    ego_item_def* ego = current_record_as<ego_item_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &ego->display_name, rest);
    case 'W': {
        long values[4];
        // All four numbers must be present; the third is read only to reach the cost behind it.
        if (scan_data_numbers(rest, "%d:%d:%d:%ld", values, 4) != 4) return data_error_syntax;
        // Egos are allocated by level and rarity like object kinds.
        if (auto code = check_data_index(values[0], object_allocation_levels)) return code;
        // Keeps the rarity to 0 to 255 and runs before any store, so a line with rarity 256
        // changes nothing in the record.
        if (values[1] < 0 || values[1] > 0xFF) return data_error_out_of_range;
        if (auto code = store_data_number(&ego->level, values[0])) return code;
        if (auto code = store_data_number(&ego->rarity, values[1])) return code;
        if (auto code = store_data_number(&ego->cost, values[3])) return code;
        return 0;
    }
    case 'X': {
        long values[3];
        if (scan_data_numbers(rest, "%d:%d:%d", values, 3) != 3) return data_error_syntax;
        // The family is the one number here with a table limit of its own, and it is checked first
        // so that a bad one leaves slot and rating unchanged.
        if (auto code = check_data_index(values[2], random_power_families)) return code;
        if (auto code = store_data_number(&ego->slot, values[0])) return code;
        if (auto code = store_data_number(&ego->rating, values[1])) return code;
        if (auto code = store_data_number(&ego->power_family, values[2])) return code;
        return 0;
    }
    case 'T': {
        // Refuses a T line once all slots are used, before the counter could index past the three
        // arrays.
        if (kind_ranges_read >= ego_kind_range_slots) return data_error_syntax;
        long values[3];
        if (scan_data_numbers(rest, "%d:%d:%d", values, 3) != 3) return data_error_syntax;
        if (auto code = store_data_number(&ego->kind_tval[kind_ranges_read], values[0]))
            return code;
        if (auto code = store_data_number(&ego->kind_min_sval[kind_ranges_read], values[1]))
            return code;
        if (auto code = store_data_number(&ego->kind_max_sval[kind_ranges_read], values[2]))
            return code;
        // Moves on only after tval and both sval bounds are stored, so the three arrays stay in
        // step and a failed line does not use up a slot.
        kind_ranges_read++;
        return 0;
    }
    case 'C': {
        long values[4];
        if (scan_data_numbers(rest, "%d:%d:%d:%d", values, 4) != 4) return data_error_syntax;
        if (auto code = store_data_number(&ego->max_to_h, values[0])) return code;
        if (auto code = store_data_number(&ego->max_to_d, values[1])) return code;
        if (auto code = store_data_number(&ego->max_to_a, values[2])) return code;
        if (auto code = store_data_number(&ego->max_pval, values[3])) return code;
        return 0;
    }
    case 'Y': {
        long values[2];
        if (scan_data_numbers(rest, "%d:%d", values, 2) != 2) return data_error_syntax;
        // Rune 0 is accepted without a range check. Any other number is held against rune_count or
        // 256, whichever is smaller.
        if (int code =
                check_record_reference(values[0], byte_reference_limit(&limits_def::rune_count)))
            return code;
        if (auto code = store_data_number(&ego->rune_type, values[0])) return code;
        if (auto code = store_data_number(&ego->rune_count, values[1])) return code;
        return 0;
    }
    case 'F': {
        char* cursor = rest;
        // Words are applied one by one, so flags set before an unknown word stay set although the
        // line fails.
        while (char* token = next_flag_token(&cursor)) {
            if (auto code = parse_ego_flag(ego, token)) return code;
        }
        return 0;
    }
    // Reached only for O, the one letter in the check_record_line list without its own case. A
    // letter added to that list without a case would be read as obvious flags.
    default: {  // 'O'
        char* cursor = rest;
        while (char* token = next_flag_token(&cursor)) {
            if (auto code = parse_ego_obvious_flag(ego, token)) return code;
        }
        return 0;
    }
    }
}
