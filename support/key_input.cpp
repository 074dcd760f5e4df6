/*
 * Turns raw keys from the terminal into the keys and commands the game acts on, in three layers.
 * read_key_expanding_macros takes raw keys and pushes a macro's action back to the front of the
 * queue; read_key calls it until a real key comes out, after first serving the rest of a running
 * keymap; read_command adds repeat counts and keymaps and stores its result through player_link.
 * key_reader_modes must be set before each read_key call, which clears it on return, while
 * macro_running and trigger_mode last across calls.
 */
#include "support/key_input.h"

#include <cstring>
#include <string>

#include "support/format.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_queue.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/player_link.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/terminal.h"

key_reader_modes_record key_reader_modes;
char pending_keymap_text[PENDING_KEYMAP_SIZE];
// The next unread key of pending_keymap_text. After the last key it points at the terminator and
// becomes null only in the following read_key; read_command relies on that difference.
const char* pending_keymap_next;
// True from the queuing of a macro's action until its MACRO_END_KEY is read back.
bool macro_running;
// True while the keys after TRIGGER_START_KEY are being swallowed.
bool trigger_mode;
bool saved_since_key;

namespace {

constexpr int BACK_QUOTE = 96;

// The macro gatherer and the raw reader poll with growing pauses of 10 to
// 90 milliseconds, 450 in all, before giving up on a further key.
constexpr int WAIT_STEP = 10;
constexpr int WAIT_LIMIT = 100;

int take_waiting()
{
    // Keys go back as unsigned values, so the high bytes of double-byte characters do not turn
    // negative; 0 stands for no key.
    char key = 0;
    take_key(&key, 1, 1);
    return static_cast<unsigned char>(key);
}

int take_now()
{
    char key = 0;
    take_key(&key, 0, 1);
    return static_cast<unsigned char>(key);
}

bool queue_is_empty()
{
    char key = 0;
    return take_key(&key, 0, 0) != 0;
}

// A refused push (full queue) abandons the expansion.
bool push_front_all(const char* keys, std::size_t count)
{
    // Pushes the last key first, so that the first one ends up at the front and the keys come out
    // in their own order.
    for (std::size_t i = count; i > 0; --i)
        if (push_key_front(keys[i - 1]) != 0) return false;
    return true;
}

void clear_modes()
{
    key_reader_modes = {};
}

void clear_top_line()
{
    put_line_at("", 0, 0);
}

void show_count(int count)
{
    char line[32];
    format_text(line, sizeof line, "回数: %d", count);
    put_line_at(line, 0, 0);
}

bool is_digit_key(int key)
{
    return key >= '0' && key <= '9';
}

// Reads the digits after "0".  Returns the key that ended the entry.
int read_count(int* count)
{
    *count = 0;
    put_line_at("回数: ", 0, 0);
    for (;;) {
        int key = read_key();
        if (key == DELETE_KEY || key == BACKSPACE_KEY) {
            *count /= 10;
        } else if (is_digit_key(key)) {
            // Another digit would make the count five digits long, so it is set to 9999 instead,
            // which still fits the 16-bit command_count: 1234 followed by 5 gives 9999.
            if (*count >= 1000) {
                alert_with_bell("不当な繰り返し回数!");
                *count = 9999;
            } else {
                *count = *count * 10 + (key - '0');
            }
        } else {
            // The key that is neither a digit nor an erasing key goes back to read_command, which
            // may take it as the command itself.
            return key;
        }
        show_count(*count);
    }
}

bool gets_count_with_always_repeat(int command)
{
    // strchr also finds the terminator, so a command of 0 has to be ruled out first.
    return command != 0 && std::strchr("TBDoc+", command) != nullptr;
}

}  // namespace

void request_input_flush()
{
    // Only raises the flag; the next read_key drops the rest of a keymap and the waiting keys.
    key_reader_modes.key_flush_request = true;
}

