#pragma once

// The two sexes a character can have: the English title and winner's title,
// and the Japanese label and winner's title that the screens show.  The
// English title is also the help anchor of the sex choice.
struct sex_names {
    const char* title;
    const char* winner_title;
    const char* label;
    const char* winner_label;
};

inline constexpr int SEX_COUNT = 2;
inline constexpr sex_names sex_table[SEX_COUNT] = {
    {"Female", "Queen", "女性", "女王"},
    {"Male", "King", "男性", "王"},
};
