/*
 * Each test prepares a home, an INI file and the window in the test process, then lets EXPECT_EXIT
 * play a scripted game in a child process. The script functions queue their keys and steps first
 * and call play_new_game last, since it does not return; a failed check ends the child with its
 * own status and reason. What the child changes in memory is lost to the test, so the sub-window
 * test reads the INI file afterwards to see what was kept. The helpers at the top look at a window
 * in two ways: its terminal's cells, and the pixels on the display.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "game/player_record.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/game_driver.h"
#include "win/ini_file.h"
#include "win/menus.h"
#include "win/screenshots.h"
#include "win/sound.h"

// The settings of the INI file and the options in a real game: the start
// switches, the sub-windows and their window flags, and the sounds.

namespace fs = std::filesystem;

namespace {

constexpr unsigned seed = 5150;

// terminal_text takes no window, so the wanted terminal is made active for the read. The former
// one is put back because the game is in the middle of a key wait and goes on drawing to it.
std::string window_row(int index, int row, int count)
{
    terminal_record* saved = active_terminal;
    activate_terminal(terminal_windows[index]);
    std::string text = terminal_text(0, row, count);
    activate_terminal(saved);
    return text;
}

// Looks at cells and not at pixels, so it also works for a window that is hidden.
bool window_is_blank(int index)
{
    const terminal_record* t = terminal_windows[index];
    for (int row = 0; row < t->height; ++row)
        if (window_row(index, row, t->width).find_first_not_of(' ') != std::string::npos)
            return false;
    return true;
}

// Pixels brighter than near black in one row of cells of a window, as the
// display shows it.
int lit_pixels_in_row(int index, int row)
{
    const term_window& window = term_windows[index];
    int width = window.border_left + window.columns * window.tile_width;
    int height = window.border_top + (row + 1) * window.tile_height;
    GdkPixbuf* shot = take_window_picture(&window, width, height);
    // No picture counts as nothing lit, so a check for lit pixels fails, or a pump_until around it
    // tries again.
    if (!shot) return 0;
    const guchar* p = gdk_pixbuf_read_pixels(shot);
    // Lines are stepped by the rowstride because a pixbuf may pad them beyond width times
    // channels.
    int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    int lit = 0;
    for (int y = height - window.tile_height; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* at = p + y * stride + x * channels;
            if (at[0] > 64 || at[1] > 64 || at[2] > 64) ++lit;
        }
    g_object_unref(shot);
    return lit;
}

// Asks GTK whether the window is mapped, which can lag behind the front end's own visible flag. A
// window not yet created counts as not shown.
bool shown_on_display(int index)
{
    GtkWidget* window = term_windows[index].window_handle;
    return window && gtk_widget_get_mapped(window);
}

void write_user_prf(const std::string& program, const char* text)
{
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the game can read it. The directory must already exist.
    std::ofstream(fs::path(program).parent_path() / "lib/user/user.prf") << text;
}

// The two force cases set the preference file against the switch: ForceOriginal has Y in the file
// and expects 0, ForceRoguelike has X and expects 1. The expected value therefore shows that the
// switch wins.
struct switch_case {
    const char* name;
    const char* ini;       // lines of the main section
    const char* user_prf;  // the player's own preference file
    int roguelike;         // the key set in play
    bool wizard;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const switch_case& c, std::ostream* out)
{
    *out << c.name;
}

class StartSwitches : public testing::TestWithParam<switch_case> {};

[[noreturn]] void play_with_switches(const switch_case c)
{
    // The creation keys are typed here, one per key wait; the step after them deals with whatever
    // comes up before the first command.
    queue_keys("aaaa\rHanako\r ");
    // The wizard question, when asked, is answered yes; the messages
    // before it and after creation are passed.
    queue_step([] {
        for (int row = 0; row < 2; ++row)
            if (window_row(main_window_index, row, 80).find("本当にウィザードモード") !=
                std::string::npos) {
                send_key('y', 0);
                return true;
            }
        // Without the question the step ends at the prompt. Until either is seen, each run sends
        // one Escape and returns false, to be run again at the next key wait.
        if (at_command_prompt()) return true;
        send_key(GDK_KEY_Escape, 0);
        return false;
    });
    queue_wait_for_command();
    queue_step([c] {
        check_in_play(player_options.options[OPT_rogue_like_commands] == c.roguelike,
                      "rogue_like_commands is " +
                          std::to_string(player_options.options[OPT_rogue_like_commands]));
        check_in_play((player.wizard != 0) == c.wizard,
                      "wizard mode " + std::to_string(player.wizard));
        return true;
    });
    play_new_game(seed);
}

}  // namespace

TEST_P(StartSwitches, TakeEffectInTheGameTheyStart)
{
    const switch_case c = GetParam();
    std::string program;
    ASSERT_TRUE(start_game_window(
        c.name, std::string("[Durnhal]\r\nGraphics=0\r\n") + c.ini, &program));
    // The path is derived from program, so this has to follow start_game_window, and it must come
    // before the game starts and reads its preferences.
    write_user_prf(program, c.user_prf);
    EXPECT_EXIT(play_with_switches(c), testing::ExitedWithCode(0), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ini, StartSwitches, testing::Values(
    switch_case{"PlayersOwnKeys", "", "Y:rogue_like_commands\n", 1, false},
    switch_case{"ForceOriginal", "force_original=1\r\n", "Y:rogue_like_commands\n", 0, false},
    switch_case{"ForceRoguelike", "force_roguelike=1\r\n", "X:rogue_like_commands\n", 1, false},
    switch_case{"Wizard", "Wizard=1\r\n", "", 0, true}),
    [](const testing::TestParamInfo<switch_case>& info) { return std::string(info.param.name); });
// clang-format on

namespace {

// Bits of player_options.window_flags. The checks compare the whole value, so an extra bit fails
// them as well as a missing one.
constexpr std::uint32_t INVENTORY_BIT = 1u << 0;
constexpr std::uint32_t EQUIPMENT_BIT = 1u << 1;
constexpr std::uint32_t MESSAGES_BIT = 1u << 6;

// The row is cut at the window's edge: its start is compared.
bool bottom_row_is_newest_message(int index)
{
    std::string newest = get_logged_message_text(0);
    // At most 16 bytes are compared: a message of 40 gives 16, one of 10 gives 10. An empty
    // message gives 0 and fails, since it would match any row.
    int length = std::min<int>(static_cast<int>(newest.size()), 16);
    int height = terminal_windows[index]->height;
    return length > 0 && window_row(index, height - 1, length) == newest.substr(0, length);
}

// Term-1 shown by the INI, Term-2 hidden, with their shipped contents (the
// pack and the equipment); the window-flag editor gives Term-1 the messages
// instead, and the menu shows Term-2 and hides Term-1.
[[noreturn]] void play_with_sub_windows()
{
    queue_creation();
    queue_step([] {
        check_in_play(term_windows[1].visible && shown_on_display(1), "Term-1 not shown");
        check_in_play(term_windows[2].window_handle && !term_windows[2].visible &&
                          !shown_on_display(2),
                      "Term-2 not hidden");
        check_in_play(player_options.window_flags[1] == INVENTORY_BIT &&
                          player_options.window_flags[2] == EQUIPMENT_BIT,
                      "not the shipped window flags");
        check_in_play(window_row(1, 0, 3) == "a) ", "Term-1 shows no pack");
        // The cells can be right while nothing was painted, so the display is checked too.
        check_in_play(lit_pixels_in_row(1, 0) > 0, "Term-1's pack is not on the display");
        check_in_play(!window_is_blank(2), "hidden Term-2 holds no equipment");
        return true;
    });
    // In the editor: right to Term-1, the pack off, down to the messages, on.
    queue_keys("=W6t222222t\x1b\x1b");
    queue_wait_for_command();
    queue_step([] {
        // Six moves down lead from bit 0 to bit 6, so the flags go from 1 to 64; equality also
        // proves that the pack's bit was cleared.
        check_in_play(player_options.window_flags[1] == MESSAGES_BIT,
                      "Term-1 flags " + std::to_string(player_options.window_flags[1]));
        check_in_play(window_row(1, 0, 3) != "a) ", "Term-1 still shows the pack");
        check_in_play(bottom_row_is_newest_message(1),
                      "Term-1's bottom row is not the newest message");
        // The menu identifiers are offset by the window's index. Each command toggles its window,
        // so the order here leaves Term-2 shown and Term-1 hidden.
        handle_menu_command(menu_window_visibility + 2);
        handle_menu_command(menu_window_visibility + 1);
        check_in_play(term_windows[2].visible && !term_windows[1].visible,
                      "the menu did not toggle");
        // The flags change within the command, but the display follows through GTK events, which
        // must be pumped before the windows can be judged.
        check_in_play(pump_until([] { return shown_on_display(2) && !shown_on_display(1); }, 3000),
                      "the windows did not follow the menu");
        check_in_play(pump_until([] { return lit_pixels_in_row(2, 0) > 0; }, 3000),
                      "Term-2's equipment is not on the display");
        handle_menu_command(menu_file_exit);
        // Reached only if Exit comes back; status 7 then fails the expected status 0. The return
        // after it gives the lambda the bool result that a game_step needs.
        end_play(7, "Exit returned");
        return true;
    });
    play_new_game(seed);
}

}  // namespace

TEST(GameSubWindows, ShowWhatTheirFlagsSayAndFollowTheEditorAndTheMenu)
{
    std::string program;
    ASSERT_TRUE(start_game_window("sub-windows",
                                  "[Durnhal]\r\nGraphics=0\r\n[Term-1]\r\nVisible=1\r\n", &program));
    EXPECT_EXIT(play_with_sub_windows(), testing::ExitedWithCode(0), "");
    ini_file ini;
    ASSERT_EQ(load_ini_file(&ini, fs::path(program).replace_extension(".INI").string()), 0);
    // Exit must have written the swapped visibility back: Term-1 started as 1 and ends as 0. The
    // default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(read_ini_number(ini, "Term-1", "Visible", -1), 0);
    EXPECT_EQ(read_ini_number(ini, "Term-2", "Visible", -1), 1);
}

namespace {

std::vector<std::string> played;

int record_sound(const char* path)
{
    played.push_back(path);
    return 0;
}

// Sound on from the INI: dropping an item plays the drop sound; switched
// off from the menu, the next drop plays nothing.
[[noreturn]] void play_with_sound()
{
    // Set in the child before play begins, so that requests are recorded from the start and the
    // test process keeps its own function.
    start_sound_file = record_sound;
    queue_creation();
    queue_step([] {
        check_in_play(sound_active, "sound is not on");
        // Forgets sounds requested during creation, so that the list holds just those of the drop.
        played.clear();
        return true;
    });
    queue_keys("da\r");
    queue_wait_for_command();
    queue_step([] {
        // The whole list is compared: a second sound beside the drop's would fail as well.
        check_in_play(played == std::vector<std::string>{sound_dir + "/drop_clatter.wav"},
                      played.empty() ? "no sound played" : "played " + played.front());
        handle_menu_command(menu_sound);
        check_in_play(!sound_active, "the menu did not switch sound off");
        played.clear();
        return true;
    });
    queue_wait_for_command();
    // The same keys as before, so that the silence can be put down to the menu's switch.
    queue_keys("da\r");
    queue_wait_for_command();
    queue_step([] {
        check_in_play(played.empty(), "a sound played with sound off");
        return true;
    });
    play_new_game(seed);
}

}  // namespace

TEST(GameSounds, TheGamesRequestsPlayTheEventsFilesWhileSoundIsOn)
{
    std::string program;
    ASSERT_TRUE(start_game_window("sounds", "[Durnhal]\r\nGraphics=0\r\nSound=1\r\n", &program));
    EXPECT_EXIT(play_with_sound(), testing::ExitedWithCode(0), "");
}
