#pragma once

#include "support/message_log.h"

// The sounds of the sound events, named by "sound.cfg" in sound_dir.

inline constexpr int sound_files_per_event = 8;
inline constexpr int sound_config_value_size = 1024;

extern bool sound_wanted;  // INI "Sound", menu 410
extern bool sound_active;
// Up to 8 file names (relative to sound_dir) per event; null past the last.
extern char* event_sound_files[MESSAGE_TYPE_COUNT][sound_files_per_event];

// Cuts text in place at blanks, tabs and line ends into at most most words;
// returns how many.
int split_on_whitespace(char* text, char** words, int most);

// Reads "sound.cfg": false when it cannot be read.
bool load_sound_config();
// Reads it the first time only; true afterwards once it was read.
bool ensure_sound_loaded();
// Starts playing a sound file without waiting for it, cutting off the one
// before; 0 when it started.  The desktop's sound service by default.
extern int (*start_sound_file)(const char* path);

// Plays one of the event's files at random, cutting off the sound before;
// 1 when nothing was played.
int play_event_sound(int event);
void release_sound_files();
