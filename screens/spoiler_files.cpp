/*
 * Writes five text files about items, artifacts and monsters into the user directory, chosen from
 * a menu. A writer opens the shared spoiler_stream, fills it and closes it with a message about
 * the outcome; the helpers in between need it open. The brief files print fixed columns straight
 * to the stream, while the full ones use a file_wrap_scope to send the game's prose output there
 * too. Wrapped text is held back and direct writes are not, so it has to be pushed out, by a
 * newline or finish_wrapped_line, before direct output follows or the scope ends.
 */
#include "screens/spoiler_files.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "effects/spell_description.h"
#include "monsters/monster_recall.h"
#include "monsters/race_flags.h"
#include "objects/item_description.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "objects/object_value.h"
#include "player/spell_levels.h"
#include "support/colours.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/paths.h"
#include "support/screen_text.h"
#include "support/terminal.h"
#include "support/text_file.h"

// Null unless a writer is at work: open_spoiler_file sets it and close_spoiler_file clears it. The
// helpers write to it without a check.
std::FILE* spoiler_stream;

namespace {

constexpr const char* SPOILER_GAME = "Gloamdeep";
constexpr const char* SPOILER_VERSION = "0.5.5";
constexpr int NORMAL_SPEED = 110;

// A row with a name starts a group; one without adds its tval to the group
// above.  The closing row (tval 0) has the empty name.
struct spoiler_group_row {
    std::uint8_t tval;
    const char* name;
};

// The order of the rows is the order of the groups in the file. Kinds of all rows in a group are
// sorted together, so tvals 16, 17 and 18 come out mixed by value. The closing row needs its
// non-null name, as a named row is what makes walk_item_groups hand over the group before it.
const spoiler_group_row spoiler_item_groups[] = {
    {16, "弾"},
    {17, nullptr},
    {18, nullptr},
    {19, "射撃武器"},
    {23, "武器"},
    {22, nullptr},
    {21, nullptr},
    {20, nullptr},
    {36, "防具（体）"},
    {37, nullptr},
    {38, nullptr},
    {35, "防具（その他）"},
    {34, nullptr},
    {32, nullptr},
    {33, nullptr},
    {31, nullptr},
    {30, nullptr},
    {40, "アミュレット"},
    {45, "指輪"},
    {70, "巻物"},
    {75, "薬"},
    {80, "食料"},
    {66, "ロッド"},
    {65, "魔法棒"},
    {55, "杖"},
    {90, "魔法書 (メイジ）"},
    {91, "魔法書 (プリースト）"},
    {92, "魔法書 (吟遊詩人)"},
    {93, "魔法書 (シャーマン)"},
    {5, "その他"},
    {39, nullptr},
    {77, nullptr},
    {3, nullptr},
    {2, nullptr},
    {1, nullptr},
    {12, nullptr},
    {8, nullptr},
    {11, nullptr},
    {6, nullptr},
    {72, nullptr},
    {0, ""},
};

// The closing row may have a null name here because write_artifact_spoilers stops at tval 0 before
// it looks at the name. Rows are listed one after the other, so tvals 36, 37 and 38 follow each
// other under one heading.
const spoiler_group_row spoiler_artifact_groups[] = {
    {23, "Edged Weapons"}, {22, "Polearms"},     {21, "Hafted Weapons"}, {19, "Bows"},
    {20, "Diggers"},       {36, "Body Armor"},   {37, nullptr},          {38, nullptr},
    {35, "Cloaks"},        {34, "Shields"},      {32, "Helms/Crowns"},   {33, nullptr},
    {31, "Gloves"},        {30, "Boots"},        {39, "Light Sources"},  {40, "Amulets"},
    {45, "Rings"},         {0, nullptr},
};

struct spoiler_messages {
    const char* cannot_create;
    const char* cannot_close;
    const char* success;
};

const spoiler_messages japanese_messages = {"スポイラーファイルを作成できません。",
                                            "スポイラーファイルをクローズできません。",
                                            "スポイラーファイルの作成に成功しました。"};
const spoiler_messages full_item_messages = {"Cannot create spoiler file.",
                                             "Cannot close spoiler file.",
                                             "Successfully created a spoiler file."};

// Opens the file in the user directory as spoiler_stream; says so and
// returns false when it cannot.
bool open_spoiler_file(const char* file_name, const spoiler_messages& messages)
{
    char path[PATH_BUFFER_SIZE];
    spoiler_stream = nullptr;
    // A nonzero result leaves the stream null, so a path that cannot be built ends in the same
    // message as a failed open.
    if (join_path(path, sizeof path, user_dir.c_str(), file_name) == 0)
        spoiler_stream = open_stream(path, "w");
    if (spoiler_stream == nullptr) {
        show_message(messages.cannot_create);
        return false;
    }
    return true;
}

// A text that is still waiting in the file wrap would otherwise land after
// whatever is written straight to the stream, or be lost at the close.
void finish_wrapped_line()
{
    // The newline is sent only when the wrap is aimed at this very stream and holds text, so the
    // brief writers, which do not install it, get no extra line at the close.
    if (text_output_function == wrap_text_to_file && text_output_stream == spoiler_stream &&
        file_wrap_line.length > 0)
        emit_text("\n");
}

void close_spoiler_file(const spoiler_messages& messages)
{
    finish_wrapped_line();
    // Both tests are needed: the error flag remembers earlier failed writes and is gone after the
    // close, while the last buffered bytes may be written only by the close itself.
    bool failed = std::ferror(spoiler_stream) != 0;
    if (close_stream(spoiler_stream) != 0) failed = true;
    spoiler_stream = nullptr;
    show_message(failed ? messages.cannot_close : messages.success);
}

// The attribute lets the compiler check the arguments against the format, as it does for printf.
void spoiler_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void spoiler_printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(spoiler_stream, format, arguments);
    va_end(arguments);
}

