#pragma once

// Key codes that the key reader, the prompts and the line editor compare
// keys with.
inline constexpr int BACKSPACE_KEY = 8;
inline constexpr int LINE_FEED_KEY = 10;
inline constexpr int CARRIAGE_RETURN_KEY = 13;
inline constexpr int ESCAPE_KEY = 27;
inline constexpr int DELETE_KEY = 127;
