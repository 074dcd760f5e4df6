#pragma once

// The training words of the random artifact names, lower case, 3 to 13
// characters each.
inline constexpr int ARTIFACT_NAME_WORD_COUNT = 601;
extern const char* const artifact_name_words[ARTIFACT_NAME_WORD_COUNT];
