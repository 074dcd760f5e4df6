/*
 * Draws the character sheet straight from the player record, the carried items and the definition
 * tables, at fixed screen positions. show_character_sheet clears the screen, draws the identity
 * and stats shared by both pages, then adds either the numbers, skill ratings and history or the
 * two equipment grids. The grids give each equipment slot one column, counted from INVEN_WIELD,
 * with the player's innate flags in a thirteenth. Several parts share rows, so column positions
 * and drawing order matter: moving one part can overwrite another. Apart from the text wrapping
 * settings, which show_history resets, nothing here keeps state between calls.
 */
#include "screens/character_sheet.h"

#include <cstdio>

#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/current_race_class.h"
#include "game/player_record.h"
#include "game/sex_table.h"
#include "objects/item_record.h"
#include "objects/object_flags.h"
#include "player/experience.h"
#include "player/status_display.h"
#include "screens/innate_player_flags.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

enum sheet_colour : std::uint8_t {
    WHITE = 1,
    SLATE = 2,
    RED = 4,
    GREEN = 5,
    LIGHT_DARK = 8,
    LIGHT_SLATE = 9,
    YELLOW = 11,
    LIGHT_GREEN = 13,
    LIGHT_BLUE = 14,
};

// These two are compared with style_def::benefit in style_benefit, which adds up one kind per
// call.
constexpr int BENEFIT_HIT = 1;
constexpr int BENEFIT_DAM = 2;
// Masks over style bits: melee takes bits 0 to 8 and shooting bits 9 to 12. They do not overlap,
// so a style counts towards one area at most.
constexpr std::uint32_t MELEE_AREA = 0x1FF;
constexpr std::uint32_t SHOOTING_AREA = 0x1E00;
// The style number whose bit is 0x08, since 1 << 3 is 8; show_style_marks checks both before it
// prints the two-handed mark.
constexpr int STYLE_TWO_HANDED_NUMBER = 3;

// Twelve slot letters and '@' for the player. Each character heads one grid column, so the string
// must stay in step with the slots from INVEN_WIELD to INVEN_FEET.
constexpr const char* SLOT_LETTERS = "abcdefghijkl@";

const char* const plain_stat_labels[STAT_COUNT] = {"腕力 :", "知能 :", "賢さ :",
                                                   "器用 :", "耐久 :", "魅力 :"};
const char* const drained_stat_labels[STAT_COUNT] = {"腕力x:", "知能x:", "賢さx:",
                                                     "器用x:", "耐久x:", "魅力x:"};

// One block of eight rows in the flag grid. Row r tests bit first_bit + r of the given flag word,
// so the labels must stand in bit order.
struct flag_panel {
    int word;  // 0..2
    int first_bit;
    const char* labels[8];
};

// The first panel must keep the four resistances that have an immunity in its first four rows,
// because show_equipment_flag_grid derives the immunity bit from the row number. There, row 2
// tests bit 18 of word 1.
const flag_panel flag_panels[4] = {
    {1, 16, {"耐酸  ", "耐電撃", "耐火炎", "耐冷気", "耐毒  ", "耐恐怖", "耐閃光", "耐暗黒"}},
    {1, 24, {"耐盲目", "耐混乱", "耐轟音", "耐破片", "耐因混", "耐地獄", "耐カオ", "耐劣化"}},
    {2, 0, {"遅消化", "羽落下", "永久光", "急回復", "テレパ", "視透明", "無麻痺", "命維持"}},
    {0, 8, {"隠密行", "探索力", "赤外線", "採掘力", "速度  ", "打回数", "射回数", "射撃力"}},
};

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Offset 0 stands for no text, so it yields an empty string instead of the start of the pool.
const char* pool_text(const char* pool, std::uint32_t offset)
{
    return pool && offset ? pool + offset : "";
}

bool occupied(int slot)
{
    return carried_items[slot].kind != 0;
}

// Null for an empty slot, for a kind number outside the table, and while the tables are unset; the
// caller skips such slots.
const object_def* kind_of_slot(int slot)
{
    int kind = carried_items[slot].kind;
    if (!object_defs || !limits_record || kind <= 0 || kind >= limits_record->kind_count)
        return nullptr;
    return &object_defs[kind];
}

