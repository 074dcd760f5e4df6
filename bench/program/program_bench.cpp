// The program as a player meets it, on a display (run it under
// tests/win/run-on-virtual-display): the time from start to the first drawn
// frame, from caches; the time a walking key takes to reach the screen; the
// resident memory in a game.  Each measurement starts this binary again as a
// child that runs the front end on the built library tree and reports
// through its standard output.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/gtk_layer.h"
#include "win/menus.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int WALKING_KEYS = 300;
// Keys after creation, not measured, that clear the arrival messages and
// take the character where he can walk.
constexpr int SETTLING_KEYS_MAX = 40;
// Female, the first race and class, no style, the first roll, a name, and
// the key that starts the game.
const char* const creation_keys = "aaaa\rBench\r ";

long long nanoseconds_now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A home for the program: its lib links to the built tree, with a score
// directory of its own.
std::string make_home(const char* name)
{
    const fs::path home = fs::path(BENCH_BINARY_DIR) / "bench-homes" / name;
    fs::remove_all(home);
    fs::create_directories(home / "lib" / "apex");
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(BENCH_BINARY_DIR) / "lib")) {
        if (entry.path().filename() == "apex") continue;
        fs::create_directory_symlink(entry.path(), home / "lib" / entry.path().filename());
    }
    return (home / "durnhal").string();
}

// ---- the child ----

void report(const char* format, long long value)
{
    std::printf(format, value);
    std::fflush(stdout);
}

long long resident_kilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
    return -1;
}

void pump()
{
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Light pixels on the main window's bottom row, where the start-up screen
// puts its prompt.
bool prompt_drawn()
{
    const term_window& main = term_windows[main_window_index];
    if (!main.drawing_area || !gtk_widget_get_mapped(main.window_handle)) return false;
    GdkWindow* area = gtk_widget_get_window(main.drawing_area);
    if (!area) return false;
    GdkPixbuf* row =
        gdk_pixbuf_get_from_window(area, main.border_left, main.border_top + 23 * main.tile_height,
                                   80 * main.tile_width, main.tile_height);
    if (!row) return false;
    const guchar* pixels = gdk_pixbuf_read_pixels(row);
    const int stride = gdk_pixbuf_get_rowstride(row);
    const int channels = gdk_pixbuf_get_n_channels(row);
    int lit = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(row); ++y)
        for (int x = 0; x < gdk_pixbuf_get_width(row); ++x)
            if (pixels[y * stride + x * channels] > 128) ++lit;
    g_object_unref(row);
    return lit > 200;
}

int show_first_frame(const char* program)
{
    if (start_front_end(program, "") != 0) return 1;
    const long long give_up = nanoseconds_now() + 10'000'000'000LL;
    while (!prompt_drawn()) {
        if (nanoseconds_now() > give_up) return 2;
        pump();
        g_usleep(200);
    }
    report("drawn %lld\n", 0);
    return 0;
}

handle_request_slot game_requests = nullptr;
bool waiting_for_key = false;
std::size_t keys_sent = 0;
int walked = 0;
int settling = 0;
bool stairs_steps = false;
unsigned there_key = 0;
unsigned back_key = 0;
long long key_sent_at = 0;

void send_key(unsigned key_value)
{
    GtkWidget* top = term_windows[main_window_index].window_handle;
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = key_value;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (seat) gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gtk_widget_event(top, event);
    gdk_event_free(event);
}

// The game's requests: a wait for a key ends the last key's journey, once
// what it drew has reached the display.
int watch_requests(int code, int value)
{
    const bool wait = code == request_process_events && value == 1;
    if (wait && key_sent_at != 0) {
        present_window_drawing();
        gdk_display_sync(gdk_display_get_default());
        report("key %lld\n", nanoseconds_now() - key_sent_at);
        key_sent_at = 0;
    }
    if (wait) waiting_for_key = true;
    const int result = game_requests(code, value);
    if (wait) waiting_for_key = false;
    return result;
}

