/*
 * Runs the menu bar's commands against a started front end and checks what they change: global
 * flags, queued keys, window records, process priority, message boxes and files. A shared fixture
 * starts the program in a home named after the running test; tests then activate the GTK item or
 * pass its identifier straight to handle_menu_command. Message boxes are logged, so a test
 * compares the log's new tail with the warnings it expects. Cases that end the process run in
 * EXPECT_EXIT child processes: their changes to globals are lost, but files they write remain for
 * the parent to check. Because the state is global, several tests put flags back before they end.
 */
#include "win/menus.h"

#include <algorithm>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "support/key_input.h"
#include "support/key_queue.h"
#include "support/runtime.h"
#include "support/screen_text.h"
#include "support/strings.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/sound.h"
#include "win/tiles.h"

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

class MenuCommands : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a mapped
    // main window.
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        program = make_program_home((std::string("menus-") + info->name()).c_str());
        answer_message_boxes();
        ASSERT_EQ(start_front_end(program.c_str(), ""), 0);
        ASSERT_TRUE(pump_until(
            [] { return gtk_widget_get_mapped(term_windows[0].window_handle) != 0; }, 5000));
        // Boxes and keys left by start-up are dropped here, so a test sees just what its own
        // commands cause.
        boxes_before = answered_message_boxes().size();
        take_queued_keys();
    }

    // The message boxes shown since SetUp, or since the last call.
    std::vector<std::string> new_boxes()
    {
        // The log must only grow between calls, or the start of the range would lie past its end.
        // With 2 boxes seen and 3 logged, this returns the third and moves the mark to 3.
        const std::vector<std::string>& all = answered_message_boxes();
        std::vector<std::string> recent(all.begin() + static_cast<std::ptrdiff_t>(boxes_before),
                                        all.end());
        boxes_before = all.size();
        return recent;
    }

    // Goes through the item's activate signal, so its connection to the command is tested as well.
    // A missing item fails the test, but ASSERT_NE leaves just this function and the caller goes
    // on.
    static void choose(int identifier)
    {
        GtkWidget* item = find_menu_item(identifier);
        ASSERT_NE(item, nullptr) << identifier;
        gtk_menu_item_activate(GTK_MENU_ITEM(item));
    }

    // Reads the item's own flag, not that of the menus above it. The identifier must have an item.
    static bool enabled(int identifier)
    {
        return gtk_widget_get_sensitive(find_menu_item(identifier)) != 0;
    }

    // The item must be a GtkCheckMenuItem, as the cast requires.
    static bool checked(int identifier)
    {
        return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(find_menu_item(identifier))) != 0;
    }

    // Path of the program; its parent directory is the test's home, with lib below it and the .INI
    // file beside the program.
    std::string program;
    // How many logged boxes new_boxes has already accounted for.
    std::size_t boxes_before = 0;
};

}  // namespace

