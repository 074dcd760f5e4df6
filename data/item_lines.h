#pragma once

// The lines that object kinds and artifacts write alike, for either record
// (each has the fields these lines fill, under the same names).

#include <cstdint>

#include "data/data_file.h"
#include "data/object_parsers.h"

// I:tval:sval:pval (the text after "I:"): 0, data_error_syntax, or
// data_error_out_of_range for an item class beyond the per-class tables.
template <class Item>
data_file_error read_item_class_line(const char* text, Item* item)
{
    long values[3];
    if (scan_data_numbers(text, "%d:%d:%d", values, 3) != 3) return data_error_syntax;
    if (auto code = check_data_index(values[0], item_class_count)) return code;
    if (auto code = store_data_number(&item->tval, values[0])) return code;
    if (auto code = store_data_number(&item->sval, values[1])) return code;
    if (auto code = store_data_number(&item->pval, values[2])) return code;
    return data_error_none;
}

// P:ac:dice d sides:to_h:to_d:to_a (the text after "P:"): 0 or
// data_error_syntax.
template <class Item>
data_file_error read_item_combat_line(const char* text, Item* item)
{
    long values[6];
    if (scan_data_numbers(text, "%d:%dd%d:%d:%d:%d", values, 6) != 6) return data_error_syntax;
    if (auto code = store_data_number(&item->ac, values[0])) return code;
    if (auto code = store_data_number(&item->dice_count, values[1])) return code;
    if (auto code = store_data_number(&item->dice_sides, values[2])) return code;
    if (auto code = store_data_number(&item->to_h, values[3])) return code;
    if (auto code = store_data_number(&item->to_d, values[4])) return code;
    if (auto code = store_data_number(&item->to_a, values[5])) return code;
    return data_error_none;
}
