#pragma once

// The key ring of the active terminal: keys the front end pushes, taken by
// the key reader.  Key 0 never enters the ring; to readers it means "no key".

int push_key(char key);
int push_key_front(char key);
// Waits (wait != 0) through request 1 until a key is queued; take == 0 peeks.
int take_key(char* key, int wait, int take);
int flush_terminal_keys();