void put(std::uint8_t colour, const char* text, int row, int column)
{
    put_coloured_text_at(colour, text, row, column);
}

void put_char_at(std::uint8_t colour, char c, int row, int column)
{
    char text[2] = {c, '\0'};
    put_coloured_text_at(colour, text, row, column);
}

// The HIT or DAM benefit of the style entries that apply in the area.
int style_benefit(std::uint32_t area, int benefit)
{
    int entries = (style_defs && limits_record) ? limits_record->style_count : 0;
    // The mask keeps the shift within 0 to 31, as shifting a 32-bit value further is undefined.
    std::uint32_t style = 1u << (player.style & 31);
    int total = 0;
    for (int i = 0; i < entries; ++i) {
        const style_def& entry = style_defs[i];
        if (entry.class_ != player.class_ || entry.min_level > player.level) continue;
        // An entry without styles applies in both areas. Any other needs the player's style to lie
        // in the area, to be set in style_bits and to be named by the entry, all at once.
        if (entry.styles != 0 && !(style & area & player.style_bits & entry.styles)) continue;
        // Each matching entry adds half the levels gained since its minimum, rounded down: level
        // 30 against a minimum of 21 adds 4. Several entries add up.
        if (entry.benefit == benefit) total += (player.level - entry.min_level) / 2;
    }
    return total;
}

// Counts a bonus once the item is known, and 0 before that. The printed modifiers use this one,
// while the skill ratings go through real_bonus. The member pointer lets one function serve both
// to_h and to_d.
int known_bonus(int slot, std::int16_t item::*field)
{
    const item& object = carried_items[slot];
    return occupied(slot) && item_known(object) ? object.*field : 0;
}

int real_bonus(int slot, std::int16_t item::*field)
{
    return occupied(slot) ? carried_items[slot].*field : 0;
}

void put_number_row(std::uint8_t colour, const char* label, const char* value, int row)
{
    put(WHITE, label, row, 1);
    put(colour, value, row, 9);
}

void put_combat_row(const char* label, const char* value, int row, int column)
{
    put(WHITE, label, row, 22);
    put(LIGHT_BLUE, value, row, column);
}

// Within each group the later tests override the earlier ones, so their order is a priority: bit
// 0x10 beats 0x20, which beats the one-handed and two-handed marks. Must run after the combat
// rows, because the two-letter grip mark at column 33 reaches into column 34, where the padded
// melee value begins.
void show_style_marks()
{
    std::uint32_t bits = player.style_bits;
    const char* weapon = nullptr;
    if (bits & 0x40) weapon = "H";
    if (bits & 0x80) weapon = "S";
    if (bits & 0x100) weapon = "P";
    if (weapon) put(YELLOW, weapon, 12, 32);
    const char* grip = nullptr;
    if (bits & 0x02) grip = "UN";
    if (bits & 0x04) grip = "1H";
    if ((bits & 0x08) && player.style == STYLE_TWO_HANDED_NUMBER) grip = "2H";
    if (bits & 0x20) grip = "2W";
    if (bits & 0x10) grip = "WS";
    if (grip) put(YELLOW, grip, 12, 33);
    const char* missile = nullptr;
    if (bits & 0x200) missile = "T";
    if (bits & 0x400) missile = "S";
    if (bits & 0x800) missile = "B";
    if (bits & 0x1000) missile = "X";
    if (missile) put(YELLOW, missile, 13, 32);
}