// A return of 0 means that no key is ready yet and the caller should ask again, as after an
// expansion, when the action waits in the queue.
int read_key_expanding_macros()
{
    int key = take_waiting();
    if (key == MACRO_END_KEY) {
        macro_running = false;
        return key;
    }
    // Keys of a running action are not expanded, so a macro that contains its own trigger cannot
    // loop.
    if (macro_running || trigger_mode) return key;

    std::string sequence(1, static_cast<char>(key));
    if (lookup_macro_prefixed_by(sequence.c_str()) < 0) return key;

    int wait = 0;
    // Goes on as long as a longer trigger could still match; each key that arrives starts the
    // pauses afresh.
    while (lookup_macro_longer(sequence.c_str()) >= 0) {
        int next = take_now();
        if (next != 0) {
            sequence.push_back(static_cast<char>(next));
            wait = 0;
            continue;
        }
        wait += WAIT_STEP;
        if (wait >= WAIT_LIMIT) break;
        send_terminal_request(request_sleep, wait);
    }

    int macro = lookup_longest_macro_prefix(sequence.c_str());
    // No trigger was completed: all gathered keys go back, and the first is handed out unexpanded.
    if (macro < 0) {
        if (!push_front_all(sequence.data(), sequence.size())) return 0;
        return take_waiting();
    }

    // Keys typed beyond the trigger are pushed first, then the end mark, then the action. With
    // trigger "ab" and "abc" typed, the queue reads action, MACRO_END_KEY, "c".
    std::size_t trigger_length = std::strlen(macro_table.triggers[macro]);
    if (!push_front_all(sequence.data() + trigger_length, sequence.size() - trigger_length))
        return 0;
    // macro_running is raised only once its closing key is queued, so that
    // a refused push cannot leave expansion switched off.
    if (push_key_front(static_cast<char>(MACRO_END_KEY)) != 0) return 0;
    macro_running = true;
    const char* action = macro_table.actions[macro];
    push_front_all(action, std::strlen(action));
    return 0;
}

int read_key()
{
    // Keymap keys are returned as they are, without macro expansion or the back quote rule.
    if (pending_keymap_next != nullptr && *pending_keymap_next != '\0' &&
        !key_reader_modes.key_flush_request) {
        int key = static_cast<unsigned char>(*pending_keymap_next++);
        clear_modes();
        return key;
    }
    pending_keymap_next = nullptr;

    // Keys are read from the main terminal whichever one is active; the active one is put back
    // before returning.
    terminal_record* main_terminal = terminal_windows[0];
    terminal_record* remembered = active_terminal;
    if (main_terminal == nullptr) main_terminal = remembered;
    if (main_terminal == nullptr) {
        // Without a terminal no key can ever come; escape ends any prompt.
        clear_modes();
        return ESCAPE_KEY;
    }

    int cursor_was_visible = 0;
    if (remembered != nullptr) get_cursor_visible(&cursor_was_visible);
    if (!key_reader_modes.no_wait_mode && remembered != nullptr) {
        if (!key_reader_modes.command_mode || player_link.options[OPT_hilite_player] ||
            screen_busy_count != 0)
            set_cursor_visible(1);
    }

    activate_terminal(main_terminal);
    if (key_reader_modes.key_flush_request) {
        // The flush also discards a queued MACRO_END_KEY. If macro_running stayed set, no macro
        // would expand any more.
        macro_running = false;
        trigger_mode = false;
        flush_terminal_keys();
    }

    bool refreshed = false;
    int key = 0;
    for (;;) {
        bool empty = queue_is_empty();
        if (key_reader_modes.no_wait_mode && !key_reader_modes.raw_key_mode && empty) break;
        // Draws at most once per call, and only when no key is waiting, so keys typed ahead are
        // not slowed by a redraw.
        if (!refreshed && empty) {
            // The player is about to wait: show him what has been drawn.
            if (remembered != nullptr) {
                activate_terminal(remembered);
                refresh_terminal();
                activate_terminal(main_terminal);
            }
            refreshed = true;
            saved_since_key = false;
        }
        // Raw mode passes by macros, triggers and the back quote rule. Combined with no_wait_mode
        // it polls for a while and may return 0.
        if (key_reader_modes.raw_key_mode) {
            if (!key_reader_modes.no_wait_mode) {
                key = take_waiting();
                break;
            }
            key = take_now();
            for (int wait = WAIT_STEP; key == 0 && wait < WAIT_LIMIT; wait += WAIT_STEP) {
                send_terminal_request(request_sleep, wait);
                key = take_now();
            }
            break;
        }

        key = read_key_expanding_macros();
        if (key == DISCARDED_KEY) key = 0;
        if (key == BACK_QUOTE) key = ESCAPE_KEY;
        // Read as signed, bytes from 128 up are negative, so they end the trigger text just as a
        // space or control key does. The ending key itself is swallowed.
        if (trigger_mode && static_cast<signed char>(key) <= 32) {
            key = 0;
            trigger_mode = false;
        }
        if (key == MACRO_END_KEY) {
            key = 0;
        } else if (key == TRIGGER_START_KEY) {
            key = 0;
            trigger_mode = true;
        } else if (trigger_mode) {
            key = 0;
        }
        if (key != 0) break;
    }

    activate_terminal(remembered);
    if (remembered != nullptr) set_cursor_visible(cursor_was_visible);
    clear_modes();
    return key;
}

