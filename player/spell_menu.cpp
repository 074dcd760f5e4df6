/*
 * Lets the player pick one entry of an item's spell list and hands back its spell number.
 * choose_spell_or_power tries the stored repeat value first, then a random power for an item that
 * is not a book in mode 0, and only then opens the lettered menu. Random and menu choices are both
 * pushed as the new repeat value. For books, spell_learnable decides which entries may be taken.
 */
#include "player/spell_menu.h"

#include <cctype>

#include "data/spell_defs.h"
#include "effects/spell_description.h"
#include "game/player_record.h"
#include "player/spell_levels.h"
#include "support/command_repeat.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"
#include "support/screen_text.h"

namespace {

constexpr int PROMPT_LIMIT = 78;
constexpr int LIST_ROW = 1;
constexpr int LIST_COLUMN = 20;

// Books show the table of the class's spells; other items the names and
// numbers of their powers, whichever way the list is opened.
void draw_spell_list(bool book, const std::int16_t* list, int count)
{
    if (book)
        print_spell_table(list, count, LIST_ROW, LIST_COLUMN);
    else
        print_spell_names(list, count, LIST_ROW, LIST_COLUMN);
}

}  // namespace

const char* spell_noun_for(int tval)
{
    switch (tval) {
    case TV_MAGIC_BOOK:
        return "呪文";
    case TV_PRAYER_BOOK:
        return "祈り";
    case TV_SONG_BOOK:
        return "歌";
    case TV_RUNE_STONE:
        return "ルーン";
    default:
        return "力";
    }
}

const char* spell_verb_for(int tval)
{
    switch (tval) {
    case TV_MAGIC_BOOK:
        return "唱える";
    case TV_PRAYER_BOOK:
        return "詠唱する";
    case TV_SONG_BOOK:
        return player.style == STYLE_INSTRUMENT ? "演奏する" : "歌う";
    case TV_RUNE_STONE:
        return "適用する";
    default:
        return "使用する";
    }
}

int choose_spell_or_power(int* spell, const char* verb, const item& object, int mode)
{
    const char* noun = spell_noun_for(object.tval);
    const bool book = is_book_tval(object.tval);
    if (book && !player_casts_spells()) {
        show_message("本を読むことができない。");
        return -2;
    }

    int repeated = 0;
    // A repeated choice skips the menu. A book's spell must pass spell_learnable again, since the
    // player's state may have changed; if it fails, the normal choice follows.
    if (pull_repeat_value(&repeated)) {
        if (!book || spell_learnable(repeated, mode)) {
            *spell = repeated;
            return 1;
        }
    }

    std::int16_t list[BOOK_SPELL_SLOTS];
    int count = 0;
    list_book_spells(object, list, &count);
    *spell = -2;
    if (!book && mode == 0) {
        // Traps and thrown or fired items use one of the powers at random.
        int filled = 0;
        for (int i = 0; i < count; ++i) filled += list[i] != 0;
        if (filled == 0) return 0;
        // pick counts down over the filled slots only, so each has the same chance. With the list
        // 5, 0, 7 filled is 2, and a pick of 1 passes 5, skips the empty slot and lands on 7.
        int pick = random_below(filled);
        for (int i = 0; i < count; ++i) {
            if (list[i] == 0) continue;
            if (pick-- == 0) {
                *spell = list[i];
                break;
            }
        }
        push_repeat_value(*spell);
        return 1;
    }
    // Done before the screen is saved, so a menu without a valid answer never opens; *spell is
    // still -2 at this point.
    bool offered = false;
    for (int i = 0; i < count; ++i) {
        if (list[i] != 0 && (!book || spell_learnable(list[i], mode))) offered = true;
    }
    if (!offered) return 0;

    *spell = -1;
    char continuative[64];
    // The questions put ますか after the stem (唱える gives 唱え), while the refusal below puts ことはできません
    // after verb itself, so verb must come in dictionary form.
    conjugate_verb(verb, continuative, sizeof continuative, 1);
    char prompt[PROMPT_LIMIT + 1];
    // Letters stand for slots, empty ones included: a count of 5 gives 'a' to 'e' even if slot 'b'
    // is empty.
    const int last = 'a' + count - 1;
    format_text(prompt, sizeof prompt, "(%^s %c-%c, '*'で一覧, ESCで中断) どの%sを%sますか? ",
                noun, 'a', last, noun, continuative);

    push_screen();
    draw_spell_list(book, list, count);
    bool shown = true;
    int result = 0;
    for (;;) {
        int key = 0;
        if (!prompt_for_key(prompt, &key)) break;
        if (key == ' ' || key == '*' || key == '?') {
            // shown tracks whether a saved screen is outstanding. Each toggle pushes or pops once,
            // and the pop after the loop runs only if the list is still up, which keeps the two
            // balanced.
            if (shown) {
                pop_screen();
            } else {
                push_screen();
                draw_spell_list(book, list, count);
            }
            shown = !shown;
            continue;
        }
        // A capital picks the same slot but asks first: 'C' becomes 'c', slot 2.
        const bool ask = key >= 'A' && key <= 'Z';
        const int letter = ask ? key - 'A' + 'a' : key;
        if (letter < 'a' || letter > last) {
            alert_with_bell("無効なキーです！");
            continue;
        }
        const int choice = list[letter - 'a'];
        if (book && !spell_learnable(choice, mode)) {
            alert_with_bell("無効なキーです！");
            show_message_format("その%sを%sことはできません。", noun, verb);
            continue;
        }
        if (!book && choice == 0) {
            alert_with_bell("無効なキーです！");
            continue;
        }
        if (ask) {
            char question[PROMPT_LIMIT + 40];
            if (book) {
                const spell_caster* entry = class_spell_entry(choice);
                format_text(question, sizeof question, "%^sを%sますか(MP %d, 失率 %d%%)? ",
                            spell_display_name(choice), continuative, entry ? entry->mana : 0,
                            spell_fail_chance(choice));
            } else {
                format_text(question, sizeof question, "%sを%sますか? ",
                            spell_display_name(choice), continuative);
            }
            // A refusal goes back to the menu rather than cancelling it.
            if (!ask_yes_no(question)) continue;
        }
        *spell = choice;
        push_repeat_value(choice);
        result = 1;
        break;
    }
    if (shown) pop_screen();
    return result;
}
