/*
 * Plays the game from a queue of steps inside the game's own key waits. The caller starts the
 * window, queues keys and steps, and then starts a play; hooks on the main terminal record which
 * event loop is innermost and what text was drawn, while a timer runs the front step whenever that
 * loop waits for a key. The play functions do not return: the process ends through end_play, with
 * status 0 once a key wait finds the queue empty, so they need a process of their own.
 */
#include "win/game_driver.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtk/gtk.h>

#include "support/key_input.h"
#include "support/random.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/menus.h"
#include "win/screenshots.h"

namespace fs = std::filesystem;

namespace {

std::deque<game_step> steps;
// The slot that watch_requests replaced; every request is still passed on to it.
handle_request_slot game_requests = nullptr;
std::string program_dir;

// The requests that run the event loop, innermost last: true for a wait for
// a key.  Steps run only when the innermost one is, so a step that opens a
// screen waiting for keys is answered by the next steps, nested in it.
std::vector<bool> event_requests;

int watch_requests(int code, int value)
{
    bool pumps = code == request_process_events || code == request_handle_pending_events ||
                 code == request_idle;
    // Pushed before the call and popped after it, so the list mirrors the nesting. A key wait
    // gives [true], a step run in it [true, false], and a key wait opened by that step [true,
    // false, true], which lets the next step run.
    if (pumps) event_requests.push_back(code == request_process_events && value == 1);
    int result = game_requests(code, value);
    if (pumps) event_requests.pop_back();
    return result;
}

bool waiting_for_key()
{
    return !event_requests.empty() && event_requests.back();
}

// The key wait a running step was started from.
bool step_in_key_wait()
{
    // The last entry is the false that run_next_step pushed for the step itself, so the wait is
    // the one before it.
    return event_requests.size() >= 2 && event_requests[event_requests.size() - 2];
}

int steps_done = 0;
gint64 script_deadline = 0;
constexpr gint64 SCRIPT_MICROSECONDS = 60 * 1000 * 1000;

std::string top_row()
{
    // terminal_text reads the active terminal, so the main one is made active for the reading and
    // the former one put back.
    terminal_record* saved = active_terminal;
    activate_terminal(terminal_windows[main_window_index]);
    std::string text = terminal_text(0, 0, terminal_windows[main_window_index]->width);
    activate_terminal(saved);
    return text;
}

gboolean run_next_step(gpointer)
{
    // Checked before anything else, so a game that turns its event loop without waiting for a key
    // is ended too.
    if (g_get_monotonic_time() > script_deadline)
        end_play(8, "out of time after step " + std::to_string(steps_done) + ", the top row " +
                        top_row());
    if (!waiting_for_key()) return G_SOURCE_CONTINUE;
    if (steps.empty()) end_play(0, "");
    // Taken out of the queue before it runs, since steps nested inside it take their own from the
    // front.
    game_step step = std::move(steps.front());
    steps.pop_front();
    // The step runs inside the key wait; any event loop it turns itself
    // must not start the next step, unless the game waits for a key there.
    event_requests.push_back(false);
    bool done = step();
    event_requests.pop_back();
    if (!done) {
        // An unfinished step goes back in front of the others and is tried again on a later tick.
        steps.push_front(std::move(step));
    } else {
        ++steps_done;
    }
    return G_SOURCE_CONTINUE;
}

unsigned key_value_of(char key)
{
    if (key == '\r') return GDK_KEY_Return;
    if (key == '\x1b') return GDK_KEY_Escape;
    // Latin-1 characters have key values equal to their codes, 'a' being 0x61; the cast keeps
    // bytes from 0x80 up from turning into huge values.
    return static_cast<unsigned char>(key);
}

}  // namespace

bool start_game_window(const char* home_name, const std::string& ini_text, std::string* program)
{
    *program = make_program_home_owning(home_name, {"apex", "save", "user"});
    program_dir = fs::path(*program).parent_path().string();
    std::ofstream(fs::path(*program).replace_extension(".INI"), std::ios::binary) << ini_text;
    // Set up before the start, so that a box shown while starting is answered as well.
    answer_message_boxes();
    if (start_front_end(program->c_str(), "") != 0) return false;
    return pump_until(
        [] { return gtk_widget_get_mapped(term_windows[main_window_index].window_handle) != 0; },
        5000);
}

void queue_keys(const std::string& keys)
{
    for (char key : keys) {
        steps.push_back([key] {
            send_key(key_value_of(key), 0);
            return true;
        });
    }
}

