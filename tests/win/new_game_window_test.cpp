#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "game/game_state.h"
#include "game/player_record.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/menus.h"
#include "win/screenshots.h"

// File > New in the real window: the creation screens answered by keys
// typed into the window, then the town drawn with the character on it.

namespace fs = std::filesystem;

namespace {

// Female, the first race and class, no style, the first roll, a name, and
// the key that starts the game.
const char* const creation_keys = "aaaa\rHanako\r ";

handle_request_slot game_requests = nullptr;
bool waiting_for_key = false;
std::size_t keys_sent = 0;
std::string picture_path;

// The game's requests, noting when it blocks for a key: only then is the
// next key typed, so no flush of the game's can swallow one.
int watch_requests(int code, int value)
{
    bool wait = code == request_process_events && value == 1;
    if (wait) waiting_for_key = true;
    int result = game_requests(code, value);
    if (wait) waiting_for_key = false;
    return result;
}

bool player_drawn_in_town()
{
    if (!character_ready || !player.playing || player.depth != 0 || player.dungeon != 0)
        return false;
    terminal_record* main = terminal_windows[main_window_index];
    for (int row = 1; row < main->height - 1; ++row) {
        for (int column = 0; column < main->width; ++column) {
            unsigned char attribute = 0;
            char character = 0;
            read_cell(column, row, &attribute, &character);
            if (character == '@') return true;
        }
    }
    return false;
}

gboolean type_next_key(gpointer)
{
    if (!waiting_for_key) return G_SOURCE_CONTINUE;
    std::size_t length = std::strlen(creation_keys);
    if (keys_sent < length) {
        char key = creation_keys[keys_sent++];
        send_key(key == '\r' ? GDK_KEY_Return : static_cast<unsigned>(key), 0);
        return G_SOURCE_CONTINUE;
    }
    bool named = std::strcmp(player_options.full_name, "Hanako") == 0;
    bool seen = player_drawn_in_town();
    const term_window& window = term_windows[main_window_index];
    int width = window.border_left + window.columns * window.tile_width + window.border_right;
    int height = window.border_top + window.rows * window.tile_height + window.border_bottom;
    if (GdkPixbuf* shot = take_window_picture(&window, width, height)) {
        gdk_pixbuf_save(shot, picture_path.c_str(), "png", nullptr, nullptr);
        g_object_unref(shot);
    }
    std::_Exit(named && seen && player.pack_count > 0 ? 0 : 4);
}

void choose_new_and_play()
{
    term_window& main = term_windows[main_window_index];
    game_requests = main.terminal.handle_request;
    main.terminal.handle_request = watch_requests;
    g_timeout_add(20, type_next_key, nullptr);
    GtkWidget* item = find_menu_item(menu_file_new);
    if (!item) std::_Exit(5);
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    std::_Exit(6);  // the game never returns
}

}  // namespace

TEST(NewGameWindow, FileNewRunsCreationAndTheTownShowsTheCharacter)
{
    std::string program = make_program_home("new-game-window");
    picture_path = fs::path(program).parent_path().string() + "/town.png";
    std::ofstream(fs::path(program).replace_extension(".INI"), std::ios::binary)
        << "[Durnhal]\r\nGraphics=0\r\n";
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);
    ASSERT_TRUE(pump_until(
        [] { return gtk_widget_get_mapped(term_windows[main_window_index].window_handle) != 0; },
        5000));
    EXPECT_EXIT(choose_new_and_play(), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(picture_path)) << picture_path;
}