// Ground under the open sky that no monster holds (the player's own mark is
// negative): a step between two such grids changes no light.  (Stepping on
// and off the staircase a character starts on redraws the whole map each
// time, as it should.)
bool open_sky(int y, int x)
{
    const int terrain = grid_terrain[y][x];
    return terrain_has(terrain, TF_MOVE) && terrain_has(terrain, TF_OUTSIDE) &&
           grid_monster[y][x] <= 0;
}

// Where the steps go back and forth, once the arrival messages are gone
// (three escapes): east and west on open ground, found by steps south; or,
// from the staircase the character starts on, to open ground beside it and
// back, a step that redraws the whole map.
bool choose_steps()
{
    if (settling < 3) return false;
    const int y = player.grid_y, x = player.grid_x;
    if (!stairs_steps) {
        if (!(open_sky(y, x) && open_sky(y, x + 1))) return false;
        there_key = GDK_KEY_6;
        back_key = GDK_KEY_4;
        return true;
    }
    if (player.outside) std::_Exit(8);
    const struct {
        int dy, dx;
        unsigned there, back;
    } steps[] = {{0, 1, GDK_KEY_6, GDK_KEY_4},
                 {0, -1, GDK_KEY_4, GDK_KEY_6},
                 {1, 0, GDK_KEY_2, GDK_KEY_8},
                 {-1, 0, GDK_KEY_8, GDK_KEY_2}};
    for (const auto& step : steps) {
        if (!open_sky(y + step.dy, x + step.dx)) continue;
        there_key = step.there;
        back_key = step.back;
        return true;
    }
    std::_Exit(8);
}

gboolean type_next_key(gpointer)
{
    if (!waiting_for_key) return G_SOURCE_CONTINUE;
    const std::size_t creation = std::strlen(creation_keys);
    if (keys_sent < creation) {
        const char key = creation_keys[keys_sent++];
        send_key(key == '\r' ? GDK_KEY_Return : static_cast<unsigned>(key));
        return G_SOURCE_CONTINUE;
    }
    if (!character_ready || !player.playing) return G_SOURCE_CONTINUE;
    if (walked == WALKING_KEYS) {
        report("rss %lld\n", resident_kilobytes());
        std::_Exit(0);
    }
    if (walked == 0 && !choose_steps()) {
        if (++settling > SETTLING_KEYS_MAX) std::_Exit(7);
        send_key(settling <= 3 ? GDK_KEY_Escape : GDK_KEY_2);
        return G_SOURCE_CONTINUE;
    }
    const unsigned key = walked % 2 ? back_key : there_key;
    ++walked;
    key_sent_at = nanoseconds_now();
    send_key(key);
    return G_SOURCE_CONTINUE;
}

int walk_in_town(const char* program, bool on_the_stairs)
{
    stairs_steps = on_the_stairs;
    if (start_front_end(program, "") != 0) return 1;
    const long long give_up = nanoseconds_now() + 10'000'000'000LL;
    while (!gtk_widget_get_mapped(term_windows[main_window_index].window_handle)) {
        if (nanoseconds_now() > give_up) return 2;
        pump();
    }
    term_window& main = term_windows[main_window_index];
    game_requests = main.terminal.handle_request;
    main.terminal.handle_request = watch_requests;
    g_timeout_add(1, type_next_key, nullptr);
    GtkWidget* item = find_menu_item(menu_file_new);
    if (!item) return 3;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
    return 4;  // the game never returns
}

// ---- the parent ----

struct child_run {
    long long elapsed = 0;  // from the start to the first line
    std::vector<std::string> lines;
    bool ok = false;
};