// A number added to an identifier picks a window or a graphics mode: menu_window_font + 5 is the
// font item of window 5. Rows that differ only in waiting show whether the command prompt matters:
// menu_graphics_none + 2 is greyed without it and enabled with it, while saving stays greyed
// either way because no game has started.
TEST_F(MenuCommands, ItemsAreGreyedAndCheckedFromTheGameStateWhenAMenuOpens)
{
    // clang-format off
    struct { bool waiting; int identifier; bool is_enabled; } cases[] = {
        {false, menu_file_new, true},          {false, menu_file_open, true},
        {false, menu_file_save, false},        {true, menu_file_save, false},
        {false, menu_file_exit, true},         {false, menu_file_score, true},
        {false, menu_window_visibility, true}, {false, menu_window_visibility + 5, true},
        {false, menu_window_font, true},       {false, menu_window_font + 5, false},
        {false, menu_window_bizarre + 5, false}, {false, menu_window_tile_wider + 5, false},
        {false, menu_window_tile_shorter, true},
        {false, menu_graphics_none + 2, false}, {true, menu_graphics_none + 2, true},
        {false, menu_graphics_double_tile, false}, {true, menu_sound, true},
        {true, menu_level_map, false},          // no graphics mode in effect
        {false, menu_low_priority, true},
        {true, menu_screen_saver, false},       {true, menu_wallpaper_use, false},
        {true, menu_wallpaper_choose, false},   {false, menu_help_contents, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        // No game runs here, so the flag is set by hand for each row before the items are updated.
        key_reader_modes.command_mode = c.waiting;
        update_menu_state();
        EXPECT_EQ(enabled(c.identifier), c.is_enabled)
            << c.identifier << (c.waiting ? " waiting" : "");
    }
    EXPECT_TRUE(checked(menu_window_visibility));
    EXPECT_FALSE(checked(menu_window_visibility + 1));
    EXPECT_TRUE(checked(menu_window_bizarre + 1));
    // The mark belongs on the mode in effect, graphics_mode_active, not on graphics_mode.
    EXPECT_TRUE(checked(menu_graphics_none + graphics_mode_active));
    EXPECT_FALSE(checked(menu_low_priority));

    // Opening the menu itself runs the same update.
    front_end_ready = false;
    // The score item was enabled in the table. With front_end_ready now false and no direct call
    // to update_menu_state, it can turn grey only if showing the menu runs the update.
    GtkWidget* menu = gtk_widget_get_parent(find_menu_item(menu_file_score));
    gtk_widget_show(menu);
    EXPECT_FALSE(enabled(menu_file_score));
    gtk_widget_hide(menu);
    front_end_ready = true;
    EXPECT_THAT(new_boxes(), testing::IsEmpty());
}

// Each row compares the whole list of new boxes, so a missing, extra or reordered warning fails.
// The checks after the loop then show that no refused command left a trace.
TEST_F(MenuCommands, CommandsTheGameCannotTakeNowWarnAndChangeNothing)
{
    std::string help_path = fs::path(program).parent_path().string() + "/lib/xtra/help/durnhal.hlp";
    // clang-format off
    struct { int identifier; std::vector<std::string> warnings; } cases[] = {
        {menu_window_visibility, {utf8(u8"メインウィンドウは非表示にできません！")}},
        {menu_graphics_none + 1, {utf8(u8"キー入力待ちのときに切り替ることは出来ません。")}},
        {menu_graphics_none + 4, {utf8(u8"キー入力待ちのときに切り替ることは出来ません。")}},
        {menu_graphics_double_tile, {utf8(u8"キー入力待ちのときに切り替ることは出来ません。")}},
        {menu_graphics_big_tile, {utf8(u8"キー入力待ちのときに切り替ることは出来ません。")}},
        {menu_sound, {utf8(u8"キー入力待ちのときに切り替ることは出来ません。")}},
        {menu_level_map, {utf8(u8"キー入力待ちのときに切り替えることは出来ません。")}},
        {menu_file_save, {utf8(u8"今、セーブすることは出来ません。")}},
        {menu_help_contents, {utf8(u8"ヘルプファイル[") + help_path + utf8(u8"]が見付かりません。"),
                              utf8(u8"代わりにオンラインヘルプを使用してください。")}},
    };
    // clang-format on
    key_reader_modes.command_mode = false;
    for (const auto& c : cases) {
        choose(c.identifier);
        EXPECT_EQ(new_boxes(), c.warnings) << c.identifier;
    }
    // Still the value from start-up, although the rows asked for modes 1 and 4.
    EXPECT_EQ(graphics_mode, 2);
    EXPECT_FALSE(double_tile);
    EXPECT_FALSE(big_tile);
    EXPECT_FALSE(sound_wanted);
    // An accepted change would have queued Ctrl-R for a redraw.
    EXPECT_EQ(take_queued_keys(), "");
    EXPECT_TRUE(term_windows[0].window_handle &&
                gtk_widget_get_visible(term_windows[0].window_handle));
}

// Two flags decide: while front_end_ready is false the initialising warning comes, and once it is
// true game_started brings the warnings about a running game.
TEST_F(MenuCommands, NewAndOpenAndScoresAreRefusedByTheirOwnFlags)
{
    // clang-format off
    struct { bool ready; bool started; int identifier; const char8_t* warning; } cases[] = {
        {false, false, menu_file_new, u8"まだ初期化中です..."},
        {false, false, menu_file_open, u8"まだ初期化中です..."},
        {true, true, menu_file_new, u8"プレイ中は新しいゲームを始めることができません！"},
        {true, true, menu_file_open, u8"プレイ中はゲームをロードすることができません！"},
        {false, false, menu_file_score, u8"今、スコアを参照することは出来ません。"},
    };
    // clang-format on
    for (const auto& c : cases) {
        front_end_ready = c.ready;
        game_started = c.started;
        handle_menu_command(c.identifier);
        EXPECT_THAT(new_boxes(), ElementsAre(utf8(c.warning))) << c.identifier;
    }
    // With the flags back to normal the score command gets past its first refusal, so the missing
    // file is what it reports.
    front_end_ready = true;
    game_started = false;
    fs::remove(fs::path(program).parent_path() / "lib/apex/scores.raw");
    handle_menu_command(menu_file_score);
    EXPECT_THAT(new_boxes(), ElementsAre(utf8(u8"スコアファイルがありません。")));
}

// The logged entry holds the chooser's directory and filter, which are what this test checks.
TEST_F(MenuCommands, OpenOffersEveryFileOfTheSaveDirectory)
{
    choose(menu_file_open);
    EXPECT_THAT(new_boxes(), ElementsAre("file chooser in " + save_dir + " for Save Files (*.)"));
    EXPECT_FALSE(game_started);  // cancelled: nothing starts
}

// The activation returns when the command is done, so the checks see the state it left behind: the
// command wait, the ready flag and the active terminal must be as before.
TEST_F(MenuCommands, ScoreListLeavesTheKeyWaitAsItFoundIt)
{
    key_reader_modes.command_mode = true;
    key_reader_modes.raw_key_mode = false;
    choose(menu_file_score);
    EXPECT_TRUE(key_reader_modes.command_mode);
    EXPECT_TRUE(front_end_ready);
    EXPECT_EQ(active_terminal, &term_windows[0].terminal);
    EXPECT_THAT(new_boxes(), testing::IsEmpty());
}

TEST_F(MenuCommands, SettingsChangeAtTheCommandPromptAndTheGameIsAskedToRedraw)
{
    key_reader_modes.command_mode = true;
    // clang-format off
    struct { int identifier; bool* flag; } toggles[] = {
        {menu_graphics_double_tile, &double_tile},
        {menu_graphics_big_tile, &big_tile},
    };
    // clang-format on
    for (const auto& t : toggles) {
        // A key already waiting makes the order visible: the result must be Ctrl-R (0x12) and then
        // z.
        push_key('z');
        choose(t.identifier);
        EXPECT_TRUE(*t.flag) << t.identifier;
        // Ctrl-R goes in front of what was waiting.
        EXPECT_EQ(take_queued_keys(), "\x12z") << t.identifier;
    }
    // Going from mode 2 to 0 queues one Ctrl-R; choosing 0 again changes nothing and queues none.
    choose(menu_graphics_none);  // graphics_mode was 2
    EXPECT_EQ(graphics_mode, 0);
    EXPECT_EQ(graphics_mode_active, 0);
    EXPECT_EQ(take_queued_keys(), "\x12");
    choose(menu_graphics_none);  // already none: nothing to redraw
    EXPECT_EQ(take_queued_keys(), "");
}

// The main window starts with cells of 8 by 15 pixels, so one step wider gives 9 and one step
// shorter gives 14.
TEST_F(MenuCommands, TileSizesChangeByOneAndNeverBelowOne)
{
    term_window& main = term_windows[0];
    choose(menu_window_tile_wider);
    EXPECT_EQ(main.tile_width, 9);
    choose(menu_window_tile_shorter);
    EXPECT_EQ(main.tile_height, 14);
    EXPECT_EQ(main.outer_width, 80 * 9 + 4);
    // The window follows (its smallest size is one pixel more); its cells
    // stay 80 by 24.
    // clang-format off
    EXPECT_TRUE(pump_until([&] {
        int width = gtk_widget_get_allocated_width(main.drawing_area);
        return width == 80 * 9 + 4 || width == 80 * 9 + 5;
    }, 3000));
    // clang-format on
    pump_for(100);
    // Checked after more events have run, because the resize could come back as a new cell count.
    // A width of 725 less the 4 extra pixels leaves 721, which still holds 80 whole cells of 9.
    EXPECT_EQ(main.columns, 80);
    EXPECT_EQ(main.rows, 24);

    term_window& sub = term_windows[1];
    // Set to the lower limit by hand, so a single command tests it.
    sub.tile_width = 1;
    handle_menu_command(menu_window_tile_narrower + 1);
    EXPECT_EQ(sub.tile_width, 1);
    sub.tile_height = 1;
    handle_menu_command(menu_window_tile_shorter + 1);
    EXPECT_EQ(sub.tile_height, 1);
    // This setting was on at the start, so one activation turns it off.
    choose(menu_window_bizarre + 1);
    EXPECT_FALSE(sub.bizarre);
}

// GTK destroys a window on a close request unless a handler stops it. The record keeps its
// window_handle, so closing must hide the window and leave it usable for the next show.
TEST_F(MenuCommands, SubWindowsShowAndHideButAreNeverDestroyed)
{
    term_window& sub = term_windows[2];
    choose(menu_window_visibility + 2);
    EXPECT_TRUE(sub.visible);
    // gtk_window_close does nothing on an unrealized window and otherwise delivers its request
    // from the event loop, hence the waits before and after it.
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(sub.window_handle) != 0; }, 3000));
    gtk_window_close(GTK_WINDOW(sub.window_handle));
    EXPECT_TRUE(pump_until([&] { return !sub.visible; }, 3000));
    EXPECT_NE(sub.window_handle, nullptr);
    EXPECT_FALSE(gtk_widget_get_visible(sub.window_handle));
    choose(menu_window_visibility + 2);
    EXPECT_TRUE(sub.visible);
    choose(menu_window_visibility + 2);
    EXPECT_FALSE(sub.visible);
    EXPECT_FALSE(gtk_widget_get_visible(sub.window_handle));
}

