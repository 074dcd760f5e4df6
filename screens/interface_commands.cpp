/*
 * Holds interface commands that stand apart from one another: redrawing, loading preferences and
 * pick-up rules, reading old messages, writing a note, and showing the version and the level
 * feeling. They share the message line and the text editing routines, not state of their own. The
 * message browser is the largest; it works on bytes of Shift-JIS text and relies on the helpers
 * before it to step by whole characters.
 */
#include "screens/interface_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_summary.h"
#include "objects/pick_rules.h"
#include "player/pending_changes.h"
#include "screens/pref_file.h"
#include "support/format.h"
#include "support/game_version.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/key_queue.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/terminal.h"

// Marks nearly everything as pending, has it recomputed at once, then repaints each existing
// window in turn.
void redraw_everything()
{
    // The loop below changes the active terminal, so the present one is kept and activated again
    // at the end.
    terminal_record* previous = active_terminal;
    flush_terminal_keys();
    request_input_flush();
    send_terminal_request(request_apply_settings, 0);
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_update |= UPDATE_BONUSES | UPDATE_LIGHT | UPDATE_HIT_POINTS | UPDATE_MANA |
                             UPDATE_SPELLS | UPDATE_FORGET_VIEW | UPDATE_VIEW |
                             UPDATE_MONSTER_VISIBILITY;
    player.pending_redraw |= REDRAW_STATUS_LINE | REDRAW_STATUS_PANEL | REDRAW_MAP;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER |
                             WINDOW_PLAYER_EXTRA | WINDOW_MESSAGES | WINDOW_OVERVIEW_MAP |
                             WINDOW_MONSTER_RECALL | WINDOW_OBJECT_RECALL;
    clear_terminal();
    // Must run before the repaint loop, so that the windows are repainted with their new contents.
    handle_pending_changes();
    for (int w = 0; w < terminal_window_count; w++) {
        if (terminal_windows[w] == nullptr) continue;
        activate_terminal(terminal_windows[w]);
        redraw_terminal();
        refresh_terminal();
    }
    activate_terminal(previous);
}

// False only when the name entry is cancelled; a file that fails to load still gives true, after
// its message. The proposed name is the player's base name with ".prf".
bool prompt_load_pref_file(int row)
{
    constexpr int FIELD_LENGTH = 80;
    put_line_at("コマンド: ユーザー設定ファイルをロードします", row, 0);
    put_line_at("ファイル: ", row + 2, 0);
    char name[FIELD_LENGTH];
    std::snprintf(name, sizeof name, "%s.prf", player_options.base_name);
    if (!edit_text_line(name, FIELD_LENGTH)) return false;
    // The answer is that of the user directory's copy, as the reader gives it.
    if (apply_pref_file(name) != 0) {
        show_message_format("'%s'のロードに失敗しました。", name);
    } else {
        show_message_format("'%s'をロードしました", name);
    }
    return true;
}

void show_previous_message()
{
    std::string line = "> ";
    // An empty log leaves just the "> " mark.
    if (count_logged_messages() > 0) line += get_logged_message_text(0);
    put_coloured_line_at(static_cast<std::uint8_t>(get_logged_message_colour(0)), line.c_str(),
                         0, 0);
}

