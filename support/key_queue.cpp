/*
 * Keeps pending keys in a circular buffer inside the active terminal's record, with one index for
 * writing and one for reading. New keys go in at the write end, and a key put back goes in just
 * before the read end. take_key lets the terminal process its requests before it looks at the
 * ring.
 */
#include "support/key_queue.h"

#include "support/terminal.h"

namespace {

bool ring_full(const terminal_record* t)
{
    // One cell stays unused, since equal indices already mean empty: a capacity of 8 holds 7 keys.
    return (t->key_write + 1) % t->key_capacity == t->key_read;
}

bool ring_empty(const terminal_record* t)
{
    return t->key_write == t->key_read;
}

}  // namespace

int push_key(char key)
{
    terminal_record* t = active_terminal;
    if (key == 0 || !t || !t->key_capacity) return -1;
    if (ring_full(t)) return 1;
    t->key_buffer[t->key_write] = key;
    t->key_write = static_cast<std::uint16_t>((t->key_write + 1) % t->key_capacity);
    return 0;
}

int push_key_front(char key)
{
    terminal_record* t = active_terminal;
    if (key == 0 || !t || !t->key_capacity) return -1;
    if (ring_full(t)) return 1;
    // Steps the read index back, from 0 to the last cell, so this key is taken before those
    // already queued.
    t->key_read =
        static_cast<std::uint16_t>(t->key_read == 0 ? t->key_capacity - 1 : t->key_read - 1);
    t->key_buffer[t->key_read] = key;
    return 0;
}

int take_key(char* key, int wait, int take)
{
    *key = 0;
    send_terminal_request(request_idle, 0);
    // A nested handler may activate another terminal, so every test looks at
    // the ring of the terminal active at that moment.
    if (wait) {
        while (active_terminal && ring_empty(active_terminal)) {
            // Without a request slot nothing can ever push a key.
            if (send_terminal_request(request_process_events, 1) == -1) break;
        }
    } else if (active_terminal && ring_empty(active_terminal)) {
        send_terminal_request(request_process_events, 0);
    }
    terminal_record* t = active_terminal;
    if (!t || !t->key_capacity || ring_empty(t)) return 1;
    *key = t->key_buffer[t->key_read];
    if (take) t->key_read = static_cast<std::uint16_t>((t->key_read + 1) % t->key_capacity);
    return 0;
}

int flush_terminal_keys()
{
    // Pending events go first, so that keys they push are discarded too.
    send_terminal_request(request_handle_pending_events, 0);
    terminal_record* t = active_terminal;
    if (!t) return -1;
    t->key_write = 0;
    t->key_read = 0;
    return 0;
}