// Each point of to-hit bonus is worth 3 points of skill. A melee skill of 60 with a player bonus
// of 5, a weapon bonus of 7 and a style benefit of 2 gives 60 + 3 * 14 = 102; divided by 12 that
// is 8, which rate_skill words as 卓越.
void show_skill_ratings()
{
    int melee = player.melee_skill +
                3 * (player.hit_bonus + real_bonus(INVEN_WIELD, &item::to_h) +
                     style_benefit(MELEE_AREA, BENEFIT_HIT));
    int shooting = player.shooting_skill +
                   3 * (player.hit_bonus + real_bonus(INVEN_BOW, &item::to_h) +
                        style_benefit(SHOOTING_AREA, BENEFIT_HIT));
    struct rating_row {
        const char* label;
        int value;
        int divisor;
    } rows[] = {
        {"魔法防御能力", player.saving_throw, 6}, {"隠密行動能力", player.stealth, 1},
        {"打撃攻撃能力", melee, 12},              {"射撃攻撃能力", shooting, 12},
        {"解除能力", player.disarm_skill, 8},     {"魔法道具使用", player.device_skill, 6},
        {"知覚能力", player.perception, 6},       {"探索能力", player.searching, 6},
    };
    int row = 10;
    for (const rating_row& r : rows) {
        std::uint8_t colour = WHITE;
        const char* word = rate_skill(r.value, r.divisor, &colour);
        char text[32];
        std::snprintf(text, sizeof text, "%9s", word);
        put(WHITE, r.label, row, 49);
        put(colour, text, row, 63);
        row++;
    }
}

// The wrap column and indent are globals shared with other text output, so both go back to 0 once
// the history is written.
void show_history()
{
    text_wrap_column = 72;
    text_indent = 1;
    place_cursor(19, 1);
    wrap_text_to_screen(WHITE, player.history);
    text_wrap_column = 0;
    text_indent = 0;
}

void get_slot_flags(int slot, std::uint32_t known[3], std::uint32_t maybe[3])
{
    // Clearing first means an empty slot reports no flags, and the caller can pass uninitialised
    // arrays.
    for (int w = 0; w < 3; ++w) known[w] = maybe[w] = 0;
    if (!occupied(slot)) return;
    item& object = carried_items[slot];
    get_known_item_flags(object, known);
    // Once all flags of the item are identified there is nothing left to guess, so the maybe flags
    // stay zero.
    if (!(object.ident & IDENT_ALL_FLAGS)) {
        for (int w = 0; w < 3; ++w) maybe[w] = object.maybe_flags[w];
    }
}

}  // namespace

const char* rate_skill(int value, int divisor, std::uint8_t* colour)
{
    if (divisor <= 0) divisor = 1;
    const char* word;
    std::uint8_t shade;
    // Negative values are split off before the division, because integer division truncates
    // towards zero: -5 / 6 is 0 and would land in the 悪い band.
    if (value < 0) {
        word = "最低";
        shade = RED;
    } else {
        // The bands work on the whole quotient, so a value of 40 with a divisor of 6 gives 6 and
        // reads 大変良い, while 35 gives 5 and reads 良い.
        int quotient = value / divisor;
        if (quotient <= 1) {
            word = "悪い";
            shade = RED;
        } else if (quotient == 2) {
            word = "劣る";
            shade = RED;
        } else if (quotient <= 4) {
            word = "普通";
            shade = YELLOW;
        } else if (quotient == 5) {
            word = "良い";
            shade = YELLOW;
        } else if (quotient == 6) {
            word = "大変良い";
            shade = YELLOW;
        } else if (quotient <= 8) {
            word = "卓越";
            shade = LIGHT_GREEN;
        } else if (quotient <= 13) {
            word = "超越";
            shade = LIGHT_GREEN;
        } else if (quotient <= 17) {
            word = "英雄的";
            shade = LIGHT_GREEN;
        } else {
            word = "伝説的";
            shade = LIGHT_GREEN;
        }
    }
    // The caller may pass null when it wants just the word.
    if (colour) *colour = shade;
    return word;
}

