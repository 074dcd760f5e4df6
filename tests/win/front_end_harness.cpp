/*
 * Builds throwaway program homes on disk, answers the front end's dialogs from a timer, and runs
 * the GTK event loop for a limited time. A home function returns the program path to start the
 * front end with; the answering timer, once installed, acts whenever the event loop runs, a
 * dialog's own nested loop included. Keys go either straight to the main window's widget, handled
 * before the call returns, or through the X server like clicks, and then they arrive only when the
 * loop is pumped afterwards.
 */
#include "win/front_end_harness.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "support/key_queue.h"
#include "support/terminal.h"
#include "win/front_end.h"

namespace fs = std::filesystem;

namespace {

// Grows for the whole process and is never cleared, so a test that wants only its own boxes must
// note the size beforehand.
std::vector<std::string> answered;

int open_game_windows()
{
    int count = 0;
    for (const term_window& window : term_windows) {
        if (window.window_handle) ++count;
    }
    return count;
}

gboolean answer_waiting_boxes(gpointer)
{
    GList* windows = gtk_window_list_toplevels();
    for (GList* at = windows; at; at = at->next) {
        GtkWidget* widget = GTK_WIDGET(at->data);
        if (!gtk_widget_get_visible(widget)) continue;
        if (GTK_IS_FILE_CHOOSER_DIALOG(widget)) {
            gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(widget));
            // The dialog takes its folder in the background; give it a while.
            int tries = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "answer-tries"));
            // Missing data reads as null, so the count starts at 0. Ticks with tries 0 to 99 wait,
            // about two seconds at 20 ms each; after that the dialog is cancelled with "?" as its
            // folder. The count sits on the widget, so each dialog has its own.
            if (!folder && tries < 100) {
                g_object_set_data(G_OBJECT(widget), "answer-tries", GINT_TO_POINTER(tries + 1));
                continue;
            }
            GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(widget));
            const char* filter_name = filter ? gtk_file_filter_get_name(filter) : nullptr;
            answered.push_back(std::string("file chooser in ") + (folder ? folder : "?") + " for " +
                               (filter_name ? filter_name : "?"));
            // The folder is a copy to be freed, null allowed; the filter's name still belongs to
            // the filter.
            g_free(folder);
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
            continue;
        }
        if (!GTK_IS_MESSAGE_DIALOG(widget)) continue;
        gchar* text = nullptr;
        g_object_get(widget, "text", &text, nullptr);
        answered.push_back(text ? text : "");
        std::fprintf(stderr, "answered box: %s (game windows: %d)\n", text ? text : "",
                     open_game_windows());
        g_free(text);
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);
    }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

// A death test's child runs the test again up to its statement: it finds
// the home the parent prepared (and wrote into) and must keep it.
bool in_death_test_child()
{
    return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

// Tests run side by side, several with the same home name: each test has
// homes of its own, found again by its death-test children.
fs::path home_for(const char* name, bool* fresh)
{
    fs::path home = fs::path(TEST_BINARY_DIR) / "win-test-homes";
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
        std::string own = std::string(test->test_suite_name()) + "." + test->name();
        // Parameterised tests have slashes in their names, which would add directory levels:
        // "All/Saves" and "Load/0" become "All_Saves.Load_0".
        for (char& c : own)
            if (c == '/') c = '_';
        home /= own;
    }
    home /= name;
    *fresh = !in_death_test_child();
    if (*fresh) {
        fs::remove_all(home);
        fs::create_directories(home);
    }
    return home;
}

}  // namespace

std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

std::string make_program_home(const char* name)
{
    return make_program_home_owning(name, {"apex"});
}

std::string make_program_home_owning(const char* name, std::initializer_list<const char*> own)
{
    bool fresh = false;
    fs::path home = home_for(name, &fresh);
    // A death-test child stops here: the parent has made the links already, and making one again
    // would throw.
    if (!fresh) return (home / "durnhal").string();
    // The directories named are the test's own (empty), so that a test may
    // take the score file away or write savefiles; everything else is the
    // built tree.
    fs::path built = fs::path(TEST_BINARY_DIR) / "lib";
    fs::create_directories(home / "lib");
    for (const fs::directory_entry& entry : fs::directory_iterator(built)) {
        std::string file_name = entry.path().filename().string();
        bool owned = false;
        // Only top-level names of the built tree are compared: "save" can match, "xtra/graf"
        // cannot, and a name the tree lacks is not created.
        for (const char* directory : own) owned = owned || file_name == directory;
        if (owned)
            fs::create_directory(home / "lib" / file_name);
        else
            fs::create_directory_symlink(entry.path(), home / "lib" / file_name);
    }
    return (home / "durnhal").string();
}

