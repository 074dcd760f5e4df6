#pragma once

#include <cstdint>

// The one-flag forms of what the player learns about his equipment when a
// resistance shows or fails to show: `word` is the object flag word (0..2),
// `bit` a FLAGn_ bit of it.

// He saw the flag work: the worn items that may give it are suspected.
void observe_worn_flag(int word, std::uint32_t bit);
// He saw it fail: every worn item learns that it lacks the flag.
void learn_worn_lack(int word, std::uint32_t bit);
