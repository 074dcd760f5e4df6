/*
 * Draws the character's condition, field by field, from the global player record onto the active
 * terminal. Most field routines ask sidebar() which of two layouts is in force, work out a text
 * and a colour, and write them at fixed cells, so neighbouring fields depend on each other's
 * widths. Texts are padded because a short one has to cover the longer one it replaces. The two
 * routines at the end redraw whole groups by calling the field routines, which can also be called
 * singly. Names come from text pools reached by offset, and a missing table or pool leaves the
 * name blank.
 */
#include "player/status_display.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "monsters/monster_record.h"
#include "support/japanese.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

// Colour numbers of the colour letters "dwsorgbuDWvyRGBU".
enum : std::uint8_t {
    WHITE = 1,
    ORANGE = 3,
    RED = 4,
    GREEN = 5,
    BLUE = 6,
    UMBER = 7,
    VIOLET = 10,
    YELLOW = 11,
    LIGHT_RED = 12,
    LIGHT_GREEN = 13,
    LIGHT_BLUE = 14,
    LIGHT_UMBER = 15,
};

// The row lies just below the mana numbers on row 19 and above the cut field on row 21. Twelve
// cells are two brackets and ten marks.
constexpr int HEALTH_BAR_ROW = 20;
constexpr int HEALTH_BAR_CELLS = 12;

bool sidebar()
{
    return player_options.options[OPT_show_sidebar] != 0;
}

// Bottom fields are placed from this height on every draw, so they follow a resized terminal; 24
// stands in while there is no main window.
int rows()
{
    return terminal_windows[0] ? terminal_windows[0]->height : 24;
}

// Offset 0 means "no text", so an unset name field gives an empty string instead of the start of
// the pool. The result points into the pool and must not be freed.
const char* pool_text(const char* pool, std::uint32_t offset)
{
    return pool && offset ? pool + offset : "";
}

// Null when the class table is not loaded or the player's class number lies outside it, so callers
// have to test the result before reading from it.
const p_class_def* player_class()
{
    if (!p_class_defs || !limits_record || player.class_ >= limits_record->class_count)
        return nullptr;
    return &p_class_defs[player.class_];
}

// Prefers the display name and falls back to the plain name when the display offset is 0.
const char* class_display_name()
{
    const p_class_def* c = player_class();
    return c ? pool_text(p_class_names, c->display_name ? c->display_name : c->name) : "";
}

// The value is passed on as a long, so the format has to hold exactly one %ld conversion, whatever
// integer type the caller started from.
void put_number(std::uint8_t colour, const char* format, long value, int row, int column)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    put_coloured_text_at(colour, text, row, column);
}

// Current against maximum: light green at the maximum, yellow above the
// warning line, red at or below it.
std::uint8_t current_value_colour(int current, int maximum)
{
    // The maximum is tested first, so a pool of 0 out of 0 shows green and not red.
    if (current >= maximum) return LIGHT_GREEN;
    // The warning setting counts tenths of the maximum. With a setting of 3 and a maximum of 100
    // the line is 30: 31 is yellow, 30 is red. Multiplying before dividing keeps small maxima from
    // rounding down to 0.
    if (current > maximum * player_options.low_hp_warning / 10) return YELLOW;
    return RED;
}

// A field of the sidebar or the bottom line: (row, column, text) per layout.
struct field_place {
    int sidebar_row;  // negative: counted from the bottom (-1 = ROWS - 1)
    int sidebar_column;
    int bottom_row;
    int bottom_column;
};

int place_row(int row)
{
    // On a 24-row terminal -1 becomes row 23 and -2 row 22; rows of 0 and above are taken as they
    // are.
    return row < 0 ? rows() + row : row;
}

void put_field(const field_place& place, std::uint8_t colour, const char* sidebar_text,
               const char* bottom_text)
{
    // The caller supplies both wordings and one of them is drawn. To clear a field, callers pass
    // blanks, since nothing here erases the old text.
    if (sidebar())
        put_coloured_text_at(colour, sidebar_text, place_row(place.sidebar_row),
                             place.sidebar_column);
    else
        put_coloured_text_at(colour, bottom_text, place_row(place.bottom_row), place.bottom_column);
}

