/*
 * Carries out the command held in `player.command_key` with one large switch that mostly hands
 * over to functions of other modules. Nothing is returned: the game loop reads
 * `player.command_energy` afterwards to learn whether the command used a turn. Wizard mode and the
 * debug commands first pass a confirmation that also marks the character's `noscore` bits.
 */
#include "game/command_dispatch.h"

#include "game/pending_change_bits.h"
#include "game/save_and_quit.h"
#include "game/player_record.h"
#include "level/reduced_map.h"
#include "objects/item_lists.h"
#include "objects/store_screen.h"
#include "player/book_commands.h"
#include "player/inventory_commands.h"
#include "player/item_use_commands.h"
#include "player/locate_command.h"
#include "player/missiles.h"
#include "player/movement_commands.h"
#include "player/symbol_query.h"
#include "player/target_selection.h"
#include "player/terrain_actions.h"
#include "player/travel_and_stairs.h"
#include "screens/debug_commands.h"
#include "screens/help_browser.h"
#include "screens/character_screen.h"
#include "screens/interface_commands.h"
#include "screens/knowledge_menu.h"
#include "screens/macro_menu.h"
#include "screens/visual_menus.h"
#include "screens/option_menus.h"
#include "screens/option_table.h"
#include "screens/screen_dumps.h"
#include "support/command_repeat.h"
#include "support/key_codes.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

void show_help_hint()
{
    put_line_at(" '?' でヘルプが表示されます。", 0, 0);
}

// Switching off needs no question, and the `noscore` bit stays set afterwards. Switching on
// depends on confirm_wizard_mode, and a refusal leaves the mode as it was. The refresh of monster
// visibility and title is requested in every case, even after a refusal.
void toggle_wizard_mode()
{
    if (player.wizard) {
        player.wizard = 0;
        show_message("ウィザードモード解除。");
    } else if (confirm_wizard_mode()) {
        player.wizard = 1;
        show_message("ウィザードモード突入。");
    }
    player.pending_update |= UPDATE_MONSTER_VISIBILITY;
    player.pending_redraw |= REDRAW_TITLE;
}

// Only requests the end. With `leaving` set the turn loops unwind to play_levels, and with
// `playing` cleared that function stops before it empties the level's lists, so finish_game can
// still save the level as it stands.
void save_and_quit()
{
    player.playing = 0;
    player.leaving = 1;
}

}  // namespace

// The question appears when the option demands it each time, or when the bit is not yet set. With
// the option off, the first entry therefore asks and later ones go straight through.
bool confirm_wizard_mode()
{
    bool verify = player_options.options[OPT_verify_special] != 0;
    if (verify || !(player.noscore & NOSCORE_WIZARD_MODE)) {
        show_message("あなたは今ウィザードモードに入ろうとしています！ウィザード");
        show_message("モードは一種のインチキであり、入るとスコアが記録されません！");
        flush_message_line();
        if (!ask_yes_no("本当にウィザードモードに入りたいのですか? ")) return false;
    }
    // Also reached when no question was asked, in which case the bit is already set and nothing
    // changes.
    player.noscore |= NOSCORE_WIZARD_MODE;
    return true;
}

// The two conditions are joined the other way round from confirm_wizard_mode: the question appears
// only while the option is on and the bit is still clear. With the option off, the bit is set and
// the command runs without asking; with it on, one yes is enough for the rest of the character's
// life.
bool confirm_debug_commands()
{
    bool verify = player_options.options[OPT_verify_special] != 0;
    if (verify && !(player.noscore & NOSCORE_DEBUG_COMMANDS)) {
        show_message("あなたは今、危険かつサポート対象外のデバッグコマンドを使おうとし");
        show_message("ています。あなたのマシンやセーブファイルが破壊される可能性あり！");
        flush_message_line();
        if (!ask_yes_no("本当にデバッグコマンドを使用したいのですか? ")) return false;
    }
    player.noscore |= NOSCORE_DEBUG_COMMANDS;
    return true;
}

