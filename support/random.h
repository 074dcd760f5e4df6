#pragma once

#include <cstdint>

// One generator with two modes.  The additive mode (a lagged-Fibonacci table
// of 63 words) is the normal one and its state goes into the savefile.  The
// quick mode (a linear congruential state of 32 bits) is switched on with a
// caller's own seed wherever a repeatable sequence is needed: the town layout,
// the flavors, the random artifacts.  Saved games and seeded towns depend on
// the exact sequence of draws, so none of the arithmetic below may change.

constexpr int random_table_size = 63;

struct random_state_record {
    std::uint8_t quick_mode;  // 1: draws come from quick_state
    std::uint32_t quick_state;
    std::uint16_t additive_index;  // 0 to 62
    std::uint32_t additive_table[random_table_size];
};

// Starts in quick mode with every word 0, until the game seeds it or a
// savefile restores the additive state.
extern random_state_record random_state;

// The front end's own stream (sounds and the like), kept apart so that it
// never shifts the game's sequence.
struct front_end_random_record {
    std::uint32_t state;
    std::uint8_t seeded;  // 0 until the first draw
};

extern front_end_random_record front_end_random;

// Cumulative two-sided normal distribution scaled to 32768, in steps of 1/64
// of a standard deviation.
constexpr int normal_table_size = 256;
extern const std::uint16_t normal_table[normal_table_size];

// Fills the additive table from the seed, starts at index 0 and runs 630
// steps.  Leaves the quick-mode flag as it is: the caller switches it off.
void seed_random(std::uint32_t seed);

// A uniform value from 0 to n - 1, or 0 without a draw when n is below 2.
// Values of 2^31 and above are taken for a negative count that became
// unsigned and also give 0 without a draw; counts above 2^28 draw from the
// generator's full 28-bit range.
std::uint32_t random_below(std::uint32_t n);

// A value near the mean, with 16-bit wrap-around; the mean itself (and no
// draw) when the deviation is below 1.
std::int16_t random_normal(int mean, int deviation);

// The sum of count rolls of 1 + random_below (sides); 0 when sides is 0 or
// less or count is 0 or less.
int roll_dice(int count, int sides);

// count x sides, held to the range of int.
int compute_dice_maximum(int count, int sides);

// A uniform value from 0 to n - 1 from the front-end stream, seeded from the
// clock on first use; the game's generator is left exactly as it was.
std::uint32_t random_below_for_front_end(std::uint32_t n);

// The quick-mode flag and state a caller puts back after its seeded draws.
struct quick_random_saved {
    std::uint8_t quick_mode;
    std::uint32_t quick_state;
};

// Saves the flag and state, then switches quick mode on with the seed.
quick_random_saved start_quick_random(std::uint32_t seed);

// Puts back what start_quick_random saved.
void stop_quick_random(const quick_random_saved& saved);

// Takes the additive index and table read from a savefile and leaves quick
// mode.  An index above 62 is refused (-1) and nothing changes; 0 otherwise.
int restore_additive_random(std::uint16_t index, const std::uint32_t table[random_table_size]);
