/*
 * Repeats creation passes, each on a freshly reset player record, until one is confirmed, then
 * finishes the accepted character with an outfit, a starting depth and stocked stores. A pass goes
 * from the choices to the stats, the name and a last key. A false from the choices, the stats or
 * that key throws the pass away, so nothing after the loop runs on a half-made character.
 */
#include "game/character_creation.h"

#include <initializer_list>

#include "game/character_names.h"
#include "game/character_rolls.h"
#include "game/game_state.h"
#include "objects/store_model.h"
#include "screens/character_sheet.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_log.h"
#include "support/runtime.h"
#include "support/screen_text.h"

namespace {

constexpr int CTRL_X = 0x18;
constexpr int BIRTH_FIRST = 128;
constexpr int CHEAT_FIRST = 160;
constexpr int ADULT_FIRST = 192;
constexpr int SCORE_FIRST = 224;
constexpr int OPTION_GROUP = 32;

}  // namespace

bool run_character_creation()
{
    if (!make_choices()) return false;
    // Must precede the stat step: the branch below reads an adult option, so a copy made later
    // would leave it acting on old values.
    for (int i = 0; i < OPTION_GROUP; ++i) {
        player_options.options[ADULT_FIRST + i] = player_options.options[BIRTH_FIRST + i];
        player_options.options[SCORE_FIRST + i] = player_options.options[CHEAT_FIRST + i];
    }
    bool rolled = player_options.options[OPT_adult_point_based] ? buy_stats_with_points()
                                                                : roll_character();
    if (!rolled) return false;

    prompt_character_name();
    show_character_sheet(0);
    put_text_at("[ 'CTRL-X' で中断, 'ESC' で初めから, その他のキーでゲーム開始 ]", 23, 5);
    int key = read_key();
    if (key == CTRL_X || key == 'Q') quit_program(nullptr);
    if (key == ESCAPE_KEY || key == 'S') return false;
    return true;
}

void create_character()
{
    do {
        reset_player();
    } while (!run_character_creation());

    for (const char* separator : {" ", "  ", "====================", "  ", " "})
        log_message(separator, 0);

    give_starting_outfit();

    player.dungeon = player_options.options[OPT_adult_campaign] ? 1 : 0;
    player.stocked_town = player.dungeon;
    player.last_disturbance_turn = game_turn;
    stock_stores_for_new_character();
}
