/*
 * Loads the monster data file into monster_def records, one line per call of parse_monster_line.
 * An N line opens a record and the later lines fill it in. Besides storing what the file says, the
 * parser derives body_flags: a G line adds the bits that monster_symbol_masks holds for the
 * symbol, and a B line adds bits for three particular blow methods. Both only add bits to the same
 * word, so G and B lines may come in either order. F and S lines are lists of words, each looked
 * up in a keyword list.
 */
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "data/blow_line.h"
#include "data/keyword_lists.h"
#include "data/monster_parsers.h"
#include "support/message_line.h"

monster_def* monster_defs = nullptr;
char* monster_names = nullptr;
char* monster_texts = nullptr;

const data_file_descriptor monster_file = {
    .file_name = "monster",
    .line_parser = parse_monster_line,
    .record_size = sizeof(monster_def),
    .count_field = &limits_def::race_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&monster_defs, &monster_names, &monster_texts>,
    .pool_fields = {name_at(offsetof(monster_def, name)),
                    name_at(offsetof(monster_def, display_name)),
                    text_at(offsetof(monster_def, text))},
    .start_up_note = "[データの初期化中... (モンスター)]",
    .start_up_failure = "モンスター初期化不能",
};

namespace {

// Turns bit numbers into a mask, so {20, 23, 25} becomes 0x02900000. Bit numbers must stay within
// 0 to 31, since a larger shift of a 32-bit value is undefined.
constexpr std::uint32_t body_bits(std::initializer_list<int> bits)
{
    std::uint32_t word = 0;
    for (int bit : bits) word |= 1u << bit;
    return word;
}

// These must agree with the method numbers that read_blow_names returns. If the numbering changed
// on one side only, read_monster_blow would set body flags for the wrong blows.
constexpr std::uint8_t CLAW_METHOD = 5;
constexpr std::uint8_t SPORE_METHOD = 19;
constexpr std::uint8_t SHOOT_METHOD = 26;

}  // namespace

// clang-format off
const std::uint32_t monster_symbol_masks[monster_symbol_mask_count] = {
    body_bits({0, 1, 2, 3, 4, 7, 8, 9, 12, 17, 23, 25}),                    // A
    body_bits({0, 1, 3, 4, 8, 9, 13, 16, 25}),                              // B
    body_bits({0, 1, 2, 3, 4, 7, 9, 14, 16, 22, 29}),                       // C
    body_bits({0, 1, 2, 3, 4, 7, 8, 9, 12, 17, 23, 25}),                    // D
    body_bits({19, 20, 23, 25}),                                            // E
    body_bits({0, 1, 2, 3, 4, 9, 11, 16, 22, 29}),                          // F
    body_bits({16, 19, 21, 22, 27}),                                        // G
    body_bits({0, 1, 2, 3, 7, 8, 9, 12, 13, 14, 16, 22, 25, 29}),           // H
    body_bits({3, 7, 8, 11, 16, 22, 29}),                                   // I
    body_bits({0, 2, 3, 4, 9, 11, 16, 22, 29}),                             // J
    body_bits({3, 7, 11, 16, 22, 29}),                                      // K
    body_bits({0, 10, 22, 25, 26, 27}),                                     // L
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 20, 23, 25, 27}),                 // M
    body_bits({0, 10, 23, 25, 27}),                                         // N
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 16, 17, 19, 20, 22, 23, 29}),     // O
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 17, 19, 20, 21, 22, 23, 24, 28, 29}),  // P
    body_bits({0, 1, 2, 3, 4, 7, 9, 14, 17, 19, 20, 29}),                   // Q
    body_bits({0, 1, 3, 4, 7, 9, 16, 20, 22, 29}),                          // R
    body_bits({3, 7, 11, 16, 22, 29}),                                      // S
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 16, 17, 19, 20, 22, 29}),         // T
    body_bits({0, 17, 20, 23, 25, 27}),                                     // U
    body_bits({0, 1, 10, 20, 22, 23, 25, 26, 27}),                          // V
    body_bits({0, 10, 20, 22, 23, 25, 26, 27}),                             // W
    body_bits({0, 3, 6, 7, 11, 25}),                                        // X
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 14, 16, 22, 29}),                 // Y
    body_bits({19, 20, 23, 25}),                                            // Z
    body_bits({3, 7, 11, 16, 22, 29}),                                      // a
    body_bits({0, 3, 4, 8, 9, 14, 16, 22, 29}),                             // b
    body_bits({3, 7, 11, 16, 22, 29}),                                      // c
    body_bits({0, 1, 2, 3, 4, 7, 8, 9, 12, 25}),                            // d
    body_bits({3, 9, 25, 27, 28}),                                          // e
    body_bits({0, 1, 2, 3, 4, 7, 9, 14, 16, 22, 29}),                       // f
    body_bits({4, 5, 6, 7, 19, 20}),                                        // g
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 19, 20, 22, 24, 27, 28, 29}),     // h
    body_bits({0, 3, 15, 16, 25}),                                          // i
    body_bits({3, 15, 16, 19, 20, 23, 25}),                                 // j
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 16, 19, 20, 22, 23, 29}),         // k
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 18, 20, 22, 24, 25, 27, 28, 29}), // l
    body_bits({16, 31}),                                                    // m
    body_bits({0, 2, 3, 9, 11, 27, 28}),                                    // n
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 16, 19, 20, 22, 23, 29}),         // o
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 20, 22, 23, 24, 25, 27, 28, 29}), // p
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 19, 20, 22, 24, 25, 27, 28, 29}), // q
    body_bits({0, 1, 2, 3, 4, 7, 9, 14, 16, 22, 25, 29}),                   // r
    body_bits({20, 23, 25}),                                                // s
    body_bits({0, 1, 2, 3, 4, 5, 6, 7, 9, 19, 20, 21, 22, 24, 25, 28, 29}), // t
    body_bits({0, 20, 23, 25, 27}),                                         // u
    body_bits({19, 20, 23, 25}),                                            // v
    body_bits({3, 15, 16, 22, 29}),                                         // w
    body_bits({16}),                                                        // x
    body_bits({0, 1, 3, 4, 7, 12, 16, 17, 20, 22, 29}),                     // y
    body_bits({20, 23, 25}),                                                // z
};
// clang-format on

