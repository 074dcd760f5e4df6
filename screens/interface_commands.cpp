#include "screens/interface_commands.h"

#include <cstdio>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "player/pending_changes.h"
#include "screens/pref_file.h"
#include "support/key_input.h"
#include "support/key_queue.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"

void redraw_everything()
{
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
    handle_pending_changes();
    for (int w = 0; w < terminal_window_count; w++) {
        if (terminal_windows[w] == nullptr) continue;
        activate_terminal(terminal_windows[w]);
        redraw_terminal();
        refresh_terminal();
    }
    activate_terminal(previous);
}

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