std::string make_skeleton_home(const char* name, const char* missing)
{
    bool fresh = false;
    fs::path home = home_for(name, &fresh);
    if (!fresh) return (home / "durnhal").string();
    std::string skip = missing ? missing : "";
    if (skip == "lib") return (home / "durnhal").string();
    const char* directories[] = {"apex",    "bone",      "data/jp",    "edit/jp",  "file/jp",
                                 "help/jp", "info",      "pref",       "save",     "user",
                                 "xtra",    "xtra/graf", "xtra/sound", "xtra/help"};
    fs::path lib = home / "lib";
    fs::create_directories(lib);
    for (const char* directory : directories) {
        std::string d = directory;
        // Leaving out a directory leaves out what is under it: "xtra" also drops "xtra/graf". The
        // added slash keeps a shared beginning such as "xt" from matching.
        if (!skip.empty() && (d == skip || d.rfind(skip + "/", 0) == 0)) continue;
        fs::create_directories(lib / d);
    }
    // A stream makes no directories, so the file is written only where file/jp stands.
    if (skip != "file/jp/news.txt" && fs::is_directory(lib / "file/jp"))
        std::ofstream(lib / "file/jp/news.txt") << "\n";
    return (home / "durnhal").string();
}

void answer_message_boxes()
{
    // A second call must not add a second timer, as the first one is never removed.
    static bool started = false;
    if (started) return;
    started = true;
    g_timeout_add(20, answer_waiting_boxes, nullptr);
}

const std::vector<std::string>& answered_message_boxes()
{
    return answered;
}

bool pump_until(const std::function<bool()>& done, int milliseconds)
{
    // <chrono> cannot be compiled with the Shift-JIS execution character set.
    gint64 end = g_get_monotonic_time() + gint64(milliseconds) * 1000;
    while (!done()) {
        // The time is checked once per round, so a handler that runs long can overrun it. If
        // done() holds at the start, no event is handled at all.
        if (g_get_monotonic_time() > end) return false;
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        if (done()) return true;
        g_usleep(2000);
    }
    return true;
}

void pump_for(int milliseconds)
{
    pump_until([] { return false; }, milliseconds);
}

std::string terminal_text(int column, int row, int count)
{
    std::string text;
    for (int x = column; x < column + count; ++x) {
        unsigned char attribute = 0;
        char character = 0;
        // Stops at the first cell that cannot be read, so the text may be shorter than count.
        if (read_cell(x, row, &attribute, &character) != 0) break;
        text.push_back(character);
    }
    return text;
}

void send_key(unsigned key_value, unsigned modifiers)
{
    GtkWidget* top = term_windows[main_window_index].window_handle;
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops the event's reference to the window, so the event needs one of its own.
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = key_value;
    event->key.state = modifiers;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (seat) gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_widget_event(top, event);
    gdk_event_free(event);
}

std::string take_queued_keys()
{
    std::string keys;
    terminal_record* t = active_terminal;
    if (!t) return keys;
    while (t->key_read != t->key_write) {
        keys.push_back(t->key_buffer[t->key_read]);
        // Moving the read index consumes the key. It wraps at the capacity: with 16 places, index
        // 15 is followed by 0, and equal indexes mean an empty ring.
        t->key_read = static_cast<std::uint16_t>((t->key_read + 1) % t->key_capacity);
    }
    return keys;
}

void type_on_keyboard(unsigned key_value, bool shift)
{
    GtkWidget* top = term_windows[main_window_index].window_handle;
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    Window target = gdk_x11_window_get_xid(gtk_widget_get_window(top));
    // The X server gives typed keys to the window with the input focus, so that is set first.
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
    KeyCode shift_code = XKeysymToKeycode(display, XK_Shift_L);
    KeyCode code = XKeysymToKeycode(display, key_value);
    if (shift) XTestFakeKeyEvent(display, shift_code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    // Shift must be let go again, or it would stay held for later keys.
    if (shift) XTestFakeKeyEvent(display, shift_code, False, CurrentTime);
    XFlush(display);
}

void move_pointer_on_screen(int x, int y)
{
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

void click_on_screen(int x, int y)
{
    // A button event carries no position; it happens where the pointer is, so the move comes
    // first.
    move_pointer_on_screen(x, y);
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}