// emit_text of a formatted text; the format is always ours.
void emit_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void emit_printf(const char* format, ...)
{
    // vsnprintf cuts longer results at 1023 bytes. Names from the tables go through emit_text
    // directly and so avoid this limit.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    emit_text(text);
}

// The prose writers' output goes to the file for as long as one lives.
struct file_wrap_scope {
    // These initialisers run before the constructor's body, so they catch the output settings
    // before it overwrites them.
    text_output_function_type previous_function = text_output_function;
    std::FILE* previous_stream = text_output_stream;
    int previous_indent = text_indent;

    file_wrap_scope()
    {
        text_output_function = wrap_text_to_file;
        text_output_stream = spoiler_stream;
        text_indent = 0;
        // Starts with an empty line, so text left by an earlier user of the wrap cannot open the
        // file. The break position is then set to -1, as zero would be a real place in the line.
        file_wrap_line = {};
        file_wrap_line.break_candidate = -1;
    }
    ~file_wrap_scope()
    {
        // Restores the settings but does not write held text; finish_wrapped_line has to be called
        // while the scope still lives.
        text_output_function = previous_function;
        text_output_stream = previous_stream;
        text_indent = previous_indent;
    }
    // A copy would restore the old settings a second time, perhaps while another scope is at work.
    file_wrap_scope(const file_wrap_scope&) = delete;
    file_wrap_scope& operator=(const file_wrap_scope&) = delete;
};

// "<what> Spoilers for <game> <version>", underlined with "=".
void write_file_title(const char* what)
{
    char title[128];
    std::snprintf(title, sizeof title, "%s Spoilers for %s %s", what, SPOILER_GAME,
                  SPOILER_VERSION);
    write_underlined_heading(title, '=');
}

void write_group_heading(const char* name)
{
    write_blank_lines(2);
    write_underlined_heading(name, '-');
    write_blank_lines(1);
}

int kind_count()
{
    // Without the tables the item walk gathers nothing, but the group headings are still written.
    return object_defs != nullptr && limits_record != nullptr ? limits_record->kind_count : 0;
}

// Sorts by value, then level, exchanging neighbours pass by pass and only
// when the first is strictly greater, so equal kinds keep their order.
void sort_kinds_by_value(std::vector<int>& kinds)
{
    struct keyed {
        std::int32_t value;
        int level;
        int kind;
    };
    std::vector<keyed> list;
    for (int kind : kinds) {
        keyed k{0, 0, kind};
        // The four null texts ask for level and value alone. Each kind is described once here
        // rather than at every comparison.
        describe_item_kind_brief(nullptr, nullptr, nullptr, nullptr, &k.level, &k.value, kind);
        list.push_back(k);
    }
    // Kinds with value and level (50,3), (20,9), (50,1) end up as (20,9), (50,1), (50,3): the
    // level decides only between equal values.
    auto greater = [](const keyed& a, const keyed& b) {
        if (a.value != b.value) return a.value > b.value;
        return a.level > b.level;
    };
    // Written as pass + 1 < size because size() - 1 would wrap round for an empty list, and
    // walk_item_groups passes one before the first group.
    for (std::size_t pass = 0; pass + 1 < list.size(); pass++) {
        for (std::size_t i = 0; i + 1 < list.size() - pass; i++) {
            if (greater(list[i], list[i + 1])) std::swap(list[i], list[i + 1]);
        }
    }
    for (std::size_t i = 0; i < list.size(); i++) kinds[i] = list[i].kind;
}

