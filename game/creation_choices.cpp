/*
 * Asks the questions that define a new character and writes the answers into `player`.
 * make_choices goes through sex, race, class and style in that order, and a spell book for some
 * styles, because later questions read earlier answers: the race decides which classes are greyed,
 * and the class decides which styles exist. Each question builds a list of entries, hands it to
 * run_choice_menu and stores the result; an escape resets that one field to 0 and ends the whole
 * sequence with false. While a menu runs, the panel functions show the numbers of the entry under
 * the cursor.
 */
#include <cstdio>
#include <vector>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/character_creation.h"
#include "game/current_race_class.h"
#include "game/sex_table.h"
#include "game/style_names.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr std::uint8_t YELLOW = 11;
constexpr std::uint8_t WHITE = 1;
constexpr int HEADER_ROW = 7;
constexpr int HEADER_COLUMN = 3;
constexpr int PANEL_FIRST_ROW = 10;
// Nine rows: six stats, hit die, experience and, for races, infravision on the last one (10 + 8 =
// 18).
constexpr int PANEL_LAST_ROW = 18;
constexpr int FIRST_BOOK_STYLE = 14;
constexpr int LAST_BOOK_STYLE = 16;
constexpr int FIRST_BOOK_TVAL = 90;
constexpr int BOOK_NAME_SIZE = 80;

const char* const stat_labels[STAT_COUNT] = {"腕力 :", "知能 :", "賢さ :",
                                             "器用 :", "耐久 :", "魅力 :"};

const char* pool_text(const char* pool, std::uint32_t offset)
{
    // Offset 0 means no text, so it gives an empty string and not the start of the pool.
    return pool && offset ? pool + offset : "";
}

void show_header(const char* text)
{
    put_coloured_text_at(YELLOW, text, HEADER_ROW, HEADER_COLUMN);
}

int race_count()
{
    // Without the table or the limits there are no races, and the empty menu that follows returns
    // CHOICE_ESCAPED.
    return (p_race_defs && limits_record) ? limits_record->player_race_count : 0;
}

int class_count()
{
    return (p_class_defs && limits_record) ? limits_record->class_count : 0;
}

void clear_panel(int column)
{
    int width = 80, height = 24;
    get_terminal_size(&width, &height);
    // Erases to the right edge, so a shorter number or label leaves no remains of the previous
    // entry.
    for (int row = PANEL_FIRST_ROW; row <= PANEL_LAST_ROW; ++row)
        erase_terminal_cells(column, row, width - column);
}

void put_line(const char* text, int row, int column)
{
    put_coloured_text_at(WHITE, text, row, column);
}

// The six adjustments, the hit die and the experience factor of a race and
// (when given) a class, with the separator between label and number.
void show_numbers(int column, const p_race_def& race, const p_class_def* c, const char* separator,
                  int experience_extra)
{
    char text[64];
    for (int i = 0; i < STAT_COUNT; ++i) {
        // Race and class simply add up: +2 from the race and -1 from the class show as +1. The
        // plus sign is printed for zero and above.
        int adjust = race.stat_adjust[i] + (c ? c->stat_adjust[i] : 0);
        std::snprintf(text, sizeof text, "%s%s%+d", stat_labels[i], separator, adjust);
        put_line(text, PANEL_FIRST_ROW + i, column);
    }
    std::snprintf(text, sizeof text, "体力サイ: %d ", race.hit_die + (c ? c->hit_die : 0));
    put_line(text, PANEL_FIRST_ROW + 6, column);
    std::snprintf(text, sizeof text, "経験値: %d%% ",
                  race.exp_factor + (c ? c->exp_factor : 0) + experience_extra);
    put_line(text, PANEL_FIRST_ROW + 7, column);
}

void show_race_panel(int index, const choice_entry&)
{
    constexpr int column = 27;
    clear_panel(column);
    // Reads the table by menu index, since player.race isn't set until the menu returns. The menu
    // calls this with an index below race_count, so the table is there.
    const p_race_def& race = p_race_defs[index];
    show_numbers(column, race, nullptr, " ", 0);
    char text[64];
    std::snprintf(text, sizeof text, "赤外線視力: %d ft ", race.infravision * 10);
    put_line(text, PANEL_FIRST_ROW + 8, column);
}

