#pragma once

// Keeps a second program from playing the same savefile: an advisory lock
// on a file beside it (the savefile itself is replaced by a rename on every
// save, so it cannot carry the lock), held while the game runs.

inline constexpr const char* SAVEFILE_IN_USE_TEXT = "このセーブファイルは他のプログラムが使用中です";

// Takes the lock for `savefile_path`; true when taken (or already held for
// that path, or no path is set), false when another program holds it.
bool lock_savefile();

// Lets go of the lock (the end of the program does so too).
void unlock_savefile();