// Walks the item groups: `heading` starts a group, `put_out` gets the sorted
// kinds of the group before (also before the closing row).  The list grows
// with the kind table, however many kinds one group gathers.
template <typename heading_writer, typename list_writer>
void walk_item_groups(heading_writer heading, list_writer put_out)
{
    std::vector<int> gathered;
    for (const spoiler_group_row& row : spoiler_item_groups) {
        // The group before is handed over first, then cleared, then the new heading is written.
        // Tvals 16 to 18 are thus put out when the row for 19 is reached, and put_out must not
        // keep the list it was given.
        if (row.name != nullptr) {
            sort_kinds_by_value(gathered);
            put_out(gathered);
            gathered.clear();
            if (row.tval == 0) return;
            heading(row.name);
        }
        // Starts at 1, so kind 0 is not listed. Kinds with FLAG3_INSTA_ART are left out of both
        // item files.
        for (int k = 1; k < kind_count(); k++) {
            const object_def& kind = object_defs[k];
            if (kind.tval == row.tval && !(kind.flags3 & FLAG3_INSTA_ART)) gathered.push_back(k);
        }
    }
}

bool in_range(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Shows the speed relative to 110: 120 gives "+10", 110 gives "+0" and 105 gives "-5".
void describe_speed(char* out, std::size_t size, int speed)
{
    if (speed >= NORMAL_SPEED)
        std::snprintf(out, size, "+%d", speed - NORMAL_SPEED);
    else
        std::snprintf(out, size, "-%d", NORMAL_SPEED - speed);
}

void describe_hit_points(char* out, std::size_t size, const monster_def& race)
{
    // The total is fixed when the maximum is forced or the dice have one side, so the product is
    // shown: 5 dice of 8 give "40" with the flag and "5d8" without it.
    if ((race.flags1 & RF1_FORCE_MAXHP) || race.hit_sides == 1)
        std::snprintf(out, size, "%d", race.hit_dice * race.hit_sides);
    else
        std::snprintf(out, size, "%dd%d", race.hit_dice, race.hit_sides);
}

// The named races from 1 to `last`, by level, experience and index.
std::vector<int> races_in_spoiler_order(int last)
{
    std::vector<int> races;
    // Missing tables give an empty list, so the monster files then hold just their headings.
    if (monster_defs == nullptr || limits_record == nullptr) return races;
    races.reserve(limits_record->race_count);
    // The second test keeps the index inside the table whatever last is; a last below 1 gives no
    // races.
    for (int r = 1; r <= last && r < limits_record->race_count; r++) {
        if (monster_defs[r].name != 0) races.push_back(r);
    }
    std::sort(races.begin(), races.end(), [](int a, int b) {
        const monster_def& x = monster_defs[a];
        const monster_def& y = monster_defs[b];
        // The index as last key settles ties. std::sort does not keep the order of equal elements,
        // so without it races of the same level and experience could come out in any order.
        return std::tie(x.level, x.experience, a) < std::tie(y.level, y.experience, b);
    });
    return races;
}

const char* race_mark(const monster_def& race)
{
    // Tested before the unique flag, so a race with both is marked "[Q] ".
    if (race.flags1 & RF1_QUESTOR) return "[Q] ";
    if (race.flags1 & RF1_UNIQUE) return "[U] ";
    return "";
}

// Takes every column as text, so the heading rows and the data rows share one format and line up.
void write_brief_monster_row(const char* name, const char* level, const char* rarity,
                             const char* speed, const char* hit_points, const char* armour,
                             const char* visual)
{
    // The name column cuts on a character boundary, never inside a pair.
    char cut_name[41];
    copy_whole_characters(cut_name, name, sizeof cut_name);
    spoiler_printf("%-40s%4s%4s%6s%8s%4s  %11.11s\n", cut_name, level, rarity, speed, hit_points,
                   armour, visual);
}

}  // namespace