void show_sheet_identity()
{
    char specialty[128];
    char text[256];
    get_specialty_title(specialty, sizeof specialty, player.style, player.school_book, true, true);
    std::snprintf(text, sizeof text, "%s, the %s", player_options.full_name, specialty);
    put(WHITE, "名前", 2, 1);
    put(LIGHT_BLUE, text, 2, 8);

    put(WHITE, "性別", 3, 1);
    // The bound keeps an unknown sex number from reading past the table; the field is then left
    // empty.
    put(LIGHT_BLUE, player.sex < SEX_COUNT ? sex_table[player.sex].label : "", 3, 8);

    const p_race_def* race = current_race_def();
    put(WHITE, "種族", 4, 1);
    put(LIGHT_BLUE, race ? pool_text(p_race_names, race->display_name) : "", 4, 8);

    get_specialty_title(specialty, sizeof specialty, player.style, player.school_book, false, true);
    put(WHITE, "職業", 5, 1);
    put(LIGHT_BLUE, specialty, 5, 8);

    const char* title = "";
    // Wizard status hides the winner's title, and either one hides the class title.
    if (player.wizard) {
        title = "[ウィザード]";
    } else if (player.total_winner) {
        title = "***勝利者***";
    } else if (const p_class_def* c = current_class_def()) {
        // A title lasts five levels: levels 1 to 5 use index 0, level 6 moves to 1 and level 50 to
        // 9.
        int index = (player.level - 1) / 5;
        if (index >= 0 && index < class_title_count) title = pool_text(p_class_texts, c->titles[index]);
    }
    put(WHITE, "称号", 6, 1);
    put(LIGHT_BLUE, title, 6, 8);

    std::snprintf(text, sizeof text, "%d/%d", player.hit_points, player.max_hit_points);
    put(WHITE, "ＨＰ", 7, 1);
    put(LIGHT_BLUE, text, 7, 8);
    std::snprintf(text, sizeof text, "%d/%d", player.mana, player.max_mana);
    put(WHITE, "ＭＰ", 8, 1);
    put(LIGHT_BLUE, text, 8, 8);
}

void show_sheet_stats()
{
    put(WHITE, "  現在", 2, 47);
    put(WHITE, " 種", 2, 54);
    put(WHITE, " 職", 2, 58);
    put(WHITE, " 装", 2, 62);
    put(WHITE, "  最大", 2, 66);
    const p_race_def* race = current_race_def();
    const p_class_def* c = current_class_def();
    for (int i = 0; i < STAT_COUNT; ++i) {
        int row = 3 + i;
        // A stat counts as drained while its effective value is below its peak. That picks the
        // label with the x and adds the effective value in yellow at column 73, to the right of
        // the peak.
        bool drained = player.stat_effective[i] < player.stat_peak[i];
        put(WHITE, drained ? drained_stat_labels[i] : plain_stat_labels[i], row, 41);
        put(WHITE, player.stat_max[i] == STAT_HIGHEST_NATURAL ? "!" : " ", row, 46);
        char value[STAT_TEXT_SIZE];
        format_stat_value(player.stat_max[i], value);
        put(LIGHT_GREEN, value, row, 47);
        char number[16];
        // A missing race or class definition shows as +0, so the columns stay aligned.
        std::snprintf(number, sizeof number, "%+3d", race ? race->stat_adjust[i] : 0);
        put(LIGHT_BLUE, number, row, 54);
        std::snprintf(number, sizeof number, "%+3d", c ? c->stat_adjust[i] : 0);
        put(LIGHT_BLUE, number, row, 58);
        std::snprintf(number, sizeof number, "%+3d", player.stat_equip_bonus[i]);
        put(LIGHT_BLUE, number, row, 62);
        format_stat_value(player.stat_peak[i], value);
        put(LIGHT_GREEN, value, row, 66);
        if (drained) {
            format_stat_value(player.stat_effective[i], value);
            put(YELLOW, value, row, 73);
        }
    }
}

