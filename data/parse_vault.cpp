/*
 * Parses the vault file, whose D lines draw a map row by row and whose X line states its type,
 * rating and size. D and X lines may come in either order, so the drawn map is compared with the
 * stated size only when the record is complete. That check runs from the next N line and, for the
 * last record, from the loader through finish_parser. The row counters carry the map's shape from
 * line to line.
 */
#include <cstddef>
#include <cstring>

#include "data/world_parsers.h"

vault_def* vault_defs = nullptr;
char* vault_names = nullptr;
char* vault_texts = nullptr;

const data_file_descriptor vault_file = {
    .file_name = "vault",
    .line_parser = parse_vault_line,
    .finish_parser = finish_vault_file,
    .record_size = sizeof(vault_def),
    .count_field = &limits_def::vault_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&vault_defs, &vault_names, &vault_texts>,
    .pool_fields = {name_at(offsetof(vault_def, name)), text_at(offsetof(vault_def, text))},
    .start_up_note = "[データの初期化中... (建築物)]",
    .start_up_failure = "建築物初期化不能",
};

namespace {

// A map is placed over the block area of the room type its type names; a
// lesser vault's is 22 x 33 grids, a greater vault's 44 x 66.
struct room_block_area {
    int rows;
    int columns;
};
// Turns block counts into grids: type 7 covers 2 x 3 blocks, so its map may be at most 22 x 33.
constexpr int GRIDS_PER_BLOCK = 11;
// Indexed by the type number of the X line, so the order of the entries matters.
constexpr room_block_area room_type_areas[] = {
    {1, 1}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {2, 3}, {4, 6},
};
// Follows the table's length; with nine entries the highest type is 8.
constexpr long LAST_ROOM_TYPE = sizeof(room_type_areas) / sizeof(room_type_areas[0]) - 1;

// The current record's map rows so far; reset by each record header.
int map_rows_read;
// Width that the later rows are compared with.
int map_first_row_width;
bool map_rows_even;

}  // namespace

// The builders read rows x columns characters of the map, row after row.
int finish_vault_file(data_file_header* header)
{
    const vault_def* vault = current_record_as<vault_def>(header);
    // No record is open before the first N line, so there is nothing to check yet.
    if (vault == nullptr) return 0;
    if (map_rows_read != vault->rows) return data_error_out_of_range;
    // Rows of 5, 5 and 4 characters fail even when three rows were stated, since uneven rows would
    // shift the characters after them. An empty map skips the width test.
    if (map_rows_read > 0 && (!map_rows_even || map_first_row_width != vault->columns))
        return data_error_out_of_range;
    return 0;
}

int parse_vault_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        // Must run before the new record opens, while the counters and the current record still
        // describe the previous vault.
        int code = finish_vault_file(header);
        if (code != 0) return code;
        std::uint32_t name;
        code = begin_indexed_record(line, header, &name);
        if (code != 0) return code;
        current_record_as<vault_def>(header)->name = name;
        map_rows_read = 0;
        map_first_row_width = 0;
        map_rows_even = true;
        return 0;
    }

    vault_def* vault = current_record_as<vault_def>(header);
    if (line[0] == 'D' || line[0] == 'X') {
        if (vault == nullptr) return data_error_no_record;
    }

    if (line[0] == 'D') {
        // Rows are only measured here; the text is appended to the record, and the stated columns
        // may not be known yet.
        int width = static_cast<int>(std::strlen(line + 2));
        if (map_rows_read == 0)
            map_first_row_width = width;
        else if (width != map_first_row_width)
            map_rows_even = false;
        map_rows_read++;
        return store_record_text(header, &vault->text, line + 2);
    }

    if (line[0] == 'X') {
        long values[4];
        if (scan_data_numbers(line + 2, "%d:%d:%d:%d", values, 4) != 4) return data_error_syntax;
        long type = values[0], rating = values[1], rows = values[2], columns = values[3];
        // Has to come before the table lookup, which would otherwise read outside room_type_areas.
        if (type < 0 || type > LAST_ROOM_TYPE) return data_error_out_of_range;
        const room_block_area& area = room_type_areas[type];
        if (rows > area.rows * GRIDS_PER_BLOCK || columns > area.columns * GRIDS_PER_BLOCK)
            return data_error_map_too_large;
        if (rating < 0 || rating > 255 || rows < 0 || columns < 0) return data_error_out_of_range;
        if (auto code = store_data_number(&vault->type, type)) return code;
        if (auto code = store_data_number(&vault->rating, rating)) return code;
        if (auto code = store_data_number(&vault->rows, rows)) return code;
        if (auto code = store_data_number(&vault->columns, columns)) return code;
        return 0;
    }

    return data_error_undefined_line;
}
