/*
 * Saves the running game on request, ends the character on request and computes the score, the
 * first two by prompting on the top line and changing the global player record.
 */
#include "game/save_and_quit.h"

#include <cstring>

#include "game/player_record.h"
#include "game/savefile.h"
#include "level/disturbance.h"
#include "player/pending_changes.h"
#include "support/message_line.h"
#include "support/terminal.h"
#include "support/key_input.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/strings.h"

bool save_game_command()
{
    interrupt_player(false);
    flush_message_line();
    handle_pending_changes();
    put_line_at("ゲームをセーブしています...", 0, 0);
    refresh_terminal();

    // The savefile includes this text, so it must be set before the write and put back afterwards,
    // whatever the result.
    copy_text_bounded(player.death_cause, "(セーブ)", sizeof player.death_cause);
    bool saved = write_savefile_safely();
    put_line_at(saved ? "ゲームをセーブしています... 終了" : "ゲームをセーブしています... 失敗！", 0,
                0);
    refresh_terminal();
    copy_text_bounded(player.death_cause, "(元気に生きている)", sizeof player.death_cause);
    return saved;
}

void quit_or_retire()
{
    request_input_flush();
    if (player.total_winner) {
        if (!ask_yes_no("引退しますか? ")) return;
    } else {
        if (!ask_yes_no("本当に途中終了するのですか? ")) return;
        put_line_at("途中終了の確認のため '@' を押して下さい: ", 0, 0);
        request_input_flush();
        int key = read_key();
        put_line_at("", 0, 0);
        if (key != '@') return;
    }
    // Reached only after a confirmed prompt; each refusal returns above with the record unchanged.
    player.is_dead = 1;
    player.playing = 0;
    player.leaving = 1;
    copy_text_bounded(player.death_cause, "途中終了", sizeof player.death_cause);
}

std::uint32_t score_points()
{
    // A best experience of 5000 and a deepest level of 30 give 5000 + 3000 = 8000.
    return static_cast<std::uint32_t>(player.max_experience) +
           100u * static_cast<std::uint32_t>(player.max_depth);
}