// The text goes through emit_text but the underline goes straight to the stream; the newline
// between them pushes out the wrapped text first. The underline has one mark per byte, so a
// double-byte character gets two.
void write_underlined_heading(const char* text, char character)
{
    emit_text(text);
    emit_text("\n");
    write_repeated_char(static_cast<int>(std::strlen(text)), character);
    emit_text("\n");
}

void write_blank_lines(int count)
{
    // When text is pending, the newline sent here only ends its line; the count newlines below
    // come on top of it.
    finish_wrapped_line();
    for (int i = 0; i < count; i++) std::fputc('\n', spoiler_stream);
}

// Does not push out wrapped text, so the caller must have ended its line first. A count of zero or
// less writes nothing.
void write_repeated_char(int count, char character)
{
    for (int i = 0; i < count; i++) std::fputc(character, spoiler_stream);
}

// Works on a throwaway item of the kind, marked known and stripped of pval and bonuses before it
// is valued, so the price is that of the plain kind. The level and value pointers must not be null
// and are always filled. If any of the four texts is null the work stops there; otherwise each
// must have room for SPOILER_TEXT_SIZE bytes.
void describe_item_kind_brief(char* name, char* damage, char* weight, char* info, int* level,
                              std::int32_t* value, int kind)
{
    item object{};
    init_item_from_kind(object, kind);
    object.ident |= IDENT_KNOWN;
    object.pval = 0;
    object.to_h = object.to_d = object.to_a = 0;

    *level = object_defs[kind].level;
    *value = get_known_item_value(object);
    if (name == nullptr || damage == nullptr || weight == nullptr || info == nullptr) return;

    build_known_item_name(name, SPOILER_TEXT_SIZE, object, false, 0);

    damage[0] = '\0';
    // Dice are shown for tvals 16 to 18, 20 to 23 and 55, and the armour value for 30 to 38. The
    // rest, the launchers of tval 19 among them, keep an empty column.
    if (in_range(object.tval, 16, 18) || in_range(object.tval, 20, 23) || object.tval == 55)
        std::snprintf(damage, SPOILER_TEXT_SIZE, "%dd%d", object.damage_dice,
                      object.damage_sides);
    else if (in_range(object.tval, 30, 38))
        std::snprintf(damage, SPOILER_TEXT_SIZE, "%d", object.ac);

    // Tenths of a pound shown as kilograms, half a kilogram to the pound.
    std::snprintf(weight, SPOILER_TEXT_SIZE, "%3d.%02d", object.wgt * 5 / 100,
                  object.wgt * 5 % 100);

    std::int16_t spells[BOOK_SPELL_SLOTS];
    int count = 0;
    list_book_spells(object, spells, &count);
    info[0] = '\0';
    int filled = 0;
    int first = 0;
    // A slot may hold 0 for no spell, so the filled ones are counted here and the first of them
    // remembered.
    for (std::int16_t spell : spells) {
        if (spell == 0) continue;
        if (filled++ == 0) first = spell;
    }
    // Here count, not filled, decides the form. Below two entries the single spell's own details
    // are shown, if there is one; otherwise the number of filled slots is. Two filled slots give "
    // 2 spells" for tvals 90 to 93 and " 2 powers" for others.
    if (count < 2) {
        if (first != 0) format_spell_info(info, SPOILER_TEXT_SIZE, first, false);
        return;
    }
    if (filled == 0) return;
    // The leading space separates this from the cost, as the brief item row prints the two columns
    // with nothing between them.
    std::snprintf(info, SPOILER_TEXT_SIZE, in_range(object.tval, 90, 93) ? " %d spells" : " %d powers",
                  filled);
}

void write_brief_item_spoilers(const char* file_name)
{
    if (!open_spoiler_file(file_name, japanese_messages)) return;
    spoiler_printf("Spoiler File -- Basic Items (%s)\n\n\n", SPOILER_VERSION);
    spoiler_printf("%-37s  %7s%6s%4s%9s %-12s\n", "Description", "Dam/AC", "Wgt", "Lev", "Cost",
                   "Info");
    spoiler_printf("%-37s  %7s%6s%4s%9s %-12s\n", "-------------------------------------",
                   "------", "---", "---", "----", "---------");
    walk_item_groups([](const char* name) { spoiler_printf("\n\n%s\n\n", name); },
                     [](const std::vector<int>& kinds) {
                         for (int kind : kinds) {
                             char name[SPOILER_TEXT_SIZE], damage[SPOILER_TEXT_SIZE],
                                 weight[SPOILER_TEXT_SIZE], info[SPOILER_TEXT_SIZE];
                             int level = 0;
                             std::int32_t value = 0;
                             describe_item_kind_brief(name, damage, weight, info, &level, &value,
                                                      kind);
                             // The two spaces stand before the name here and after it in the
                             // heading rows; either way the first column takes 39 places, so the
                             // rest lines up.
                             spoiler_printf("  %-37s%7s%6s%4d%9ld%-12s\n", name, damage, weight,
                                            level, static_cast<long>(value), info);
                         }
                     });
    close_spoiler_file(japanese_messages);
}

