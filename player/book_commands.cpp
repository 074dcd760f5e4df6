/*
 * Runs the book commands and the cast behind them. Browsing changes nothing but the screen and the
 * queued command, while studying puts a spell number into the first free place of
 * player.spell_order and sets the bit of the same position in spells_learned. Casting settles
 * book, spell, energy and whether a song is to be held, then leaves the rest to cast_power, which
 * warns, rolls for failure, runs the effect and charges mana. A held song is a spell number in
 * player.current_song, 0 for none, and sustaining it goes through the same cast_power, so a failed
 * roll or a declined warning ends it.
 */
#include "player/book_commands.h"

#include <algorithm>
#include <cstdint>

#include "data/player_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/spell_description.h"
#include "effects/spell_flags.h"
#include "effects/spell_interpreter.h"
#include "effects/stat_changes.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "objects/item_record.h"
#include "objects/item_selection.h"
#include "player/experience.h"
#include "player/pending_changes.h"
#include "player/spell_levels.h"
#include "player/spell_menu.h"
#include "player/sub_windows.h"
#include "player/timed_effects.h"
#include "support/format.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/prompts.h"
#include "support/random.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr int BENEFIT_HOLD_SONG = 13;
constexpr int MESSAGE_TYPE_STUDY = 8;
// Prompt buffers are one byte longer than this, for the terminating zero.
constexpr int PROMPT_LIMIT = 78;
constexpr int BROWSE_TABLE_ROW = 1;
constexpr int BROWSE_TABLE_COLUMN = 20;

bool option(int index)
{
    return player_options.options[index] != 0;
}

// Slots of 0 and up index the carried items; a negative slot is a floor item with its sign
// flipped, so -7 means item_list[7].
item& item_at(int slot)
{
    return slot >= 0 ? carried_items[slot] : item_list[-slot];
}

// Picks a book passing the filter; false (with the error shown) for none.
// The chosen book's kind goes to the object-recall window.
bool choose_book(int* slot, bool (*filter)(const item&), const char* prompt, const char* error,
                 int mode)
{
    // The filter reaches the menu through a shared global, so it must be installed right before
    // choose_item or the filter of some earlier menu would apply.
    item_filter_hook = filter;
    if (!choose_item(slot, prompt, error, mode)) return false;
    set_recall_object_kind(item_at(*slot).kind);
    handle_pending_changes();
    return true;
}

// The order of the tests matters: grid_info must exist and the grid must be on the level before it
// is indexed, and the room is looked up only for a grid flagged as part of one.
bool player_grid_in_silent_room()
{
    const int y = player.grid_y, x = player.grid_x;
    if (!grid_info || !is_level_grid(y, x) || !(grid_info[y][x] & GRID_IN_ROOM)) return false;
    return level_rooms[room_at_grid(y, x)].flags & ROOM_SILENT;
}

// Does nothing without a song, so the failure paths of cast_power can call it for ordinary spells
// too.
void end_song()
{
    if (!player.current_song) return;
    player.current_song = 0;
    player.pending_redraw |= REDRAW_STATE;
}

// Gives 0 while either table is absent, which keeps loops over style_defs from touching a null
// pointer.
int style_entry_count()
{
    return (limits_record && style_defs) ? limits_record->style_count : 0;
}

// An entry with no styles fits any style of the right class and level. Otherwise it must share a
// bit with style_bits and also name the current style: style 5 needs bit 32 set in entry.styles.
// The check against 32 keeps the shift within the word.
bool style_entry_applies(const style_def& entry)
{
    if (entry.class_ != player.class_ || entry.min_level > player.level) return false;
    if (entry.styles == 0) return true;
    const std::uint32_t bit = player.style < 32 ? 1u << player.style : 0;
    return (entry.styles & player.style_bits) && (entry.styles & bit);
}

// A prayer book teaches one of its learnable prayers at random, drawn so
// that each has the same chance; a song book the first learnable song.
int pick_spell_to_study(const item& book, bool* cancelled)
{
    *cancelled = false;
    if (book.tval == TV_PRAYER_BOOK) {
        int chosen = 0, seen = 0;
        const int spells = limits_record ? limits_record->spell_count : 0;
        // Counting starts at 1 because a result of 0 means that nothing was found.
        for (int s = 1; spell_defs && s < spells; ++s) {
            for (const spell_carrier& carrier : spell_defs[s].carriers) {
                if (carrier.tval != book.tval || carrier.sval != book.sval) continue;
                if (!spell_learnable(s, SPELL_TO_LEARN)) continue;
                // Draws in one pass without storing the candidates: the nth one found replaces the
                // choice with chance 1/n. Of three, the first is kept with 1 x 1/2 x 2/3 = 1/3,
                // the same as the others.
                if (random_below(++seen) == 0) chosen = s;
            }
        }
        return chosen;
    }
    if (book.tval == TV_SONG_BOOK) {
        std::int16_t list[BOOK_SPELL_SLOTS];
        int count = 0;
        list_book_spells(book, list, &count);
        for (int i = 0; i < count; ++i) {
            // Zero entries in the list are empty places, not spells.
            if (list[i] != 0 && spell_learnable(list[i], SPELL_TO_LEARN)) return list[i];
        }
        return 0;
    }
    if (book.tval == TV_MAGIC_BOOK) {
        int spell = 0;
        // Only a result of 1 is a choice. A spell of -1 marks the player backing out, which
        // study_book passes over in silence; other failures return 0 and get its message that
        // there is nothing to learn.
        if (choose_spell_or_power(&spell, "学ぶ", book, SPELL_TO_LEARN) == 1) return spell;
        *cancelled = spell == -1;
        return 0;
    }
    return 0;
}