void show_sheet_numbers()
{
    char text[64];
    char inner[48];

    struct body_row {
        const char* label;
        int value;
        const char* unit;
    } body[] = {
        {"年齢", player.age, "才"},
        {"身長", player.height * 254 / 100, "cm"},
        {"体重", player.weight * 4536 / 10000, "kg"},
    };
    int row = 3;
    for (const body_row& b : body) {
        put(WHITE, b.label, row, 22);
        std::snprintf(text, sizeof text, "%4d", b.value);
        put(LIGHT_BLUE, text, row, 32);
        put(LIGHT_BLUE, b.unit, row, 37);
        row++;
    }
    put(WHITE, "社会的地位", 6, 22);
    std::snprintf(text, sizeof text, "%4d", player.social_class);
    put(LIGHT_BLUE, text, 6, 35);
    put(WHITE, "最大化モード", 7, 22);
    put(LIGHT_BLUE, option_on(OPT_adult_maximize) ? "オン" : "オフ", 7, 35);
    put(WHITE, "保存  モード", 8, 22);
    put(LIGHT_BLUE, option_on(OPT_adult_preserve) ? "オン" : "オフ", 8, 35);

    std::snprintf(text, sizeof text, "%10d", player.level);
    // Yellow warns that the level is below the highest one reached; the experience row follows the
    // same rule.
    put_number_row(player.level < player.max_level ? YELLOW : LIGHT_GREEN, "レベル", text, 10);
    std::snprintf(text, sizeof text, "%10ld", static_cast<long>(player.experience));
    put_number_row(player.experience < player.max_experience ? YELLOW : LIGHT_GREEN, "現経験値",
                   text, 11);
    std::snprintf(text, sizeof text, "%10ld", static_cast<long>(player.max_experience));
    put_number_row(LIGHT_GREEN, "最大経験", text, 12);
    // The table is indexed with level - 1, so levels outside its use print asterisks. This test
    // must come before the lookup.
    if (player.level >= PLAYER_LEVEL_MAX || player.level < 1) {
        std::snprintf(text, sizeof text, "%10s", "********");
    } else {
        // The table entry is scaled by the experience factor as a percentage: an entry of 90 with
        // a factor of 150 asks for 135. Widening first keeps the product from overflowing an int.
        long long next =
            static_cast<long long>(experience_table[player.level - 1]) * player.experience_factor / 100;
        std::snprintf(text, sizeof text, "%10lld", next);
    }
    put_number_row(LIGHT_GREEN, "次レベル", text, 13);
    std::snprintf(text, sizeof text, "%10ld", static_cast<long>(player.gold));
    put_number_row(LIGHT_GREEN, "所持金", text, 15);
    // Both parts come from the same product, the hundredths of a kilogram: a total weight of 1234
    // gives 6170 and prints as 61.70 kg. The %02d keeps the zero in values such as 61.05.
    std::snprintf(inner, sizeof inner, "%d.%02d kg", player.total_weight * 5 / 100,
                  player.total_weight * 5 % 100);
    std::snprintf(text, sizeof text, "%10s", inner);
    put_number_row(LIGHT_GREEN, "荷物重量", text, 17);

    std::snprintf(inner, sizeof inner, "[%d,%+d]", player.base_armour_shown, player.armour_bonus_shown);
    // The text is built in `inner` first and then padded as one piece, so that the closing bracket
    // lines up on the right however long the numbers are.
    std::snprintf(text, sizeof text, "%12s", inner);
    put_combat_row("防御力(AC)", text, 10, 33);
    std::snprintf(inner, sizeof inner, "(%+d,%+d)", player.hit_bonus_shown, player.damage_bonus_shown);
    std::snprintf(text, sizeof text, "%11s", inner);
    put_combat_row("基本攻撃修正", text, 11, 34);

    int melee_hit = player.hit_bonus_shown + known_bonus(INVEN_WIELD, &item::to_h) +
                    style_benefit(MELEE_AREA, BENEFIT_HIT);
    int melee_dam = player.damage_bonus_shown + known_bonus(INVEN_WIELD, &item::to_d) +
                    style_benefit(MELEE_AREA, BENEFIT_DAM);
    std::snprintf(inner, sizeof inner, "(%+d,%+d)", melee_hit, melee_dam);
    std::snprintf(text, sizeof text, "%11s", inner);
    put_combat_row("打撃修正", text, 12, 34);

    int shot_hit = player.hit_bonus_shown + known_bonus(INVEN_BOW, &item::to_h) +
                   style_benefit(SHOOTING_AREA, BENEFIT_HIT);
    // Unlike the melee line, shooting damage leaves out the player's own damage bonus and counts
    // just the launcher and the style.
    int shot_dam =
        known_bonus(INVEN_BOW, &item::to_d) + style_benefit(SHOOTING_AREA, BENEFIT_DAM);
    std::snprintf(inner, sizeof inner, "(%+d,%+d)", shot_hit, shot_dam);
    std::snprintf(text, sizeof text, "%11s", inner);
    put_combat_row("射撃修正", text, 13, 34);

    std::snprintf(inner, sizeof inner, "%d/ターン", player.blows);
    std::snprintf(text, sizeof text, "%12s", inner);
    put_combat_row("打撃回数", text, 14, 33);
    std::snprintf(inner, sizeof inner, "%d/ターン", player.shots);
    std::snprintf(text, sizeof text, "%12s", inner);
    put_combat_row("射撃回数", text, 15, 33);
    std::snprintf(inner, sizeof inner, "%d ft", player.infravision * 10);
    std::snprintf(text, sizeof text, "%12s", inner);
    put_combat_row("赤外線視力", text, 17, 33);

    // The marks go on top of the melee and shooting rows drawn above, so this call has to follow
    // them.
    show_style_marks();
    show_skill_ratings();
    show_history();
}

