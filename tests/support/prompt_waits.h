#pragma once

// Watches the key waits of a recording terminal: each time the game waits
// for a further scripted key, it notes one row of the current grid, the
// colours of that row and the cursor position, so that a test can see what
// the player saw when he was asked.

#include <string>
#include <vector>

#include "support/recording_terminal.h"
#include "support/terminal.h"

struct prompt_wait {
    std::string row_text;
    std::vector<int> colours;  // colour of each cell of the row
    int cursor_column;
    int cursor_row;
};

class prompt_wait_watch {
public:
    prompt_wait_watch(recording_terminal& screen, int row) : screen_(screen), row_(row)
    {
        watched = this;
        forward = screen.term.handle_request;
        screen.term.handle_request = on_request;
    }
    ~prompt_wait_watch()
    {
        screen_.term.handle_request = forward;
        watched = nullptr;
    }
    prompt_wait_watch(const prompt_wait_watch&) = delete;
    prompt_wait_watch& operator=(const prompt_wait_watch&) = delete;

    std::vector<prompt_wait> waits;

private:
    recording_terminal& screen_;
    int row_;
    long keys_left_ = -1;

    static inline prompt_wait_watch* watched = nullptr;
    static inline handle_request_slot forward = nullptr;

    // A scripted key is typed per request 1, so a new count of keys left
    // marks a new wait.
    static int on_request(int code, int value)
    {
        prompt_wait_watch* w = watched;
        long left = static_cast<long>(w->screen_.scripted_keys_left());
        if (code == request_process_events && left != w->keys_left_) {
            prompt_wait seen;
            seen.row_text = w->screen_.grid_row_text(w->row_);
            for (int x = 0; x < w->screen_.width(); x++)
                seen.colours.push_back(w->screen_.grid_attribute_at(x, w->row_) & 0x0F);
            get_cursor_position(&seen.cursor_column, &seen.cursor_row);
            w->waits.push_back(seen);
            w->keys_left_ = left;
        }
        return forward(code, value);
    }
};
