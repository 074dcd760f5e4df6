/*
 * Reads spell_def records and provides the dice and blow readers that go with them. An N line
 * opens a record, and the other letters fill the current one. A, C and B lines may repeat, each
 * taking the first slot whose leading field is still 0, so new records have to start zeroed. Where
 * an action's value is an index into another table, it is checked against that table's limit, so
 * the limits must be loaded before spells. Dice text is cut up in place, which is why the lines
 * are passed as writable text.
 */
#include <cstddef>
#include <cstring>

#include "data/blow_line.h"
#include "data/keyword_lists.h"
#include "data/spell_parsers.h"
#include "support/message_line.h"

spell_def* spell_defs = nullptr;
char* spell_names = nullptr;
char* spell_texts = nullptr;

// clang-format off
const data_file_descriptor spell_file = {
    .file_name = "spell",
    .line_parser = parse_spell_line,
    .record_size = sizeof(spell_def),
    .count_field = &limits_def::spell_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&spell_defs, &spell_names, &spell_texts>,
    .pool_fields = {name_at(offsetof(spell_def, name)),
                    name_at(offsetof(spell_def, display_name)),
                    text_at(offsetof(spell_def, text))},
    .start_up_note = "[データの初期化中... (呪文)]",
    .start_up_failure = "呪文初期化不能",
};
// clang-format on

// clang-format off
const char* const spell_flag_keywords[3][32] = {
    {"DETECT_DOORS", "DETECT_TRAPS", "DETECT_STAIRS", "DETECT_WATER", "DETECT_GOLD",
     "DETECT_OBJECT", "DETECT_MAGIC", "DETECT_CURSE", "DETECT_MONSTER", "DETECT_EVIL",
     "DETECT_INVIS", "DETECT_ANIMAL", "DETECT_UNDEAD", "DETECT_DEMON", "MAP_AREA", "WIZ_LITE",
     "LITE_ROOM", "DARK_ROOM", "FORGET", "SELF_KNOW", "IDENT", "IDENT_PACK", "IDENT_SENSE",
     "IDENT_BONUS", "IDENT_RUMOR", "IDENT_FULLY", "ACQUIREMENT", "STAR_ACQUIREMENT",
     "ENCHANT_TOH", "ENCHANT_TOD", "ENCHANT_TOA", "ENCHANT_HIGH"},
    {"AGGRAVATE", "CURSE_WEAPON", "CURSE_ARMOR", "CREATE_STAIR", "TELE_LEVEL", "ALTER_LEVEL",
     "BANISHMENT", "MASS_BANISHMENT", "CUT", "STUN", "POISON", "PARALYZE", "HALLUC", "SLOW",
     "BLIND", "CONFUSE", "FEAR", "INFRA", "HASTE", "HERO", "SHERO", "BLESS", "SHIELD",
     "INVULN", "SEE_INVIS", "PROT_EVIL", "RECALL", "OPP_FIRE", "OPP_COLD", "OPP_ACID",
     "OPP_ELEC", "OPP_POIS"},
    {"INC_STR", "INC_INT", "INC_WIS", "INC_DEX", "INC_CON", "INC_CHR", "CURE_STR", "CURE_INT",
     "CURE_WIS", "CURE_DEX", "CURE_CON", "CURE_CHR", "INC_EXP", "CURE_EXP", "SLOW_MANA",
     "CURE_MANA", "SLOW_CURSE", "CURE_CURSE", "SLOW_POIS", "CURE_POIS", "SLOW_CUTS",
     "CURE_CUTS", "CURE_STUN", "CURE_CONF", "CURE_FOOD", "CURE_FEAR", "CURE_BLIND",
     "CURE_IMAGE", "DEC_FOOD", "DEC_EXP", "HOLD_SONG", "EVIL"},
};
// clang-format on

// clang-format off
const char* const spell_parameter_keywords[spell_parameter_count] = {
    "",            "RECHARGE",    "IDENT_TVAL",  "ENCHANT_TVAL", "BRAND_WEAPON", "BRAND_ARMOR",
    "BRAND_ITEM",  "BRAND_AMMO",  "WARD_GLYPH",  "WARD_TRAP",    "SUMMON",       "SUMMON_RACE",
    "CREATE_RACE", "CREATE_KIND", "EARTHQUAKE",  "DESTRUCTION",  "XXX1",         "XXX2",
    "XXX3",        "XXX4",        "XXX5",        "XXX6",         "XXX7",         "XXX8",
    "INVEN_WIELD", "INVEN_BOW",   "INVEN_LEFT",  "INVEN_RIGHT",  "INVEN_NECK",   "INVEN_LITE",
    "INVEN_BODY",  "INVEN_OUTER", "INVEN_ARM",   "INVEN_HEAD",   "INVEN_HANDS",  "INVEN_FEET",
    "INVEN_BELT",
};
// clang-format on