// The description goes on the row the table leaves clear below itself, so
// it never lies over the table; a list too long for that uses the bottom
// rows.
void describe_browsed_spell(int spell, int count)
{
    int width = 0, height = 0;
    get_terminal_size(&width, &height);
    // With 24 terminal rows, 9 spells put the text on row 1 + 9 + 1 = 11; 22 spells would ask for
    // row 24 and are held at 20. The outer max keeps the row at 1 or more in a very low window.
    const int row = std::max(1, std::min(BROWSE_TABLE_ROW + count + 1, height - 4));
    put_line_at("", row, 0);
    place_cursor(row, 0);
    // The output function is global, so it is borrowed for the description and then put back;
    // otherwise whatever is written through it next would still be wrapped onto the screen.
    const text_output_function_type before = text_output_function;
    text_output_function = wrap_text_to_screen;
    if (describe_spell_effects(spell_defs[spell], "唱えると", spell_casting_level(spell), true,
                               SPELL_USE_CAST))
        emit_text(".");
    text_output_function = before;
}

}  // namespace

void browse_book()
{
    if (!player_casts_spells()) {
        show_message("本を読むことができない。");
        return;
    }
    int slot = 0;
    if (!choose_book(&slot, test_book_for_class, "どの本を読みますか? ", "読める本がない。",
                     USE_INVEN | USE_FLOOR))
        return;
    const item& book = item_at(slot);
    const char* noun = spell_noun_for(book.tval);
    std::int16_t list[BOOK_SPELL_SLOTS];
    int count = 0;
    list_book_spells(book, list, &count);
    if (count == 0) {
        show_message_format("読める%sがない。", noun);
        return;
    }

    // The last valid key: 5 spells give 'e'.
    const int last = 'a' + count - 1;
    char prompt[PROMPT_LIMIT + 1];
    format_text(prompt, sizeof prompt, "(%^s %c-%c, ESCで中断) どの%sを読みますか? ", noun, 'a',
                last, noun);
    // From here on exactly one saved screen is outstanding whenever the loop asks for a key, and
    // the pop at the end of the function releases it.
    push_screen();
    print_spell_table(list, count, BROWSE_TABLE_ROW, BROWSE_TABLE_COLUMN);
    for (;;) {
        int key = 0;
        if (!prompt_for_key(prompt, &key)) break;
        if (key < 'a' || key > last) continue;
        // Restoring and saving again wipes the previous description before the table is redrawn,
        // and keeps the pushes and pops balanced.
        pop_screen();
        push_screen();
        print_spell_table(list, count, BROWSE_TABLE_ROW, BROWSE_TABLE_COLUMN);
        const int spell = list[key - 'a'];
        // A listed spell may have no entry for the player's class; it is refused here, before
        // anything is described.
        if (!class_spell_entry(spell)) {
            place_cursor(1, 0);
            show_message("その呪文は読めない。");
            // The prompt may still name the spell described before, so it goes back to its plain
            // form.
            format_text(prompt, sizeof prompt, "(%^s %c-%c, ESCで中断) どの%sを読みますか? ",
                        noun, 'a', last, noun);
            continue;
        }
        describe_browsed_spell(spell, count);
        format_text(prompt, sizeof prompt, "%sの%s. (%c-%c, ESC) どの%sを読みますか? ",
                    spell_display_name(spell), noun, 'a', last, noun);
    }

    put_line_at("(読書) コマンド: ", 0, 0);
    // The key that follows the escape becomes the next command, so the player can act on the table
    // while it is still on screen. A second escape queues 0, no command.
    const int key = read_key();
    player.queued_command = static_cast<std::int16_t>(key == ESCAPE_KEY ? 0 : key);
    pop_screen();
}

