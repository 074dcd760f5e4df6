/*
 * Builds room_def records from the room table. An N line opens the next record in file order,
 * stores its four numbers and clears several fields that optional lines may fill later. The other
 * lines work on the current record, and their letters are checked in a switch of their own before
 * the record is touched. Flag words are turned into bits or numbers by lookup in keyword tables.
 */
#include <cstddef>

#include "data/keyword_lists.h"
#include "data/world_parsers.h"
#include "support/message_line.h"

room_def* room_defs = nullptr;
char* room_names = nullptr;
char* room_texts = nullptr;

// clang-format off
const data_file_descriptor room_file = {
    .file_name = "room",
    .line_parser = parse_room_line,
    .record_size = sizeof(room_def),
    .count_field = &limits_def::room_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&room_defs, &room_names, &room_texts>,
    .pool_fields = {name_at(offsetof(room_def, name)),
                    name_at(offsetof(room_def, name2)),
                    text_at(offsetof(room_def, text)),
                    text_at(offsetof(room_def, text2))},
    .start_up_note = "[データの初期化中... (部屋)]",
    .start_up_failure = "部屋初期化不能",
};
// clang-format on

const char* const room_special_flag_keywords[8] = {
    "SEEN", "ICKY", "BLOODY", "CURSED", "GLOOMY", "PORTAL", "SILENT", "STATIC",
};

// A word's position is all that tells the lookup which bit of the flag byte it means, so
// reordering the table would change the meaning of stored flags.
const char* const room_level_flag_keywords[8] = {
    "WATER", "LAVA", "ICE", "ACID", "OIL", "CHASM", "DARK", "CROWDED",
};

data_file_error read_race_flag_number(const char* name, std::uint8_t* value)
{
    // An empty name counts as a syntax error and not as an unknown flag, so the caller's message
    // is never printed without a name.
    if (name[0] == '\0') return data_error_syntax;
    // Both lookups work on this one counter, and the spell keywords are tried only when the first
    // list lacks the name. Counting starts at 1, while an N line leaves 0 in place_monster_flag.
    // The caller's value is written only on success.
    std::uint8_t number = 1;
    if (add_list_keyword_index(monster_flag_keywords, &number, name) ||
        add_keyword_index(monster_spell_keywords[0], &number, name)) {
        *value = number;
        return data_error_none;
    }
    return data_error_bad_flag;
}

// Sets bits in one flag byte, for S and L lines alike. The message serves as a format string and
// must hold exactly one %s for the name. Names before an unknown one have already taken effect
// when the error is returned.
static int read_room_flags(char* list, const char* const table[8], std::uint8_t* flags,
                           const char* message)
{
    char* cursor = list;
    while (char* token = next_flag_token(&cursor)) {
        if (!set_flag_byte_by_name(table, flags, token)) {
            show_message_format(message, token);
            return data_error_bad_flag;
        }
    }
    return 0;
}

int parse_room_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        data_file_error code = begin_next_record(header);
        if (code != 0) return code;
        room_def* room = current_record_as<room_def>(header);
        long values[4];
        if (scan_data_numbers(line + 2, "%d:%d:%d:%d", values, 4) != 4) return data_error_syntax;
        if (auto code = store_data_number(&room->chain, values[0])) return code;
        if (auto code = store_data_number(&room->next_chain, values[1])) return code;
        if (auto code = store_data_number(&room->chance, values[2])) return code;
        if (auto code = store_data_number(&room->min_depth, values[3])) return code;
        // A room without S, F, K, R or G lines keeps these zeros.
        room->special_flags = 0;
        room->place_terrain = 0;
        room->place_tval = 0;
        room->place_monster_flag = 0;
        room->place_monster_symbol = 0;
        return 0;
    }

    // May be null when no N line has been read yet, so it must not be used until the next switch
    // has tested it.
    room_def* room = current_record_as<room_def>(header);
    char* rest = line + 2;
    // Separates two errors: a known letter without a record gives data_error_no_record, while an
    // unknown letter gives data_error_undefined_line whether or not a record exists. It also lets
    // the second switch treat its default as R.
    switch (line[0]) {
    case 'A':
    case 'B':
    case 'D':
    case 'J':
    case 'S':
    case 'L':
    case 'G':
    case 'K':
    case 'F':
    case 'R':
        if (room == nullptr) return data_error_no_record;
        break;
    default:
        return data_error_undefined_line;
    }

    switch (line[0]) {
    case 'A':
        return store_record_name(header, &room->name, rest);
    case 'B':
        return store_record_name(header, &room->name2, rest);
    case 'D':
        return store_record_text(header, &room->text, rest);
    case 'J': {
        // Splits the line in place: for "J:3:some text", rest becomes "3" and text points at "some
        // text". Without a second field the result is null.
        char* text = cut_data_field(rest);
        long slot;
        if (text == nullptr || !read_data_number(rest, &slot)) return data_error_syntax;
        // The room description has fifteen places for the second text.
        if (auto code = check_data_index(slot, room_text2_slots)) return code;
        if (auto code = store_data_number(&room->text2_slot, slot)) return code;
        return store_record_text(header, &room->text2, text);
    }
    case 'S':
        return read_room_flags(rest, room_special_flag_keywords, &room->special_flags,
                               "Unknown room special flag '%s'.");
    case 'L':
        return read_room_flags(rest, room_level_flag_keywords, &room->level_flags,
                               "Unknown room level flag '%s'.");
    case 'G':
        if (rest[0] == '\0') return data_error_syntax;
        // Only the first character counts. The cast keeps codes above 127 positive where char is
        // signed.
        room->place_monster_symbol = static_cast<std::uint8_t>(rest[0]);
        return 0;
    case 'K': {
        long tval;
        if (!read_data_number(rest, &tval)) return data_error_syntax;
        if (auto code = store_data_number(&room->place_tval, tval)) return code;
        return 0;
    }
    case 'F': {
        long terrain;
        if (!read_data_number(rest, &terrain)) return data_error_syntax;
        // Compared with the terrain count from the limits, so those must be known before rooms are
        // read.
        if (auto code = check_data_index(terrain, limits_count(&limits_def::terrain_count)))
            return code;
        if (auto code = store_data_number(&room->place_terrain, terrain)) return code;
        return 0;
    }
    default: {  // 'R'
        data_file_error code = read_race_flag_number(rest, &room->place_monster_flag);
        // Only an unknown name is reported here; the code is passed on unchanged in either case.
        if (code == data_error_bad_flag) show_message_format("Unknown room race flag '%s'.", rest);
        return code;
    }
    }
}