void queue_step(game_step step)
{
    steps.push_back(std::move(step));
}

bool at_command_prompt()
{
    return step_in_key_wait() && key_reader_modes.command_mode;
}

void queue_wait_for_command()
{
    queue_step([] {
        if (at_command_prompt()) return true;
        // One Escape is sent per try, backing out of whatever screen is waiting, until the command
        // prompt is reached.
        send_key(GDK_KEY_Escape, 0);
        return false;
    });
}

void queue_creation()
{
    // Thirteen keys make thirteen steps, each sent in a key wait, followed by the wait for the
    // prompt.
    queue_keys("aaaa\rHanako\r ");
    queue_wait_for_command();
}

namespace {

draw_text_run_slot game_draw_text = nullptr;
// What the main window's rows show, and every row text they showed.
std::vector<std::string> shown_rows;
std::vector<std::string> rows_seen;

int watch_text(int column, int row, int count, int colour, const char* bytes)
{
    if (row >= 0 && column >= 0 && count > 0) {
        if (shown_rows.size() <= static_cast<std::size_t>(row)) shown_rows.resize(row + 1);
        std::string& line = shown_rows[row];
        // Text at column 5 with count 3 on an empty row makes it 8 long, columns 0 to 4 blank.
        if (line.size() < static_cast<std::size_t>(column + count))
            line.resize(column + count, ' ');
        line.replace(column, count, bytes, count);
        // The whole row is kept after each drawing, so text that was later overwritten can still
        // be found.
        rows_seen.push_back(line);
    }
    return game_draw_text(column, row, count, colour, bytes);
}

void start_script()
{
    term_window& main = term_windows[main_window_index];
    // The old slots must be saved before they are replaced. Calling this twice would save the
    // watchers themselves, which would then call themselves without end.
    game_requests = main.terminal.handle_request;
    main.terminal.handle_request = watch_requests;
    game_draw_text = main.terminal.draw_text_run;
    main.terminal.draw_text_run = watch_text;
    script_deadline = g_get_monotonic_time() + SCRIPT_MICROSECONDS;
    // The tick must also fire inside a step, in the waits it opens.
    GSource* tick = g_timeout_source_new(20);
    g_source_set_callback(tick, run_next_step, nullptr, nullptr);
    g_source_set_can_recurse(tick, TRUE);
    g_source_attach(tick, nullptr);
    g_source_unref(tick);
}

}  // namespace

void play_new_game(unsigned seed)
{
    random_state.quick_mode = 0;
    seed_random(seed);
    start_script();
    GtkWidget* item = find_menu_item(menu_file_new);
    if (!item) end_play(5, "no File > New");
    // The game runs inside this call, so the line after it is reached only if the game returns.
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    end_play(6, "the game returned");
}

void play_from_command_line(const std::string& command_line)
{
    start_script();
    start_from_command_line(command_line.c_str());
    end_play(6, "the game returned");
}

bool main_window_showed(const char* text)
{
    for (const std::string& row : rows_seen)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

void end_play(int status, const std::string& reason)
{
    if (status != 0) std::fprintf(stderr, "play failed: %s\n", reason.c_str());
    std::fflush(stderr);
    // Ends at once from any depth of nested event loops, without destructors or exit handlers;
    // hence the flush before it.
    std::_Exit(status);
}

void check_in_play(bool condition, const std::string& reason)
{
    if (!condition) end_play(3, reason);
}

GdkPixbuf* take_main_picture()
{
    const term_window& window = term_windows[main_window_index];
    int width = window.border_left + window.columns * window.tile_width + window.border_right;
    int height = window.border_top + window.rows * window.tile_height + window.border_bottom;
    return take_window_picture(&window, width, height);
}

void check_picture_in_play(GdkPixbuf* shot, const char* reference_name)
{
    check_in_play(shot != nullptr, std::string("no picture for ") + reference_name);
    std::string taken = program_dir + "/" + reference_name;
    // Saved before the comparison, so that a picture that fails can be looked at.
    gdk_pixbuf_save(shot, taken.c_str(), "png", nullptr, nullptr);
    std::string reference = reference_picture_path(reference_name);
    if (writing_references()) {
        check_in_play(gdk_pixbuf_save(shot, reference.c_str(), "png", nullptr, nullptr) != 0,
                      "cannot write " + reference);
        return;
    }
    double share = share_of_differing_pixels(shot, reference);
    check_in_play(share <= differing_share_allowed,
                  std::to_string(share) + " of the pixels differ from " + reference +
                      "; the picture taken is " + taken);
}