void study_book()
{
    // The number of places in spell_order that may be filled, not the number of spells still to
    // learn.
    const int limit = option(OPT_variant_study_more) ? 128 : 64;
    if (!player_casts_spells()) {
        show_message("本を読むことができない。");
        return;
    }
    if (player.blind_timer || is_player_grid_unseen()) {
        show_message("目が見えない！");
        return;
    }
    if (player.confusion_timer) {
        show_message("混乱して読めない！");
        return;
    }
    if (player.spells_to_learn <= 0) {
        show_message("新しく覚えることはできない！");
        return;
    }
    int slot = 0;
    if (!choose_book(&slot, test_book_for_class, "どの本から学びますか? ", "読める本がない。",
                     USE_INVEN | USE_FLOOR | USE_FEAT_OBJECT))
        return;
    const item book = item_at(slot);
    const char* noun = spell_noun_for(book.tval);

    bool cancelled = false;
    const int spell = pick_spell_to_study(book, &cancelled);
    if (cancelled) return;
    if (spell <= 0) {
        show_message_format("その本には学ぶべき%sがない。", noun);
        return;
    }

    // The energy is charged before the limit is tested, so being turned away there still uses the
    // turn; every earlier return is free.
    player.command_energy = 100;
    // The order is filled from the front, and its first zero is the free place. With no zero left
    // the scan stops at SPELL_ORDER_SIZE.
    int position = 0;
    while (position < SPELL_ORDER_SIZE && player.spell_order[position] != 0) position++;
    if (position >= limit) {
        show_message_format("これ以上%sを学べない。", noun);
        return;
    }
    player.spell_order[position] = static_cast<std::int16_t>(spell);
    // The bit belongs to the position in the order, not to the spell number: position 37 is bit 5
    // of word 1.
    player.spells_learned[position / 32] |= 1u << (position % 32);
    show_message_format_typed(MESSAGE_TYPE_STUDY, "%sの%sを学んだ。", spell_display_name(spell),
                              noun);
    player.spells_to_learn--;
    // The Japanese counter word changes with the number: "つ" up to 9, "個" from 10.
    if (player.spells_to_learn > 0)
        show_message_format("まだ %d %sの%sを学べる。", player.spells_to_learn,
                            player.spells_to_learn < 10 ? "つ" : "個", noun);
    player.spells_to_learn_shown = player.spells_to_learn;
    player.pending_redraw |= REDRAW_STUDY;
    player.pending_window |= WINDOW_OBJECT_RECALL;
}

void cast_from_book()
{
    // Pressing 'm' while singing: the song stops whatever the answer, and
    // the new cast goes on.
    if (player.current_song) {
        char question[PROMPT_LIMIT + 1];
        format_text(question, sizeof question, "%sを歌い続けますか?",
                    spell_display_name(player.current_song));
        ask_yes_no(question);
        // This comes ahead of the checks below, so a cast refused for blindness or confusion has
        // still ended the song. It also leaves current_song at 0, so the comparison before
        // cast_power matches only a song accepted further down.
        end_song();
    }
    if (!player_casts_spells()) {
        show_message("本を読むことができない。");
        return;
    }
    if (player.blind_timer || is_player_grid_unseen()) {
        show_message("You cannot see!");
        return;
    }
    if (player.confusion_timer) {
        show_message("混乱して唱えられない！");
        return;
    }
    int slot = 0;
    if (!choose_book(&slot, test_book_known, "どの本を使いますか? ",
                     "既に学習した本を持っていない！", USE_INVEN | USE_FLOOR | USE_FEAT_OBJECT))
        return;
    const item book = item_at(slot);
    const char* noun = spell_noun_for(book.tval);
    const char* verb = spell_verb_for(book.tval);

    int spell = 0;
    // Anything but 1 ends the command before energy is charged. A spell of -2 means the book holds
    // nothing the player knows, and is the one case with a message.
    if (choose_spell_or_power(&spell, verb, book, SPELL_TO_CAST) != 1) {
        if (spell == -2) show_message_format("その呪文書には知っている%sがない。", noun);
        return;
    }

    // With the matching option on, a book on the floor (negative slot) or in an equipment slot
    // costs half a turn.
    const bool fast = (option(OPT_variant_fast_floor) && slot < 0) ||
                      (option(OPT_variant_fast_equip) && slot >= INVEN_WIELD);
    // Set before the song question, so taking up a song costs energy even though cast_power is not
    // run here.
    player.command_energy = fast ? 50 : 100;

    if (spell_has_flag(spell_defs[spell], SF_HOLD_SONG)) {
        // Each applying entry with the hold benefit asks once, and the first yes ends the loop.
        // After a no, a further matching entry asks again.
        for (int i = 0; i < style_entry_count(); ++i) {
            const style_def& entry = style_defs[i];
            if (entry.benefit != BENEFIT_HOLD_SONG || !style_entry_applies(entry)) continue;
            char question[PROMPT_LIMIT + 1];
            format_text(question, sizeof question, "%sを歌い続けますか?",
                        spell_display_name(spell));
            const bool hold = ask_yes_no(question);
            if (hold) player.current_song = static_cast<std::uint8_t>(spell);
            // Searching stops whatever the answer was.
            if (player.searching_mode) {
                player.searching_mode = 0;
                player.last_disturbance_turn = game_turn;
            }
            player.pending_update |= UPDATE_BONUSES;
            player.pending_redraw |= REDRAW_STATE;
            if (hold) break;
        }
    }
    // A held song is cast by the turn loop.
    if (player.current_song == spell) return;
    cast_power(spell, spell_casting_level(spell), verb, noun);
}