void dispatch_command()
{
    // Recording comes before the switch, so every code that arrives here is passed on for
    // repetition, unknown ones included.
    record_command_for_repeat();
    // Codes below 0x20 are control characters, numbered by the letter's place in the alphabet:
    // 0x01 is Ctrl-A, 0x13 is Ctrl-S and 0x18 is Ctrl-X.
    switch (player.command_key) {
    // These keys do nothing and spend no energy, so take_player_turn simply goes round for another
    // command. Listing them here keeps them from reaching the default case and its help hint.
    case LINE_FEED_KEY:
    case CARRIAGE_RETURN_KEY:
    case ESCAPE_KEY:
    case ' ':
        break;
    case 0x01:
        if (confirm_debug_commands()) run_debug_command();
        break;
    case 0x05:
        swap_pack_equip_windows();
        break;
    case 0x06:
        show_level_feeling();
        break;
    case 0x0F:
        show_previous_message();
        break;
    case 0x10:
        browse_message_history();
        break;
    case 0x12:
        redraw_everything();
        break;
    case 0x13:
        save_game_command();
        break;
    case 0x17:
        toggle_wizard_mode();
        break;
    case 0x18:
        save_and_quit();
        break;
    case '!':
        call_user_action(0);
        break;
    case '"':
        enter_pref_line();
        break;
    case '$':
        reload_pick_rules();
        break;
    case ':':
        write_note();
        break;
    case 'V':
        show_version();
        break;
    case '@':
        show_macros_menu();
        break;
    case '%':
        show_visuals_menu();
        break;
    case '~':
    case '|':
        show_knowledge_menu();
        break;
    case '&':
        show_colours_menu();
        break;
    case '(':
        load_screen_dump();
        break;
    case ')':
        save_screen_dump();
        break;
    case ']':
        save_html_screen_dump();
        break;
    case '*':
        set_target_command();
        break;
    case ',':
        stay_default_pickup();
        break;
    case '-':
        jump_one_step();
        break;
    case '.':
        start_running_command();
        break;
    case ';':
        walk_one_step();
        break;
    case '/':
        identify_symbol();
        break;
    case '<':
        climb_up_stairs();
        break;
    case '>':
        climb_down_stairs();
        break;
    // A changed option can alter how anything on the screen is drawn, hence the full redraw after
    // the menu.
    case '=':
        show_options_menu();
        redraw_everything();
        break;
    case '?':
        show_help();
        break;
    case 'C':
        open_character_screen();
        break;
    case 'L':
        locate_map_view();
        break;
    case 'M':
        show_reduced_map();
        break;
    case 'Q':
        quit_or_retire();
        break;
    case 'R':
        rest_player();
        break;
    case 'S':
        toggle_searching();
        break;
    case 'f':
        fire_missile();
        break;
    case 'g':
        stay_opposite_pickup();
        break;
    case 'l':
        look_command();
        break;
    case 's':
        search_in_place();
        break;
    case 'v':
        throw_missile();
        break;
    case 'd':
        drop_command();
        break;
    case 'e':
        list_equipment_command();
        break;
    case 'i':
        list_pack_command();
        break;
    case 'k':
        destroy_item_command();
        break;
    case 't':
        take_off_command();
        break;
    case 'w':
        wear_command();
        break;
    case '{':
        inscribe_item();
        break;
    case '}':
        uninscribe_item();
        break;
    case 'F':
        refill_light_or_bottle();
        break;
    case 'I':
        examine_item();
        break;
    case 'b':
        browse_book();
        break;
    case 'G':
        study_book();
        break;
    case 'm':
        cast_from_book();
        break;
    case 'E':
        eat_item();
        break;
    case 'q':
        quaff_item();
        break;
    case 'r':
        read_item();
        break;
    case 'u':
        use_staff_item();
        break;
    case 'a':
        aim_wand_item();
        break;
    case 'z':
        zap_rod_item();
        break;
    case 'A':
        activate_item();
        break;
    case 'y':
        apply_runestone();
        break;
    case 'o':
        open_adjacent();
        break;
    case 'c':
        close_adjacent();
        break;
    case 'T':
        tunnel_adjacent();
        break;
    case 'D':
        disarm_adjacent();
        break;
    case 'B':
        bash_adjacent();
        break;
    case '+':
        alter_adjacent();
        break;
    case 'j':
        set_trap_adjacent();
        break;
    case '_':
        visit_store();
        break;
    // An unknown code costs no game time; the player only sees where to find help.
    default:
        show_help_hint();
        break;
    }
}
