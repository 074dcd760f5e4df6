/*
 * Loads the dungeon data file: dungeon_file describes it to the loader, and parse_dungeon_line
 * handles one line per call. An N line opens a record and restarts the zone count, and the other
 * accepted letters fill whichever record is current, so they have to follow their N line. L lines
 * go on to read_zone_line, which adds zones in file order using a counter kept outside the record.
 * A result of 0 means the line was taken, and any other value is an error code for the caller.
 */
#include <cstddef>

#include "data/world_parsers.h"
#include "support/message_line.h"

dungeon_def* dungeon_defs = nullptr;
char* dungeon_names = nullptr;
char* dungeon_texts = nullptr;

const data_file_descriptor dungeon_file = {
    .file_name = "dungeon",
    .line_parser = parse_dungeon_line,
    .record_size = sizeof(dungeon_def),
    .count_field = &limits_def::dungeon_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&dungeon_defs, &dungeon_names, &dungeon_texts>,
    .pool_fields = {name_at(offsetof(dungeon_def, name)),
                    name_at(offsetof(dungeon_def, display_name)),
                    text_at(offsetof(dungeon_def, text))},
    .start_up_note = "[データの初期化中... (ダンジョン)]",
    .start_up_failure = "ダンジョン初期化不能",
};

namespace {

// L lines filled in the current record; reset by its record header.
int zones_read;

int read_zone_line(const char* text, dungeon_def* dungeon)
{
    // Tested before anything is written, so an L line beyond dungeon_zone_slots is a syntax error
    // and cannot run past the zones array.
    if (zones_read >= dungeon_zone_slots) return data_error_syntax;
    long values[6];
    if (scan_data_numbers(text, "%d:%d:%d:%d:%d:%d", values, 6) != 6) return data_error_syntax;

    // Every number but the first depth picks a record of another file.
    long terrain_count = limits_count(&limits_def::terrain_count);
    // clang-format off
    const long limits[6] = {
        0x8000, terrain_count, terrain_count, terrain_count,
        limits_count(&limits_def::race_count), limits_count(&limits_def::vault_count),
    };
    // clang-format on
    if (values[0] < -0x8000 || values[0] >= limits[0]) return data_error_out_of_range;
    // Starts at 1 because the depth at index 0 has its own signed range, -32768 to 32767, tested
    // above. The others pair up by index, so values[4], the guardian, is held against race_count.
    for (int i = 1; i < 6; i++) {
        if (auto code = check_data_index(values[i], limits[i])) return code;
    }

    // The slot is taken only once all six numbers have passed, so a line refused above leaves the
    // count alone. The first L line of a record writes zones[0] and leaves zones_read at 1.
    level_zone& zone = dungeon->zones[zones_read++];
    if (auto code = store_data_number(&zone.first_depth, values[0])) return code;
    if (auto code = store_data_number(&zone.base_terrain, values[1])) return code;
    if (auto code = store_data_number(&zone.zone_terrain1, values[2])) return code;
    if (auto code = store_data_number(&zone.zone_terrain2, values[3])) return code;
    if (auto code = store_data_number(&zone.guardian, values[4])) return code;
    if (auto code = store_data_number(&zone.zone_map, values[5])) return code;
    return 0;
}

}  // namespace

int parse_dungeon_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        dungeon_def* dungeon;
        if (auto code = begin_named_record(line, header, &dungeon)) return code;
        // Without this the new dungeon would carry on from the previous one's slot count and run
        // out of slots early.
        zones_read = 0;
        return 0;
    }

    if (auto code = check_record_line(line, "JDGRXLS", header)) return code;
    dungeon_def* dungeon = current_record_as<dungeon_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &dungeon->display_name, rest);
    case 'D':
        return store_record_text(header, &dungeon->text, rest);
    case 'G':
        // An empty field would store the string terminator as the symbol. Only the first byte
        // counts, and the cast keeps bytes above 0x7F as 128 to 255.
        if (rest[0] == '\0') return data_error_syntax;
        dungeon->resident_symbol = static_cast<std::uint8_t>(rest[0]);
        return 0;
    case 'R': {
        data_file_error code = read_race_flag_number(rest, &dungeon->resident_flag);
        if (code == data_error_bad_flag) show_message_format("Unknown town race flag '%s'.", rest);
        return code;
    }
    case 'X': {
        long values[2];
        if (scan_data_numbers(rest, "%d:%d", values, 2) != 2) return data_error_syntax;
        // Both numbers refer to records of this same file, so they are held against its own record
        // count. A dungeon defined further down can be named already.
        for (long location : values) {
            if (auto code = check_data_index(location, header->record_count)) return code;
        }
        if (auto code = store_data_number(&dungeon->nearby_location, values[0])) return code;
        if (auto code = store_data_number(&dungeon->passage_location, values[1])) return code;
        return 0;
    }
    case 'L':
        return read_zone_line(rest, dungeon);
    default: {  // 'S'
        long values[dungeon_shop_slots];
        // The format spells out eight numbers, so it has to change together with
        // dungeon_shop_slots.
        if (scan_data_numbers(rest, "%d:%d:%d:%d:%d:%d:%d:%d", values, dungeon_shop_slots) !=
            dungeon_shop_slots)
            return data_error_syntax;
        long terrain_count = limits_count(&limits_def::terrain_count);
        // All terrains are checked before the first one is stored, so a bad number leaves
        // shop_terrains as it was.
        for (long terrain : values) {
            if (auto code = check_data_index(terrain, terrain_count)) return code;
        }
        for (int i = 0; i < dungeon_shop_slots; i++) {
            if (auto code = store_data_number(&dungeon->shop_terrains[i], values[i])) return code;
        }
        return 0;
    }
    }
}
