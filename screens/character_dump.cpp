/*
 * Builds a text report from two kinds of source: sheet pages drawn on the terminal and copied cell
 * by cell, and sections printed straight from the player, store, option and message records. The
 * central writer points the global text output at the file before the first section and puts the
 * old target back before closing. The section writers depend on that redirection for item details,
 * so they belong inside that span. The prompting function adds the file name question, optional
 * screen saving and a result message.
 */
#include "screens/character_dump.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/lib_paths.h"
#include "game/player_record.h"
#include "objects/equipment_slots.h"
#include "objects/item_description.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/store_record.h"
#include "screens/character_sheet.h"
#include "screens/option_table.h"
#include "support/game_version.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/terminal.h"
#include "support/text_file.h"

namespace {

constexpr int HOME_SLOT = 7;
constexpr int HOME_PAGE_ITEMS = 12;
constexpr int LAST_MESSAGES = 15;
constexpr int FIRST_DUMPED_OPTION = 192;
constexpr int NAME_FIELD = 80;

void write_item_line(std::FILE* stream, char label, item& object)
{
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, object, true, 3);
    std::fprintf(stream, "%c) %s\n", label, name);
    // This call is given no stream; it runs while write_character_dump has the global text output
    // aimed at the file.
    write_item_info_to_dump(object);
}

void write_equipment(std::FILE* stream)
{
    if (player.equipment_count == 0) return;
    std::fputs("  [ キャラクタの装備 ]\n\n", stream);
    // The belt slot is listed just when its option is on; otherwise the loop stops one slot
    // earlier.
    int last = player_options.options[OPT_variant_belt_slot] ? INVEN_BELT : INVEN_BELT - 1;
    for (int slot = INVEN_WIELD; slot <= last; slot++) {
        item& object = carried_items[slot];
        // An empty equipment slot still gets a line, unlike in the pack, so the labels run on
        // without gaps.
        if (object.kind == 0) {
            std::fprintf(stream, "%c) %s\n", get_slot_label(slot), "(なし)");
            continue;
        }
        write_item_line(stream, get_slot_label(slot), object);
    }
    std::fputs("\n\n", stream);
}

void write_pack(std::FILE* stream)
{
    std::fputs("  [ キャラクタの持ち物 ]\n\n", stream);
    for (int slot = 0; slot < PACK_SLOT_COUNT; slot++) {
        item& object = carried_items[slot];
        // The pack is taken to be filled from the front, so the first empty slot ends the list.
        if (object.kind == 0) break;
        write_item_line(stream, get_slot_label(slot), object);
    }
    std::fputs("\n\n", stream);
}

void write_home(std::FILE* stream)
{
    store_record& home = stores[HOME_SLOT];
    if (home.stock_count == 0) return;
    std::fputs("  [ 我が家のアイテム ]\n\n", stream);
    // The count is capped at the size of the stock array, so the loop cannot index past it.
    int count = std::min<int>(home.stock_count, STORE_STOCK_SIZE);
    for (int j = 0; j < count; j++) {
        // Labels restart on each page: item index 12 opens page 2 and is labelled 'a' again.
        if (j % HOME_PAGE_ITEMS == 0) std::fprintf(stream, "\n ( %d ページ )\n", j / HOME_PAGE_ITEMS + 1);
        write_item_line(stream, static_cast<char>('a' + j % HOME_PAGE_ITEMS), home.stock[j]);
    }
    std::fputs("\n\n", stream);
}

void write_options(std::FILE* stream)
{
    std::fputs("  [ オプション ]\n\n", stream);
    for (int option = FIRST_DUMPED_OPTION; option < OPTION_COUNT && option < 256; option++) {
        // Option numbers without a description are unused slots in the table and would give printf
        // a null string.
        if (option_descriptions[option] == nullptr) continue;
        std::fprintf(stream, "%-45s: %s (%s)\n", option_descriptions[option],
                     player_options.options[option] ? "yes" : "no ", option_names[option]);
    }
    std::fputs("\n\n", stream);
}

}  // namespace

void write_screen_rows(std::FILE* stream, int first_row, int first_column, int end_row,
                       int end_column)
{
    for (int row = first_row; row < end_row; row++) {
        std::string line;
        for (int column = first_column; column < end_column; column++) {
            unsigned char attribute = 0;
            char character = ' ';
            // A cell that cannot be read becomes a blank rather than being dropped, so the columns
            // after it stay aligned.
            if (read_cell(column, row, &attribute, &character) != 0) character = ' ';
            line.push_back(character == '\0' ? ' ' : character);
        }
        // On an all-blank row the search returns npos, and npos + 1 wraps to 0, so the whole line
        // is erased and an empty one is written.
        line.erase(line.find_last_not_of(' ') + 1);
        std::fprintf(stream, "%s\n", line.c_str());
    }
}

int write_character_dump(const char* file_name)
{
    std::string path = lib_file_path(user_dir, file_name);
    // With an error code argument the exists check does not throw; an error counts as no existing
    // file, and the open below decides.
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) {
        std::string question = "現存するファイル " + path + " に上書きしますか? ";
        if (!ask_yes_no(question.c_str())) return -1;
    }
    std::FILE* stream = open_stream(path.c_str(), "w");
    if (stream == nullptr) return -1;

    // Both globals are saved together and restored together, so text output returns to whatever
    // was active before the dump.
    text_output_function_type previous_output = text_output_function;
    std::FILE* previous_stream = text_output_stream;
    text_output_function = wrap_text_to_file;
    text_output_stream = stream;

    std::fprintf(stream, "  [ %s %s キャラクタ情報 ]\n\n", GAME_TITLE, GAME_VERSION);
    show_character_sheet(0);
    // The end bounds are exclusive: rows 2 to 22 and columns 0 to 78. The second page is copied
    // from row 11 down.
    write_screen_rows(stream, 2, 0, 23, 79);
    std::fputs("\n\n", stream);
    show_character_sheet(1);
    write_screen_rows(stream, 11, 0, 23, 79);
    std::fputs("\n\n", stream);

    if (player.is_dead) {
        std::fputs("  [ 死ぬ直前のメッセージ ]\n\n", stream);
        // With 40 messages logged, n is 15 and the ages run from 14 down to 0, so the oldest of
        // them is printed first.
        int n = std::min(count_logged_messages(), LAST_MESSAGES);
        for (int age = n - 1; age >= 0; age--)
            std::fprintf(stream, "> %s\n", get_logged_message_text(age));
        std::fputs("\n\n", stream);
    }
    write_equipment(stream);
    write_pack(stream);
    write_home(stream);
    write_options(stream);

    // Restored before the close, so that no later text can go to a closed stream.
    text_output_function = previous_output;
    text_output_stream = previous_stream;
    close_stream(stream);
    return 0;
}

void prompt_character_dump(const char* prompt, bool keep_screen)
{
    char name[NAME_FIELD];
    std::snprintf(name, sizeof name, "%s.txt", player_options.base_name);
    if (!prompt_for_text(prompt, name, sizeof name)) return;
    if (name[0] == '\0' || name[0] == ' ') return;
    if (keep_screen) push_screen();
    int result = write_character_dump(name);
    // The screen comes back before the result is shown; popping afterwards would wipe the message.
    // A declined overwrite also returns -1 and ends in the failure message.
    if (keep_screen) pop_screen();
    if (result != 0) {
        show_message("キャラクタ情報のファイルへの書き出しに失敗しました！");
    } else {
        show_message("キャラクタ情報のファイルへの書き出しに成功しました。");
    }
}