namespace {

constexpr std::uint8_t HIGHLIGHT_COLOUR = 11;

// Length in bytes of the character that starts at text[i].
std::size_t character_length(std::string_view text, std::size_t i)
{
    // A lead byte with nothing after it counts as one byte, so stepping through a text cannot run
    // past its end.
    if (is_sjis_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) return 2;
    return 1;
}

// The text seen from byte offset `offset` on.  An offset that falls inside a
// double-byte character shows a blank in its place, never the lone trail byte.
std::string shift_left(std::string_view text, std::size_t offset)
{
    // Steps by whole characters until it reaches or passes the offset. For a double-byte character
    // followed by "ab", offset 1 stops at byte 2 and gives " ab", and offset 2 gives "ab"; the
    // blank keeps the rest in its column.
    std::size_t i = 0;
    while (i < text.size() && i < offset) i += character_length(text, i);
    // The offset fell inside the last character, so only the blank for its second half remains.
    if (i >= text.size() && i > offset) return " ";
    if (i >= text.size()) return {};
    std::string shifted;
    if (i > offset) shifted = " ";
    shifted.append(text.substr(i));
    return shifted;
}

// Where `word` first occurs from byte `from` on, beginning at a character
// start, or npos.  Matching only at character starts keeps a trail byte and
// the next lead byte from passing for a character of their own.
std::size_t find_whole_characters(std::string_view text, std::string_view word, std::size_t from)
{
    // Matching an empty word would trap the highlighting loop of the browser, which goes on from
    // at + word.size() and would find the same place forever.
    if (word.empty()) return std::string_view::npos;
    // Walks from the start of the text even when from is larger, since character starts can only
    // be known by counting from there.
    for (std::size_t i = 0; i < text.size(); i += character_length(text, i)) {
        if (i >= from && text.substr(i, word.size()) == word) return i;
    }
    return std::string_view::npos;
}

// Edits `buffer` after a prompt on the bottom row.
bool prompt_on_bottom_row(const char* prompt, char* buffer, int length, int bottom)
{
    put_line_at(prompt, bottom, 0);
    return edit_text_line(buffer, length);
}

}  // namespace

// Ages count back from the newest message, which is 0 and stands lowest. Keys either shift the
// text sideways, set the highlight, search, or change age; the whole screen is drawn afresh on
// each pass.
void browse_message_history()
{
    constexpr int FIELD_LENGTH = 80;
    int n = count_logged_messages();
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    int age = 0;
    int offset = 0;
    char highlight[FIELD_LENGTH] = "";
    char search[FIELD_LENGTH] = "";
    push_screen();
    for (;;) {
        clear_terminal();
        int shown = 0;
        // With a height of 24 this fills 20 rows, from 21 up to 2, leaving the heading on row 0
        // and the key help on row 23.
        for (; shown < height - 4 && age + shown < n; shown++) {
            int row = height - 3 - shown;
            std::string line = shift_left(get_logged_message_text(age + shown),
                                          static_cast<std::size_t>(offset));
            put_coloured_text_at(
                static_cast<std::uint8_t>(get_logged_message_colour(age + shown)),
                line.c_str(), row, 0);
            std::string_view word = highlight;
            // Searches the shifted line, so a match already lies at its place on screen; a word
            // cut by the left edge is not highlighted.
            for (std::size_t at = find_whole_characters(line, word, 0);
                 at != std::string_view::npos;
                 at = find_whole_characters(line, word, at + word.size())) {
                // The byte position serves as the column, because a double-byte character takes
                // two cells.
                put_coloured_text_at(HIGHLIGHT_COLOUR, std::string(word).c_str(), row,
                                     static_cast<int>(at));
            }
        }
        char top[128];
        std::snprintf(top, sizeof top, "以前のメッセージ %d-%d 全部で(%d) オフセット(%d)", age,
                      age + shown - 1, n, offset);
        put_line_at(top, 0, 0);
        put_line_at("[ 'p' で更に古いもの, 'n' で更に新しいもの, '/' で検索, ESC で中断 ]",
                    height - 1, 0);

        int key = read_key();
        if (key == ESCAPE_KEY) break;
        if (key == '4') {
            // Sideways moves go by half a screen and stop at 0 on the left. Like "=", they skip
            // the bell test at the end of the loop.
            offset = std::max(0, offset - width / 2);
            continue;
        }
        if (key == '6') {
            offset += width / 2;
            continue;
        }
        if (key == '=') {
            prompt_on_bottom_row("強調: ", highlight, FIELD_LENGTH, height - 1);
            continue;
        }
        int previous = age;
        if (key == '/') {
            if (!prompt_on_bottom_row("検索: ", search, FIELD_LENGTH, height - 1)) continue;
            // Both buffers have FIELD_LENGTH bytes, so the copy fits. The word found is also the
            // one highlighted from now on.
            std::strcpy(highlight, search);
            // Starts one message older than the current one, so that repeating a search moves on
            // to the next hit. The full text is searched, including what is shifted out of view.
            for (int a = age + 1; a < n; a++) {
                if (find_whole_characters(get_logged_message_text(a), search, 0) !=
                    std::string_view::npos) {
                    age = a;
                    break;
                }
            }
        }
        int step = 0;
        switch (key) {
        case 'p':
        // 0x10 and 0x0e are Ctrl-P and Ctrl-N.
        case 0x10:
        case ' ':
            step = 20;
            break;
        case '+':
            step = 10;
            break;
        case '8':
        case LINE_FEED_KEY:
        case CARRIAGE_RETURN_KEY:
            step = 1;
            break;
        case 'n':
        case 0x0e:
            step = -20;
            break;
        case '-':
            step = -10;
            break;
        case '2':
            step = -1;
            break;
        default:
            break;
        }
        // A step past either end is refused, not cut short.
        if (step != 0 && age + step < n && age + step >= 0) age += step;
        // The bell thus answers a refused step, a search without a hit and an unknown key alike.
        if (age == previous) alert_with_bell(nullptr);
    }
    pop_screen();
}

