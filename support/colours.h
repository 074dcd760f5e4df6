#pragma once

#include <cstdint>

// The sixteen terminal colours, numbered 0 to 15 and named in files by one
// letter each or by an English word.
inline constexpr int colour_count = 16;

extern const char colour_letters[colour_count + 1];    // "dwsorgbuDWvyRGBU"
extern const char* const colour_names[colour_count];   // "dark", "white", ... (files)
extern const char* const colour_labels[colour_count];  // "Dark", "White", ... (lists)

// What each of the sixteen colours looks like until a preference file says
// otherwise, so that every screen is readable before "pref.prf" is read or
// without one: the palette index for sixteen-colour displays, then red,
// green and blue.
struct colour_value {
    std::uint8_t palette_index;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
// clang-format off
inline constexpr colour_value default_colour_values[colour_count] = {
    {0, 0, 0, 0},         {15, 255, 255, 255}, {8, 136, 136, 136}, {3, 255, 136, 0},
    {1, 200, 16, 16},     {2, 0, 136, 68},     {12, 24, 72, 240},  {3, 136, 80, 16},
    {8, 72, 72, 72},      {7, 200, 200, 200},  {13, 224, 48, 224}, {11, 255, 240, 32},
    {9, 255, 88, 88},     {10, 40, 232, 40},   {14, 64, 224, 255}, {11, 200, 144, 80},
};
// clang-format on

// Corrected value of each colour component 0-255, filled by compute_gamma_ramp.
extern std::uint8_t gamma_ramp[256];

// Entry i is close to 256 * ln(i / 256); entry 0 is never read.
extern const std::int16_t gamma_log_table[256];

// The colour number of a letter, or -1 for any other byte.
int colour_from_letter(char letter);

// The colour number of a name, compared without regard to case; -1 otherwise.
int colour_from_name(const char* name);

// The list label of a colour; "Icky" for a number outside 0-15.
const char* get_colour_label(int number);

// True for A, E, I, O, U in either case.
bool is_vowel(int character);

// Fills gamma_ramp for gamma (256 means no correction).
void compute_gamma_ramp(int gamma);
