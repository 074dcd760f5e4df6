/*
 * Lets the player inspect, create and delete macros and keymaps, and append both to preference
 * files. The choices share one action buffer, pref_action_buffer: looking up a macro or keymap
 * copies its action there, editing changes it, and creating binds what it holds to the key just
 * read. Keys are shown, edited and saved as escaped text and held decoded in memory. The dumps
 * write lines that the preference file reader turns back into definitions.
 */
#include "screens/macro_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/lib_paths.h"
#include "game/player_record.h"
#include "screens/interface_commands.h"
#include "screens/pref_file.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/key_text.h"
#include "support/keymaps.h"
#include "support/line_editor.h"
#include "support/macros.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"
#include "support/text_file.h"

namespace {

constexpr int FIELD_LENGTH = 80;
constexpr int WHITE = 1;
// Every key byte may take four characters of escaped text ("\x82").
constexpr int ESCAPED_SIZE = PREF_ACTION_BUFFER_SIZE * 4 + 1;
constexpr int TRIGGER_SIZE = 1024;

// Ten lines drawn from row 4 to row 13, which leaves row 16 for the command line and rows 20 and
// 22 for the action.
const char* const menu_lines[] = {
    "(1) ユーザー設定ファイルのロード", "(2) ファイルにマクロを追加",
    "(3) マクロの確認",                 "(4) マクロの作成",
    "(5) マクロの削除",                 "(6) ファイルにキー配置を追加",
    "(7) キー配置の確認",               "(8) キー配置の作成",
    "(9) キー配置の削除",               "(0) マクロ行動の入力",
};

// The static buffer is overwritten by the next call, so the result is returned as a copy of its
// own and can outlive later calls.
std::string escaped(const char* keys)
{
    static char text[ESCAPED_SIZE];
    encode_key_text(text, ESCAPED_SIZE, keys);
    return text;
}

void show_action_buffer()
{
    put_line_at(escaped(pref_action_buffer).c_str(), 22, 0);
}

// Edits the action buffer as escaped text in a field of 80 at the cursor and
// decodes the answer back into it.
bool edit_action_buffer()
{
    char field[FIELD_LENGTH];
    std::snprintf(field, sizeof field, "%s", escaped(pref_action_buffer).c_str());
    // Cancelling returns before the decoding, so the action buffer keeps what it held.
    if (!edit_text_line(field, FIELD_LENGTH)) return false;
    decode_key_text(pref_action_buffer, PREF_ACTION_BUFFER_SIZE, field);
    return true;
}

// The file name prompt of the two dumps; false when the player escaped it.
bool append_dump(const char* command, int (*dump)(const char*), const char* done)
{
    put_line_at(command, 16, 0);
    put_line_at("ファイル: ", 18, 0);
    char name[FIELD_LENGTH];
    std::snprintf(name, sizeof name, "%s.prf", player_options.base_name);
    if (!edit_text_line(name, FIELD_LENGTH)) return false;
    // A file that cannot be opened is passed over in silence.
    if (dump(name) == 0) show_message(done);
    return true;
}

void ask_trigger(const char* command, char* trigger)
{
    put_line_at(command, 16, 0);
    put_line_at("トリガーキー: ", 18, 0);
    read_macro_trigger(trigger, TRIGGER_SIZE);
}

void ask_key(const char* command, char* key)
{
    put_line_at(command, 16, 0);
    put_line_at("押すキー: ", 18, 0);
    read_keymap_key(key);
}

void show_menu()
{
    clear_terminal();
    put_line_at("[ マクロの設定 ]", 2, 0);
    int row = 4;
    for (const char* line : menu_lines) put_line_at(line, row++, 5);
    put_line_at("コマンド:", 16, 0);
    put_line_at("(あるなら)現在のマクロ行動が下に表示されています:", 20, 0);
    show_action_buffer();
}

// One choice of the menu; false when it was a cancelled file name prompt,
// which leaves the message line alone.
bool run_choice(int key, int key_set)
{
    // Holds a whole trigger for the macro choices and a single key, in trigger[0], for the keymap
    // choices.
    char trigger[TRIGGER_SIZE];
    switch (key) {
    case '0':
        put_line_at("コマンド: マクロ行動の入力", 16, 0);
        // Row 22 is where show_menu has put the current action, so the field opens over the text
        // it edits.
        place_cursor(22, 0);
        edit_action_buffer();
        return true;
    case '1':
        prompt_load_pref_file(16);
        return true;
    case '2':
        return append_dump("コマンド: マクロをファイルに追加する", append_macros_dump,
                           "マクロを追加しました。");
    case '3': {
        ask_trigger("コマンド: マクロの確認", trigger);
        int macro = lookup_macro_equal(trigger);
        if (macro < 0) {
            show_message("そのキーにはマクロは定義されていません。");
            return true;
        }
        // The action found replaces the one in the buffer, so it can be edited next with choice 0
        // or bound to another trigger with choice 4.
        std::snprintf(pref_action_buffer, PREF_ACTION_BUFFER_SIZE, "%s",
                      macro_table.actions[macro]);
        show_action_buffer();
        show_message("マクロを確認しました。");
        return true;
    }
    case '4':
        ask_trigger("コマンド: マクロの作成", trigger);
        // Removes the heading on row 20 and the old action on row 22, since the edit field now
        // goes on row 20.
        clear_rows_from(20);
        put_line_at("マクロ行動: ", 20, 0);
        if (edit_action_buffer()) {
            define_macro(trigger, pref_action_buffer);
            show_message("マクロを追加しました。");
        }
        return true;
    case '5':
        ask_trigger("コマンド: マクロの削除", trigger);
        // The keys then stand for themselves.
        define_macro(trigger, trigger);
        show_message("マクロを削除しました。");
        return true;
    case '6':
        return append_dump("コマンド: キー配置をファイルに追加する", append_keymaps_dump,
                           "キー配置を追加しました。");
    case '7': {
        ask_key("コマンド: キー配置の確認", trigger);
        // The cast keeps a high byte in the range 0 to 255: where char is signed, byte 0x82 would
        // otherwise arrive as -126.
        const char* action = get_keymap_action(key_set, static_cast<unsigned char>(trigger[0]));
        if (action == nullptr) {
            show_message("キー配置は定義されていません。");
            return true;
        }
        std::snprintf(pref_action_buffer, PREF_ACTION_BUFFER_SIZE, "%s", action);
        show_action_buffer();
        show_message("キー配置を確認しました。");
        return true;
    }
    case '8':
        ask_key("コマンド: キー配置の作成", trigger);
        clear_rows_from(20);
        put_line_at("行動: ", 20, 0);
        if (edit_action_buffer()) {
            set_keymap_action(key_set, static_cast<unsigned char>(trigger[0]),
                              pref_action_buffer);
            show_message("キー配置を追加しました。");
        }
        return true;
    case '9':
        ask_key("コマンド: キー配置の削除", trigger);
        set_keymap_action(key_set, static_cast<unsigned char>(trigger[0]), nullptr);
        show_message("キー配置を削除しました。");
        return true;
    default:
        alert_with_bell("無効なキーです！");
        return true;
    }
}

}  // namespace

