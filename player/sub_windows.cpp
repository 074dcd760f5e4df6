/*
 * Redraws the contents of the sub-windows and holds the object shown in the recall window. Each
 * refresh routine pairs one window bit with a draw function, and refresh_windows_showing runs that
 * function in every open window whose flags include the bit. The set_recall routines do not draw:
 * they fill recall_object and raise WINDOW_OBJECT_RECALL in player.pending_window, so the window
 * changes when the pending bits are handled.
 */
#include "player/sub_windows.h"

#include <cstdint>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_rooms.h"
#include "level/reduced_map.h"
#include "level/room_descriptions.h"
#include "monsters/monster_recall.h"
#include "objects/item_description.h"
#include "objects/item_lists.h"
#include "objects/object_knowledge.h"
#include "screens/character_sheet.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/terminal.h"

item recall_object;
// 1 when recall_object was taken from an actual item, 0 when it was built from a kind or an
// artifact number.
int recall_object_is_item = 0;

namespace {

// Draws the content into every window that shows it, each refreshed at once,
// and leaves the active terminal as it was.
void refresh_windows_showing(std::uint32_t bit, void (*draw)())
{
    for (int i = 0; i < WINDOW_COUNT && i < terminal_window_count; ++i) {
        terminal_record* window = terminal_windows[i];
        if (window == nullptr || !(player_options.window_flags[i] & bit)) continue;
        // The draw functions write to whichever terminal is active, so the window must be active
        // for both the drawing and the refresh, and the earlier one is put back before the next
        // window.
        terminal_record* before = active_terminal;
        activate_terminal(window);
        draw();
        refresh_terminal();
        activate_terminal(before);
    }
}

void draw_player_sheet()
{
    show_character_sheet(0);
}

void draw_player_extra_sheet()
{
    show_character_sheet(1);
}

// The newest message on the bottom row, older ones above it.
void draw_messages()
{
    const int height = active_terminal->height;
    for (int age = 0; age < height; ++age) {
        // With a height of 24, age 0 goes to row 23 and age 23 to row 0.
        const int row = height - 1 - age;
        move_terminal_cursor(0, row);
        add_text(-1, static_cast<std::uint8_t>(get_logged_message_colour(age)),
                 get_logged_message_text(age));
        int column = 0;
        int cursor_row = 0;
        // The cursor now stands just after the text, so erasing from there removes what a longer
        // message left on the row.
        get_cursor_position(&column, &cursor_row);
        erase_terminal_cells(column, row, 255);
    }
}

void draw_map()
{
    int row = 0;
    int column = 0;
    draw_reduced_map(&row, &column);
}

void draw_monster_recall()
{
    // Without a tracked race the window keeps what it showed.
    if (player.recall_race != 0) show_race_recall_in_window(player.recall_race);
}

void draw_item_recall()
{
    show_item_recall(recall_object);
}

void draw_room_text()
{
    // The room is looked up at draw time, so the text follows the player's present grid.
    show_room_description_window(room_at_grid(player.grid_y, player.grid_x));
}

}  // namespace

void refresh_inventory_windows()
{
    refresh_windows_showing(WINDOW_INVENTORY, draw_pack_window);
}

void refresh_equipment_windows()
{
    refresh_windows_showing(WINDOW_EQUIPMENT, draw_equip_window);
}

void refresh_player_windows()
{
    refresh_windows_showing(WINDOW_PLAYER, draw_player_sheet);
}

void refresh_player_extra_windows()
{
    refresh_windows_showing(WINDOW_PLAYER_EXTRA, draw_player_extra_sheet);
}

void refresh_message_windows()
{
    refresh_windows_showing(WINDOW_MESSAGES, draw_messages);
}

void refresh_map_windows()
{
    refresh_windows_showing(WINDOW_OVERVIEW_MAP, draw_map);
}

void refresh_monster_recall_windows()
{
    refresh_windows_showing(WINDOW_MONSTER_RECALL, draw_monster_recall);
}

void refresh_item_recall_windows()
{
    refresh_windows_showing(WINDOW_OBJECT_RECALL, draw_item_recall);
}

void refresh_room_windows()
{
    refresh_windows_showing(WINDOW_ROOM_TEXT, draw_room_text);
}

void set_recall_item(const item& object)
{
    // The record is wiped before the copy, so object must not be recall_object itself.
    zero_item(recall_object);
    copy_item(recall_object, object);
    recall_object_is_item = 1;
    player.pending_window |= WINDOW_OBJECT_RECALL;
}

void set_recall_object_kind(int kind)
{
    zero_item(recall_object);
    init_item_from_kind(recall_object, kind);
    // Has to follow init_item_from_kind, which sets up the record that is being marked as known.
    make_item_known(recall_object);
    recall_object_is_item = 0;
    player.pending_window |= WINDOW_OBJECT_RECALL;
}

void set_recall_artifact(int artifact)
{
    zero_item(recall_object);
    make_artifact_item(recall_object, artifact);
    recall_object_is_item = 0;
    player.pending_window |= WINDOW_OBJECT_RECALL;
}