// The tval-and-sval kind's name, empty when there is none.
const char* book_kind_name(int tval, int sval)
{
    // Kinds are searched from 1 upwards and the first match wins; kind 0 is passed over.
    if (!object_defs || !limits_record) return "";
    for (int k = 1; k < limits_record->kind_count; ++k) {
        if (object_defs[k].tval == tval && object_defs[k].sval == sval)
            return pool_text(object_names, object_defs[k].name);
    }
    return "";
}

struct style_title {
    int style;
    const char* title;
    const char* short_title;  // null: the same as the title
};

// The plain titles of each class by style; styles that depend on the book
// come after the table.
// clang-format off
const style_title class0_titles[] = {
    {1, "Martial Artist", nullptr}, {2, "Swashbuckler", nullptr}, {3, "Samurai", nullptr},
    {4, "Knight", nullptr}, {5, "Gladiator", nullptr},
    {6, "Weaponmaster (Hafted)", "Weaponmaster"}, {7, "Swordmaster", nullptr},
    {8, "Weaponmaster (Polearm)", "Weaponmaster"}, {9, "Tribesman", nullptr},
    {11, "Nomad", nullptr}, {21, "Ringbearer", nullptr}, {24, "Orckiller", nullptr},
    {25, "Trollkiller", nullptr}, {26, "Giantkiller", nullptr}, {27, "Dragonkiller", nullptr},
};
// clang-format on
// clang-format off
const style_title class1_titles[] = {
    {18, "Herbalist", nullptr}, {19, "Sage", nullptr}, {20, "Witch", nullptr},
    {21, "Ringwielder", nullptr}, {22, "Magician", nullptr}, {23, "Wizard", nullptr},
};
// clang-format on
// clang-format off
const style_title class2_titles[] = {
    {1, "Warrior Monk", nullptr}, {6, "Templar", nullptr}, {28, "Inquisitor", nullptr},
    {29, "Exorcist (Ordo Necros)", "Exorcist"}, {31, "Exorcist (Ordo Maleficarum)", "Exorcist"},
};
// clang-format on
// clang-format off
const style_title class3_titles[] = {
    {18, "Chemist", nullptr}, {19, "Scholar", nullptr}, {20, "Gypsy", nullptr},
    {21, "Jeweler", nullptr},
};
// clang-format on
// clang-format off
const style_title class4_titles[] = {
    {2, "Outlaw", nullptr}, {5, "Bounty Hunter", nullptr}, {11, "Huntsman", nullptr},
    {24, "Orcslayer", nullptr}, {25, "Trollslayer", nullptr}, {26, "Giantslayer", nullptr},
    {30, "Tracker", nullptr},
};
// clang-format on
// clang-format off
const style_title class5_titles[] = {
    {2, "Cavalier", nullptr}, {4, "Knight Defender", "Defender"}, {27, "Dragonslayer", nullptr},
};
// clang-format on
// clang-format off
const style_title class6_titles[] = {
    {1, "Acrobat", nullptr}, {2, "Highwayman", nullptr}, {3, "Ninja", nullptr},
    {5, "Enforcer", nullptr}, {9, "Juggler", nullptr}, {13, "Assassin", nullptr},
    {18, "Apothecry", nullptr}, {19, "Archeologist", nullptr}, {20, "Merchant", nullptr},
    {21, "Fence", nullptr}, {29, "Graverobber", nullptr}, {31, "Tombrobber", nullptr},
};
// clang-format on
// clang-format off
const style_title class7_titles[] = {
    {10, "Slinger", nullptr}, {11, "Longbowman", nullptr}, {12, "Crossbowman", nullptr},
};
// clang-format on
const style_title class8_titles[] = {{1, "Mystic", nullptr}};
// clang-format off
const style_title class9_titles[] = {
    {1, "Dervish", nullptr}, {9, "Jester", nullptr}, {17, "Musician", nullptr},
};
// clang-format on

