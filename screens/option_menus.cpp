/*
 * Lets the player change options, window flags and two digit settings, and write the options to a
 * preference file. show_options_menu draws the list, reads a key and calls the matching editor,
 * which runs its own loop until its player leaves it. The editors write straight into
 * player_options, so a change holds at once and ESC does not undo it. The option tables decide
 * what a page shows, and the same option number indexes the names, the descriptions and the
 * values.
 */
#include "screens/option_menus.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/lib_paths.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "player/direction_prompt.h"
#include "screens/help_browser.h"
#include "screens/option_table.h"
#include "screens/interface_commands.h"
#include "support/game_version.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"
#include "support/text_file.h"

namespace {

constexpr int WHITE = 1;
constexpr int CURRENT = 14;  // light blue: the entry under the cursor
constexpr int FIELD_LENGTH = 80;
// Page index counted from 0, so this is the page opened with '7'.
constexpr int CHEAT_PAGE = 6;
constexpr int FLAG_ROWS = 16;  // the editor shows the low sixteen bits
constexpr int DUMPED_OPTION_LIMIT = 160;

const char* const INVALID_KEY = "無効なキーです！";

const char* const page_lines[OPTION_PAGE_COUNT] = {
    "(1) インターフェイス オプション", "(2)   行動中止関係   オプション",
    "(3)   ゲームプレイ   オプション", "(4)      効率化      オプション",
    "(5)       表示       オプション", "(6)       初期       オプション",
    "(7)       詐欺       オプション",
};

const char* const window_names[WINDOW_COUNT] = {
    "Durnhal", "Term-1", "Term-2", "Term-3", "Term-4", "Term-5", "Term-6", "Term-7",
};

void settle_message_line()
{
    show_message(nullptr);
}

// The two numeric settings share one loop: a digit sets the value, escape
// ends, anything else is refused.
void edit_digit_setting(const char* command, const char* current_format, int scale,
                        const char* prompt, std::uint8_t* value)
{
    put_line_at(command, 20, 0);
    for (;;) {
        char text[80];
        if (scale == 0) {
            std::snprintf(text, sizeof text, current_format, *value, *value * *value);
        } else {
            std::snprintf(text, sizeof text, current_format, *value * scale);
        }
        put_line_at(text, 22, 0);
        put_line_at(prompt, 21, 0);
        int key = read_key();
        if (key == ESCAPE_KEY) return;
        if (key >= '0' && key <= '9') {
            *value = static_cast<std::uint8_t>(key - '0');
        } else {
            alert_with_bell(INVALID_KEY);
        }
    }
}

void append_options_to_file()
{
    put_line_at("コマンド: オプションをファイルに追加する", 20, 0);
    put_line_at("ファイル: ", 21, 0);
    char name[FIELD_LENGTH];
    std::snprintf(name, sizeof name, "%s.prf", player_options.base_name);
    if (!edit_text_line(name, FIELD_LENGTH)) return;
    show_message(append_options_dump(name) != 0 ? "失敗!" : "完了。");
    settle_message_line();
}

void show_option_menu_lines()
{
    char title[80];
    std::snprintf(title, sizeof title, "[ %sオプションの設定 ]", GAME_TITLE);
    put_line_at(title, 2, 0);
    for (int page = 0; page < OPTION_PAGE_COUNT; page++) put_line_at(page_lines[page], 4 + page, 5);
    put_line_at("(W) ウインドウフラグ", 12, 5);
    put_line_at("(L) ユーザー設定ファイルのロード", 13, 5);
    put_line_at("(A) オプションをファイルに追加する", 14, 5);
    put_line_at("(D) 基本ウェイト量", 16, 5);
    put_line_at("(H) 低ヒットポイント警告", 17, 5);
    put_line_at("コマンド:", 19, 0);
}

int page_option_count(int page)
{
    // The size test comes first, so a completely filled page needs no end mark.
    int count = 0;
    while (count < OPTION_PAGE_SIZE && option_pages[page][count] != OPTION_PAGE_END) count++;
    return count;
}

void show_cheat_warning()
{
    put_line_at("                                 <<  注意  >>", 11, 0);
    put_line_at("      詐欺オプションを一度でも設定すると、スコア記録が残らなくなります！", 12, 0);
    put_line_at("      後に解除してもダメですので、勝利者を目指す方はここのオプションはい", 13, 0);
    put_line_at("      じらないようにして下さい。", 14, 0);
}

// Marks the score option that belongs to each cheat option now switched on. It never clears a
// mark, so switching a cheat off later leaves the mark standing.
void keep_cheat_scores()
{
    for (int option = CHEAT_OPTION_FIRST; option <= CHEAT_OPTION_LAST; option++)
        if (player_options.options[option])
            player_options.options[option + SCORE_OPTION_OFFSET] = 1;
}

int wrap(int value, int count)
{
    // The remainder of a negative number is negative or zero in C++, so count is added before the
    // second remainder: for -1 and 8 this gives -1, 7, 7. count must not be 0.
    return ((value % count) + count) % count;
}

void show_window_flag_matrix(int window, int flag)
{
    put_line_at("ウィンドウ・フラグ (<方向>で移動, tでチェンジ, ESC)", 0, 0);
    for (int w = 0; w < WINDOW_COUNT; w++) {
        // Centres the name on its window's column: "Term-1" has six letters and its marks stand in
        // column 40, so it starts at 37. Columns are only five apart, so names alternate between
        // rows 2 and 3 to keep neighbours from overlapping.
        int column = 35 + 5 * w - static_cast<int>(std::strlen(window_names[w])) / 2;
        put_coloured_text_at(w == window ? CURRENT : WHITE, window_names[w], 2 + w % 2, column);
    }
    for (int j = 0; j < FLAG_ROWS; j++) {
        const char* name = window_flag_names[j] != nullptr ? window_flag_names[j] : "(未使用)";
        put_coloured_line_at(j == flag ? CURRENT : WHITE, name, 5 + j, 0);
        for (int w = 0; w < WINDOW_COUNT; w++) {
            bool set = (player_options.window_flags[w] >> j) & 1u;
            bool at_cursor = w == window && j == flag;
            put_coloured_text_at(at_cursor ? CURRENT : WHITE, set ? "X" : ".", 5 + j, 35 + 5 * w);
        }
    }
    place_cursor(5 + flag, 35 + 5 * window);
}

}  // namespace