int append_macros_dump(const char* file_name)
{
    std::string path = lib_file_path(user_dir, file_name);
    std::FILE* file = open_stream(path.c_str(), "a");
    if (file == nullptr) return -1;
    std::fputs("\n\n# 自動マクロセーブ\n\n", file);
    for (int i = 0; i < macro_table.count; i++) {
        std::fprintf(file, "# マクロ '%d'\n\n", i);
        // The action goes first because a P line binds its trigger to the action of the latest A
        // line.
        std::fprintf(file, "A:%s\n", escaped(macro_table.actions[i]).c_str());
        std::fprintf(file, "P:%s\n", escaped(macro_table.triggers[i]).c_str());
        std::fputs("\n\n", file);
    }
    std::fputs("\n\n\n\n", file);
    close_stream(file);
    return 0;
}

int append_keymaps_dump(const char* file_name)
{
    // The file gets the keymaps of the key set in use now, and each C line carries that set's
    // number, so loading puts them back into the same set.
    int key_set = current_key_set();
    std::string path = lib_file_path(user_dir, file_name);
    std::FILE* file = open_stream(path.c_str(), "a");
    if (file == nullptr) return -1;
    std::fputs("\n\n# 自動キー配置セーブ\n\n", file);
    for (int key = 0; key < 256; key++) {
        const char* action = get_keymap_action(key_set, key);
        if (action == nullptr) continue;
        char key_text[2] = {static_cast<char>(key), '\0'};
        std::fprintf(file, "A:%s\n", escaped(action).c_str());
        std::fprintf(file, "C:%d:%s\n", key_set, escaped(key_text).c_str());
        std::fputs("\n", file);
    }
    std::fputs("\n\n\n", file);
    close_stream(file);
    return 0;
}

void read_macro_trigger(char* buffer, int size)
{
    request_input_flush();
    // The first read is made without asking for no-wait mode, so it can wait for the player; the
    // reads in the loop ask for both modes anew, and a 0 from one of them ends the sequence.
    key_reader_modes.raw_key_mode = true;
    int key = read_key();
    int length = 0;
    // A full buffer ends the sequence too, so keys that never stop coming
    // cannot hold the reader.
    while (key != 0 && length < size - 1) {
        buffer[length++] = static_cast<char>(key);
        key_reader_modes.raw_key_mode = true;
        key_reader_modes.no_wait_mode = true;
        key = read_key();
    }
    buffer[length] = '\0';
    request_input_flush();
    std::string text = escaped(buffer);
    add_text(-1, WHITE, text.c_str());
}

// Takes one key without asking for the raw mode that triggers use. The flush requests on both
// sides are there to keep neighbouring keys out of it and out of the menu.
void read_keymap_key(char* buffer)
{
    request_input_flush();
    buffer[0] = static_cast<char>(read_key());
    buffer[1] = '\0';
    std::string text = escaped(buffer);
    add_text(-1, WHITE, text.c_str());
    request_input_flush();
}

void show_macros_menu()
{
    // Read once, so the keymap choices of one visit work on one key set; choice 6 looks the set up
    // again itself.
    int key_set = current_key_set();
    push_screen();
    for (;;) {
        show_menu();
        int key = read_key();
        if (key == ESCAPE_KEY) break;
        if (run_choice(key, key_set)) show_message(nullptr);
    }
    pop_screen();
}