// Light pixels in the top cell row of a window's picture.
int lit_pixels_on_top_row(const term_window& window)
{
    // Expects an image surface with four bytes a pixel, at least one cell row high below the
    // border; without a surface the count is 0. Byte 1 of a pixel is green on a little-endian
    // machine, and a value above 128 counts as light.
    cairo_surface_t* surface = window.surface;
    if (!surface) return 0;
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // At most 20 cells are searched, and never past the right edge of the image.
    const int width = std::min(cairo_image_surface_get_width(surface), window.border_left + 20 * window.tile_width);
    int lit = 0;
    for (int y = window.border_top; y < window.border_top + window.tile_height; ++y)
        for (int x = window.border_left; x < width; ++x)
            if (data[y * stride + x * 4 + 1] > 128) ++lit;
    return lit;
}

TEST_F(MenuCommands, AHiddenSubWindowShowsWhatItsTerminalDrewMeanwhile)
{
    term_window& sub = term_windows[2];
    ASSERT_FALSE(sub.visible);
    // Text goes to the active terminal, so the sub-window's is made active for the drawing and the
    // main one is put back afterwards.
    activate_terminal(&sub.terminal);
    put_text_at("WHILE HIDDEN", 0, 0);
    refresh_terminal();
    activate_terminal(&term_windows[0].terminal);

    choose(menu_window_visibility + 2);
    EXPECT_TRUE(pump_until([&] { return gtk_widget_get_mapped(sub.window_handle) != 0; }, 3000));
    // A low bar: the eleven letters need only about two light pixels each to pass it.
    EXPECT_GT(lit_pixels_on_top_row(sub), 20);
}

