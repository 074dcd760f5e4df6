/*
 * Parses the terrain file into terrain_def records. An N line opens a record and gives it
 * defaults, and each later line is handed by its letter to a small reader that fills part of the
 * current record. The readers return 0 or an error code, which parse_terrain_line passes straight
 * back to the loader. References to other terrains and to items are checked as indexes while
 * parsing, and flag, action and spell names are resolved through keyword tables.
 */
#include <cstddef>
#include <cstring>

#include "data/keyword_lists.h"
#include "data/world_parsers.h"
#include "support/message_line.h"

terrain_def* terrain_defs = nullptr;
char* terrain_names = nullptr;
char* terrain_texts = nullptr;

const data_file_descriptor terrain_file = {
    .file_name = "terrain",
    .line_parser = parse_terrain_line,
    .record_size = sizeof(terrain_def),
    .count_field = &limits_def::terrain_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&terrain_defs, &terrain_names, &terrain_texts>,
    .pool_fields = {name_at(offsetof(terrain_def, name)),
                    name_at(offsetof(terrain_def, display_name)),
                    text_at(offsetof(terrain_def, text))},
    .start_up_note = "[データの初期化中... (地形)]",
    .start_up_failure = "地形初期化不能",
};

// clang-format off
const char* const terrain_flag_keywords[3][32] = {
    {"LOS", "PROJECT", "MOVE", "PLACE", "DROP", "SECRET", "NOTICE", "REMEMBER", "OPEN",
     "CLOSE", "BASH", "SPIKE", "DISARM", "ENTER", "TUNNEL", "STREAMER", "HAS_GOLD",
     "HAS_ITEM", "DOOR", "TRAP", "STAIRS", "GLYPH", "LESS", "MORE", "RUN", "FLOOR", "WALL",
     "PERMANENT", "INNER", "OUTER", "SOLID", "HIT_TRAP"},
    {"BRIDGE", "RIVER", "LAKE", "BRIDGED", "COVERED", "GLOW", "ATTR_LITE", "WATER", "LAVA",
     "SHALLOW", "DEEP", "FILLED", "HURT_ROCK", "HURT_FIRE", "HURT_COLD", "HURT_ACID", "ICE",
     "ACID", "OIL", "CHASM", "CAN_CLIMB", "CAN_FLY", "CAN_SWIM", "CAN_PASS", "CAN_OOZE",
     "CAN_DIG", "HIDE_ITEM", "HIDE_SNEAK", "HIDE_SWIM", "HIDE_DIG", "KILL_HUGE", "KILL_MOVE"},
    {"PICK_TRAP", "PICK_DOOR", "ALLOC", "CHEST", "DROP_1D2", "DROP_2D2", "DROP_GOOD",
     "DROP_GREAT", "HURT_POIS", "HURT_ELEC", "HURT_WATER", "HURT_BWATER", "USE_FEAT",
     "GET_FEAT", "GROUND", "OUTSIDE", "EASY_HIDE", "EASY_CLIMB", "MUST_CLIMB", "TREE",
     "NEED_TREE", "BLOOD", "DUST", "SLIME", "LIVING", "FLAVOR", "INSTANT", "EXPLODE", "TIMED",
     "ERUPT", "STRIKE", "SPREAD"},
};
// clang-format on