void show_class_panel(int index, const choice_entry&)
{
    constexpr int column = 40;
    clear_panel(column);
    const p_race_def* race = current_race_def();
    if (!race) return;
    show_numbers(column, *race, &p_class_defs[index], " ", 0);
}

// Style entries map to style numbers through this list while the menu runs.
std::vector<int> style_numbers;

void show_style_panel(int index, const choice_entry&)
{
    constexpr int column = 58;
    clear_panel(column);
    const p_race_def* race = current_race_def();
    const p_class_def* c = current_class_def();
    if (!race || !c) return;
    // Entry 0 is style 0, which costs nothing extra; any other style is shown with 10 more percent
    // of experience.
    show_numbers(column, *race, c, "", index == 0 ? 0 : 10);
}

}  // namespace

bool ask_sex()
{
    show_header("《性別》の違いはゲーム上特に影響を及ぼしません。");
    choice_entry entries[SEX_COUNT];
    // Entries stand in table order, so the chosen index is itself the value stored in player.sex.
    for (int i = 0; i < SEX_COUNT; ++i) entries[i] = {false, sex_table[i].title, sex_table[i].label};
    int choice = run_choice_menu(entries, SEX_COUNT, 0, 15, "birth.txt", nullptr);
    if (choice == CHOICE_ESCAPED) {
        player.sex = 0;
        return false;
    }
    player.sex = static_cast<std::uint8_t>(choice);
    return true;
}

bool ask_race()
{
    show_header("《種族》によってキャラクターの先天的な資質やボーナスが変化します。");
    std::vector<choice_entry> entries;
    for (int i = 0; i < race_count(); ++i) {
        const p_race_def& race = p_race_defs[i];
        entries.push_back({false, pool_text(p_race_names, race.name),
                           pool_text(p_race_names, race.display_name)});
    }
    int choice = run_choice_menu(entries.data(), static_cast<int>(entries.size()), 12, 15,
                                 "races.txt", show_race_panel);
    if (choice == CHOICE_ESCAPED) {
        player.race = 0;
        return false;
    }
    player.race = static_cast<std::uint8_t>(choice);
    return true;
}

bool ask_class()
{
    show_header("《職業》によってキャラクターの先天的な能力やボーナスが変化します。");
    put_coloured_text_at(YELLOW, "灰色で表示された選択肢は上級者向きの職業です。", HEADER_ROW + 1,
                         HEADER_COLUMN);
    const p_race_def* race = current_race_def();
    std::vector<choice_entry> entries;
    for (int i = 0; i < class_count(); ++i) {
        const p_class_def& c = p_class_defs[i];
        // Bit i of allowed_classes belongs to class i: a value of 5 leaves classes 0 and 2 plain
        // and greys class 1. The test against 32 keeps the shift inside the word, and without a
        // race all classes are grey. Greyed classes can still be chosen.
        bool allowed = race && i < 32 && (race->allowed_classes & (1u << i));
        // A class without a display name is listed under its plain name.
        entries.push_back({!allowed, pool_text(p_class_names, c.name),
                           pool_text(p_class_names, c.display_name ? c.display_name : c.name)});
    }
    int choice = run_choice_menu(entries.data(), static_cast<int>(entries.size()), 27, 20,
                                 "classes.txt", show_class_panel);
    if (choice == CHOICE_ESCAPED) {
        player.class_ = 0;
        return false;
    }
    player.class_ = static_cast<std::uint8_t>(choice);
    return true;
}

