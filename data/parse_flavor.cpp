/*
 * Loads the flavor data file, where a record is opened by numbers instead of a name. The N line
 * carries the index, a tval and an optional sval, and it makes that record current. J, G and D
 * lines then add the display name, the default glyph and the text to it.
 */
#include <cstddef>

#include "data/object_parsers.h"

flavor_def* flavor_defs = nullptr;
char* flavor_names = nullptr;
char* flavor_texts = nullptr;

const data_file_descriptor flavor_file = {
    .file_name = "flavor",
    .line_parser = parse_flavor_line,
    .record_size = sizeof(flavor_def),
    .count_field = &limits_def::flavor_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&flavor_defs, &flavor_names, &flavor_texts>,
    .pool_fields = {name_at(offsetof(flavor_def, name)),
                    name_at(offsetof(flavor_def, display_name)),
                    text_at(offsetof(flavor_def, text))},
    .start_up_note = "[データの初期化中... (外見)]",
    .start_up_failure = "外見初期化不能",
};

int parse_flavor_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        // N:index:tval[:sval]; a flavor has no name.  A third field that is
        // not a number must not quietly make the flavor a free one.
        char* tval_text = cut_data_field(line + 2);
        // The tval is required and the sval is not: N:5:40 gives index 5 and tval 40, and sval
        // keeps free_flavor_sval.
        if (tval_text == nullptr) return data_error_syntax;
        char* sval_text = cut_data_field(tval_text);
        long index, tval;
        long sval = free_flavor_sval;
        if (!read_data_number(line + 2, &index) || !read_data_number(tval_text, &tval) ||
            (sval_text != nullptr && !read_data_number(sval_text, &sval)))
            return data_error_syntax;
        // Has to come before current_record_as, which would otherwise give the previous flavor.
        // The record is thus already entered when a bad sval is refused.
        if (auto code = enter_data_record(header, index)) return code;
        if (auto code = check_data_index(sval, 0x100)) return code;
        flavor_def* flavor = current_record_as<flavor_def>(header);
        if (auto code = store_data_number(&flavor->tval, tval)) return code;
        if (auto code = store_data_number(&flavor->sval, sval)) return code;
        return 0;
    }

    if (auto code = check_record_line(line, "JGD", header)) return code;
    flavor_def* flavor = current_record_as<flavor_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &flavor->display_name, rest);
    case 'G':
        // Takes the whole line rather than rest, as the monster and object parsers also do.
        return read_glyph_line(line, &flavor->default_colour, &flavor->default_symbol, true);
    default:  // 'D'
        // An empty D line is an error for flavors, while the dungeon, monster and object parsers
        // hand empty text on.
        if (rest[0] == '\0') return data_error_syntax;
        return store_record_text(header, &flavor->text, rest);
    }
}
