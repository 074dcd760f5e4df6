/*
 * Lets the player scroll the map panel by fixed steps, with a prompt that gives the panel's
 * position and its direction from where it started. Each accepted key changes the panel in the
 * player record and redraws at once. Leaving the prompt asks for a panel update, which ends the
 * scrolling.
 */
#include "player/locate_command.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/display_modes.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "player/direction_prompt.h"
#include "player/pending_changes.h"
#include "screens/option_table.h"
#include "support/key_input.h"
#include "support/prompts.h"

void locate_map_view()
{
    const int start_row = player.panel_row;
    const int start_column = player.panel_col;
    const int row_step = double_tile ? 5 : 11;
    // 33 columns normally, 16 when one of the two wide modes is on and 8 when both are.
    const int column_step = double_tile && big_tile ? 8 : (double_tile || big_tile) ? 16 : 33;

    while (true) {
        const int row = player.panel_row;
        const int column = player.panel_col;
        std::string where;
        if (row == start_row && column == start_column) {
            where = "真上";
        } else {
            if (row < start_row) where += "北";
            if (row > start_row) where += "南";
            if (column < start_column) where += "西";
            if (column > start_column) where += "東";
        }
        char prompt[160];
        if (player_options.options[OPT_center_player]) {
            // With a centred player the panel need not start on a multiple of the step, so the
            // remainder is shown too: row 25 with step 11 reads 2(03).
            std::snprintf(prompt, sizeof prompt,
                          "マップ位置 [%d(%02d),%d(%02d)] (プレイヤーの%s)  方向?",
                          row / row_step, row % row_step, column / column_step,
                          column % column_step, where.c_str());
        } else {
            std::snprintf(prompt, sizeof prompt, "マップ位置 [%d,%d] (プレイヤーの%s)  方向?",
                          row / row_step, column / column_step, where.c_str());
        }
        int key = 0;
        // Cancelling the prompt is the only way out of the loop.
        if (!prompt_for_key(prompt, &key)) break;
        const int direction = direction_from_key(key);
        if (direction == 0) {
            alert_with_bell("無効なキーです！");
            continue;
        }
        // A panel taller or wider than the level stays at the level's edge.
        const int highest_row = std::max(LEVEL_HEIGHT - visible_rows(), 0);
        const int highest_column = std::max(LEVEL_WIDTH - visible_cols(), 0);
        // From row 5 with step 11, a move north stops at 0 and not at -6.
        const int new_row = std::clamp(row + direction_dy[direction] * row_step, 0, highest_row);
        const int new_column =
            std::clamp(column + direction_dx[direction] * column_step, 0, highest_column);
        if (new_row != row || new_column != column) {
            player.panel_row = static_cast<std::int16_t>(new_row);
            player.panel_col = static_cast<std::int16_t>(new_column);
            player.pending_redraw |= REDRAW_MAP;
            player.pending_window |= WINDOW_OVERVIEW_MAP;
            // Handled inside the loop so that the map has moved before the next prompt appears.
            handle_pending_changes();
        }
    }
    player.pending_update |= UPDATE_PANEL;
    handle_pending_changes();
}
