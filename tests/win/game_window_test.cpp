#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "game/game_state.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "support/option_words.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/game_driver.h"
#include "win/menus.h"
#include "win/sound.h"

// A real game in its window: the File menu's entries follow the game and
// save, list the scores and end it; the savefile starts the program again;
// the INI's start switches take effect; the sub-windows show what their
// window flags say; and the game's sound requests reach the sound output.

namespace fs = std::filesystem;

namespace {

constexpr unsigned seed = 7031;

std::string main_row(int row)
{
    terminal_record* saved = active_terminal;
    activate_terminal(terminal_windows[main_window_index]);
    std::string text = terminal_text(0, row, terminal_windows[main_window_index]->width);
    activate_terminal(saved);
    return text;
}

bool main_screen_holds(const char* text)
{
    for (int row = 0; row < terminal_windows[main_window_index]->height; ++row)
        if (main_row(row).find(text) != std::string::npos) return true;
    return false;
}

bool enabled(int identifier)
{
    return gtk_widget_get_sensitive(find_menu_item(identifier)) != 0;
}

void choose(int identifier)
{
    gtk_menu_item_activate(GTK_MENU_ITEM(find_menu_item(identifier)));
}

std::size_t boxes_seen = 0;

// The message boxes shown since the last call.
std::vector<std::string> new_boxes()
{
    const std::vector<std::string>& all = answered_message_boxes();
    std::vector<std::string> recent(all.begin() + static_cast<std::ptrdiff_t>(boxes_seen),
                                    all.end());
    boxes_seen = all.size();
    return recent;
}

std::string save_file_in(const std::string& program)
{
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(program).parent_path() / "lib/save")) {
        if (entry.is_regular_file() && entry.path().extension() != ".lock")
            return entry.path().string();
    }
    return "";
}

// Saving, the score list over the game and the end, all from the menu.
std::string position_text()
{
    return std::to_string(player.depth) + " " + std::to_string(player.grid_y) + " " +
           std::to_string(player.grid_x);
}

// Saving, the score list over the game and the end, all from the menu; the
// player's place at the end is written to the file where.
[[noreturn]] void play_and_save_by_the_menu(const std::string& where)
{
    queue_creation();
    queue_step([] {
        update_menu_state();
        check_in_play(!enabled(menu_file_new) && !enabled(menu_file_open),
                      "New and Open offered in play");
        check_in_play(enabled(menu_file_save) && enabled(menu_file_exit) &&
                          enabled(menu_file_score),
                      "Save, Exit or Scores greyed at the prompt");
        new_boxes();
        choose(menu_file_save);
        check_in_play(is_existing_file(savefile_path), "no savefile after Save");
        check_in_play(new_boxes().empty(), "Save warned");
        return true;
    });
    // The list waits for a key inside the command wait; the next step runs
    // there.
    queue_step([] {
        choose(menu_file_score);
        return true;
    });
    queue_step([] {
        check_in_play(main_screen_holds("Hanako"), "the score list shows no Hanako");
        update_menu_state();
        for (int identifier : {menu_file_save, menu_file_exit, menu_file_score, menu_graphics_none})
            check_in_play(!enabled(identifier),
                          std::to_string(identifier) + " offered over the score list");
        choose(menu_file_exit);
        check_in_play(new_boxes() ==
                          std::vector<std::string>{
                              utf8(u8"キー入力待ちのときにセーブすることは出来ません。")},
                      "Exit over the score list did not warn");
        send_key(GDK_KEY_Escape, 0);
        return true;
    });
    queue_wait_for_command();
    queue_step([where] {
        update_menu_state();
        check_in_play(enabled(menu_file_save) && enabled(menu_file_score),
                      "Save or Scores greyed after the list");
        std::ofstream(where) << position_text();
        fs::remove(savefile_path);
        choose(menu_file_exit);  // saves and ends the program
        end_play(7, "Exit returned");
        return true;
    });
    play_new_game(seed);
}

[[noreturn]] void continue_from_the_savefile(const std::string& savefile, const std::string& where)
{
    queue_wait_for_command();
    queue_step([where] {
        check_in_play(std::strcmp(player_options.full_name, "Hanako") == 0, "not Hanako");
        std::string saved;
        std::getline(std::ifstream(where), saved);
        check_in_play(position_text() == saved, "at " + position_text() + ", saved at " + saved);
        check_in_play(main_window_showed("Loaded Option Flags"),
                      "Fiddle showed no loading notes");
        update_menu_state();
        check_in_play(!enabled(menu_file_new) && enabled(menu_file_save), "menus not in play");
        return true;
    });
    play_from_command_line(savefile + " ignored");
}

}  // namespace

TEST(GameWindow, TheFileMenuFollowsTheGameSavesListsScoresAndTheSavefileContinues)
{
    std::string program;
    ASSERT_TRUE(start_game_window("file-menu", "[Durnhal]\r\nGraphics=0\r\nFiddle=1\r\n", &program));
    std::ofstream(fs::path(program).parent_path() / "lib/apex/scores.raw", std::ios::binary);
    std::string where = fs::path(program).parent_path().string() + "/where";
    EXPECT_EXIT(play_and_save_by_the_menu(where), testing::ExitedWithCode(0), "");
    std::string savefile = save_file_in(program);
    ASSERT_FALSE(savefile.empty());
    EXPECT_EXIT(continue_from_the_savefile(savefile, where), testing::ExitedWithCode(0), "");
}
