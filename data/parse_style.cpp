/*
 * Parses the weapon style file, where a W line opens a record with a class and a minimum level.
 * The S and B lines that follow add the weapon styles and the benefit, both given as keywords that
 * are looked up in the two tables here. The position of a keyword in its table decides the bit or
 * number stored, so the tables' order is part of the data format.
 */
#include <cstddef>

#include "data/character_parsers.h"
#include "data/keyword_lists.h"
#include "support/message_line.h"

style_def* style_defs = nullptr;

const data_file_descriptor style_file = {
    .file_name = "style",
    .line_parser = parse_style_line,
    .record_size = sizeof(style_def),
    .count_field = &limits_def::style_count,
    .count_rule = data_count_rule::as_given,
    .publish = publish_data_file<&style_defs>,
    .start_up_note = "[データの初期化中... (武器スタイル)]",
    .start_up_failure = "武器スタイル初期化不能",
};

// clang-format off
const char* const weapon_style_keywords[weapon_style_count] = {
    "NONE", "UNARMED", "ONE-HANDED", "TWO-HANDED", "WEAPON&SHIELD", "TWO-WEAPON", "HAFTED",
    "SWORD", "POLEARM", "THROWN", "SLING", "BOW", "XBOW", "BACKSTAB", "MAGIC_BOOK",
    "PRAYER_BOOK", "SONG_BOOK", "INSTRUMENT", "POTION", "SCROLL", "AMULET", "RING", "WAND",
    "STAFF", "SLAY_ORC", "SLAY_TROLL", "SLAY_GIANT", "SLAY_DRAGON", "SLAY_EVIL",
    "SLAY_UNDEAD", "SLAY_ANIMAL", "SLAY_DEMON",
};
// clang-format on

// clang-format off
const char* const style_benefit_keywords[style_benefit_count] = {
    "NONE", "HIT", "DAM", "AC", "XTRA_BLOW", "XTRA_SHOT", "XTRA_MIGHT", "CRITICAL", "ID",
    "POWER", "ICKY_HANDS", "ICKY_WIELD", "BLESSED", "HOLD_SONG", "RES_FEAR",
};
// clang-format on

int parse_style_line(char* line, data_file_header* header)
{
    if (line[0] == 'W') {
        // Style benefits carry no index: they are numbered in file order.
        if (auto code = begin_next_record(header)) return code;
        style_def* style = current_record_as<style_def>(header);
        long v[2];
        if (scan_data_numbers(line + 2, "%d:%d", v, 2) != 2) return data_error_syntax;
        if (auto code = store_data_number(&style->class_, v[0])) return code;
        if (auto code = store_data_number(&style->min_level, v[1])) return code;
        // S lines set bits in this mask one token at a time, so it has to start empty.
        style->styles = 0;
        return 0;
    }
    if (auto code = check_record_line(line, "SB", header)) return code;
    style_def* style = current_record_as<style_def>(header);

    char* cursor = line + 2;
    // S and B lines share this loop; next_flag_token moves cursor on, and a null token ends the
    // line successfully.
    while (char* token = next_flag_token(&cursor)) {
        if (line[0] == 'S') {
            if (!set_flag_by_name(weapon_style_keywords, &style->styles, token)) {
                show_message_format("Unknown weapon style '%s'.", token);
                return data_error_bad_flag;
            }
            // Keeps an S token out of the benefit lookup below.
            continue;
        }
        // The table index itself is the stored number: HIT gives 1 and AC gives 3.
        int benefit = find_named_entry(style_benefit_keywords, style_benefit_count, token);
        if (benefit < 0) {
            show_message_format("Unknown weapon benefit '%s'.", token);
            return data_error_bad_flag;
        }
        // The benefit is a single number, not a mask, so a later token replaces an earlier one.
        if (auto code = store_data_number(&style->benefit, benefit)) return code;
    }
    return 0;
}