// Each turn redraws every option of the page, then applies one key. Setting yes or no also moves
// to the next option, while toggling stays where it is. Leaving the page brings the score marks up
// to date.
void edit_option_page(int page, const char* title)
{
    const int count = page_option_count(page);
    int current = 0;
    clear_terminal();
    for (;;) {
        char text[160];
        std::snprintf(text, sizeof text, "%s ( リターンで次へ, y/n でセット, ESC で決定 )", title);
        put_line_at(text, 0, 0);
        // The warning fills rows 11 to 14 and is drawn before the options, which start at row 2.
        // There is room for nine options above it; a tenth would be drawn over its first row.
        if (page == CHEAT_PAGE) show_cheat_warning();
        for (int i = 0; i < count; i++) {
            int option = option_pages[page][i];
            std::snprintf(text, sizeof text, "%-48s: %s  (%s)", option_descriptions[option],
                          player_options.options[option] ? "yes" : "no ", option_names[option]);
            put_coloured_line_at(i == current ? CURRENT : WHITE, text, 2 + i, 0);
        }
        place_cursor(2 + current, 50);
        int key = read_key();
        // On an empty page only ESC gets through. The other keys would make wrap divide by zero or
        // change option 0, which is not on the page.
        if (count == 0 && key != ESCAPE_KEY) {
            alert_with_bell(INVALID_KEY);
            continue;
        }
        int option = count > 0 ? option_pages[page][current] : 0;
        switch (key) {
        case ESCAPE_KEY:
            keep_cheat_scores();
            return;
        case '-':
        case '8':
            current = wrap(current - 1, count);
            break;
        case '4':
        case 'n':
            player_options.options[option] = 0;
            current = wrap(current + 1, count);
            break;
        case LINE_FEED_KEY:
        case CARRIAGE_RETURN_KEY:
        case ' ':
        case '2':
            current = wrap(current + 1, count);
            break;
        case '5':
        case 't':
            player_options.options[option] = !player_options.options[option];
            break;
        case '6':
        case 'y':
            player_options.options[option] = 1;
            current = wrap(current + 1, count);
            break;
        case '?': {
            // The part after '#' is the tag, so the browser opens the file at the marker that
            // carries this option's name.
            std::string name = std::string("option.txt#") + option_names[option];
            browse_text_file(name.c_str(), nullptr, 0);
            // The browser leaves its own page on the screen, and the loop above rewrites only the
            // rows it uses.
            clear_terminal();
            break;
        }
        default:
            alert_with_bell(INVALID_KEY);
            break;
        }
    }
}

