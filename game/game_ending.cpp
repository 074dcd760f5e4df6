/*
 * Closes a game once the level loop has ended. finish_game opens the score file, then either saves
 * a living character and offers its predicted rank, or runs the death path, and closes the file
 * again. The death path saves, fixes the time of death, draws the tombstone, identifies the items,
 * records the score and then serves a menu until the player confirms leaving. The order matters,
 * because the tombstone shows `death_time` and the menu's item lists build on the identification
 * done before it.
 */
#include "game/game_ending.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/lib_paths.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/current_race_class.h"
#include "game/high_scores.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "game/save_and_quit.h"
#include "game/savefile.h"
#include "game/sex_table.h"
#include "objects/item_description.h"
#include "objects/item_lists.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/item_selection.h"
#include "objects/object_knowledge.h"
#include "objects/store_record.h"
#include "player/pending_changes.h"
#include "screens/character_dump.h"
#include "screens/character_sheet.h"
#include "screens/interface_commands.h"
#include "screens/pref_file.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/strings.h"
#include "support/terminal.h"
#include "support/text_file.h"

std::time_t death_time = 0;

namespace {

// show_tombstone recognises quitting and retiring by comparing the stored cause of death with
// these two texts, so whatever fills `player.death_cause` must match them byte for byte.
constexpr const char* QUIT_CAUSE = "途中終了";
constexpr const char* RETIRED_CAUSE = "Ripe Old Age";
// The writable field of the stone covers columns 11 to 41.
constexpr int TOMBSTONE_COLUMN = 11;
constexpr int TOMBSTONE_WIDTH = 31;
constexpr long WINNER_GOLD = 10000000;

// Offset 0 means that there is no text. That case and a pool that is not loaded both give an empty
// string, so callers can print the result without a test.
const char* pool_text(const char* pool, std::uint32_t offset)
{
    return pool != nullptr && offset != 0 ? pool + offset : "";
}

// A title lasts five levels: levels 1 to 5 use index 0, level 6 uses index 1 and level 50 uses
// index 9. The clamps keep the index inside the array, so a level beyond the last title keeps that
// title.
const char* class_title()
{
    const p_class_def* c = current_class_def();
    if (c == nullptr) return "";
    int index = (player.level - 1) / 5;
    if (index < 0) index = 0;
    if (index >= class_title_count) index = class_title_count - 1;
    return pool_text(p_class_texts, c->titles[index]);
}

// A display name offset of 0 falls back to the plain class name.
const char* class_display_name()
{
    const p_class_def* c = current_class_def();
    return c != nullptr ? pool_text(p_class_names, c->display_name ? c->display_name : c->name)
                        : "";
}

void put_tombstone_line(const char* text, int row)
{
    char line[128];
    center_tombstone_text(line, sizeof line, text);
    put_text_at(line, row, TOMBSTONE_COLUMN);
}

// Without the picture file the texts simply appear on an empty screen. Line n of the file goes to
// row n, so the picture has to fit the fixed rows that show_tombstone writes to.
void draw_tombstone_picture()
{
    std::string path = lib_file_path(file_dir, "dead.txt");
    std::FILE* file = open_stream(path.c_str(), "r");
    if (file == nullptr) return;
    char line[1025];
    for (int row = 0; read_text_line(file, line, sizeof line) == TEXT_LINE_READ; row++)
        put_text_at(line, row, 0);
    close_stream(file);
}

// Callers pass whole ranges of slots without testing them, so the empty ones, with kind 0, are
// turned away here.
void make_item_fully_known(item& object)
{
    if (object.kind == 0) return;
    make_kind_aware(object);
    make_item_known(object);
    learn_all_item_flags(object);
}

// Writes the occupied slot numbers to `out` in ascending order. `end` is exclusive, and `out`
// needs room for `end - first` numbers.
int occupied_slots(int first, int end, int* out)
{
    int count = 0;
    for (int slot = first; slot < end; slot++)
        if (carried_items[slot].kind != 0) out[count++] = slot;
    return count;
}

// An exclusive end: with the option on, the belt is the last equipment slot; with it off, the
// range stops just before it.
int equipment_end()
{
    return player_options.options[OPT_variant_belt_slot] ? INVEN_BELT + 1 : INVEN_BELT;
}

// One list of carried items under its heading; false when the player escaped.
bool show_carried_list(bool equipment, const char* heading)
{
    int slots[CARRIED_ITEM_COUNT];
    int count = equipment ? occupied_slots(INVEN_WIELD, equipment_end(), slots)
                          : occupied_slots(0, PACK_SLOT_COUNT, slots);
    // An empty list is passed over without waiting for a key and does not count as an escape, so
    // show_death_info goes on to the next list.
    if (count == 0) return true;
    clear_terminal();
    // The item filter is shared global state. It is opened for this listing, and `item_filter_all`
    // goes back to 0 right afterwards so that it does not carry over into later item choices.
    item_filter_hook = nullptr;
    item_filter_tval = 0;
    item_filter_all = 1;
    if (equipment) {
        list_equipment_menu(slots, count);
    } else {
        list_pack_menu(slots, count);
    }
    item_filter_all = 0;
    put_line_at(heading, 0, 0);
    return read_key() != ESCAPE_KEY;
}

// The home's items, twelve a page; false when the player escaped.
bool show_home_pages()
{
    const store_record& home = stores[STORE_HOME];
    // Capped at the array size, so that a larger stored count cannot lead past the end of
    // `home.stock`.
    const int count = std::min<int>(home.stock_count, STORE_STOCK_SIZE);
    constexpr int PAGE = 12;
    // With 30 items `first` runs through 0, 12 and 24, giving three pages, the last with six rows.
    // An empty home shows no page at all.
    for (int first = 0; first < count; first += PAGE) {
        clear_terminal();
        for (int i = 0; i < PAGE && first + i < count; i++) {
            const item& object = home.stock[first + i];
            char label[8];
            std::snprintf(label, sizeof label, "%c) ", 'a' + i);
            put_text_at(label, 2 + i, 4);
            char name[80];
            build_item_name(name, sizeof name, object, true, 3);
            std::uint8_t colour = object.tval < TVAL_COLOUR_COUNT ? tval_colours[object.tval] : 1;
            put_coloured_text_at(colour, name, 2 + i, 7);
        }
        char heading[80];
        std::snprintf(heading, sizeof heading, "我が家に置いてあったアイテム ( %d ページ): -続く-",
                      first / PAGE + 1);
        put_line_at(heading, 0, 0);
        if (read_key() == ESCAPE_KEY) return false;
    }
    return true;
}

// The only way out is ESC followed by a yes. The menu line is written anew on each pass, because
// the prompts and messages of the last choice may have replaced it.
void run_death_menu_keys()
{
    for (;;) {
        put_line_at("['i'情報, 'm'メッセージ, 'f'ファイル, 'v'スコア, 'x' アイテム, or ESC]", 23,
                    1);
        int key = read_key();
        // Capitals are folded to small letters, so X works like x.
        if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
        switch (key) {
        case ESCAPE_KEY:
            if (ask_yes_no("終了しますか？ ")) return;
            break;
        case 'i':
            push_screen();
            show_death_info();
            pop_screen();
            break;
        case 'm':
            push_screen();
            browse_message_history();
            pop_screen();
            break;
        case 'f':
            prompt_character_dump("ファイルネーム: ", true);
            flush_message_line();
            break;
        case 'v':
            push_screen();
            show_scores_after_death();
            pop_screen();
            break;
        case 'x':
            push_screen();
            clear_terminal();
            examine_items_at_death();
            pop_screen();
            break;
        default:
            break;
        }
    }
}

}  // namespace