struct class_titles {
    // Pointer and length travel together so that title tables of different sizes can sit in one
    // array.
    const style_title* titles;
    int count;
};
// The length is deduced from the array itself, so adding a title to a table needs no count to be
// changed elsewhere.
template <std::size_t N>
constexpr class_titles titles_of(const style_title (&t)[N])
{
    return {t, static_cast<int>(N)};
}
// Indexed directly by the player's class number, so the order of the entries matters. A class past
// the end of this array gets no title from it.
const class_titles titles_by_class[] = {
    titles_of(class0_titles), titles_of(class1_titles), titles_of(class2_titles),
    titles_of(class3_titles), titles_of(class4_titles), titles_of(class5_titles),
    titles_of(class6_titles), titles_of(class7_titles), titles_of(class8_titles),
    titles_of(class9_titles),
};

// Titles of the magic schools by school book, for class 1 in the book style.
struct school_title {
    // Compared with the school_book argument of get_specialty_title, the same number that picks
    // the book's kind by sval.
    int book;
    const char* title;
};
// clang-format off
const school_title school_titles[] = {
    {1, "Conjuror"}, {2, "Invoker"}, {3, "Sorcerer"}, {6, "Archmage"}, {7, "Warlock"},
    {8, "War mage"}, {9, "Pyromancer"}, {11, "Cyromancer"}, {13, "Alchemist"},
    {14, "Necromancer"}, {15, "Beastmaster"}, {16, "Illusionist"}, {18, "Geomancer"},
    {20, "Hydromancer"}, {21, "Runesmith"}, {22, "Enchanter"}, {23, "Sage"}, {24, "Healer"},
    {25, "Artificer"},
};
// clang-format on

constexpr int STYLE_MAGIC_BOOK = 14;
constexpr int STYLE_PRAYER_BOOK = 15;
constexpr int STYLE_SONG_BOOK = 16;

// A book style's title: the kind's name plain, the short title, or the long
// format with the name.
void book_title(std::string_view* out, char* scratch, std::size_t size, int tval, int book,
                bool long_form, bool short_form, const char* short_title, const char* long_format)
{
    // The result may point into scratch, so scratch has to outlive *out. The long form wins when
    // both flags are set, and long_format must contain exactly one %s.
    const char* name = book_kind_name(tval, book);
    if (long_form) {
        std::snprintf(scratch, size, long_format, name);
        *out = scratch;
    } else if (short_form) {
        *out = short_title;
    } else {
        *out = name;
    }
}

