/*
 * Loads the object data file into object_def records, and holds a few helpers that the ego item
 * parser shares. An N line opens a record, and the other letters fill the current one, partly
 * through the shared item line readers and partly here. Allocation pairs on A lines have their own
 * reader, which cuts the line apart in place. The shared helpers look up flag words and check
 * references to runes, so that objects and egos follow the same rules.
 */
#include <cstddef>
#include <cstring>

#include "data/item_lines.h"
#include "data/keyword_lists.h"
#include "data/object_parsers.h"
#include "support/message_line.h"

object_def* object_defs = nullptr;
char* object_names = nullptr;
char* object_texts = nullptr;

const data_file_descriptor object_file = {
    .file_name = "object",
    .line_parser = parse_object_line,
    .record_size = sizeof(object_def),
    .count_field = &limits_def::kind_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&object_defs, &object_names, &object_texts>,
    .pool_fields = {name_at(offsetof(object_def, name)),
                    name_at(offsetof(object_def, display_name)),
                    text_at(offsetof(object_def, text))},
    .start_up_note = "[データの初期化中... (アイテム)]",
    .start_up_failure = "アイテム初期化不能",
};

// Returns false for an unknown name and shows no message, so each caller can report it in its own
// words.
bool set_object_flag_by_name(std::uint32_t* flags1, std::uint32_t* flags2, std::uint32_t* flags3,
                             const char* name)
{
    return set_list_flag_by_name(object_flag_keywords, flags1, flags2, flags3, name);
}

data_file_error parse_object_flag(object_def* kind, const char* name)
{
    if (set_object_flag_by_name(&kind->flags1, &kind->flags2, &kind->flags3, name))
        return data_error_none;
    show_message_format("Unknown object flag '%s'.", name);
    return data_error_bad_flag;
}

// 0 means no reference and passes even when the record count is 0. Any other value has to pass
// check_data_index.
data_file_error check_record_reference(long value, long record_count)
{
    return value == 0 ? data_error_none : check_data_index(value, record_count);
}

// Caps the limit at 256, one more than a byte can hold. A count of 40 gives 40, and a count of 300
// gives 256.
long byte_reference_limit(std::uint16_t limits_def::*count)
{
    long limit = limits_count(count);
    return limit < 0x100 ? limit : 0x100;
}

namespace {

// A:depth/rarity:depth/rarity... with up to four pairs.
int read_kind_allocation(char* line, object_def* kind)
{
    // Also the index of the next free slot. It starts at 0 for each line, so a second A line in a
    // record overwrites the pairs of the first.
    int pairs = 0;
    // line + 1 is the ":" after the letter; each pass starts at a ":".
    for (char* colon = line + 1; colon != nullptr && colon[1] != '\0';) {
        // Tested before the pair is parsed, so a pair too many gets its own error and nothing is
        // written past the arrays.
        if (pairs == kind_allocation_slots) return data_error_too_many_allocations;
        char* pair = colon + 1;
        // Ends the pair at the next colon but keeps the pointer for the next pass. A:5/2:20 is
        // read as "5/2" and then "20"; a colon at the very end finishes the loop.
        colon = std::strchr(pair, ':');
        if (colon != nullptr) *colon = '\0';

        // A pair without a rarity, or with one of 0 or less, counts as rarity 1: both "20" and
        // "20/0" give depth 20 and rarity 1.
        long rarity = 1;
        if (char* slash = std::strchr(pair, '/')) {
            *slash = '\0';
            long given;
            if (!read_data_number(slash + 1, &given)) return data_error_syntax;
            if (given > 0) rarity = given;
        }
        long depth;
        // Works only after the slash has been overwritten, since pair then holds the depth alone.
        if (!read_data_number(pair, &depth)) return data_error_syntax;
        if (auto code = check_data_index(depth, object_allocation_levels)) return code;
        // A rarity cut to its byte could turn into 0, an empty pair.
        if (rarity > 0xFF) return data_error_out_of_range;

        if (auto code = store_data_number(&kind->alloc_depth[pairs], depth)) return code;
        if (auto code = store_data_number(&kind->alloc_rarity[pairs], rarity)) return code;
        pairs++;
    }
    return 0;
}

}  // namespace

int parse_object_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        object_def* kind;
        return begin_named_record(line, header, &kind);
    }

    if (auto code = check_record_line(line, "JDGIWPAYF", header)) return code;
    object_def* kind = current_record_as<object_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &kind->display_name, rest);
    case 'D':
        return store_record_text(header, &kind->text, rest);
    case 'G':
        return read_glyph_line(line, &kind->default_colour, &kind->default_symbol);
    case 'I': {
        // Has to run first, because the scroll check below reads the tval and sval it stores.
        if (auto code = read_item_class_line(rest, kind)) return code;
        // Only scrolls are held to SCROLL_TITLE_COUNT; for other kinds this check sets no bound on
        // sval.
        if (kind->tval == scroll_tval && kind->sval >= SCROLL_TITLE_COUNT)
            return data_error_out_of_range;
        return data_error_none;
    }
    case 'W': {
        long values[4];
        // Unlike on monster and ego W lines, the level is not compared with an allocation limit
        // here. The allocation depths of objects come from A lines, where read_kind_allocation
        // checks them.
        if (scan_data_numbers(rest, "%d:%d:%d:%ld", values, 4) != 4) return data_error_syntax;
        if (auto code = store_data_number(&kind->level, values[0])) return code;
        if (auto code = store_data_number(&kind->extra, values[1])) return code;
        if (auto code = store_data_number(&kind->weight, values[2])) return code;
        if (auto code = store_data_number(&kind->cost, values[3])) return code;
        return 0;
    }
    case 'P':
        return read_item_combat_line(rest, kind);
    case 'A':
        // Gets the whole line, because the reader starts at the colon after the letter.
        return read_kind_allocation(line, kind);
    case 'Y': {
        long values[2];
        if (scan_data_numbers(rest, "%d:%d", values, 2) != 2) return data_error_syntax;
        // The same rule as on ego Y lines: rune 0 passes, and other numbers must pass the limit
        // capped at 256.
        if (auto code =
                check_record_reference(values[0], byte_reference_limit(&limits_def::rune_count)))
            return code;
        if (auto code = store_data_number(&kind->rune_type, values[0])) return code;
        if (auto code = store_data_number(&kind->rune_count, values[1])) return code;
        return 0;
    }
    default: {  // 'F'
        char* cursor = rest;
        // An unknown word ends the line with an error, but the flags set by earlier words stay in
        // the record.
        while (char* token = next_flag_token(&cursor)) {
            if (auto code = parse_object_flag(kind, token)) return code;
        }
        return 0;
    }
    }
}