// Mana is charged at the very end, for failed casts as well as successful ones. Two early returns
// skip the charge: a declined warning and an effect that was called off. The caller's energy
// setting is not touched on any path.
void cast_power(int spell, int level, const char* verb, const char* noun)
{
    // A spell without a class entry costs no mana and gives no experience for its first cast.
    const spell_caster* entry = class_spell_entry(spell);
    const int cost = entry ? entry->mana : 0;

    // The second warning counts low_hp_warning in tenths of the maximum. With 50 maximum mana and
    // a setting of 3 the line is 15: from 20 mana, a cost of 6 leaves 14 and warns, a cost of 5
    // does not.
    const char* warning = nullptr;
    if (player.mana < cost)
        warning = "その%sを%sのに十分なマジックポイントがない。";
    else if (option(OPT_verify_mana) &&
             player.mana - cost < player.max_mana * player_options.low_hp_warning / 10)
        warning = "その%sを%sとマジックポイントが極度に低下します。";
    if (warning) {
        show_message_format(warning, noun, verb);
        // A yes is accepted even when the mana falls short; the price is paid in the exhaustion
        // branch at the end.
        if (!ask_yes_no("それでも挑戦しますか? ")) {
            end_song();
            return;
        }
    }

    int chance = spell_fail_chance(spell);
    if (player_grid_in_silent_room()) {
        show_message("魔法の静寂に飲み込まれた。");
        // Replaces the spell's own chance: rolls of 0 to 98 fail, so one cast in a hundred still
        // works.
        chance = 99;
    }
    if (static_cast<int>(random_below(100)) < chance) {
        if (option(OPT_flush_failure)) request_input_flush();
        show_message_format("%sをうまく%sことができなかった!", noun, verb);
        end_song();
    } else {
        // Starts set, and only a 0 after the call counts as a cast. If it is still set, the return
        // comes before the worked bit, the experience and the mana.
        std::uint8_t cancellable = 1;
        cast_spell_effect(spell, level, &cancellable);
        if (cancellable) return;
        // Negative for a spell missing from the player's order, which then has no worked bit to
        // set.
        const int position = spell_order_position(spell);
        if (position >= 0) {
            std::uint32_t& word = player.spells_worked[position / 32];
            const std::uint32_t bit = 1u << (position % 32);
            if (!(word & bit)) {
                word |= bit;
                const int entry_level = entry ? entry->level : 0;
                // Paid once per spell, as the bit guards it: an entry level of 12 gives 144.
                add_experience(entry_level * entry_level);
                player.pending_window |= WINDOW_OBJECT_RECALL;
            }
        }
    }

    // Compares with the mana left after the effect has run, not with the amount seen at the
    // warning.
    if (player.mana < cost) {
        const int old_mana = player.mana;
        player.mana = 0;
        player.mana_fraction = 0;
        show_message("精神を集中しすぎて気を失ってしまった！");
        // The shortfall sets the range: 3 mana against a cost of 10 draws 0 to 35, so 1 to 36 is
        // added to any paralysis already running.
        const int extra = static_cast<int>(random_below(5 * (cost - old_mana) + 1));
        set_paralysed_timer(player.paralysis_timer + 1 + extra);
        // Half of these collapses lower constitution, and a quarter of those losses are permanent,
        // 1 in 8 overall. The amount passed is 16 to 25.
        if (random_below(100) < 50) {
            const bool permanent = random_below(100) < 25;
            show_message("体を悪くしてしまった！");
            lower_stat(STAT_CON, 16 + static_cast<int>(random_below(10)), permanent);
        }
    } else {
        player.mana = static_cast<std::int16_t>(player.mana - cost);
    }
    player.pending_redraw |= REDRAW_MANA;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
}

// The casting level is worked out anew on every call, so a song follows changes in the player's
// level.
void sustain_current_song()
{
    const int spell = player.current_song;
    if (!spell) return;
    const char* verb = player.style == STYLE_INSTRUMENT ? "演奏する" : "歌う";
    cast_power(spell, spell_casting_level(spell), verb, "歌");
}