// The padding always fills the field to 31 columns, counted in bytes. A text of 5 bytes gets 15 -
// 2 = 13 spaces before and 16 - 3 = 13 after; one of 4 bytes gets 13 and 14.
void center_tombstone_text(char* out, std::size_t size, const char* text)
{
    // A text wider than the stone is cut to it, between characters.
    char shown[TOMBSTONE_WIDTH + 1];
    copy_whole_characters(shown, text, sizeof shown);
    int length = static_cast<int>(std::strlen(shown));
    int before = 15 - length / 2;
    int after = 16 - (length - length / 2);
    std::snprintf(out, size, "%*s%s%*s", before > 0 ? before : 0, "", shown, after > 0 ? after : 0,
                  "");
}

// run_death_menu calls this before it saves, so the savefile, the tombstone and the score all see
// the restored level and experience and the added gold.
void retire_winner()
{
    player.depth = 0;
    copy_text_bounded(player.death_cause, RETIRED_CAUSE, sizeof player.death_cause);
    player.experience = player.max_experience;
    player.level = player.max_level;
    player.gold += WINNER_GOLD;

    clear_terminal();
    struct crown_line {
        int row;
        int column;
        const char* text;
    };
    const crown_line crown[] = {
        {1, 34, "#"},
        {2, 32, "#####"},
        {3, 34, "#"},
        {4, 28, ",,,  $$$  ,,,"},
        {5, 24, ",,=$   \"$$$$$\"   $=,,"},
        {6, 22, ",$$        $$$        $$,"},
        {7, 22, "*>         <*>         <*"},
        {8, 22, "$$         $$$         $$"},
        {9, 22, "\"$$        $$$        $$\""},
        {10, 23, "\"$$       $$$       $$\""},
        {11, 24, "*#########*#########*"},
        {12, 24, "*#########*#########*"},
        {15, 26, "Veni, Vidi, Vici!"},
        {16, 25, "来た、見た、勝った！"},
    };
    for (const crown_line& line : crown) put_text_at(line.text, line.row, line.column);
    char text[80];
    // A sex outside the table falls back to its first entry.
    std::snprintf(text, sizeof text, "偉大なる%s万歳！",
                  sex_table[player.sex < SEX_COUNT ? player.sex : 0].winner_title);
    put_text_at(text, 17, 22);
    // Keys typed ahead are dropped first, or one of them could dismiss the crown unseen.
    request_input_flush();
    wait_for_any_key(23);
}