data_file_error parse_monster_flag(monster_def* race, const char* name)
{
    // The keyword list decides which of the three flag words a name belongs to, so all three are
    // passed and an F line need not say which one it means.
    if (set_list_flag_by_name(monster_flag_keywords, &race->flags1, &race->flags2, &race->flags3,
                              name))
        return data_error_none;
    show_message_format("Unknown monster flag '%s'.", name);
    return data_error_bad_flag;
}

data_file_error parse_monster_spell(monster_def* race, const char* name)
{
    // An unknown spell shows the same text as an unknown flag, so the message alone does not tell
    // whether an F or an S line was wrong.
    if (set_list_flag_by_name(monster_spell_keywords, &race->spells1, &race->spells2,
                              &race->spells3, name))
        return data_error_none;
    show_message_format("Unknown monster flag '%s'.", name);
    return data_error_bad_flag;
}

namespace {

// Reads the symbol back from the record, so it has to run after the G line has stored it. Bits are
// only added: a second G line in the same record would keep those of the first symbol.
void add_symbol_body_flags(monster_def* race)
{
    // Symbols that are not ASCII letters match neither range below and get no body bits.
    char symbol = static_cast<char>(race->default_symbol);
    if (symbol >= 'A' && symbol <= 'Z') {
        race->body_flags |= monster_symbol_masks[symbol - 'A'];
    } else if (symbol >= 'a' && symbol <= 'z') {
        // The table holds the 26 capitals first and the small letters after them, so 'C' is entry
        // 2 and 'c' is entry 28. The rows must keep this order.
        race->body_flags |= monster_symbol_masks[26 + symbol - 'a'];
    }
    // These three symbols also get a bit in flags3, in addition to their mask from the table.
    if (symbol == 'E' || symbol == 'v' || symbol == 'g') race->flags3 |= monster_symbol_flag3;
}

// B:method[:effect[:dice]], the dice "count d sides".  A blow of effect 0
// always hits, such as an insult.
int read_monster_blow(char* text, monster_def* race)
{
    // A slot is free while its method is 0, so blows fill up in file order without a counter that
    // the N line would have to reset. When no slot is free, the line is a syntax error.
    monster_blow* blow = nullptr;
    for (monster_blow& slot : race->blows) {
        if (slot.method == 0) {
            blow = &slot;
            break;
        }
    }
    if (blow == nullptr) return data_error_syntax;

    int method, effect;
    char* dice_text;
    // The dice are optional: dice_text can come back null, and the blow then keeps 0 dice and 0
    // sides.
    if (auto code = read_blow_names(text, &method, &effect, &dice_text)) return code;

    long dice = 0;
    long sides = 0;
    if (dice_text != nullptr) {
        // Cuts the text in place, so "3d6" becomes "3" and "6". Without a 'd' the whole text is
        // the dice count, and the sides are passed on as an empty string, not a null pointer.
        char* sides_text = std::strchr(dice_text, 'd');
        if (sides_text != nullptr) *sides_text++ = '\0';
        if (!read_dice_part(dice_text, &dice) ||
            !read_dice_part(sides_text ? sides_text : "", &sides))
            return data_error_syntax;
    }

    // Nothing is stored until the names and dice have been read, so a malformed line leaves the
    // slot free. Storing a method other than 0 is what marks the slot as used.
    if (auto code = store_data_number(&blow->method, method)) return code;
    if (auto code = store_data_number(&blow->effect, effect)) return code;
    if (auto code = store_data_number(&blow->dice, dice)) return code;
    if (auto code = store_data_number(&blow->sides, sides)) return code;
    // The flags belong to the race, not to the blow, so one such blow among several is enough to
    // set the bit.
    if (method == CLAW_METHOD) race->body_flags |= claw_body_flag;
    if (method == SPORE_METHOD) race->body_flags |= spore_body_flag;
    if (method == SHOOT_METHOD) race->body_flags |= shoot_body_flag;
    return 0;
}

int read_monster_flags(char* list, monster_def* race)
{
    char* cursor = list;
    // Stops at the first unknown word. Flags from the words before it remain set in the record.
    while (char* token = next_flag_token(&cursor)) {
        if (auto code = parse_monster_flag(race, token)) return code;
    }
    return 0;
}

// Spell keywords, and "1_IN_n" for how often the race uses them.
int read_monster_spells(char* list, monster_def* race)
{
    char* cursor = list;
    while (char* token = next_flag_token(&cursor)) {
        long chance;
        // Both tests must hold. A word that starts with 1_IN_ but goes on with something other
        // than a number is looked up as a spell instead, and reported if it is unknown.
        if (std::strncmp(token, "1_IN_", 5) == 0 && read_data_number(token + 5, &chance)) {
            // The lower bound rules out a division by zero, and the upper one keeps the result
            // from becoming 0: 100 / 100 is 1, but 100 / 101 would be 0.
            if (chance < 1 || chance > 100) return data_error_bad_spell_frequency;
            // A percentage rounded down, so 1_IN_3 gives 33 and 1_IN_7 gives 14.
            auto frequency = static_cast<std::uint8_t>(100 / chance);
            // Both frequencies get the same value, and a later 1_IN_ word in the same record
            // replaces them.
            race->innate_frequency = frequency;
            race->spell_frequency = frequency;
            continue;
        }
        if (auto code = parse_monster_spell(race, token)) return code;
    }
    return 0;
}

}  // namespace

