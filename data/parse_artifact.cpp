/*
 * Reads the artifact file line by line into artifact_def records. An N line begins a record, and
 * the lines after it fill the current one until the next N. The descriptor ties the parser to the
 * record size, the count limit and the three globals through which the loaded data is published.
 */
#include <cstddef>

#include "data/item_lines.h"
#include "data/object_parsers.h"
#include "support/message_line.h"

artifact_def* artifact_defs = nullptr;
char* artifact_names = nullptr;
char* artifact_texts = nullptr;

const data_file_descriptor artifact_file = {
    .file_name = "artifact",
    .line_parser = parse_artifact_line,
    .record_size = sizeof(artifact_def),
    .count_field = &limits_def::artifact_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&artifact_defs, &artifact_names, &artifact_texts>,
    .pool_fields = {name_at(offsetof(artifact_def, name)),
                    name_at(offsetof(artifact_def, display_name)),
                    text_at(offsetof(artifact_def, text))},
    .start_up_note = "[データの初期化中... (伝説のアイテム)]",
    .start_up_failure = "伝説のアイテム初期化不能",
};

// Only a failed lookup shows a message; the code returned then ends the F line in
// parse_artifact_line.
data_file_error parse_artifact_flag(artifact_def* artifact, const char* name)
{
    if (set_object_flag_by_name(&artifact->flags1, &artifact->flags2, &artifact->flags3, name))
        return data_error_none;
    show_message_format("Unknown artifact flag '%s'.", name);
    return data_error_bad_flag;
}

// Any nonzero return is an error code. Fields stored before the failing one keep their new values.
int parse_artifact_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        artifact_def* artifact;
        if (auto code = begin_named_record(line, header, &artifact)) return code;
        // No element or thief may destroy an artifact.
        artifact->flags2 |= artifact_ignore_bits;
        return 0;
    }

    // Only these six letters may reach the switch, which is why its default case can stand for
    // 'A'.
    if (auto code = check_record_line(line, "JIWPFA", header)) return code;
    artifact_def* artifact = current_record_as<artifact_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &artifact->display_name, rest);
    case 'I':
        return read_item_class_line(rest, artifact);
    case 'W': {
        long values[4];
        // All four numbers must be present; each is then stored through store_data_number, whose
        // error is passed on.
        if (scan_data_numbers(rest, "%d:%d:%d:%ld", values, 4) != 4) return data_error_syntax;
        if (auto code = store_data_number(&artifact->level, values[0])) return code;
        if (auto code = store_data_number(&artifact->rarity, values[1])) return code;
        if (auto code = store_data_number(&artifact->weight, values[2])) return code;
        if (auto code = store_data_number(&artifact->cost, values[3])) return code;
        return 0;
    }
    case 'P':
        return read_item_combat_line(rest, artifact);
    case 'F': {
        char* cursor = rest;
        // Flags add up over the tokens. The first unknown one ends the line, with the flags before
        // it already set.
        while (char* token = next_flag_token(&cursor)) {
            if (auto code = parse_artifact_flag(artifact, token)) return code;
        }
        return 0;
    }
    default: {  // 'A'
        long values[3];
        // A spell number of 0 means no activation and always passes the check below. With 200
        // spell records, 199 would pass and 200 would be out of range.
        if (scan_data_numbers(rest, "%d:%d:%d", values, 3) != 3) return data_error_syntax;
        // The activation is cast as a spell record.
        if (auto code = check_record_reference(values[0], limits_count(&limits_def::spell_count)))
            return code;
        if (auto code = store_data_number(&artifact->activation, values[0])) return code;
        if (auto code = store_data_number(&artifact->recharge_time, values[1])) return code;
        if (auto code = store_data_number(&artifact->recharge_random, values[2])) return code;
        return 0;
    }
    }
}