void write_full_item_spoilers(const char* file_name)
{
    if (!open_spoiler_file(file_name, full_item_messages)) return;
    {
        // The inner block ends this scope before the file is closed, so text_output_stream does
        // not go on pointing to a closed file.
        file_wrap_scope scope;
        write_file_title("Object");
        walk_item_groups(write_group_heading, [](const std::vector<int>& kinds) {
            for (int kind : kinds) {
                item object;
                zero_item(object);
                init_item_from_kind(object, kind);
                object.ident |= IDENT_SHOWN;
                // Kinds with a flavour keep just the IDENT_SHOWN mark, and their name and
                // description are written from that state.
                if (object_defs[kind].flavor == 0) make_item_known(object);
                char name[PATH_BUFFER_SIZE];
                build_known_item_name(name, sizeof name, object, true, 0);
                write_underlined_heading(name, '-');
                // Takes no stream; its prose reaches the file through the output settings that the
                // scope has put in place.
                write_item_description(object, DESCRIBE_ALL);
                write_blank_lines(2);
            }
        });
        // Has to run inside the scope. The same call in close_spoiler_file comes after the old
        // output function is back, so it would not find the held text.
        finish_wrapped_line();
    }
    close_spoiler_file(full_item_messages);
}

void write_artifact_spoilers(const char* file_name)
{
    if (!open_spoiler_file(file_name, japanese_messages)) return;
    {
        file_wrap_scope scope;
        write_file_title("Artifact");
        int count = artifact_defs != nullptr && limits_record != nullptr
                        ? limits_record->artifact_count
                        : 0;
        for (const spoiler_group_row& row : spoiler_artifact_groups) {
            if (row.tval == 0) break;
            if (row.name != nullptr) write_group_heading(row.name);
            for (int a = 1; a < count; a++) {
                const artifact_def& artifact = artifact_defs[a];
                // The whole table is gone through for each row, so artifacts of one tval come in
                // index order, not sorted by value as in the item files.
                if (artifact.tval != row.tval) continue;
                item object;
                zero_item(object);
                // An artifact that cannot be made into an item is passed over without a heading.
                if (!make_artifact_item(object, a)) continue;
                char name[PATH_BUFFER_SIZE];
                build_known_item_name(name, sizeof name, object, true, 2);
                write_underlined_heading(name, '-');
                write_item_description(object, DESCRIBE_ALL);
                // The newline in front ends the description's last line. The weight is kept in
                // tenths, so 155 is shown as "15.5 lbs".
                emit_printf("\nLevel %u, Rarity %u, %d.%d lbs, %ld AU\n",
                            static_cast<unsigned>(artifact.level),
                            static_cast<unsigned>(artifact.rarity), artifact.weight / 10,
                            artifact.weight % 10, static_cast<long>(artifact.cost));
                write_blank_lines(2);
            }
        }
        finish_wrapped_line();
    }
    close_spoiler_file(japanese_messages);
}