// Runs a single typed preference line; leaving the prompt applies nothing.
void enter_pref_line()
{
    constexpr int FIELD_LENGTH = 80;
    char line[FIELD_LENGTH] = "";
    if (!prompt_for_text("設定変更コマンド: ", line, FIELD_LENGTH)) return;
    apply_pref_line(line);
}

namespace {

// One pick-up rule file: true when it was read to its end.
bool read_pick_rule_file(const char* name)
{
    const int result = apply_pick_rule_file(name);
    if (result == 0) {
        show_message_format("%sを読み込みました。", name);
        return true;
    }
    // Only a positive result is reported as a failure. A negative one passes in silence, which
    // lets reload_pick_rules go on to its second file without a message.
    if (result > 0)
        show_message_format("自動拾い設定ファイル'%s'の読み込みに失敗しました。", name);
    return false;
}

}  // namespace

void reload_pick_rules()
{
    if (!ask_yes_no("自動拾い設定ファイルをロードしますか? ")) return;
    // The old rules go only after the player agrees, but before any file is read, so if neither
    // file can be read no rules are left.
    clear_pick_rules();
    char name[PLAYER_NAME_SIZE + 8];
    format_text(name, sizeof name, "%s.prf", player_options.base_name);
    // The player's own file comes first, and "autopick.prf" is tried only when that one was not
    // read successfully.
    if (read_pick_rule_file(name)) return;
    read_pick_rule_file("autopick.prf");
}

void write_note()
{
    constexpr int FIELD_LENGTH = 60;
    char text[FIELD_LENGTH] = "";
    if (!prompt_for_text("メモ: ", text, FIELD_LENGTH)) return;
    // An empty note, or one starting with a blank, is dropped.
    if (text[0] == '\0' || text[0] == ' ') return;
    std::string note = "メモ: ";
    note += text;
    // The note is issued as an ordinary message with its label in front.
    show_message(note.c_str());
}

void show_version()
{
    show_message_format("%s %s", GAME_TITLE, GAME_VERSION);
}

void show_level_feeling()
{
    static const char* const feelings[] = {
        "この階の雰囲気を感じとれなかった...",
        "この階には何か特別なものがあるような気がする。",
        "この階はこの上なく素晴らしい感じがする。",
        "素晴らしい感じがする...",
        "とても良い感じがする...",
        "良い感じがする...",
        "ちょっと幸運な感じがする...",
        "多少は運が向いてきたか...",
        "見た感じ悪くはない...",
        "全然駄目ということはないが...",
        "なんて退屈なところだ...",
    };
    // 10 is the last index of the table. The cap is written back to level_feeling itself, even in
    // town.
    if (level_feeling > 10) level_feeling = 10;
    // Depth 0 has a text of its own, whatever the feeling is.
    if (player.depth == 0) {
        show_message("典型的な町のようだ。");
        return;
    }
    // A negative feeling never comes from the generator; read it as none.
    show_message(feelings[std::max(level_feeling, 0)]);
}