namespace {

// Allocation tables count levels in 128 slots.
constexpr long ALLOCATION_LEVELS = 128;
// Start value for the spell number of an S line; K line actions start from 0 instead.
constexpr std::uint8_t FIRST_MONSTER_SPELL = 96;

// Shared by the M, U and O lines. The number has to pass two tests: it must be a valid index for
// the given limit, and it must fit the 16-bit field.
int read_terrain_number(const char* text, long limit, std::uint16_t* field)
{
    long value;
    if (!read_data_number(text, &value)) return data_error_syntax;
    if (auto code = check_data_index(value, limit)) return code;
    if (auto code = store_data_number(&*field, value)) return code;
    return 0;
}

// Handles one F line. Tokens are applied as they are read, so those before an unknown one have
// already changed the record when the error is returned.
int read_terrain_flags(char* list, terrain_def* terrain)
{
    char* cursor = list;
    while (char* token = next_flag_token(&cursor)) {
        long power;
        // POWER_ tokens carry a value instead of naming a flag: POWER_20 stores 20 in power. If no
        // number follows the prefix, the token goes on to the ordinary flag lookup.
        if (std::strncmp(token, "POWER_", 6) == 0 &&
            scan_data_numbers(token + 6, "%d", &power, 1) == 1) {
            if (auto code = store_data_number(&terrain->power, power)) return code;
            continue;
        }
        if (!set_list_flag_by_name(terrain_flag_keywords, &terrain->flags1, &terrain->flags2,
                                   &terrain->flags3, token)) {
            show_message_format("Unknown feature flag '%s'.", token);
            return data_error_bad_flag;
        }
    }
    return 0;
}

// K:action:result
int read_terrain_change(char* text, terrain_def* terrain, long terrain_count)
{
    terrain_change* slot = nullptr;
    // Finds the first slot still holding the free marker that the N line wrote, so changes keep
    // their file order.
    for (terrain_change& change : terrain->changes) {
        if (change.action == terrain_free_change) {
            slot = &change;
            break;
        }
    }
    // The slot is looked for before the action is read, so a K line that comes after the slots are
    // full is refused whatever its action.
    if (slot == nullptr) return data_error_syntax;

    // An empty action is a missing field, not an action no table names.
    char* result_text = cut_data_field(text);
    long result;
    if (result_text == nullptr || text[0] == '\0' || !read_data_number(result_text, &result))
        return data_error_syntax;

    // The lookup writes the action number here rather than into the slot, so an unknown name or a
    // bad result leaves the slot free.
    std::uint8_t action = 0;
    // DEFAULT is not in the flag table, so it must be recognised before the lookup, which would
    // reject it.
    bool is_default = std::strcmp(text, "DEFAULT") == 0;
    if (!is_default && !add_list_keyword_index(terrain_flag_keywords, &action, text)) {
        show_message_format("Unknown feature action '%s'.", text);
        return data_error_bad_flag;
    }
    // The result is a terrain index and has the same bound for a default and for a named action.
    if (auto code = check_data_index(result, terrain_count)) return code;

    // A default goes to its own field and leaves the slot found above unused for a later K line.
    if (is_default) {
        if (auto code = store_data_number(&terrain->default_change, result)) return code;
    } else {
        // Overwriting the free marker is what claims the slot; the next K line then searches past
        // it.
        slot->action = action;
        if (auto code = store_data_number(&slot->result, result)) return code;
    }
    return 0;
}

// T:effect:dice
int read_terrain_trap(char* text, terrain_def* terrain)
{
    char* dice = cut_data_field(text);
    if (dice == nullptr) return data_error_syntax;
    // The effect is stored as its index in effect_type_names, so a name that is not found is a
    // syntax error.
    int effect = find_named_entry(effect_type_names, effect_type_count, text);
    if (effect < 0) return data_error_syntax;
    // The dice text is split in place: 2d6 becomes the two strings 2 and 6, giving a count of 2
    // and 6 sides.
    char* sides = std::strchr(dice, 'd');
    if (sides == nullptr) return data_error_syntax;
    *sides++ = '\0';
    long count, faces;
    if (!read_data_number(dice, &count) || !read_data_number(sides, &faces))
        return data_error_syntax;
    // The line names no blow method, so traps read from this file all get the same one.
    terrain->trap_method = trap_blow_method;
    if (auto code = store_data_number(&terrain->trap_effect, effect)) return code;
    if (auto code = store_data_number(&terrain->trap_dice, count)) return code;
    if (auto code = store_data_number(&terrain->trap_sides, faces)) return code;
    return 0;
}

// Handles one S line. The record has a single spell field, so a second S line replaces the first.
int read_terrain_spell(const char* name, terrain_def* terrain)
{
    if (name[0] == '\0') return data_error_syntax;
    std::uint8_t spell = FIRST_MONSTER_SPELL;
    if (!add_list_keyword_index(monster_spell_keywords, &spell, name)) {
        show_message_format("Unknown feature spell '%s'.", name);
        return data_error_bad_flag;
    }
    terrain->spell = spell;
    return 0;
}

}  // namespace

int parse_terrain_line(char* line, data_file_header* header)
{
    // References are bounded by the header's record count, not by the current index, so a terrain
    // may name one defined further down the file.
    long terrain_count = header->record_count;

    if (line[0] == 'N') {
        terrain_def* terrain;
        if (auto code = begin_named_record(line, header, &terrain)) return code;
        // Read after begin_named_record has opened the record. Terrain 5 starts with 5 in mimic,
        // unseen and default_change, so it refers to itself until an M, U or K:DEFAULT line says
        // otherwise.
        auto own_index = static_cast<std::uint16_t>(data_record_index);
        terrain->mimic = own_index;
        terrain->unseen = own_index;
        terrain->default_change = own_index;
        // Needed before the first K line, because read_terrain_change recognises a free slot by
        // this marker alone.
        for (terrain_change& change : terrain->changes) change.action = terrain_free_change;
        // Set on each record without being named in the file; F lines add their flags to it.
        terrain->flags2 |= terrain_attr_lite_bit;
        return 0;
    }

    // This letter list and the switch must agree. The default case takes whatever has no case of
    // its own, so a letter added here alone would be read as a spell.
    if (auto code = check_record_line(line, "JDMUOGFWKTS", header)) return code;
    terrain_def* terrain = current_record_as<terrain_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &terrain->display_name, rest);
    case 'D':
        return store_record_text(header, &terrain->text, rest);
    case 'M':
        return read_terrain_number(rest, terrain_count, &terrain->mimic);
    case 'U':
        return read_terrain_number(rest, terrain_count, &terrain->unseen);
    // The item count comes from the limits record because start-up loads the terrain file before
    // the item file.
    case 'O':
        return read_terrain_number(rest, limits_count(&limits_def::kind_count),
                                   &terrain->item_kind);
    case 'G':
        return read_glyph_line(line, &terrain->default_colour, &terrain->default_symbol);
    case 'F':
        return read_terrain_flags(rest, terrain);
    case 'W': {
        long values[4];
        if (scan_data_numbers(rest, "%d:%d:%d:%d", values, 4) != 4) return data_error_syntax;
        // Level and edge are both checked before the first store, so a bad index leaves the four
        // fields as they were.
        if (auto code = check_data_index(values[0], ALLOCATION_LEVELS)) return code;
        if (auto code = check_data_index(values[3], terrain_count)) return code;
        if (auto code = store_data_number(&terrain->level, values[0])) return code;
        if (auto code = store_data_number(&terrain->rarity, values[1])) return code;
        if (auto code = store_data_number(&terrain->priority, values[2])) return code;
        if (auto code = store_data_number(&terrain->edge, values[3])) return code;
        return 0;
    }
    case 'K':
        return read_terrain_change(rest, terrain, terrain_count);
    case 'T':
        return read_terrain_trap(rest, terrain);
    default:  // 'S'
        return read_terrain_spell(rest, terrain);
    }
}