TEST_F(MenuCommands, ResizingAWindowResizesItsTerminal)
{
    term_window& main = term_windows[0];
    // 804 pixels hold 100 columns of 8 plus 4. The height is more than 30 rows need, and the row
    // count is not checked.
    gtk_window_resize(GTK_WINDOW(main.window_handle), 100 * 8 + 4, 30 * 15 + 4 + 200);
    EXPECT_TRUE(pump_until([&] { return main.columns == 100; }, 3000));
    EXPECT_EQ(main.terminal.width, 100);
    // Whatever terminal the resize worked on, the main one must be active again.
    EXPECT_EQ(active_terminal, &main.terminal);

    term_window& sub = term_windows[4];
    choose(menu_window_visibility + 4);
    // Cleared first, so the full mask below can only come from the resize.
    player.pending_window = 0;
    // 162 by 92 pixels, exactly 20 columns of 8 and 6 rows of 15 plus 2.
    gtk_window_resize(GTK_WINDOW(sub.window_handle), 20 * 8 + 2, 6 * 15 + 2);
    EXPECT_TRUE(pump_until([&] { return sub.columns == 20 && sub.rows == 6; }, 3000));
    EXPECT_EQ(sub.terminal.width, 20);
    EXPECT_EQ(sub.terminal.height, 6);
    EXPECT_EQ(player.pending_window, 0xFFFFFFFFu);  // every sub-window is drawn again
    EXPECT_EQ(active_terminal, &main.terminal);
}

