/*
 * Stands in for a real window: it fills the slots of a terminal record with static hooks that log
 * each call and paint text, tiles and wipes into a picture of cells. Hooks reach their object
 * through owner_window, most of them by way of the active terminal. Keys come from a script,
 * handed over when the game asks for events. Tests can then compare two views, the painted picture
 * and the terminal's own grid, whose readers start with grid_. Construction, reset and destruction
 * keep the global terminal pointers in step with the object.
 */
#include "support/recording_terminal.h"

#include <cstdio>
#include <cstdlib>

#include "support/key_queue.h"

namespace {

// Waits with nothing scripted before the process gives up on the test.
constexpr int fruitless_wait_limit = 1000;

std::string trim_right(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The switch has no default label, so a compiler can warn when a slot is added without a name
// here.
const char* slot_name(recorded_slot slot)
{
    switch (slot) {
    case recorded_slot::start_window:
        return "start_window";
    case recorded_slot::stop_window:
        return "stop_window";
    case recorded_slot::user_action:
        return "user_action";
    case recorded_slot::handle_request:
        return "handle_request";
    case recorded_slot::draw_cursor:
        return "draw_cursor";
    case recorded_slot::draw_wide_cursor:
        return "draw_wide_cursor";
    case recorded_slot::wipe_run:
        return "wipe_run";
    case recorded_slot::draw_text_run:
        return "draw_text_run";
    case recorded_slot::draw_tile_run:
        return "draw_tile_run";
    }
    return "?";
}

recorded_call new_call(recorded_slot slot)
{
    recorded_call call;
    call.slot = slot;
    return call;
}

}  // namespace

// Without a positive key_capacity, window 0 gets a queue of 1024 keys and other windows get 16.
// Window 0 also becomes the active terminal, while an index outside the window table leaves the
// terminal unregistered.
recording_terminal::recording_terminal(int width, int height, int window, int key_capacity)
    : window_index(window),
      capacity(key_capacity > 0 ? key_capacity : (window == 0 ? 1024 : 16)),
      request_results(256, 0)
{
    // A constructor cannot return an error, and a test on a half-made terminal would fail in
    // confusing ways, so a bad size ends the process.
    if (init_terminal(&term, width, height, capacity) != 0) {
        std::fprintf(stderr, "recording terminal: bad size %dx%d\n", width, height);
        std::abort();
    }
    // The slots are filled before activation, so that calls made during activation already reach
    // the hooks.
    build();
    if (window_index >= 0 && window_index < terminal_window_count)
        terminal_windows[window_index] = &term;
    if (window_index == 0) activate_terminal(&term);
}

recording_terminal::~recording_terminal()
{
    // The active pointer must not outlive the record, so the terminal is deactivated before it is
    // destroyed.
    if (active_terminal == &term) activate_terminal(nullptr);
    destroy_terminal(&term);
}

// Needs an initialised term, whose size blank_picture uses. The slots are plain function pointers
// that carry no object, so owner_window holds the address of this one, which must stay the same
// for as long as term is in use.
void recording_terminal::build()
{
    term.owner_window = this;
    term.start_window = on_start;
    term.stop_window = on_stop;
    term.user_action = on_user_action;
    term.handle_request = on_request;
    term.draw_cursor = on_cursor;
    term.draw_wide_cursor = on_wide_cursor;
    term.wipe_run = on_wipe;
    term.draw_text_run = on_text;
    term.draw_tile_run = on_tiles;
    blank_picture();
}

void recording_terminal::blank_picture()
{
    picture.assign(static_cast<std::size_t>(term.width) * term.height, picture_cell{});
    // -1 means that no cursor has been drawn yet.
    cursor_x = cursor_y = -1;
    cursor_wide = false;
}

// Rebuilds the terminal at its current size and restores its active status. Results set through
// set_request_result stay in force.
void recording_terminal::reset()
{
    bool was_active = active_terminal == &term;
    // The size is read before destroy_terminal, because init_terminal needs it afterwards.
    int w = term.width;
    int h = term.height;
    if (was_active) activate_terminal(nullptr);
    destroy_terminal(&term);
    init_terminal(&term, w, h, capacity);
    build();
    if (window_index >= 0 && window_index < terminal_window_count)
        terminal_windows[window_index] = &term;
    if (was_active) activate_terminal(&term);
    // Cleared last, so that calls logged while the terminal was switched off and on again do not
    // show up in the next check.
    key_script.clear();
    fruitless_waits = 0;
    calls.clear();
    grid_screens_at_keys.clear();
}

int recording_terminal::resize(int width, int height)
{
    terminal_record* previous = active_terminal;
    int old_width = term.width;
    int old_height = term.height;
    // resize_terminal takes no terminal and works on the active one, so this terminal is made
    // active for the call and the previous one is put back at the end, also on failure.
    activate_terminal(&term);
    int result = resize_terminal(width, height);
    if (result == 0) {
        // The window keeps what it showed in the overlapping area.
        std::vector<picture_cell> old = std::move(picture);
        // The width is part of the cell index, so cells have to be moved one by one: going from 80
        // to 100 columns, column 5 of row 2 moves from index 165 to 205. Cells outside the old
        // area stay blank.
        picture.assign(static_cast<std::size_t>(width) * height, picture_cell{});
        for (int y = 0; y < height && y < old_height; ++y)
            for (int x = 0; x < width && x < old_width; ++x)
                picture[static_cast<std::size_t>(y) * width + x] =
                    old[static_cast<std::size_t>(y) * old_width + x];
    }
    activate_terminal(previous);
    return result;
}

// These keys wait in the script until on_request hands them over one at a time. push_keys puts its
// keys into the terminal's queue at once.
void recording_terminal::script_keys(const std::string& keys)
{
    for (char key : keys) key_script.push_back(key);
}

void recording_terminal::push_keys(const std::string& keys)
{
    terminal_record* previous = active_terminal;
    // push_key writes to the active terminal. The pointer is swapped directly, without
    // activate_terminal, since only the target of the keys has to change.
    active_terminal = &term;
    for (char key : keys) push_key(key);
    active_terminal = previous;
}

// Reads the ring from the read to the write position without removing anything. With capacity 16,
// read 14 and write 1 it returns slots 14, 15 and 0; equal positions mean an empty queue.
std::string recording_terminal::queued_keys() const
{
    std::string keys;
    // A capacity of zero would make the remainder below divide by zero.
    if (!term.key_capacity) return keys;
    for (int i = term.key_read; i != term.key_write; i = (i + 1) % term.key_capacity)
        keys += term.key_buffer[i];
    return keys;
}

void recording_terminal::set_request_result(int code, int result)
{
    // Other codes are ignored here and answered with 0 by on_request.
    if (code >= 0 && code < static_cast<int>(request_results.size()))
        request_results[code] = result;
}

// Does no range check: column and row must lie inside the terminal. The drawing hooks stop at the
// right edge before they call it.
picture_cell& recording_terminal::cell(int column, int row)
{
    return picture[static_cast<std::size_t>(row) * term.width + column];
}

const picture_cell& recording_terminal::cell_at(int column, int row) const
{
    // Static, so that the returned reference stays valid; all positions outside the terminal share
    // this blank cell.
    static const picture_cell outside{};
    if (column < 0 || row < 0 || column >= term.width || row >= term.height) return outside;
    return picture[static_cast<std::size_t>(row) * term.width + column];
}

// Reads the painted picture and stops at the right edge: 10 characters from column 75 of an
// 80-column terminal give 5.
std::string recording_terminal::text_at(int column, int row, int count) const
{
    std::string text;
    for (int x = column; x < column + count && x < term.width; ++x)
        text += static_cast<char>(cell_at(x, row).character);
    return text;
}

std::string recording_terminal::row_text(int row) const
{
    return trim_right(text_at(0, row, term.width));
}

std::string recording_terminal::screen_text() const
{
    std::string text;
    for (int y = 0; y < term.height; ++y) text += row_text(y) + "\n";
    return text;
}

int recording_terminal::colour_at(int column, int row) const
{
    return cell_at(column, row).attribute;
}

// Reads what the terminal holds as current, not what the hooks painted. Columns left of 0 are
// dropped and not shifted: column -2 with count 5 gives columns 0 to 2.
std::string recording_terminal::grid_text_at(int column, int row, int count) const
{
    std::string text;
    if (row < 0 || row >= term.height) return text;
    for (int x = column < 0 ? 0 : column; x < column + count && x < term.width; ++x) {
        unsigned char c = term.current_grid.character_plane[row][x];
        // A zero cell becomes a blank; otherwise it would put a null character into the string and
        // break comparisons with literals.
        text += c ? static_cast<char>(c) : ' ';
    }
    return text;
}

std::string recording_terminal::grid_row_text(int row) const
{
    return trim_right(grid_text_at(0, row, term.width));
}

std::string recording_terminal::grid_screen_text() const
{
    std::string text;
    for (int row = 0; row < term.height; row++) text += grid_row_text(row) + "\n";
    return text;
}

// Returns the whole attribute, so a caller that wants only some of its bits has to mask them. -1
// marks a position outside, which no unsigned attribute can equal.
int recording_terminal::grid_attribute_at(int column, int row) const
{
    if (column < 0 || row < 0 || column >= term.width || row >= term.height) return -1;
    return term.current_grid.attribute_plane[row][column];
}

std::vector<recorded_call> recording_terminal::calls_of(recorded_slot slot) const
{
    std::vector<recorded_call> found;
    for (const recorded_call& call : calls)
        if (call.slot == slot) found.push_back(call);
    return found;
}

// Leaves out only the requests, so window starts, window stops and user actions are still in the
// list.
std::vector<recorded_call> recording_terminal::drawing_calls() const
{
    std::vector<recorded_call> found;
    for (const recorded_call& call : calls)
        if (call.slot != recorded_slot::handle_request) found.push_back(call);
    return found;
}

std::vector<std::pair<int, int>> recording_terminal::requests() const
{
    std::vector<std::pair<int, int>> found;
    for (const recorded_call& call : calls)
        if (call.slot == recorded_slot::handle_request) found.emplace_back(call.code, call.value);
    return found;
}

int recording_terminal::count_requests(int code) const
{
    int n = 0;
    for (const recorded_call& call : calls)
        if (call.slot == recorded_slot::handle_request && call.code == code) ++n;
    return n;
}

// Writes one line per call in the order they came, so that a whole run can be compared with one
// string.
std::string recording_terminal::describe_calls() const
{
    std::string text;
    char line[160];
    for (const recorded_call& call : calls) {
        switch (call.slot) {
        case recorded_slot::handle_request:
            // snprintf cuts a line at 159 characters, so a very long text run is shortened here
            // but complete in calls.
            std::snprintf(line, sizeof line, "%s %d %d", slot_name(call.slot), call.code,
                          call.value);
            break;
        case recorded_slot::user_action:
            std::snprintf(line, sizeof line, "%s %d", slot_name(call.slot), call.code);
            break;
        case recorded_slot::draw_text_run:
            std::snprintf(line, sizeof line, "%s %d,%d n=%d colour=%d \"%s\"", slot_name(call.slot),
                          call.column, call.row, call.count, call.colour, call.text.c_str());
            break;
        case recorded_slot::start_window:
        case recorded_slot::stop_window:
            std::snprintf(line, sizeof line, "%s", slot_name(call.slot));
            break;
        default:
            std::snprintf(line, sizeof line, "%s %d,%d n=%d", slot_name(call.slot), call.column,
                          call.row, call.count);
            break;
        }
        text += line;
        text += '\n';
    }
    return text;
}

// For hooks that are not told which terminal they serve. The cast is unchecked, so the active
// terminal must be one whose owner_window was set by build(). With no active terminal the result
// is null and the hooks do nothing.
recording_terminal* recording_terminal::owner_of_active()
{
    if (!active_terminal) return nullptr;
    return static_cast<recording_terminal*>(active_terminal->owner_window);
}

void recording_terminal::on_start(terminal_record* terminal)
{
    // Start and stop receive their terminal, so they find the right recorder even if another
    // terminal is active.
    auto* self = static_cast<recording_terminal*>(terminal->owner_window);
    self->calls.push_back(new_call(recorded_slot::start_window));
}

void recording_terminal::on_stop(terminal_record* terminal)
{
    auto* self = static_cast<recording_terminal*>(terminal->owner_window);
    self->calls.push_back(new_call(recorded_slot::stop_window));
}

int recording_terminal::on_user_action(int number)
{
    recording_terminal* self = owner_of_active();
    if (!self) return 0;
    recorded_call call = new_call(recorded_slot::user_action);
    call.code = number;
    self->calls.push_back(call);
    return 0;
}

// Logs the request first, then acts on it, then returns the result set for its code. A configured
// result therefore changes the answer but does not suppress clearing or typing.
int recording_terminal::on_request(int code, int value)
{
    recording_terminal* self = owner_of_active();
    if (!self) return 0;
    recorded_call call = new_call(recorded_slot::handle_request);
    call.code = code;
    call.value = value;
    self->calls.push_back(call);
    if (code == request_clear_window) {
        for (picture_cell& c : self->picture) c = picture_cell{};
    }
    if (code == request_process_events) {
        // A nonzero value is a wait for a key, zero a mere poll. Polls leave the script alone
        // unless polls_type_keys is set; otherwise a poll could swallow a key meant for the next
        // prompt. At most one key is typed per request.
        if (!self->key_script.empty() && (value || self->polls_type_keys)) {
            char key = self->key_script.front();
            self->key_script.pop_front();
            self->fruitless_waits = 0;
            // Taken before the key is pushed, so entry n is the grid as it stood when key n was
            // given.
            self->grid_screens_at_keys.push_back(self->grid_screen_text());
            push_key(key);
        } else if (value) {
            if (self->out_of_keys_key) {
                // Counts waits in a row, as each scripted key sets the counter back to 0. The
                // 1001st ends the process, because a game loop waiting for a key that never comes
                // would otherwise hang the test run.
                push_key(self->out_of_keys_key);
            } else if (++self->fruitless_waits > fruitless_wait_limit) {
                std::fprintf(stderr, "recording terminal: waiting for a key, none scripted\n");
                std::abort();
            }
        }
    }
    if (code >= 0 && code < static_cast<int>(self->request_results.size()))
        return self->request_results[code];
    return 0;
}

int recording_terminal::on_cursor(int column, int row)
{
    recording_terminal* self = owner_of_active();
    if (!self) return 0;
    recorded_call call = new_call(recorded_slot::draw_cursor);
    call.column = column;
    call.row = row;
    self->calls.push_back(call);
    // The cursor is kept apart from the picture, so drawing it does not change any cell; only the
    // last position and shape are remembered.
    self->cursor_x = column;
    self->cursor_y = row;
    self->cursor_wide = false;
    return 0;
}

int recording_terminal::on_wide_cursor(int column, int row)
{
    recording_terminal* self = owner_of_active();
    if (!self) return 0;
    recorded_call call = new_call(recorded_slot::draw_wide_cursor);
    call.column = column;
    call.row = row;
    self->calls.push_back(call);
    self->cursor_x = column;
    self->cursor_y = row;
    self->cursor_wide = true;
    return 0;
}

int recording_terminal::on_wipe(int column, int row, int count)
{
    recording_terminal* self = owner_of_active();
    if (!self) return 0;
    recorded_call call = new_call(recorded_slot::wipe_run);
    call.column = column;
    call.row = row;
    call.count = count;
    self->calls.push_back(call);
    // The log keeps the full count, while the painting stops at the right edge.
    for (int x = column; x < column + count && x < self->term.width; ++x) self->cell(x, row) = {};
    return 0;
}

int recording_terminal::on_text(int column, int row, int count, int colour, const char* characters)
{
    recording_terminal* self = owner_of_active();
    if (!self) return 0;
    recorded_call call = new_call(recorded_slot::draw_text_run);
    call.column = column;
    call.row = row;
    call.count = count;
    call.colour = colour;
    // The length comes from count, so the run needs no terminator and may be part of a longer
    // buffer.
    call.text.assign(characters, count);
    self->calls.push_back(call);
    for (int i = 0; i < count && column + i < self->term.width; ++i) {
        picture_cell& c = self->cell(column + i, row);
        // Blanks the cell first, so that text drawn over a tile does not keep the old tile values.
        c = {};
        c.attribute = static_cast<unsigned char>(colour);
        c.character = static_cast<unsigned char>(characters[i]);
    }
    return 0;
}

int recording_terminal::on_tiles(int column, int row, int count, const unsigned char* attributes,
                                 const unsigned char* characters,
                                 const unsigned char* tile_attributes,
                                 const unsigned char* tile_characters)
{
    recording_terminal* self = owner_of_active();
    if (!self) return 0;
    recorded_call call = new_call(recorded_slot::draw_tile_run);
    call.column = column;
    call.row = row;
    call.count = count;
    call.text.assign(reinterpret_cast<const char*>(characters), count);
    // The four arrays belong to the caller, so their contents are copied and the log stays valid
    // after the call.
    call.attributes.assign(attributes, attributes + count);
    call.tile_attributes.assign(tile_attributes, tile_attributes + count);
    call.tile_characters.assign(tile_characters, tile_characters + count);
    self->calls.push_back(call);
    for (int i = 0; i < count && column + i < self->term.width; ++i) {
        picture_cell& c = self->cell(column + i, row);
        c.attribute = attributes[i];
        c.character = characters[i];
        c.tile_attribute = tile_attributes[i];
        c.tile_character = tile_characters[i];
        // Marks the cell as a tile, so that its tile values can be told from those of a text cell.
        c.tile = true;
    }
    return 0;
}