void write_brief_monster_spoilers(const char* file_name)
{
    if (!open_spoiler_file(file_name, japanese_messages)) return;
    spoiler_printf("Monster Spoilers for %s Version %s\n", SPOILER_GAME, SPOILER_VERSION);
    spoiler_printf("------------------------------------------\n\n");
    write_brief_monster_row("Name", "Lev", "Rar", "Spd", "Hp", "Ac", "Visual Info");
    write_brief_monster_row("----", "---", "---", "---", "--", "--", "-----------");
    // The last record of the table stays out of this file.
    int last = limits_record != nullptr ? limits_record->race_count - 2 : 0;
    for (int r : races_in_spoiler_order(last)) {
        const monster_def& race = monster_defs[r];
        // Races without a mark get four spaces, the width of "[Q] ", so that the names start in
        // the same column.
        std::string name = *race_mark(race) != '\0' ? race_mark(race) : "    ";
        name += monster_names + race.display_name;
        char level[16], rarity[16], speed[16], hit_points[32], armour[16], visual[64];
        std::snprintf(level, sizeof level, "%d", race.level);
        std::snprintf(rarity, sizeof rarity, "%d", race.rarity);
        describe_speed(speed, sizeof speed, race.speed);
        describe_hit_points(hit_points, sizeof hit_points, race);
        std::snprintf(armour, sizeof armour, "%d", race.ac);
        // Uses the default glyph, so the file does not change with the player's own glyph
        // settings.
        std::snprintf(visual, sizeof visual, "%s '%c'", get_colour_label(race.default_colour),
                      static_cast<char>(race.default_symbol));
        write_brief_monster_row(name.c_str(), level, rarity, speed, hit_points, armour, visual);
    }
    spoiler_printf("\n");
    close_spoiler_file(japanese_messages);
}

void write_full_monster_spoilers(const char* file_name)
{
    if (!open_spoiler_file(file_name, japanese_messages)) return;
    {
        file_wrap_scope scope;
        emit_printf("Monster Spoilers for %s Version %s\n", SPOILER_GAME, SPOILER_VERSION);
        emit_text("------------------------------------------\n\n");
        // One further than in the brief file, so the last record of the table is listed here.
        int last = limits_record != nullptr ? limits_record->race_count - 1 : 0;
        for (int r : races_in_spoiler_order(last)) {
            const monster_def& race = monster_defs[r];
            // Serves first for the speed and then for the hit points, so each has to be emitted
            // before the next is built.
            char text[32];
            emit_text(race_mark(race));
            emit_text(monster_names + race.display_name);
            emit_text("/");
            emit_text(monster_names + race.name);
            emit_text("  (");
            emit_text(get_colour_label(race.default_colour));
            emit_printf(" '%c')\n", static_cast<char>(race.default_symbol));
            emit_text("=== ");
            emit_printf("番号:%d  ", r);
            emit_printf("階:%d  ", race.level);
            emit_printf("稀少度:%d  ", race.rarity);
            describe_speed(text, sizeof text, race.speed);
            emit_printf("スピード:%s  ", text);
            describe_hit_points(text, sizeof text, race);
            emit_printf("HP:%s  ", text);
            emit_printf("AC:%d  ", race.ac);
            emit_printf("経験値:%ld\n", static_cast<long>(race.experience));
            compose_monster_recall(r, true);
            // Ends the recall's last line, so that the next race starts on a line of its own.
            emit_text("\n");
        }
        finish_wrapped_line();
    }
    close_spoiler_file(japanese_messages);
}

void run_spoiler_menu()
{
    static const char* const items[] = {
        "(1) 簡潔なアイテム情報 (obj-desc.spo)",
        "(2) 完全なアイテム情報 (obj-info.spo)",
        "(3) 完全な伝説のアイテム情報 (artifact.spo)",
        "(4) 簡潔なモンスター情報 (mon-desc.spo)",
        "(5) 完全なモンスター情報 (mon-info.spo)",
    };
    push_screen();
    // Every round draws the menu afresh, because the messages of the round before were shown over
    // it. Escape is the one way out, and pop_screen then brings back the screen from before the
    // menu.
    for (;;) {
        clear_terminal();
        put_line_at("スポイラーファイル作成", 2, 0);
        // The 5 must match the number of entries in items, and the cases below must follow their
        // numbering.
        for (int i = 0; i < 5; i++) put_line_at(items[i], 5 + i, 5);
        put_line_at("コマンド:", 18, 0);
        int key = read_key();
        if (key == ESCAPE_KEY) break;
        switch (key) {
        case '1':
            write_brief_item_spoilers("obj-desc.spo");
            break;
        case '2':
            write_full_item_spoilers("obj-info.spo");
            break;
        case '3':
            // The menu line names "artifact.spo"; the file keeps its old name.
            write_artifact_spoilers("art-info.spo");
            break;
        case '4':
            write_brief_monster_spoilers("mon-desc.spo");
            break;
        case '5':
            write_full_monster_spoilers("mon-info.spo");
            break;
        default:
            alert_with_bell("無効なコマンドです！!");
            break;
        }
        // Lets the player see the outcome of the writer or the bad-key alert before the next round
        // clears the terminal.
        flush_message_line();
    }
    pop_screen();
}
