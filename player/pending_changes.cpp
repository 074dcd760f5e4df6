/*
 * Works off the pending bits that the rest of the game sets in player, so that several changes
 * lead to one recomputation or one drawing. Each handler walks its word in a fixed order and
 * clears a bit before doing its work. Updates run before redraws and redraws before windows, so
 * what an update marks for display is drawn in the same call. Notices are not part of
 * handle_pending_changes and need their own call.
 */
#include "player/pending_changes.h"

#include <cstdint>

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/field_of_view.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "level/room_descriptions.h"
#include "monsters/monster_visibility.h"
#include "objects/pack.h"
#include "player/bonus_calculation.h"
#include "player/status_display.h"
#include "player/sub_windows.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/terminal.h"

namespace {

// Clears the bit and says whether it was set.
bool take_bit(std::uint32_t& word, std::uint32_t bit)
{
    // Clearing before the caller acts means that a bit set again during the work survives and is
    // not wiped afterwards.
    if (!(word & bit)) return false;
    word &= ~bit;
    return true;
}

bool map_may_change()
{
    // While this is false, work that touches the map is put off and its bits stay set for a later
    // call.
    return character_ready && screen_busy_count == 0;
}

// The window bits in the order their contents are drawn.
struct window_content {
    std::uint32_t bit;
    void (*refresh)();
};
constexpr window_content window_contents[] = {
    {WINDOW_INVENTORY, refresh_inventory_windows},
    {WINDOW_EQUIPMENT, refresh_equipment_windows},
    {WINDOW_PLAYER, refresh_player_windows},
    {WINDOW_PLAYER_EXTRA, refresh_player_extra_windows},
    {WINDOW_MESSAGES, refresh_message_windows},
    {WINDOW_OVERVIEW_MAP, refresh_map_windows},
    {WINDOW_MONSTER_RECALL, refresh_monster_recall_windows},
    {WINDOW_OBJECT_RECALL, refresh_item_recall_windows},
    {WINDOW_ROOM_TEXT, refresh_room_windows},
};

// The fields that the whole panel draws anyway; their bits are dropped when it is redrawn, so
// nothing is drawn twice.
constexpr std::uint32_t status_panel_fields =
    REDRAW_RACE | REDRAW_TITLE | REDRAW_LEVEL | REDRAW_EXPERIENCE | REDRAW_STATS | REDRAW_ARMOUR |
    REDRAW_HIT_POINTS | REDRAW_MANA | REDRAW_GOLD | REDRAW_DEPTH | REDRAW_HEALTH_BAR;
constexpr std::uint32_t status_line_fields =
    REDRAW_CUT | REDRAW_STUN | REDRAW_HUNGER | REDRAW_BLIND | REDRAW_CONFUSED | REDRAW_AFRAID |
    REDRAW_POISONED | REDRAW_STATE | REDRAW_SPEED | REDRAW_STUDY;

}  // namespace

void handle_pending_changes()
{
    if (player.pending_update) handle_update_flags();
    if (player.pending_redraw) handle_redraw_flags();
    if (player.pending_window) handle_window_flags();
}

void handle_notice_flags()
{
    std::uint32_t& word = player.pending_notice;
    if (!word) return;
    // Stacks are merged before sorting, so the order is worked out for the slots that remain.
    if (take_bit(word, NOTICE_COMBINE)) merge_pack_stacks();
    if (take_bit(word, NOTICE_REORDER)) sort_pack();
}

