/*
 * Points six slots of a terminal record at small functions that hand their arguments to
 * DoNotOptimize and return 0, so the compiler must still compute what the terminal passes on.
 */
#include "bench/sink_terminal.h"

#include <benchmark/benchmark.h>

namespace {

int sink_cursor(int column, int row)
{
    benchmark::DoNotOptimize(column + row);
    return 0;
}
int sink_wipe(int column, int row, int count)
{
    benchmark::DoNotOptimize(column + row + count);
    return 0;
}
int sink_text(int column, int row, int count, int colour, const char* characters)
{
    benchmark::DoNotOptimize(characters);
    benchmark::DoNotOptimize(column + row + count + colour);
    return 0;
}
int sink_tiles(int column, int row, int count, const unsigned char* a, const unsigned char*,
               const unsigned char*, const unsigned char*)
{
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(column + row + count);
    return 0;
}
int sink_request(int code, int value)
{
    benchmark::DoNotOptimize(code + value);
    return 0;
}

}  // namespace

// The benches call this after init_terminal and before activate_terminal.
void give_sink_slots(terminal_record* term)
{
    term->handle_request = sink_request;
    term->draw_cursor = sink_cursor;
    // Both cursor slots share one function, as width does not matter when nothing is drawn.
    term->draw_wide_cursor = sink_cursor;
    term->wipe_run = sink_wipe;
    term->draw_text_run = sink_text;
    term->draw_tile_run = sink_tiles;
}