void show_tombstone()
{
    clear_terminal();
    draw_tombstone_picture();

    char text[128];
    put_tombstone_line(player_options.full_name, 6);
    // A winner, or a character above level 50, gets a word of praise in place of the class title.
    put_tombstone_line(player.total_winner || player.level > 50 ? "偉大" : class_title(), 8);
    put_tombstone_line(class_display_name(), 10);
    std::snprintf(text, sizeof text, "レベル: %d", player.level);
    put_tombstone_line(text, 11);
    std::snprintf(text, sizeof text, "経験値: %ld", static_cast<long>(player.experience));
    put_tombstone_line(text, 12);
    std::snprintf(text, sizeof text, "所持金: %ld", static_cast<long>(player.gold));
    put_tombstone_line(text, 13);

    bool quit = std::strcmp(player.death_cause, QUIT_CAUSE) == 0;
    bool retired = std::strcmp(player.death_cause, RETIRED_CAUSE) == 0;
    // Rows 14 and 15 read as one sentence: the first names the killer, the second says where it
    // happened. Quitting has its own wording for both rows, and a retired character has no place
    // line.
    put_tombstone_line(quit ? "<自殺>" : retired ? "引退後に天寿を全う" : player.death_cause, 14);
    if (!retired) {
        if (player.depth == 0) {
            put_tombstone_line(quit ? "町で死んだ" : "に町で殺された", 15);
        } else {
            std::snprintf(text, sizeof text, quit ? "地下 %d 階で死んだ" : "に地下 %d 階で殺された",
                          player.depth);
            put_tombstone_line(text, 15);
        }
    }
    char date[32];
    std::tm local{};
    localtime_r(&death_time, &local);
    std::strftime(date, sizeof date, "%a %b %e %H:%M:%S %Y", &local);
    // In the C locale the format gives exactly 24 characters for a four-digit year, since %e pads
    // the day to two places.
    std::snprintf(text, sizeof text, "%-.24s", date);
    put_tombstone_line(text, 17);
}

void identify_all_at_death()
{
    int end = equipment_end();
    for (int slot = 0; slot < end; slot++) make_item_fully_known(carried_items[slot]);
    store_record& home = stores[STORE_HOME];
    for (int i = 0; i < home.stock_count && i < STORE_STOCK_SIZE; i++)
        make_item_fully_known(home.stock[i]);
    // Items that have just become known can change the bonuses on show, so these are worked out
    // before the character sheet can be opened.
    player.pending_update |= UPDATE_BONUSES;
    handle_pending_changes();
}

// ESC on one page ends the whole tour. The answer of the home pages is ignored, as nothing follows
// them.
void show_death_info()
{
    show_character_sheet(0);
    put_line_at("何かキーを押すとさらに情報が続きます (ESCで中断): ", 23, 0);
    if (read_key() == ESCAPE_KEY) return;
    if (!show_carried_list(true, "装備していたアイテム: -続く-")) return;
    if (!show_carried_list(false, "持っていたアイテム: -続く-")) return;
    show_home_pages();
}

void examine_items_at_death()
{
    for (;;) {
        int slot = 0;
        if (!choose_item(&slot, "どのアイテムを調べますか? ", "調べられるアイテムがない。",
                         USE_EQUIP | USE_INVEN))
            return;
        item* object = item_at_slot(slot);
        if (object == nullptr) return;
        make_item_fully_known(*object);
        char name[80];
        build_item_name(name, sizeof name, *object, true, 3);
        show_message_format("%sを調べている...", name);
        flush_message_line();
        push_screen();
        show_item_info(*object);
        read_key();
        pop_screen();
    }
}

// Retiring comes first because it changes gold, level and cause of death. A failed save is
// reported but does not stop the rest. Identification follows the save, so the file written here
// keeps the items as the character knew them.
void run_death_menu()
{
    if (player.total_winner) retire_winner();
    if (!write_savefile_safely()) {
        show_message("セーブ失敗！");
        flush_message_line();
    }
    death_time = std::time(nullptr);
    show_tombstone();
    identify_all_at_death();
    record_score();
    request_input_flush();
    flush_message_line();
    run_death_menu_keys();
}

void finish_game()
{
    handle_pending_changes();
    flush_message_line();
    request_input_flush();
    // The busy count stays raised for the whole ending and is lowered again at the bottom, never
    // below zero.
    screen_busy_count++;
    std::string path = lib_file_path(apex_dir, "scores.raw");
    score_file = open_binary_file(path.c_str(), 2);
    if (player.is_dead) {
        run_death_menu();
    } else {
        save_game_command();
        put_text_at("リターンキーか ESC キーを押して下さい。", 0, 40);
        if (read_key() != ESCAPE_KEY) show_predicted_rank();
    }
    // A negative number means that the score file could not be opened; the ending runs all the
    // same. Afterwards -1 marks it as closed.
    if (score_file >= 0) close_file(score_file);
    score_file = -1;
    if (screen_busy_count > 0) screen_busy_count--;
}
