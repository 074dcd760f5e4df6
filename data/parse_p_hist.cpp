#include "data/character_parsers.h"

p_hist_def* p_hist_defs = nullptr;
char* p_hist_texts = nullptr;

const data_file_descriptor p_hist_file = {
    "p_hist", parse_p_hist_line, nullptr, sizeof(p_hist_def),
    &limits_def::history_count, data_count_rule::as_given,
};

int parse_p_hist_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        // History lines carry no index: they are numbered in file order.
        if (int code = begin_next_record(header)) return code;
        p_hist_def* entry = current_record_as<p_hist_def>(header);
        long v[4];
        if (scan_data_numbers(line, "N:%d:%d:%d:%d", v, 4) != 4) return data_error_syntax;
        if (int code = store_data_number(&entry->chart, v[0])) return code;
        if (int code = store_data_number(&entry->next_chart, v[1])) return code;
        if (int code = store_data_number(&entry->roll, v[2])) return code;
        if (int code = store_data_number(&entry->social_bonus, v[3])) return code;
        return 0;
    }
    if (int code = check_record_line(line, "D", header)) return code;
    p_hist_def* entry = current_record_as<p_hist_def>(header);
    return store_record_text(header, &entry->text, line + 2);
}