void show_equipment_symbols(int row, int column)
{
    // The belt slot joins the row when its option is on; otherwise the row ends at the feet.
    int last = option_on(OPT_variant_belt_slot) ? INVEN_BELT : INVEN_FEET;
    for (int slot = INVEN_WIELD; slot <= last; ++slot) {
        const object_def* kind = kind_of_slot(slot);
        if (!kind) continue;
        int colour = kind->colour;
        int symbol = kind->symbol;
        // A flavoured kind shows its own glyph when the player is aware of it and the option to
        // view flavours is off. In the other cases the flavour's colour and symbol replace it,
        // provided the flavour number lies within the table.
        bool own_glyph = kind->flavor == 0 || (!option_on(OPT_view_flavors) && kind->aware);
        if (!own_glyph && flavor_defs && limits_record && kind->flavor < limits_record->flavor_count) {
            colour = flavor_defs[kind->flavor].colour;
            symbol = flavor_defs[kind->flavor].symbol;
        }
        // put_char takes the column before the row, the reverse of the text helpers used elsewhere
        // here.
        put_char(column + slot - INVEN_WIELD, row, colour, symbol);
    }
}

// Fills columns 26 to 37 with the slots and column 38 with the player, on rows 3 to 8 beside the
// stats that show_sheet_stats draws. Empty slots go through the same loop and come out as dots,
// since their flags stay zero.
void show_equipment_stat_grid()
{
    put(WHITE, SLOT_LETTERS, 2, 26);
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        int column = 26 + slot - INVEN_WIELD;
        std::uint32_t full[3] = {0, 0, 0};
        std::uint32_t known[3] = {0, 0, 0};
        if (occupied(slot)) {
            get_item_flags(carried_items[slot], full);
            get_known_item_flags(carried_items[slot], known);
        }
        int pval = carried_items[slot].pval;
        for (int i = 0; i < STAT_COUNT; ++i) {
            char c = '.';
            std::uint8_t colour = SLATE;
            // Shifting by i relies on the stat flags being consecutive bits in the order of the
            // stat rows; the sustain flags below need the same.
            if (full[0] & (FLAG1_STR << i)) {
                if (pval > 0) {
                    // One cell holds one character, so a bonus of 3 prints '3' and 12 prints '*'.
                    // A penalty of -2 prints '2', told from a bonus by the red.
                    c = pval >= 10 ? '*' : static_cast<char>('0' + pval);
                    colour = LIGHT_GREEN;
                } else if (pval < 0) {
                    c = pval <= -10 ? '*' : static_cast<char>('0' - pval);
                    colour = RED;
                } else {
                    c = '*';
                }
            }
            // Sustaining turns the cell green but keeps a digit already chosen; the 's' appears
            // where there was just a dot.
            if (known[1] & (FLAG2_SUST_STR << i)) {
                colour = GREEN;
                if (c == '.') c = 's';
            }
            put_char_at(colour, c, 3 + i, column);
        }
    }
    std::uint32_t innate[3];
    get_innate_player_flags(innate);
    for (int i = 0; i < STAT_COUNT; ++i) {
        bool sustained = innate[1] & (FLAG2_SUST_STR << i);
        put_char_at(sustained ? GREEN : SLATE, sustained ? 's' : '.', 3 + i, 38);
    }
    put(WHITE, SLOT_LETTERS, 9, 26);
    show_equipment_symbols(10, 26);
}

