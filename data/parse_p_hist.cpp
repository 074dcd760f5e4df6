/*
 * Reads the history table into p_hist_def records. An N line opens the next record and gives its
 * four numbers, and a D line adds the text to the record opened last, so each D line depends on
 * the N line before it.
 */
#include <cstddef>

#include "data/character_parsers.h"

p_hist_def* p_hist_defs = nullptr;
char* p_hist_texts = nullptr;

// The publish step gets nullptr where the other tables pass a pointer for names, since the lines
// read here supply only text.
const data_file_descriptor p_hist_file = {
    .file_name = "p_hist",
    .line_parser = parse_p_hist_line,
    .record_size = sizeof(p_hist_def),
    .count_field = &limits_def::history_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&p_hist_defs, nullptr, &p_hist_texts>,
    .pool_fields = {name_at(offsetof(p_hist_def, unused_name)),
                    text_at(offsetof(p_hist_def, text))},
    .start_up_note = "[データの初期化中... (生い立ち)]",
    .start_up_failure = "生い立ち初期化不能",
};

int parse_p_hist_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        // History lines carry no index: they are numbered in file order.
        if (auto code = begin_next_record(header)) return code;
        p_hist_def* entry = current_record_as<p_hist_def>(header);
        long v[4];
        // The pattern contains the "N:" itself, so it is matched against the whole line and not
        // against line + 2.
        if (scan_data_numbers(line, "N:%d:%d:%d:%d", v, 4) != 4) return data_error_syntax;
        if (auto code = store_data_number(&entry->chart, v[0])) return code;
        if (auto code = store_data_number(&entry->next_chart, v[1])) return code;
        if (auto code = store_data_number(&entry->roll, v[2])) return code;
        if (auto code = store_data_number(&entry->social_bonus, v[3])) return code;
        return 0;
    }
    if (auto code = check_record_line(line, "D", header)) return code;
    p_hist_def* entry = current_record_as<p_hist_def>(header);
    return store_record_text(header, &entry->text, line + 2);
}