namespace {

// Actions whose value names something that later code looks up by number.
constexpr int ACTION_BRAND_WEAPON = 4;
// These numbers are positions in spell_parameter_keywords. The brand actions must stay together as
// 4 to 7, because the check treats them as one range.
constexpr int ACTION_BRAND_AMMO = 7;
constexpr int ACTION_WARD_TRAP = 9;     // a terrain
constexpr int ACTION_SUMMON_RACE = 11;  // a race, as CREATE_RACE
constexpr int ACTION_CREATE_RACE = 12;
constexpr int ACTION_FIRST_CONJURED = 16;  // 16 to 36: an object kind
constexpr long POWER_FAMILY_COUNT = 15;    // brand families 0 to 14

// Rune stones list their spells by place modulo 20; every other item puts
// the spell at entry place - 1 of a 26-entry list.
constexpr long RUNE_STONE_TVAL = 93;
constexpr long ITEM_LIST_PLACES = 26;

// Adds one A line to the spell. Carriers fill up in line order, and a line that finds no slot with
// tval 0 is a syntax error.
int read_spell_carrier(char* text, spell_def* spell)
{
    spell_carrier* carrier = nullptr;
    for (spell_carrier& slot : spell->carriers) {
        if (slot.tval == 0) {
            carrier = &slot;
            break;
        }
    }
    if (carrier == nullptr) return data_error_syntax;

    long values[3];
    if (scan_data_numbers(text, "%d:%d:%d", values, 3) != 3) return data_error_syntax;
    // Place 1 means entry 0 and place 26 means entry 25, so a place of 0 would point before the
    // list. Rune stones are exempt because their places are taken modulo 20, and a tval of 0 is
    // not checked either.
    if (values[0] != 0 && values[0] != RUNE_STONE_TVAL &&
        (values[2] < 1 || values[2] > ITEM_LIST_PLACES))
        return data_error_out_of_range;
    // A nonzero tval is what marks the slot as taken for the next A line.
    if (auto code = store_data_number(&carrier->tval, values[0])) return code;
    if (auto code = store_data_number(&carrier->sval, values[1])) return code;
    if (auto code = store_data_number(&carrier->place, values[2])) return code;
    return 0;
}

// Works like the carrier reader, with class_ as the field that tells a free slot from a used one.
// The five numbers are read in full before the slot is changed.
int read_spell_caster(const char* text, spell_def* spell)
{
    spell_caster* caster = nullptr;
    for (spell_caster& slot : spell->casters) {
        if (slot.class_ == 0) {
            caster = &slot;
            break;
        }
    }
    if (caster == nullptr) return data_error_syntax;

    long values[5];
    if (scan_data_numbers(text, "%d:%d:%d:%d:%d", values, 5) != 5) return data_error_syntax;
    if (auto code = store_data_number(&caster->class_, values[0])) return code;
    if (auto code = store_data_number(&caster->level, values[1])) return code;
    if (auto code = store_data_number(&caster->mana, values[2])) return code;
    if (auto code = store_data_number(&caster->failure, values[3])) return code;
    if (auto code = store_data_number(&caster->fifth, values[4])) return code;
    return 0;
}

// Applies a general limit first and then a narrower one for actions whose value is an index.
// BRAND_WEAPON with 14 passes and with 15 is refused, while SUMMON_RACE is held to the number of
// races. Actions without a rule of their own accept 0 to 65535.
int check_action_value(int action, long value)
{
    if (auto code = check_data_index(value, 0x10000)) return code;
    if (action >= ACTION_BRAND_WEAPON && action <= ACTION_BRAND_AMMO)
        return check_data_index(value, POWER_FAMILY_COUNT);
    if (action == ACTION_WARD_TRAP)
        return check_data_index(value, limits_count(&limits_def::terrain_count));
    if (action == ACTION_SUMMON_RACE || action == ACTION_CREATE_RACE)
        return check_data_index(value, limits_count(&limits_def::race_count));
    // Needs no upper bound, since the action comes from a lookup in a table of
    // spell_parameter_count entries, the last of which is 36.
    if (action >= ACTION_FIRST_CONJURED)
        return check_data_index(value, limits_count(&limits_def::kind_count));
    return 0;
}

// S:action:value
int read_spell_action(char* text, spell_def* spell)
{
    // Cuts the line so that text holds just the keyword. "SUMMON_RACE:120" becomes action 11 with
    // value 120.
    char* value_text = cut_data_field(text);
    if (value_text == nullptr) return data_error_syntax;
    int action = find_named_entry(spell_parameter_keywords, spell_parameter_count, text);
    long value;
    if (action < 0 || !read_data_number(value_text, &value)) return data_error_syntax;
    // Done before either store, so a refused value cannot leave a new action paired with an old
    // value.
    if (int code = check_action_value(action, value)) return code;
    if (auto code = store_data_number(&spell->action, action)) return code;
    if (auto code = store_data_number(&spell->action_value, value)) return code;
    return 0;
}

int read_spell_flags(char* list, spell_def* spell)
{
    char* cursor = list;
    // Several F lines add up, because each token only sets a flag. Reading stops at the first
    // unknown name.
    while (char* token = next_flag_token(&cursor)) {
        if (auto code = parse_spell_flag(spell, token)) return code;
    }
    return 0;
}

}  // namespace