bool ask_style()
{
    std::uint32_t granted = 0;
    int entries_count = (style_defs && limits_record) ? limits_record->style_count : 0;
    for (int i = 0; i < entries_count; ++i) {
        // Several records may belong to one class; their style bits are merged.
        if (style_defs[i].class_ == player.class_) granted |= style_defs[i].styles;
    }
    // Style 0 is in the list from the start, so entry 0 stands for no style. With bits 3 and 14
    // granted the list is 0, 3, 14, and choosing entry 2 gives style 14.
    style_numbers.assign(1, 0);
    for (int s = 1; s < STYLE_NAME_COUNT; ++s) {
        if (granted & (1u << s)) style_numbers.push_back(s);
    }
    // A class without styles gets style 0 and no menu. This counts as success, so the sequence
    // goes on.
    if (style_numbers.size() == 1) {
        player.style = 0;
        return true;
    }
    show_header("《スタイル》によってキャラクターがボーナスを得られる状況が変化します。");
    std::vector<choice_entry> entries;
    for (int s : style_numbers)
        entries.push_back({s == 0, style_names[s].english, style_names[s].label});
    int choice = run_choice_menu(entries.data(), static_cast<int>(entries.size()), 40, 20,
                                 "styles.txt", show_style_panel);
    if (choice == CHOICE_ESCAPED) {
        player.style = 0;
        return false;
    }
    player.style = static_cast<std::uint8_t>(style_numbers[static_cast<std::size_t>(choice)]);
    return true;
}

bool ask_spell_book()
{
    // Styles 14, 15 and 16 map to tvals 90, 91 and 92. The result is meaningful just for those,
    // which make_choices checks before calling.
    int tval = FIRST_BOOK_TVAL + player.style - FIRST_BOOK_STYLE;
    std::vector<int> kinds;
    int kind_count = (object_defs && limits_record) ? limits_record->kind_count : 0;
    // Kind 0 is passed over, as find_kind's callers also take 0 to mean no kind.
    for (int k = 1; k < kind_count; ++k) {
        if (object_defs[k].tval == tval) kinds.push_back(k);
    }
    if (kinds.empty()) {
        player.school_book = 0;
        return false;
    }
    int choice = 0;
    if (kinds.size() > 1) {
        show_header("《呪文書》によってどの呪文書を最もよく使えるかが決まります。");
        // The entries hold bare pointers into these buffers, so labels has to live until the menu
        // returns. The entries are built in a second loop, once all names are in place.
        std::vector<std::vector<char>> labels;
        std::vector<choice_entry> entries;
        for (int k : kinds) {
            item book;
            init_item_from_kind(book, k);
            std::vector<char> label(BOOK_NAME_SIZE);
            build_known_item_name(label.data(), label.size(), book, false, 0);
            labels.push_back(std::move(label));
        }
        for (std::size_t i = 0; i < kinds.size(); ++i)
            entries.push_back({false, pool_text(object_names, object_defs[kinds[i]].name),
                               labels[i].data()});
        choice = run_choice_menu(entries.data(), static_cast<int>(entries.size()), 58, 20,
                                 "styles.txt", nullptr);
        if (choice == CHOICE_ESCAPED) {
            player.school_book = 0;
            return false;
        }
    }
    // What is kept is the sval, not the kind number; together with the style's tval it identifies
    // the book. With a single book choice is still 0 and no menu was shown.
    player.school_book = object_defs[kinds[static_cast<std::size_t>(choice)]].sval;
    return true;
}

bool make_choices()
{
    clear_terminal();
    put_line("以下の選択肢からキャラクターを選択してください:", 1, 3);
    put_line("移動キーでメニューをスクロール。リターンキーで現在の選択肢を選択。", 3, 3);
    put_line("'*'で選択肢の中からランダムに選択。'ESC'でキャラクターの生成をやり直す。", 4, 3);
    put_line("'='で初期オプション。'?'でヘルプ。'Ctrl-X'で終了。", 5, 3);
    if (!ask_sex()) return false;
    // Clears the header rows between questions. The class question writes a second line on row 8,
    // which a shorter header on row 7 wouldn't cover.
    clear_choice_rows();
    if (!ask_race()) return false;
    clear_choice_rows();
    if (!ask_class()) return false;
    clear_choice_rows();
    if (!ask_style()) return false;
    if (player.style >= FIRST_BOOK_STYLE && player.style <= LAST_BOOK_STYLE) {
        clear_choice_rows();
        if (!ask_spell_book()) return false;
    }
    clear_terminal();
    return true;
}