void handle_update_flags()
{
    std::uint32_t& word = player.pending_update;
    if (!word) return;

    // The word is a reference, so a bit that one step sets for a later step is handled in this
    // same pass, while one set for an earlier step waits for the next call. Bonuses come first
    // because the numbers after them can depend on the new stats.
    if (take_bit(word, UPDATE_BONUSES)) recompute_derived_stats();
    if (take_bit(word, UPDATE_LIGHT)) recompute_light_radius();
    if (take_bit(word, UPDATE_HIT_POINTS)) recompute_max_hit_points();
    if (take_bit(word, UPDATE_MANA)) recompute_max_mana();
    if (take_bit(word, UPDATE_SPELLS)) recompute_spell_slots();
    if (take_bit(word, UPDATE_BOOKS)) mark_spell_books();

    // The steps above need no map and have run already; the bits below are kept until the map may
    // change.
    if (!map_may_change()) return;

    if (take_bit(word, UPDATE_FORGET_VIEW)) clear_view();
    if (take_bit(word, UPDATE_VIEW)) recompute_view();
    if (take_bit(word, UPDATE_MONSTER_DISTANCE)) {
        // One pass with distances also stands for the pass without.
        word &= ~UPDATE_MONSTER_VISIBILITY;
        refresh_all_monster_visibility(true);
    }
    if (take_bit(word, UPDATE_MONSTER_VISIBILITY)) refresh_all_monster_visibility(false);
    // The panel is adjusted before the room is announced.
    if (take_bit(word, UPDATE_PANEL)) keep_player_in_panel();
    if (take_bit(word, UPDATE_ROOM)) announce_room_entry();
}

void handle_redraw_flags()
{
    std::uint32_t& word = player.pending_redraw;
    // Returns with the word intact, so no redraw is lost while the screen is busy.
    if (!word || !map_may_change()) return;

    if (take_bit(word, REDRAW_MAP)) redraw_map_panel();
    // Taken before the single fields, because it clears their bits from the word that the tests
    // below read.
    if (take_bit(word, REDRAW_STATUS_PANEL)) {
        word &= ~status_panel_fields;
        show_main_status_panel();
    }
    // The sidebar-only fields draw nothing without the sidebar, and are
    // cleared all the same.
    if (take_bit(word, REDRAW_RACE)) show_race_lines();
    if (take_bit(word, REDRAW_TITLE)) show_title_line();
    if (take_bit(word, REDRAW_LEVEL)) show_level_field();
    if (take_bit(word, REDRAW_EXPERIENCE)) show_experience_field();
    if (take_bit(word, REDRAW_STATS)) {
        for (int i = 0; i < STAT_COUNT; ++i) show_stat_line(i);
    }
    if (take_bit(word, REDRAW_ARMOUR)) show_armour_field();
    if (take_bit(word, REDRAW_HIT_POINTS)) show_hit_points_field();
    if (take_bit(word, REDRAW_MANA)) show_mana_field();
    if (take_bit(word, REDRAW_GOLD)) show_gold_field();
    if (take_bit(word, REDRAW_DEPTH)) show_depth_field();
    if (take_bit(word, REDRAW_HEALTH_BAR)) show_monster_health_bar();
    // Works like the panel above: drawing the whole line cancels its separate fields.
    if (take_bit(word, REDRAW_STATUS_LINE)) {
        word &= ~status_line_fields;
        show_bottom_status_line();
    }
    if (take_bit(word, REDRAW_CUT)) show_cut_field();
    if (take_bit(word, REDRAW_STUN)) show_stun_field();
    if (take_bit(word, REDRAW_HUNGER)) show_hunger_field();
    if (take_bit(word, REDRAW_BLIND)) show_blind_field();
    if (take_bit(word, REDRAW_CONFUSED)) show_confused_field();
    if (take_bit(word, REDRAW_AFRAID)) show_afraid_field();
    if (take_bit(word, REDRAW_POISONED)) show_poisoned_field();
    if (take_bit(word, REDRAW_STATE)) show_state_field();
    if (take_bit(word, REDRAW_SPEED)) show_speed_field();
    if (take_bit(word, REDRAW_STUDY)) show_study_field();
}

void handle_window_flags()
{
    // Collects what the open windows are set to show. Windows that do not exist add nothing to the
    // mask.
    std::uint32_t mask = 0;
    for (int i = 0; i < WINDOW_COUNT && i < terminal_window_count; ++i) {
        if (terminal_windows[i]) mask |= player_options.window_flags[i];
    }
    // Bits that no open window shows are discarded, not kept, so a window opened later needs its
    // own refresh request.
    player.pending_window &= mask;
    for (const window_content& content : window_contents) {
        if (player.pending_window & content.bit) {
            // Cleared before the refresh, so a request made while drawing stays for the next call
            // or for a later entry of the table.
            player.pending_window &= ~content.bit;
            content.refresh();
        }
    }
}