// Splits text such as "2d6+3" in place into "2", "6" and "3", so the caller's text is changed.
// Empty text succeeds with three zeros. On false the results may be partly filled and must not be
// used.
bool read_spell_dice(char* text, long* count, long* sides, long* bonus)
{
    *count = *sides = *bonus = 0;
    if (text[0] == '\0') return true;
    // Without its "d" a number could be read as the count or as the bonus;
    // neither guess is safe.
    char* sides_text = std::strchr(text, 'd');
    if (sides_text == nullptr) return false;
    *sides_text++ = '\0';
    const char* bonus_text = "";
    // Searched for only behind the "d", so a plus sign in front of it stays in the count part.
    // Overwriting it ends the sides part there.
    if (char* plus = std::strchr(sides_text, '+')) {
        *plus = '\0';
        bonus_text = plus + 1;
    }
    // The parts are read from left to right, and the first one that fails stops the rest.
    return read_dice_part(text, count) && read_dice_part(sides_text, sides) &&
           read_dice_part(bonus_text, bonus);
}

// B:method[:effect[:dice]], the dice as read_spell_dice reads them.
data_file_error read_spell_blow(char* text, spell_blow blows[spell_blow_slots])
{
    // A method of 0 marks a free slot. Spells and runes both pass their blows array here, and it
    // must hold spell_blow_slots entries.
    spell_blow* blow = nullptr;
    for (int slot = 0; slot < spell_blow_slots; slot++) {
        if (blows[slot].method == 0) {
            blow = &blows[slot];
            break;
        }
    }
    if (blow == nullptr) return data_error_syntax;

    int method, effect;
    char* dice_text;
    if (auto code = read_blow_names(text, &method, &effect, &dice_text)) return code;

    // These zeros are what gets stored when the line ends before the dice, as in a B line with
    // only a method.
    long dice = 0, sides = 0, bonus = 0;
    if (dice_text != nullptr && !read_spell_dice(dice_text, &dice, &sides, &bonus))
        return data_error_syntax;

    // By now names and dice have both been read, so a malformed line has not touched the slot.
    if (auto code = store_data_number(&blow->method, method)) return code;
    if (auto code = store_data_number(&blow->effect, effect)) return code;
    if (auto code = store_data_number(&blow->dice, dice)) return code;
    if (auto code = store_data_number(&blow->sides, sides)) return code;
    if (auto code = store_data_number(&blow->bonus, bonus)) return code;
    return data_error_none;
}

// The three rows of keywords go with flags1, flags2 and flags3, so HASTE, in the second row, sets
// a bit in flags2. A keyword moved to another row would change the word in which its flag is kept.
data_file_error parse_spell_flag(spell_def* spell, const char* name)
{
    if (set_list_flag_by_name(spell_flag_keywords, &spell->flags1, &spell->flags2, &spell->flags3,
                              name))
        return data_error_none;
    show_message_format("Unknown spell flag '%s'.", name);
    return data_error_bad_flag;
}

int parse_spell_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        spell_def* spell;
        return begin_named_record(line, header, &spell);
    }

    // Once this check has passed, L is the one listed letter without a case label, so the default
    // branch can take it.
    if (auto code = check_record_line(line, "JDACFBSL", header)) return code;
    spell_def* spell = current_record_as<spell_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &spell->display_name, rest);
    case 'D':
        return store_record_text(header, &spell->text, rest);
    case 'A':
        return read_spell_carrier(rest, spell);
    case 'C':
        return read_spell_caster(rest, spell);
    case 'F':
        return read_spell_flags(rest, spell);
    case 'B':
        return read_spell_blow(rest, spell->blows);
    case 'S':
        return read_spell_action(rest, spell);
    default: {  // 'L'
        long dice, sides, bonus;
        // Sets all three numbers before they are used. "L:3d4+10" stores 3, 4 and 10, and an L
        // line with nothing after the colon stores zeros. A bare "L:20" is refused, because it has
        // no "d".
        if (!read_spell_dice(rest, &dice, &sides, &bonus)) return data_error_syntax;
        if (auto code = store_data_number(&spell->duration_dice, dice)) return code;
        if (auto code = store_data_number(&spell->duration_sides, sides)) return code;
        if (auto code = store_data_number(&spell->duration_bonus, bonus)) return code;
        return 0;
    }
    }
}