void read_command(bool store)
{
    std::int16_t& command_key = *player_link.command_key;
    std::int16_t& command_count = *player_link.command_count;
    std::int16_t& queued_command = *player_link.queued_command;
    int key_set = current_key_set();
    command_key = 0;
    command_count = 0;
    *player_link.command_direction = 0;

    int key = 0;
    for (;;) {
        // A queued command is used once and takes the place of a key press.
        if (queued_command != 0) {
            flush_message_line();
            key = queued_command;
            queued_command = 0;
        } else {
            message_line_busy = 0;
            // Set again on each round, because read_key clears the modes.
            key_reader_modes.command_mode = true;
            key = read_key();
        }
        clear_top_line();

        if (key == '0') {
            int previous_count = command_count;
            int count = 0;
            key = read_count(&count);
            // "0" without further digits, or with all of them erased, means 99.
            if (count == 0) count = 99;
            // A count given before this one (ahead of a keymap) stays.
            command_count = static_cast<std::int16_t>(previous_count != 0 ? previous_count : count);
            // Space or enter only closes the count, so the command is asked for separately;
            // another key is the command already, as T in "025T", which gets a count of 25.
            if (key == ' ' || key == '\n' || key == '\r') {
                if (!prompt_for_key("コマンド: ", &key)) {
                    command_count = 0;
                    continue;
                }
            }
        }

        // The key after a backslash leaves the loop at once and is therefore never looked up as a
        // keymap.
        if (key == '\\') {
            prompt_for_key("コマンド: ", &key);
            if (key != 0) break;
            continue;
        }

        if (key == '^') {
            // Keeps the low five bits, so 'P' (0x50) becomes 0x10, the code of Ctrl-P.
            if (prompt_for_key("CTRL: ", &key)) key &= 0x1F;
        }

        const char* action = get_keymap_action(key_set, key);
        // While a keymap is being replayed, its last key included, pending_keymap_next is not null
        // and the key is taken literally, so an action that contains its own key cannot loop.
        if (action != nullptr && pending_keymap_next == nullptr) {
            std::strncpy(pending_keymap_text, action, PENDING_KEYMAP_SIZE - 1);
            // strncpy leaves no terminator when the action fills the buffer; a longer action is
            // cut.
            pending_keymap_text[PENDING_KEYMAP_SIZE - 1] = '\0';
            pending_keymap_next = pending_keymap_text;
            continue;
        }
        if (key != 0) break;
    }

    command_key = static_cast<std::int16_t>(key);
    if (player_link.options[OPT_always_repeat] && command_count == 0 &&
        gets_count_with_always_repeat(key))
        command_count = 99;

    if (store) {
        if (key == 'm' || key == 'p') command_key = 'g';
        if (key == 's') command_key = 'd';
    }

    // Runs after the store's replacements, so command_key already holds the final command; a
    // refusal turns it into a newline.
    if (!player_link.confirm_command(key_set)) command_key = '\n';

    clear_top_line();
}

void alert_with_bell(const char* text)
{
    // Brings the screen up to date before the bell sounds.
    refresh_terminal();
    if (text != nullptr && messages_are_logged()) log_message(text, MESSAGE_TYPE_BELL);
    if (player_link.options[OPT_ring_bell]) send_terminal_request(request_bell, 0);
    request_input_flush();
}

void request_sound(int sound_event)
{
    send_terminal_request(request_play_sound, sound_event);
}
