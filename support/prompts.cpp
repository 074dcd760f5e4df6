/*
 * Puts questions to the player and turns the keys into answers. prompt_for_text, ask_yes_no and
 * prompt_for_key share one course: flush the message line, print at the start of row 0, read, then
 * clear the row. prompt_for_quantity asks through prompt_for_text, and only when neither a command
 * count nor a repeated answer supplies the number.
 */
#include "support/prompts.h"

#include <cstdlib>
#include <cstring>

#include "support/command_repeat.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/player_link.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

// Enough to reach the row end of any terminal.
constexpr int WHOLE_ROW = 255;
// The terminator is counted, so six characters can be typed; the largest maximum, 32767, needs
// five.
constexpr int QUANTITY_FIELD = 7;
constexpr int QUESTION_SHOWN = 70;
constexpr int ANY_KEY_COLUMN = 26;

void clear_row(int row)
{
    erase_terminal_cells(0, row, WHOLE_ROW);
}

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The leading number of the text, as atoi reads it, but held to the long
// range instead of overflowing.
long read_number(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

// The first limit bytes of the text at most, never ending inside a
// double-byte character.
void copy_cut(char* out, const char* text, int limit)
{
    int at = 0;
    while (at < limit && text[at] != '\0') {
        bool pair = is_sjis_lead_byte(static_cast<unsigned char>(text[at])) && text[at + 1] != '\0';
        if (pair) {
            // A pair that would straddle the limit is left out whole: with limit 70 and a lead
            // byte at index 69, the copy ends after 69 bytes.
            if (at + 2 > limit) break;
            out[at] = text[at];
            out[at + 1] = text[at + 1];
            at += 2;
        } else {
            out[at] = text[at];
            at++;
        }
    }
    out[at] = '\0';
}

}  // namespace

bool prompt_for_text(const char* prompt, char* buffer, int length)
{
    flush_message_line();
    // The editor takes up where the prompt leaves the cursor.
    put_line_at(prompt, 0, 0);
    bool result = edit_text_line(buffer, length);
    clear_row(0);
    return result;
}

std::int16_t prompt_for_quantity(const char* prompt, std::int16_t maximum)
{
    // Stands as the answer when there is no command count and either the maximum is 1 or
    // allow_quantity is off; otherwise it is the number proposed in the edit field.
    long amount = 1;

    std::int16_t& command_count = *player_link.command_count;
    if (command_count != 0) {
        amount = command_count;
        // Used up here, so that one count does not answer a later question as well.
        command_count = 0;
    } else if (maximum != 1 && player_link.options[OPT_allow_quantity]) {
        int repeated = 0;
        if (pull_repeat_value(&repeated)) {
            amount = repeated;
        } else {
            char question[96];
            if (prompt == nullptr) {
                format_text(question, sizeof question,
                            "いくつですか (0-%d): ", static_cast<int>(maximum));
                prompt = question;
            }
            char text[QUANTITY_FIELD];
            format_text(text, sizeof text, "%d", static_cast<int>(amount));
            // Escaping returns before push_repeat_value, so a cancelled question is not recorded
            // as an answer.
            if (!prompt_for_text(prompt, text, QUANTITY_FIELD)) return 0;
            // A letter in first place means the whole maximum: "a" with a maximum of 40 gives 40,
            // while text without a leading number gives 0.
            amount = is_ascii_letter(text[0]) ? maximum : read_number(text);
        }
    }

    // Counts, repeated answers and typed numbers all pass through these limits: 50 with a maximum
    // of 40 becomes 40, and -3 becomes 0.
    if (amount > maximum) amount = maximum;
    if (amount < 0) amount = 0;
    if (amount != 0) push_repeat_value(static_cast<int>(amount));
    return static_cast<std::int16_t>(amount);
}

bool ask_yes_no(const char* question)
{
    flush_message_line();

    char shown[QUESTION_SHOWN + 1];
    copy_cut(shown, question == nullptr ? "" : question, QUESTION_SHOWN);
    char line[QUESTION_SHOWN + 16];
    format_text(line, sizeof line, "%s[y/n] ", shown);
    put_line_at(line, 0, 0);

    int key = 0;
    for (;;) {
        key = read_key();
        // With quick_messages on, the first key ends the question whatever it is, and anything but
        // Y or y then means no.
        if (player_link.options[OPT_quick_messages]) break;
        // strchr also finds the terminator of its text, so a key of 0 has to be ruled out before
        // the call.
        if (key == ESCAPE_KEY || (key != 0 && std::strchr("YyNn", key) != nullptr)) break;
        alert_with_bell("無効なキーです！");
    }

    clear_row(0);
    return key == 'Y' || key == 'y';
}

bool prompt_for_key(const char* prompt, int* key)
{
    flush_message_line();
    put_line_at(prompt, 0, 0);
    *key = read_key();
    clear_row(0);
    return *key != ESCAPE_KEY;
}

void wait_for_any_key(int row)
{
    clear_row(row);
    put_text_at("[ 何かキーを押して下さい ]", row, ANY_KEY_COLUMN);
    read_key();
    clear_row(row);
}
