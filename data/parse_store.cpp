/*
 * Parses the store file: an N line opens a store record, and the J and O lines after it fill in
 * its display name and stock. The loader reaches parse_store_line through store_file. The position
 * in the stock arrays lives in stock_read between calls, so lines have to arrive in file order.
 */
#include <cstddef>

#include "data/store_parsers.h"

store_def* store_defs = nullptr;
char* store_names = nullptr;
char* store_texts = nullptr;

const data_file_descriptor store_file = {
    .file_name = "store",
    .line_parser = parse_store_line,
    .record_size = sizeof(store_def),
    .count_field = &limits_def::store_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&store_defs, &store_names, &store_texts>,
    .pool_fields = {name_at(offsetof(store_def, name)), name_at(offsetof(store_def, display_name))},
    .start_up_note = "[データの初期化中... (店)]",
    .start_up_failure = "店初期化不能",
};

namespace {

// O lines filled in the current record; reset by its record header.
int stock_read;

}  // namespace

int parse_store_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        store_def* store;
        if (auto code = begin_named_record(line, header, &store)) return code;
        stock_read = 0;
        return 0;
    }

    if (auto code = check_record_line(line, "JO", header)) return code;
    store_def* store = current_record_as<store_def>(header);
    char* rest = line + 2;

    if (line[0] == 'J') return store_record_name(header, &store->display_name, rest);

    // Tested before anything is stored, so a surplus O line is a syntax error and cannot write
    // past the stock arrays.
    if (stock_read >= store_stock_slots) return data_error_syntax;
    // Holds tval, sval and weight in that order; a weight of 300 ends up as 44.
    long v[3];
    if (scan_data_numbers(rest, "%d:%d:%d", v, 3) != 3) return data_error_syntax;
    if (auto code = store_data_number(&store->stock_tval[stock_read], v[0])) return code;
    if (auto code = store_data_number(&store->stock_sval[stock_read], v[1])) return code;
    // The file format keeps weights modulo 256.
    store->stock_weight[stock_read] = static_cast<std::uint8_t>(v[2]);
    // Reached after a complete entry, so a refused line does not use up a slot.
    stock_read++;
    return 0;
}