void edit_window_flags()
{
    std::uint32_t before[WINDOW_COUNT];
    // Copied before any change, so that at the end only windows whose flags really differ are
    // cleared. A flag switched on and off again leaves its window alone.
    std::memcpy(before, player_options.window_flags, sizeof before);
    int window = 0;
    int flag = 0;
    clear_terminal();
    for (;;) {
        show_window_flag_matrix(window, flag);
        int key = read_key();
        if (key == ESCAPE_KEY || key == 'q') break;
        if (key == '5' || key == 't') {
            // Window 0 can be reached with the cursor, but its flags cannot be changed; the loops
            // that clear and dump windows therefore start at 1.
            if (window == 0) {
                alert_with_bell("メイン・ウィンドウ・フラグはセットできません！");
            } else {
                player_options.window_flags[window] ^= 1u << flag;
            }
            continue;
        }
        int direction = direction_from_key(key);
        if (direction != 0) {
            // Both directions wrap around: moving right from window 7 leads to window 0, and
            // moving up from flag 0 leads to flag 15.
            window = wrap(window + direction_dx[direction], WINDOW_COUNT);
            flag = wrap(flag + direction_dy[direction], FLAG_ROWS);
        } else {
            alert_with_bell(INVALID_KEY);
        }
    }
    terminal_record* previous = active_terminal;
    // The limits of both tables apply, as there may be fewer terminal windows than flag words.
    // Clearing changes the active terminal, which is restored afterwards.
    for (int w = 1; w < WINDOW_COUNT && w < terminal_window_count; w++) {
        if (terminal_windows[w] == nullptr || player_options.window_flags[w] == before[w]) continue;
        activate_terminal(terminal_windows[w]);
        clear_terminal();
        refresh_terminal();
    }
    activate_terminal(previous);
}

int append_options_dump(const char* file_name)
{
    std::string path = lib_file_path(user_dir, file_name);
    // Append mode keeps what the file already holds, so each dump adds a further block at the end.
    std::FILE* file = open_stream(path.c_str(), "a");
    if (file == nullptr) return -1;
    std::fputs("\n\n# 自動オプションセーブ\n\n", file);
    for (int option = 0; option < DUMPED_OPTION_LIMIT; option++) {
        // Option numbers without a name are gaps in the table and are passed over; the description
        // is used only after this test.
        if (option_names[option] == nullptr) continue;
        std::fprintf(file, "# オプション '%s'\n", option_descriptions[option]);
        std::fprintf(file, "%c:%s\n\n", player_options.options[option] ? 'Y' : 'X',
                     option_names[option]);
    }
    for (int w = 1; w < WINDOW_COUNT && w < terminal_window_count; w++) {
        if (terminal_windows[w] == nullptr) continue;
        for (int bit = 0; bit < WINDOW_FLAG_COUNT; bit++) {
            if (window_flag_names[bit] == nullptr) continue;
            std::fprintf(file, "# ウィンドウ '%s', フラグ '%s'\n", window_names[w],
                         window_flag_names[bit]);
            // Flags that are off are written too, with 0. Window 2 with bit 3 set gives "W:2:3:1".
            std::fprintf(file, "W:%d:%d:%d\n\n", w, bit,
                         (player_options.window_flags[w] >> bit) & 1u);
        }
    }
    close_stream(file);
    return 0;
}

void show_options_menu()
{
    push_screen();
    for (;;) {
        clear_terminal();
        show_option_menu_lines();
        int key = read_key();
        if (key == ESCAPE_KEY) break;
        if (key >= '1' && key <= '7') {
            edit_option_page(key - '1', option_page_titles[key - '1']);
        } else if (key == 'A' || key == 'a') {
            append_options_to_file();
            // continue skips settle_message_line at the end of the loop, which
            // append_options_to_file has already called where it showed a message. The digit
            // settings and a cancelled load skip it as well, having shown none.
            continue;
        } else if (key == 'D' || key == 'd') {
            edit_digit_setting("コマンド: 基本ウェイト量", "現在のウェイト: %d (%dミリ秒)", 0,
                               "ウェイト (0-9) ESCで決定: ", &player_options.base_delay);
            continue;
        } else if (key == 'H' || key == 'h') {
            edit_digit_setting(
                "コマンド: 低ヒットポイント警告", "現在の低ヒットポイント警告: %2d%%", 10,
                "低ヒットポイント警告 (0-9) ESCで決定: ", &player_options.low_hp_warning);
            continue;
        } else if (key == 'W' || key == 'w') {
            edit_window_flags();
        } else if (key == 'L' || key == 'l') {
            if (!prompt_load_pref_file(20)) continue;
        } else {
            alert_with_bell(INVALID_KEY);
        }
        settle_message_line();
    }
    pop_screen();
}
