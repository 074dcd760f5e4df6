// Start-up on a broken tree, as a player sees it: before any key is pressed
// the error (or, without "pref.prf", the news screen) is drawn in colours
// that show on the black background; once the prompts are answered the
// program ends with a failure status and the file and line on stderr.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"

namespace fs = std::filesystem;

namespace {

// A home whose edit, data and pref directories are its own copies, so that
// a test may break them.  edit_file (in edit/jp) gets its first "V:" line
// replaced by version_line, unless null; without_pref leaves out
// "pref.prf".
std::string make_broken_home(const char* name, const char* edit_file, const char* version_line,
                             bool without_pref)
{
    std::string program = make_program_home(name);
    fs::path lib = fs::path(program).parent_path() / "lib";
    if (!fs::is_symlink(lib / "edit")) return program;  // prepared already
    fs::path built = fs::path(TEST_BINARY_DIR) / "lib";
    for (const char* directory : {"edit", "data", "pref"}) fs::remove(lib / directory);
    fs::create_directories(lib / "data" / "jp");
    fs::copy(built / "edit", lib / "edit", fs::copy_options::recursive);
    fs::copy(built / "pref", lib / "pref", fs::copy_options::recursive);
    if (without_pref) fs::remove(lib / "pref" / "pref.prf");
    if (edit_file) {
        fs::path path = lib / "edit" / "jp" / edit_file;
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes = text.str();
        std::size_t at = bytes.find("\nV:");
        if (at != std::string::npos) {
            std::size_t end = bytes.find('\n', at + 1);
            bytes.replace(at + 1, end - at - 1, version_line);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    return program;
}

// The line number of the first "V:" line of a built data file (1-based).
int version_line_number(const char* edit_file)
{
    std::ifstream in(fs::path(TEST_BINARY_DIR) / "lib" / "edit" / "jp" / edit_file,
                     std::ios::binary);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (line.rfind("V:", 0) == 0) return number;
    return -1;
}

// Pixels of one row of cells bright enough to read on black.
int readable_pixels_in_row(const term_window& window, int row)
{
    GdkWindow* area = gtk_widget_get_window(window.drawing_area);
    if (!area) return 0;
    GdkPixbuf* strip = gdk_pixbuf_get_from_window(
        area, window.border_left, window.border_top + row * window.tile_height,
        window.columns * window.tile_width, window.tile_height);
    if (!strip) return 0;
    const guchar* p = gdk_pixbuf_read_pixels(strip);
    int stride = gdk_pixbuf_get_rowstride(strip);
    int channels = gdk_pixbuf_get_n_channels(strip);
    int lit = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(strip); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(strip); ++x) {
            const guchar* at = p + y * stride + x * channels;
            if (at[0] > 128 || at[1] > 128 || at[2] > 128) ++lit;
        }
    g_object_unref(strip);
    return lit;
}

// Watches the screen while start-up waits for keys: once the error shows
// on the message line it must be readable before any key is sent; then
// every prompt is answered.
bool seen_readable = false;
int ticks_shown = 0;

gboolean watch_error_screen(gpointer)
{
    const term_window& main = term_windows[main_window_index];
    if (!main.window_handle || !gtk_widget_get_mapped(main.window_handle)) return G_SOURCE_CONTINUE;
    if (!seen_readable) {
        if (terminal_text(0, 0, 13) != "'monster.txt'") return G_SOURCE_CONTINUE;
        // Drawn within a moment, and no key sent until then.
        if (readable_pixels_in_row(main, 0) < 100) {
            if (++ticks_shown < 40) return G_SOURCE_CONTINUE;
            std::fprintf(stderr, "the error on the message line is not readable\n");
            std::_Exit(9);
        }
        seen_readable = true;
    }
    send_key(GDK_KEY_Return, 0);
    return G_SOURCE_CONTINUE;
}

}  // namespace

TEST(StartupErrors, BadDataFileIsReadableAndEndsWithItsLineOnStderr)
{
    std::string program = make_broken_home("startup-bad-monster", "monster.txt", "V:3.0.2", false);
    int line = version_line_number("monster.txt");
    ASSERT_GT(line, 0);
    std::string stderr_line =
        "'monster.txt'" + utf8(u8"ファイルの ") + std::to_string(line) + utf8(u8" 行目にエラー");
    EXPECT_EXIT(
        {
            answer_message_boxes();
            g_timeout_add(50, watch_error_screen, nullptr);
            start_front_end(program.c_str(), "");
            std::_Exit(3);  // start-up must not get past the bad file
        },
        testing::ExitedWithCode(1), testing::HasSubstr(stderr_line));
}

TEST(StartupErrors, WithoutPrefPrfTheNewsScreenIsReadable)
{
    std::string program = make_broken_home("startup-no-pref", nullptr, nullptr, true);
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);
    const term_window& main = term_windows[main_window_index];
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(main.window_handle) != 0; }, 5000));
    // The news fills the top rows; the prompt is on the last.
    int rows_lit = 0;
    ASSERT_TRUE(pump_until(
        [&] {
            rows_lit = 0;
            for (int row = 0; row < 23; ++row)
                if (readable_pixels_in_row(main, row) > 50) ++rows_lit;
            return rows_lit >= 5 && readable_pixels_in_row(main, 23) > 200;
        },
        3000))
        << rows_lit << " rows of news readable";
}