// Copies as much as fits and always terminates, without splitting a two-byte character. With a
// 14-byte buffer and seven two-byte characters, six are copied (12 bytes): the seventh would need
// byte 14, which leaves no room for the terminator.
void copy_text(char* buffer, std::size_t size, std::string_view text)
{
    // With no room even for the terminator, nothing is written.
    if (size == 0) return;
    std::size_t n = 0;
    while (n < text.size() && n + 1 < size) {
        std::size_t step = is_sjis_lead_byte(static_cast<unsigned char>(text[n])) ? 2 : 1;
        // Also stops at a lead byte whose second byte is missing from the end of the text.
        if (n + step >= size || n + step > text.size()) break;
        n += step;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

// All three forms come out six characters wide, so the values line up in a column: 18 gives "
// 18", 117 gives " 18/99" and 118 gives "18/100". The buffer must hold STAT_TEXT_SIZE bytes.
void format_stat_value(int value, char* buffer)
{
    char text[24];
    if (value <= 18)
        std::snprintf(text, sizeof text, "    %2d", value);
    else if (value < 118)
        std::snprintf(text, sizeof text, " 18/%02d", value - 18);
    else
        std::snprintf(text, sizeof text, "18/%03d", value - 18);
    copy_text(buffer, STAT_TEXT_SIZE, text);
}

void put_status_field(const char* text, int row, int column)
{
    put_text_at("             ", row, column);
    // One byte more than the panel is wide, for the terminator; an over-long name is cut at a
    // whole character and cannot run into the map.
    char cut[SIDEBAR_WIDTH + 1];
    copy_text(cut, sizeof cut, text);
    put_coloured_text_at(LIGHT_BLUE, cut, row, column);
}

// Builds the title in layers, each replacing the one before: the class name (short form only), the
// plain style table, then the titles that depend on a book. If no layer applies outside the short
// form, the result is an empty string.
void get_specialty_title(char* buffer, std::size_t size, int style, int school_book, bool long_form,
                         bool short_form)
{
    std::string_view title = short_form ? class_display_name() : "";
    // The title may be a view into this array, so it has to stay in scope until the final copy.
    char scratch[128];
    int cls = player.class_;
    // Book 0 is a real book; a negative number means none, and the book titles are then skipped.
    bool book = school_book >= 0;

    if (cls < static_cast<int>(std::size(titles_by_class))) {
        const class_titles& table = titles_by_class[cls];
        for (int i = 0; i < table.count; ++i) {
            const style_title& t = table.titles[i];
            if (t.style != style) continue;
            // The short title needs short_form without long_form. Class 0 in style 6 is
            // "Weaponmaster" then, and "Weaponmaster (Hafted)" in the other combinations.
            title = (t.short_title && !long_form && short_form) ? t.short_title : t.title;
        }
    }
    // Covers the call with both flags false, where the table has just given the full "Knight
    // Defender".
    if (cls == 5 && style == 4 && !long_form) title = "Defender";

    if (book) {
        if (cls == 1 && style == STYLE_MAGIC_BOOK) {
            book_title(&title, scratch, sizeof scratch, 90, school_book, long_form, short_form,
                       "Magi", "Magi %s");
            // Runs after book_title and replaces its result in each form, long included. Book 3
            // becomes "Sorcerer", while book 0, which is not in the table, keeps "Magi" in the
            // short form.
            for (const school_title& s : school_titles) {
                if (s.book == school_book) title = s.title;
            }
        } else if (cls == 5 && style == STYLE_PRAYER_BOOK) {
            book_title(&title, scratch, sizeof scratch, 91, school_book, long_form, short_form,
                       "Knight Errant", "Knight of the Order %s");
        } else if (cls == 8 && (style == STYLE_MAGIC_BOOK || style == STYLE_PRAYER_BOOK)) {
            book_title(&title, scratch, sizeof scratch, style == STYLE_MAGIC_BOOK ? 90 : 91,
                       school_book, long_form, short_form, "Cultist", "Cultist %s");
        } else if (cls == 9 && style == STYLE_SONG_BOOK) {
            book_title(&title, scratch, sizeof scratch, 92, school_book, long_form, short_form,
                       "Spellsinger", "Spellsinger (%s)");
        }
    }
    copy_text(buffer, size, title);
}

void show_race_lines()
{
    if (!sidebar()) return;
    const char* race = "";
    // A race number outside the table leaves the name empty, and the line is then simply blanked.
    if (p_race_defs && limits_record && player.race < limits_record->player_race_count)
        race = pool_text(p_race_names, p_race_defs[player.race].display_name);
    put_status_field(race, 1, 0);
    char specialty[64];
    get_specialty_title(specialty, sizeof specialty, player.style, player.school_book, false, true);
    put_status_field(specialty[0] ? specialty : class_display_name(), 2, 0);
}

void show_title_line()
{
    if (!sidebar()) return;
    const char* title = "";
    // Wizard mode comes before victory, and victory before the class title. A level beyond
    // PLAYER_LEVEL_MAX shows the winner's text even without total_winner.
    if (player.wizard) {
        title = "[ウィザード]";
    } else if (player.total_winner || player.level > PLAYER_LEVEL_MAX) {
        title = "***勝利者***";
    } else if (const p_class_def* c = player_class()) {
        // One title covers five levels: levels 1 to 5 give index 0, level 6 gives 1 and level 50
        // gives 9. An index beyond the class's titles leaves the line blank.
        int index = (player.level - 1) / 5;
        if (index >= 0 && index < class_title_count)
            title = pool_text(p_class_texts, c->titles[index]);
    }
    put_status_field(title, 3, 0);
}

void show_level_field()
{
    // A drained level shows twice, by the yellow number and by a changed label, so it can be told
    // without colour. Both labels have the same width, so either one covers the other.
    bool drained = player.level < player.max_level;
    std::uint8_t colour = drained ? YELLOW : LIGHT_GREEN;
    if (sidebar()) {
        put_text_at(drained ? "レベルx" : "レベル ", 4, 0);
        put_number(colour, "%5ld", player.level, 4, 7);
    } else {
        put_text_at(drained ? "Lvl " : "LVL ", rows() - 1, 0);
        put_number(colour, "%2ld", player.level, rows() - 1, 4);
    }
}

void show_experience_field()
{
    bool drained = player.experience < player.max_experience;
    std::uint8_t colour = drained ? YELLOW : LIGHT_GREEN;
    const char* label = drained ? "経験x" : "経験 ";
    if (sidebar()) {
        put_text_at(label, 5, 0);
        put_number(colour, "%7ld", player.experience, 5, 5);
    } else {
        // Without the sidebar the level, experience, gold, armour, hit points, mana and depth
        // share the last row. Experience takes columns 7 to 18 and gold starts at 20, so widening
        // one field means moving those after it.
        put_text_at(label, rows() - 1, 7);
        put_number(colour, "%7ld", player.experience, rows() - 1, 12);
    }
}

void show_gold_field()
{
    if (sidebar()) {
        put_text_at("＄ ", 6, 0);
        put_number(LIGHT_GREEN, "%9ld", player.gold, 6, 3);
    } else {
        put_text_at("＄ ", rows() - 1, 20);
        put_number(LIGHT_GREEN, "%9ld", player.gold, rows() - 1, 23);
    }
}

void show_stat_line(int stat)
{
    // A stat number outside the range is ignored, which keeps the label arrays from being read
    // past their ends.
    if (stat < 0 || stat >= STAT_COUNT) return;
    static const char* const labels[STAT_COUNT] = {
        "腕力 :", "知能 :", "賢さ :", "器用 :", "耐久 :", "魅力 :"};
    static const char* const drained_labels[STAT_COUNT] = {
        "腕力x:", "知能x:", "賢さx:", "器用x:", "耐久x:", "魅力x:"};
    static const char* const letters[STAT_COUNT] = {"腕", "知", "賢", "器", "耐", "魅"};
    // Drain is judged by current against maximum, but the number printed is the effective value,
    // so the two can move independently.
    bool drained = player.stat_current[stat] < player.stat_max[stat];
    if (sidebar()) {
        int row = 8 + stat;
        char value[STAT_TEXT_SIZE];
        format_stat_value(player.stat_effective[stat], value);
        put_text_at(drained ? drained_labels[stat] : labels[stat], row, 0);
        put_coloured_text_at(drained ? YELLOW : LIGHT_GREEN, value, row, 6);
        // Replaces the colon in the sixth column of the label, so it has to be drawn after the
        // label.
        if (player.stat_max[stat] == STAT_HIGHEST_NATURAL) put_text_at("!", row, 5);
    } else {
        // The compact layout has no room for values and marks just the drained stats, with one
        // two-cell letter each: stat 3 stands at columns 6 and 7. Blanks remove the mark once the
        // stat is restored.
        int row = rows() - 2;
        if (drained)
            put_coloured_text_at(YELLOW, letters[stat], row, 2 * stat);
        else
            put_text_at("  ", row, 2 * stat);
    }
}

void show_armour_field()
{
    long armour = player.base_armour_shown + player.armour_bonus_shown;
    if (sidebar()) {
        // The label holds five blanks between its brackets, and the number is then written into
        // them from column 6.
        put_text_at(" ＡＣ(     )", 15, 0);
        put_number(LIGHT_GREEN, "%5ld", armour, 15, 6);
    } else {
        put_text_at("AC ", rows() - 1, 33);
        put_number(LIGHT_GREEN, "%3ld", armour, rows() - 1, 36);
    }
}

namespace {

// Hit points or mana: heading, current (coloured against the maximum), "/"
// and the maximum.
void show_pool_field(const char* heading, const char* bottom_heading, int sidebar_row,
                     int bottom_column, int current, int maximum)
{
    // The same colour rule serves both pools, so the hit point warning setting also decides when
    // mana turns red.
    std::uint8_t colour = current_value_colour(current, maximum);
    if (sidebar()) {
        put_text_at(heading, sidebar_row, 0);
        // The sidebar form takes two rows, heading above numbers: hit points fill rows 16 and 17,
        // mana rows 18 and 19.
        put_number(colour, "%5ld", current, sidebar_row + 1, 0);
        put_text_at("/", sidebar_row + 1, 6);
        put_number(LIGHT_GREEN, "%5ld", maximum, sidebar_row + 1, 7);
    } else {
        int row = rows() - 1;
        put_text_at(bottom_heading, row, bottom_column);
        // The compact form spans 14 columns from its start, so hit points from column 40 end at
        // 53, just before mana at 55. The number may overwrite the last blank of the heading.
        put_number(colour, "%4ld", current, row, bottom_column + 3);
        put_text_at("/ ", row, bottom_column + 8);
        put_number(LIGHT_GREEN, "%4ld", maximum, row, bottom_column + 10);
    }
}

}  // namespace

void show_hit_points_field()
{
    show_pool_field(" ＨＰ / 最大", "HP: ", 16, 40, player.hit_points, player.max_hit_points);
}

void show_mana_field()
{
    const p_class_def* c = player_class();
    if (!c) return;
    // Each layout has its own test for a class without mana: no book type for the sidebar, a first
    // spell level beyond the maximum for the bottom row. Nothing is drawn then, not even blanks.
    if (sidebar() ? c->book_tval == 0 : c->spell_first > PLAYER_LEVEL_MAX) return;
    show_pool_field(" ＭＰ / 最大", "MP ", 18, 55, player.mana, player.max_mana);
}

void show_depth_field()
{
    char text[32] = "";
    if (dungeon_defs && limits_record && player.dungeon < limits_record->dungeon_count) {
        // The zone at this depth decides the wording. Depth is shown relative to the dungeon's
        // top: with a top of 10, depth 12 reads "2 階", or "100 ft" with the feet option.
        const level_zone& zone = find_zone_for_depth(player.dungeon, player.depth);
        int top = get_dungeon_top_depth(player.dungeon);
        if (zone.base_terrain == 0)
            std::snprintf(text, sizeof text, "%s", "町");
        else if (player.depth == top)
            std::snprintf(text, sizeof text, "%s", zone.first_depth < 15 ? "廃墟" : "荒野");
        else if (player_options.options[OPT_depth_in_feet])
            std::snprintf(text, sizeof text, "%d ft", 50 * (player.depth - top));
        else
            std::snprintf(text, sizeof text, "%d 階", player.depth - top);
    }
    char field[40];
    // Right-aligned to seven bytes, so a shorter depth covers a longer one. The text stays empty,
    // and the field blank, when the dungeon tables are missing.
    std::snprintf(field, sizeof field, "%7s", text);
    if (sidebar())
        put_line_at(field, rows() - 1, 70);
    else
        put_line_at(field, rows() - 1, 72);
}

void show_monster_health_bar()
{
    if (!sidebar()) return;
    int index = player.health_monster;
    // A slot freed since it was tracked holds nobody to show.
    if (index <= 0 || !monster_list || index >= monster_list_capacity ||
        monster_list[index].race == 0) {
        erase_terminal_cells(0, HEALTH_BAR_ROW, HEALTH_BAR_CELLS);
        return;
    }
    const monster& creature = monster_list[index];
    put_text_at("[----------]", HEALTH_BAR_ROW, 0);
    // A tracked monster that is out of sight, or any while hallucinating, keeps the empty frame,
    // so the bar does not give away its health.
    if (!creature.visible || player.hallucination_timer) return;

    // Guards the division below against a maximum of 0.
    long maximum = creature.max_hp > 0 ? creature.max_hp : 1;
    long percent = static_cast<long>(creature.hp) * 100 / maximum;
    std::uint8_t colour = RED;
    if (percent >= 10) colour = LIGHT_RED;
    if (percent >= 25) colour = ORANGE;
    if (percent >= 60) colour = YELLOW;
    if (percent >= 100) colour = LIGHT_GREEN;
    // States override the health colour, and each later test overrides the earlier ones: a
    // sleeping, frightened monster shows as asleep.
    if (creature.fear) colour = VIOLET;
    if (creature.confusion) colour = UMBER;
    if (creature.stun) colour = LIGHT_BLUE;
    if (creature.sleep) colour = BLUE;
    // One mark per started tenth, never fewer than one or more than ten. 45 of 60 hit points is 75
    // percent, hence 8 marks. From 90 percent all ten are lit, and then the colour tells a hurt
    // monster from a full one.
    int length = percent < 10 ? 1 : percent < 90 ? static_cast<int>(percent / 10 + 1) : 10;
    put_coloured_text_at(colour, std::string(static_cast<std::size_t>(length), '*').c_str(),
                         HEALTH_BAR_ROW, 1);
}

void show_cut_field()
{
    const field_place place{21, 0, -2, 18};
    // Tested from the worst downwards with strict limits, so a cut of 200 still reads as grade 4
    // and 201 as grade 5. The sidebar texts are padded to 12 cells to cover each other.
    int c = player.cut_level;
    if (c > 1000)
        put_field(place, LIGHT_RED, "致命傷      ", "致傷");
    else if (c > 200)
        put_field(place, RED, "ひどい深手  ", "傷5 ");
    else if (c > 100)
        put_field(place, RED, "重傷        ", "傷4 ");
    else if (c > 50)
        put_field(place, ORANGE, "大変な傷    ", "傷3 ");
    else if (c > 25)
        put_field(place, ORANGE, "ひどい傷    ", "傷2 ");
    else if (c > 10)
        put_field(place, YELLOW, "軽傷        ", "傷1 ");
    else if (c > 0)
        put_field(place, YELLOW, "かすり傷    ", "擦傷");
    else
        put_field(place, WHITE, "            ", "    ");
}

void show_stun_field()
{
    const field_place place{22, 0, -2, 22};
    // Limits are exclusive as for cuts: 100 is still "STUN" and 101 is "KOed".
    int s = player.stun_level;
    if (s > 100)
        put_field(place, RED, "意識不明瞭  ", "KOed");
    else if (s > 50)
        put_field(place, ORANGE, "ひどく朦朧  ", "STUN");
    else if (s > 0)
        put_field(place, ORANGE, "朦朧        ", "Stun");
    else
        put_field(place, WHITE, "            ", "    ");
}

void show_hunger_field()
{
    const field_place place{-1, 0, -2, 26};
    // Tested from empty upwards. Below 500 and below 1000 the word is the same and the colour
    // alone differs; 2000 to 9999 is the normal range and is left blank.
    int f = player.satiation;
    if (f < 500)
        put_field(place, RED, "衰弱  ", "衰弱");
    else if (f < 1000)
        put_field(place, ORANGE, "衰弱  ", "衰弱");
    else if (f < 2000)
        put_field(place, YELLOW, "空腹  ", "空腹");
    else if (f < 10000)
        put_field(place, WHITE, "      ", "    ");
    else if (f < 15000)
        put_field(place, LIGHT_GREEN, "満腹  ", "満腹");
    else
        put_field(place, GREEN, "食過ぎ", "食過");
}

void show_blind_field()
{
    const field_place place{-1, 7, -2, 30};
    // Any nonzero timer lights the field; the turns left are not shown. The confusion, fear and
    // poison fields work the same way.
    if (player.blind_timer)
        put_field(place, ORANGE, "盲目", "盲目");
    else
        put_field(place, WHITE, "     ", "    ");
}

void show_confused_field()
{
    const field_place place{-1, 13, -2, 34};
    if (player.confusion_timer)
        put_field(place, ORANGE, "混乱状態", "混乱");
    else
        put_field(place, WHITE, "        ", "    ");
}

void show_afraid_field()
{
    const field_place place{-1, 22, -2, 38};
    if (player.fear_timer)
        put_field(place, ORANGE, "恐怖", "恐怖");
    else
        put_field(place, WHITE, "      ", "    ");
}

void show_poisoned_field()
{
    const field_place place{-1, 29, -2, 42};
    if (player.poison_timer)
        put_field(place, ORANGE, "毒      ", "毒  ");
    else
        put_field(place, WHITE, "        ", "    ");
}

void show_state_field()
{
    const field_place place{-1, 38, -2, 67};
    std::uint8_t colour = WHITE;
    char text[16];
    // One state is shown, the first that applies: paralysis, rest, a repeated command, then
    // tiredness. Each text fills ten cells, so any of them covers another.
    if (player.paralysis_timer) {
        colour = RED;
        std::snprintf(text, sizeof text, "%s", "麻痺状態！");
    } else if (player.rest_count) {
        std::snprintf(text, sizeof text, "%s", "休息      ");
        char count[8];
        // -1 and -2 are special rest modes and get symbols in place of a number. Counts from 1000
        // lose their last two digits to zeros, so 1250 shows as 1200.
        int n = player.rest_count;
        if (n == -1)
            std::snprintf(count, sizeof count, "*****");
        else if (n == -2)
            std::snprintf(count, sizeof count, "&&&&&");
        else if (n >= 1000)
            std::snprintf(count, sizeof count, "%d00", n / 100 % 1000);
        else
            std::snprintf(count, sizeof count, "%d", n);
        std::size_t length = std::strlen(count);
        // Five characters at most, right-aligned in the ten-byte text: "250" lands on bytes 7 to
        // 9, and the four bytes of the word in front are never overwritten.
        if (length > 5) length = 5;
        std::memcpy(text + 10 - length, count, length);
    } else if (player.command_repeat) {
        if (player.command_repeat < 1000)
            std::snprintf(text, sizeof text, "回数   %3d", player.command_repeat);
        else
            std::snprintf(text, sizeof text, "回数 %3d00", player.command_repeat / 100 % 1000);
    } else if (player.stamina < 100) {
        colour = RED;
        std::snprintf(text, sizeof text, "%s", "疲労困憊  ");
    } else if (player.stamina < 200) {
        colour = ORANGE;
        std::snprintf(text, sizeof text, "%s", "疲労困憊  ");
    } else if (player.stamina < 300) {
        colour = YELLOW;
        std::snprintf(text, sizeof text, "%s", "疲労      ");
    } else {
        std::snprintf(text, sizeof text, "%s", "          ");
    }
    // Searching, and after it singing, replaces the text but not the colour, so a tired singer
    // with stamina 150 is shown in orange.
    if (player.searching_mode) std::snprintf(text, sizeof text, "%s", "探索中    ");
    if (player.current_song) std::snprintf(text, sizeof text, "%s", "歌唱中    ");
    put_field(place, colour, text, text);
}

void show_speed_field()
{
    const field_place place{-1, 49, -2, 52};
    // 110 is normal speed. Ten is added back while searching, so a searcher at speed 100 shows no
    // slowdown.
    int speed = player.speed + (player.searching_mode ? 10 : 0);
    char text[24] = "";
    std::uint8_t colour = WHITE;
    if (speed > 110) {
        colour = LIGHT_GREEN;
        std::snprintf(text, sizeof text, "加速 (+%d)", speed - 110);
    } else if (speed < 110) {
        colour = LIGHT_UMBER;
        std::snprintf(text, sizeof text, "減速 (-%d)", 110 - speed);
    }
    char field[24];
    // Padded to 14 cells, so a return to normal speed, which has an empty text, wipes the old one.
    std::snprintf(field, sizeof field, "%-14s", text);
    put_field(place, colour, field, field);
}

void show_study_field()
{
    const field_place place{-1, 64, -2, 46};
    const char* text = player.spells_to_learn ? "学習 " : "     ";
    put_field(place, WHITE, text, text);
}

void show_main_status_panel()
{
    if (sidebar()) {
        show_race_lines();
        show_title_line();
    }
    show_level_field();
    show_experience_field();
    // The drained marks or the stat rows are drawn one stat at a time, so a single stat can also
    // be refreshed through show_stat_line.
    for (int i = 0; i < STAT_COUNT; ++i) show_stat_line(i);
    show_armour_field();
    show_hit_points_field();
    show_mana_field();
    show_gold_field();
    show_depth_field();
    if (sidebar()) show_monster_health_bar();
}

// With the sidebar, the cut and stun fields land on panel rows 21 and 22 and the rest on the last
// row. Without it, all ten share the second row from the bottom, to the right of the drained-stat
// letters.
void show_bottom_status_line()
{
    show_cut_field();
    show_stun_field();
    show_hunger_field();
    show_blind_field();
    show_confused_field();
    show_afraid_field();
    show_poisoned_field();
    show_state_field();
    show_speed_field();
    show_study_field();
}