// This changes the priority of the test process itself. Without the right to raise it, the process
// stays at 19 for the tests that follow.
TEST_F(MenuCommands, LowPriorityCheckMarkFollowsTheProcessPriority)
{
    choose(menu_low_priority);
    EXPECT_TRUE(low_priority);
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 19);
    update_menu_state();
    EXPECT_TRUE(checked(menu_low_priority));
    choose(menu_low_priority);
    // Raising the priority again needs the right to; either way the check
    // mark tells the truth.
    bool back = getpriority(PRIO_PROCESS, 0) == normal_process_priority;
    // If the priority came back, the flag is off and no box was shown; if not, the flag stays on
    // and a box says so.
    EXPECT_EQ(low_priority, !back);
    EXPECT_EQ(new_boxes().empty(), back);
}

TEST_F(MenuCommands, LowPriorityThatCannotBeRaisedAgainStaysCheckedAndSaysSo)
{
    // An ordinary user's process that is already lowered, for instance by the test above, cannot
    // provide the start this test needs.
    if (geteuid() != 0 && getpriority(PRIO_PROCESS, 0) != 0) GTEST_SKIP() << "needs a normal start";
    // Runs in a child because giving up root and lowering the priority cannot be undone there.
    // Exit code 2 means setuid failed, 3 a wrong flag, priority, warning or check mark, and 0
    // success.
    EXPECT_EXIT(
        {
            // An ordinary user may lower a priority but not raise it.
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(2);
            choose(menu_low_priority);
            choose(menu_low_priority);
            bool truthful = low_priority && getpriority(PRIO_PROCESS, 0) == 19 &&
                            new_boxes() == std::vector<std::string>{
                                               utf8(u8"プロセスの優先度を元に戻せませんでした。")};
            update_menu_state();
            std::_Exit(truthful && checked(menu_low_priority) ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(MenuCommands, ExitEndsTheProgramWithTheSettingsWritten)
{
    std::string ini = fs::path(program).replace_extension(".INI").string();
    EXPECT_EXIT(choose(menu_file_exit), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(ini));
}

// Stands in for a running game by setting the savefile path, the game and character flags and the
// command wait by hand. The file is removed before each further step, so its return proves that
// this step wrote it.
TEST_F(MenuCommands, SaveAndExitWriteTheSavefileWhileTheGameWaitsForACommand)
{
    fs::path save = fs::path(program).parent_path() / "lib/save/Tester";
    copy_text_bounded(savefile_path, save.c_str(), sizeof savefile_path);
    game_started = true;
    character_ready = 1;
    key_reader_modes.command_mode = true;
    handle_menu_command(menu_file_save);
    EXPECT_TRUE(fs::exists(save));
    EXPECT_THAT(new_boxes(), testing::IsEmpty());

    fs::remove(save);
    // Set again so that the exit does not depend on what the save left in the flag.
    key_reader_modes.command_mode = true;
    EXPECT_EXIT(choose(menu_file_exit), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(save));

    // The close box saves the same way before the end.
    fs::remove(save);
    // The close request needs the event loop. Code 3 is reached only if the program is still
    // running after the five seconds of pumping.
    EXPECT_EXIT(
        {
            gtk_window_close(GTK_WINDOW(term_windows[0].window_handle));
            pump_for(5000);
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(save));
    // The child's changes never reach this process, but the values set above do and would make
    // later tests see a running game.
    game_started = false;
    character_ready = 0;
    savefile_path[0] = '\0';
}

// The directory named missing does not exist, so the savefile cannot be created.
TEST_F(MenuCommands, ExitKeepsThePlayerInTheGameWhenTheSaveFails)
{
    fs::path save = fs::path(program).parent_path() / "lib/save/missing/Tester";
    copy_text_bounded(savefile_path, save.c_str(), sizeof savefile_path);
    game_started = true;
    character_ready = 1;
    key_reader_modes.command_mode = true;
    // Called in the test process itself, so an exit here would end the whole test run.
    handle_menu_command(menu_file_exit);  // returns: the program goes on
    EXPECT_FALSE(fs::exists(save));
    EXPECT_THAT(new_boxes(), testing::IsEmpty());
    game_started = false;
    character_ready = 0;
    savefile_path[0] = '\0';
}