// Starts this binary as a child in a mode and reads its report; the first
// `wanted` lines, then the child is ended.
child_run run_child(const char* mode, const std::string& program, std::size_t wanted)
{
    child_run run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string child_mode = mode;
    std::string program_path = program;
    char* arguments[] = {self.data(), const_cast<char*>("--child"), child_mode.data(),
                         program_path.data(), nullptr};
    pid_t child = 0;
    const long long start = nanoseconds_now();
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::FILE* from_child = fdopen(out[0], "r");
    char line[128];
    while (run.lines.size() < wanted && from_child && std::fgets(line, sizeof line, from_child)) {
        if (run.lines.empty()) run.elapsed = nanoseconds_now() - start;
        run.lines.emplace_back(line);
    }
    run.ok = run.lines.size() == wanted;
    kill(child, SIGKILL);
    if (from_child) std::fclose(from_child);
    int status = 0;
    waitpid(child, &status, 0);
    return run;
}

bool have_display(benchmark::State& state)
{
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("no display: run under tests/win/run-on-virtual-display");
    return false;
}

void BM_FirstFrameFromCaches(benchmark::State& state)
{
    if (!have_display(state)) return;
    const std::string program = make_home("first-frame");
    // The first start writes the data caches the others read.
    if (!run_child("frame", program, 1).ok) {
        state.SkipWithError("the front end drew nothing");
        return;
    }
    for (auto _ : state) {
        child_run run = run_child("frame", program, 1);
        if (!run.ok) {
            state.SkipWithError("the front end drew nothing");
            return;
        }
        state.SetIterationTime(static_cast<double>(run.elapsed) / 1e9);
    }
}
BENCHMARK(BM_FirstFrameFromCaches)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// One game of walking, shared by the key and memory figures.
const child_run& walking_game()
{
    static child_run run = run_child("walk", make_home("walking"), WALKING_KEYS + 1);
    return run;
}

// The keys' times of a game as figures of a benchmark.
void report_keys(benchmark::State& state, const child_run& run)
{
    if (!run.ok) {
        state.SkipWithError("the walking game did not finish");
        return;
    }
    std::size_t next = 0;
    long long longest = 0;
    for (auto _ : state) {
        const long long nanoseconds = std::atoll(run.lines[next++ % WALKING_KEYS].c_str() + 4);
        if (nanoseconds > longest) longest = nanoseconds;
        state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
    }
    state.counters["longest_ms"] = static_cast<double>(longest) / 1e6;
}

void BM_WalkingKeyToScreen(benchmark::State& state)
{
    if (have_display(state)) report_keys(state, walking_game());
}
BENCHMARK(BM_WalkingKeyToScreen)
    ->UseManualTime()
    ->Iterations(WALKING_KEYS)
    ->Unit(benchmark::kMicrosecond);

// Each step changes whether the sky is overhead, so the whole map is drawn.
void BM_StairsStepToScreen(benchmark::State& state)
{
    if (have_display(state))
        report_keys(state, run_child("stairs", make_home("stairs"), WALKING_KEYS));
}
BENCHMARK(BM_StairsStepToScreen)
    ->UseManualTime()
    ->Iterations(WALKING_KEYS)
    ->Unit(benchmark::kMicrosecond);

void BM_ResidentMemoryInAGame(benchmark::State& state)
{
    if (!have_display(state)) return;
    const child_run& run = walking_game();
    if (!run.ok) {
        state.SkipWithError("the walking game did not finish");
        return;
    }
    const long long kilobytes = std::atoll(run.lines.back().c_str() + 4);
    for (auto _ : state) benchmark::DoNotOptimize(kilobytes);
    state.counters["rss_MB"] = static_cast<double>(kilobytes) / 1024.0;
}
BENCHMARK(BM_ResidentMemoryInAGame)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "frame") == 0) return show_first_frame(argv[3]);
        if (std::strcmp(argv[2], "walk") == 0) return walk_in_town(argv[3], false);
        if (std::strcmp(argv[2], "stairs") == 0) return walk_in_town(argv[3], true);
        return 9;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