void show_equipment_flag_grid()
{
    std::uint32_t innate[3];
    get_innate_player_flags(innate);
    std::uint32_t known[12][3];
    std::uint32_t maybe[12][3];
    // The flags of all slots are gathered once, because each of the four panels reads them again.
    // The arrays hold exactly the twelve slots from INVEN_WIELD to INVEN_FEET.
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot)
        get_slot_flags(slot, known[slot - INVEN_WIELD], maybe[slot - INVEN_WIELD]);

    for (int k = 0; k < 4; ++k) {
        const flag_panel& panel = flag_panels[k];
        // Panels are 20 columns apart, with the labels first, slots from left + 6 and the player
        // at left + 18. The third panel starts at 40, its slots at 46 and its player column at 58.
        int left = 20 * k;
        put(WHITE, SLOT_LETTERS, 11, left + 6);
        for (int r = 0; r < 8; ++r) {
            int row = 12 + r;
            std::uint32_t bit = 1u << (panel.first_bit + r);
            bool has_immunity = k == 0 && r < 4;
            // Shifting by r needs the four immunity bits to follow each other in the order of the
            // rows. Zero elsewhere switches off the immunity tests below.
            std::uint32_t immunity = has_immunity ? FLAG2_IM_ACID << r : 0;
            put(WHITE, panel.labels[r], row, left);
            for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
                const std::uint32_t* K = known[slot - INVEN_WIELD];
                const std::uint32_t* M = maybe[slot - INVEN_WIELD];
                char c;
                std::uint8_t colour = WHITE;
                // The order sets what a cell shows when several cases apply: a known immunity
                // beats a known resistance, and both beat a mere possibility. An item known to
                // resist acid that may also be immune therefore shows '+', not '?'.
                if (immunity && (K[1] & immunity))
                    c = '*';
                else if (K[panel.word] & bit)
                    c = '+';
                else if (immunity && (M[1] & immunity))
                    c = '?';
                else if (M[panel.word] & bit)
                    c = '?';
                else {
                    c = '.';
                    // Empty slots are darkest, and worn ones alternate between two greys so that
                    // the eye can follow a column down the panel.
                    colour = !occupied(slot) ? LIGHT_DARK : slot % 2 == 0 ? SLATE : LIGHT_SLATE;
                }
                put_char_at(colour, c, row, left + 6 + slot - INVEN_WIELD);
            }
            int player_column = left + 18;
            // The dot is drawn first and then overwritten when an innate flag applies, with
            // immunity again ahead of resistance.
            put_char_at(SLATE, '.', row, player_column);
            if (immunity && (innate[1] & immunity))
                put_char_at(WHITE, '*', row, player_column);
            else if (innate[panel.word] & bit)
                put_char_at(WHITE, '+', row, player_column);
        }
        put(WHITE, SLOT_LETTERS, 20, left + 6);
        show_equipment_symbols(21, left + 6);
    }
}

void show_character_sheet(int page)
{
    // Clearing everything first matters when the page changes, as the two pages fill different
    // cells and would leave remnants of each other.
    clear_rows_from(0);
    show_sheet_identity();
    show_sheet_stats();
    // Any page number other than 1 draws the numbers page. The level is printed separately here
    // because show_sheet_numbers, which normally shows it, is skipped.
    if (page == 1) {
        put(WHITE, "レベル", 9, 1);
        char text[16];
        std::snprintf(text, sizeof text, "%d", player.level);
        put(LIGHT_BLUE, text, 9, 8);
        show_equipment_stat_grid();
        show_equipment_flag_grid();
    } else {
        show_sheet_numbers();
    }
}
