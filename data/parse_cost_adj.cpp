#include <cstddef>

#include "data/store_parsers.h"
#include "support/strings.h"

std::uint8_t* cost_adj_table = nullptr;

const data_file_descriptor cost_adj_file = {
    .file_name = "cost_adj",
    .line_parser = parse_cost_adj_line,
    .record_size = 1,
    .count_field = &limits_def::player_race_count,
    .count_rule = data_count_rule::squared,
    .publish = publish_data_file<&cost_adj_table>,
    .start_up_note = "[データの初期化中... (価格)]",
    .start_up_failure = "価格初期化不能",
};

int parse_cost_adj_line(char* line, data_file_header* header)
{
    if (line[0] != 'A') return data_error_undefined_line;

    // One row of shopkeeper race: a factor for each player race, each one
    // record numbered in file order.  Numbers past the row stay unread.
    long races = limits_count(&limits_def::player_race_count);
    const char* cursor = line;
    for (long race = 0; race < races; race++) {
        const char* colon = find_char_sjis(cursor, ':');
        long value;
        if (colon == nullptr || scan_data_numbers(colon + 1, "%d", &value, 1) != 1)
            return data_error_syntax;
        if (auto code = begin_next_record(header)) return code;
        if (auto code = store_data_number(current_record_as<std::uint8_t>(header), value))
            return code;
        cursor = colon + 1;
    }
    return 0;
}