int parse_monster_line(char* line, data_file_header* header)
{
    if (line[0] == 'N') {
        monster_def* race;
        // Nothing needs resetting here, unlike for dungeons and egos, because read_monster_blow
        // finds its free slot in the record itself.
        return begin_named_record(line, header, &race);
    }

    if (auto code = check_record_line(line, "JDGIWBFS", header)) return code;
    monster_def* race = current_record_as<monster_def>(header);
    char* rest = line + 2;

    switch (line[0]) {
    case 'J':
        return store_record_name(header, &race->display_name, rest);
    case 'D':
        return store_record_text(header, &race->text, rest);
    case 'G': {
        data_file_error code = read_glyph_line(line, &race->default_colour, &race->default_symbol);
        // Leaves before the body flags are added, so a bad glyph line does not add bits for a
        // symbol it failed to set.
        if (code != 0) return code;
        add_symbol_body_flags(race);
        return 0;
    }
    case 'I': {
        long values[6];
        // The hit dice are written with a 'd' between two of the numbers: 110:5d8:20:16:30 fills
        // values with 110, 5, 8, 20, 16 and 30.
        if (scan_data_numbers(rest, "%d:%dd%d:%d:%d:%d", values, 6) != 6) return data_error_syntax;
        // Speed is the only number on this line checked against a table limit, and this happens
        // before any of the six is stored.
        if (auto code = check_data_index(values[0], monster_speed_limit)) return code;
        if (auto code = store_data_number(&race->speed, values[0])) return code;
        if (auto code = store_data_number(&race->hit_dice, values[1])) return code;
        if (auto code = store_data_number(&race->hit_sides, values[2])) return code;
        if (auto code = store_data_number(&race->vision, values[3])) return code;
        if (auto code = store_data_number(&race->ac, values[4])) return code;
        if (auto code = store_data_number(&race->sleep, values[5])) return code;
        return 0;
    }
    case 'W': {
        long values[4];
        if (scan_data_numbers(rest, "%d:%d:%d:%ld", values, 4) != 4) return data_error_syntax;
        // The level is held against monster_allocation_levels before anything is stored, so a
        // level beyond it leaves the record unchanged.
        if (auto code = check_data_index(values[0], monster_allocation_levels)) return code;
        if (auto code = store_data_number(&race->level, values[0])) return code;
        if (auto code = store_data_number(&race->rarity, values[1])) return code;
        if (auto code = store_data_number(&race->extra, values[2])) return code;
        if (auto code = store_data_number(&race->experience, values[3])) return code;
        return 0;
    }
    case 'B':
        return read_monster_blow(rest, race);
    case 'F':
        return read_monster_flags(rest, race);
    // Takes what the cases above leave over from the check_record_line list. A letter added there
    // without a case here would have its line read as spells.
    default:  // 'S'
        return read_monster_spells(rest, race);
    }
}
