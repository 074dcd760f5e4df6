/*
 * Supplies the game's random numbers from the shared random_state. Each draw starts in draw_raw,
 * which steps either the quick or the additive state; random_below turns the raw bits into an even
 * range, and the dice and the normal distribution are built on that. The front end borrows quick
 * mode for one call and then puts the game's state back. The additive state has to be seeded or
 * restored before additive draws are of use, since a table of zeros yields only zeros.
 */
#include "support/random.h"

#include <climits>
#include <cstring>
#include <ctime>

random_state_record random_state = {1, 0, 0, {}};

front_end_random_record front_end_random = {0, 0};

// Entry i is 32768 x (2 Phi((i + 0.5) / 64) - 1), rounded to within 2 units;
// the first five entries and the last one are fixed values.
// clang-format off
const std::uint16_t normal_table[normal_table_size] = {
      206,   613,  1022,  1430,  1838,  2244,  2651,  3057,
     3462,  3867,  4270,  4673,  5074,  5474,  5873,  6271,
     6667,  7061,  7454,  7845,  8234,  8621,  9006,  9389,
     9769, 10148, 10524, 10898, 11269, 11638, 12004, 12367,
    12728, 13085, 13440, 13792, 14141, 14486, 14829, 15168,
    15504, 15837, 16166, 16492, 16815, 17134, 17449, 17761,
    18069, 18374, 18675, 18973, 19266, 19556, 19842, 20125,
    20403, 20678, 20949, 21216, 21479, 21739, 21994, 22246,
    22494, 22738, 22978, 23214, 23446, 23675, 23899, 24120,
    24337, 24550, 24760, 24965, 25167, 25365, 25559, 25750,
    25937, 26121, 26300, 26477, 26649, 26818, 26984, 27146,
    27305, 27460, 27612, 27761, 27906, 28048, 28187, 28323,
    28456, 28585, 28712, 28835, 28956, 29073, 29188, 29300,
    29409, 29515, 29619, 29720, 29818, 29914, 30007, 30098,
    30187, 30273, 30356, 30437, 30516, 30593, 30668, 30740,
    30811, 30879, 30946, 31010, 31073, 31133, 31192, 31249,
    31304, 31358, 31410, 31460, 31509, 31556, 31602, 31646,
    31689, 31730, 31770, 31809, 31846, 31882, 31917, 31950,
    31983, 32014, 32045, 32074, 32102, 32129, 32155, 32181,
    32205, 32228, 32251, 32273, 32294, 32314, 32333, 32352,
    32370, 32387, 32404, 32420, 32435, 32450, 32464, 32477,
    32491, 32503, 32515, 32527, 32538, 32548, 32558, 32568,
    32577, 32586, 32595, 32603, 32611, 32618, 32625, 32632,
    32639, 32645, 32651, 32657, 32662, 32667, 32672, 32677,
    32682, 32686, 32690, 32694, 32698, 32702, 32705, 32708,
    32711, 32714, 32717, 32720, 32722, 32725, 32727, 32729,
    32731, 32733, 32735, 32737, 32739, 32740, 32742, 32743,
    32744, 32746, 32747, 32748, 32749, 32750, 32751, 32752,
    32753, 32754, 32755, 32756, 32756, 32757, 32758, 32758,
    32759, 32759, 32760, 32760, 32761, 32761, 32762, 32762,
    32762, 32763, 32763, 32763, 32764, 32764, 32764, 32764,
    32765, 32765, 32765, 32765, 32765, 32766, 32766, 32767,
};
// clang-format on

namespace {

constexpr std::uint32_t LCG_MULTIPLIER = 1103515245u;
constexpr std::uint32_t LCG_INCREMENT = 12345u;
constexpr std::uint32_t RAW_RANGE = 0x10000000u;  // draws carry 28 bits
constexpr std::uint32_t NEGATIVE_COUNT = 0x80000000u;

// One step of the additive generator; returns the word it wrote.
std::uint32_t step_additive()
{
    // An index out of range can only come from a damaged state; folding it
    // back keeps the table access in bounds.
    std::uint32_t j = random_state.additive_index % random_table_size;
    // The word at j is the one written last, so each step adds it to the oldest word, 63 steps
    // back. After index 62 the walk goes on at 0, and sums wrap modulo 2^32.
    std::uint32_t k = (j == random_table_size - 1) ? 0 : j + 1;
    random_state.additive_table[k] += random_state.additive_table[j];
    random_state.additive_index = static_cast<std::uint16_t>(k);
    return random_state.additive_table[k];
}

// Both modes drop the four lowest bits, which leaves 28. In a linear congruential state modulo
// 2^32 the low bits repeat after very few steps, so they are the ones to lose.
std::uint32_t draw_raw()
{
    if (random_state.quick_mode) {
        random_state.quick_state = random_state.quick_state * LCG_MULTIPLIER + LCG_INCREMENT;
        return random_state.quick_state >> 4;
    }
    return step_additive() >> 4;
}

int clamp_to_int(long long value)
{
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

void seed_random(std::uint32_t seed)
{
    // The words are first filled by the quick mode's formula, each from the one before, without
    // touching quick_state.
    random_state.additive_table[0] = seed;
    for (int i = 1; i < random_table_size; i++) {
        random_state.additive_table[i] =
            random_state.additive_table[i - 1] * LCG_MULTIPLIER + LCG_INCREMENT;
    }
    random_state.additive_index = 0;
    // Ten rounds of the 63 words mix the seed through the table. step_additive is called directly
    // because draw_raw would advance quick_state instead while quick mode is on.
    for (int i = 0; i < 630; i++) step_additive();
}

std::uint32_t random_below(std::uint32_t n)
{
    if (n < 2 || n >= NEGATIVE_COUNT) return 0;

    // Above 2^28 the quotient would be 0; the whole 28-bit range is then
    // the best the generator can give, and every value of it is below n.
    std::uint32_t d = RAW_RANGE / n;
    if (d == 0) d = 1;

    for (;;) {
        // Each result owns d raw values, and the remainder at the top is drawn again to keep the
        // results even. For n = 100, d is 2684354, so raw values from 268435400 up give 100 and
        // are rejected. One call may therefore use several draws.
        std::uint32_t r = draw_raw() / d;
        if (r < n) return r;
    }
}

std::int16_t random_normal(int mean, int deviation)
{
    if (deviation < 1) return static_cast<std::int16_t>(mean);

    std::uint32_t u = random_below(32768);

    int low = 0;
    int high = normal_table_size;
    // Finds the first entry that is not below u. The last entry is 32767, the largest u possible,
    // so low ends between 0 and 255.
    while (low < high) {
        int mid = (low + high) / 2;
        if (u > normal_table[mid])
            low = mid + 1;
        else
            high = mid;
    }

    // low counts 64ths of a deviation: u = 22400 stops at entry 64 (22494), so a deviation of 10
    // gives an offset of 10. The product is taken in 64 bits because it can exceed an int.
    long long offset = static_cast<long long>(deviation) * low / 64;
    // A second draw picks the side of the mean. It is made even when the offset is 0, so the
    // sequence moves on the same way for every offset.
    if (random_below(100) < 50) return static_cast<std::int16_t>(mean - offset);
    return static_cast<std::int16_t>(mean + offset);
}

int roll_dice(int count, int sides)
{
    if (sides <= 0 || count <= 0) return 0;

    long long sum = 0;
    // Every die is rolled separately, so 3 dice of 6 sides give 3 to 18. A die with one side adds
    // 1 without using a draw.
    for (int i = 0; i < count; i++) sum += 1 + random_below(static_cast<std::uint32_t>(sides));
    return clamp_to_int(sum);
}

int compute_dice_maximum(int count, int sides)
{
    return clamp_to_int(static_cast<long long>(count) * sides);
}

std::uint32_t random_below_for_front_end(std::uint32_t n)
{
    std::uint32_t seed = front_end_random.seeded ? front_end_random.state
                                                 : static_cast<std::uint32_t>(std::time(nullptr));
    front_end_random.seeded = 1;

    quick_random_saved saved = start_quick_random(seed);
    std::uint32_t result = random_below(n);
    // The advanced state has to be taken before stop_quick_random overwrites it with the game's
    // own.
    front_end_random.state = random_state.quick_state;
    stop_quick_random(saved);
    return result;
}

quick_random_saved start_quick_random(std::uint32_t seed)
{
    // The caller holds the saved pair, so seeded stretches can be nested if they are ended in
    // reverse order. Draws in quick mode leave the additive table alone, and its sequence later
    // goes on where it stopped.
    quick_random_saved saved = {random_state.quick_mode, random_state.quick_state};
    random_state.quick_mode = 1;
    random_state.quick_state = seed;
    return saved;
}

void stop_quick_random(const quick_random_saved& saved)
{
    random_state.quick_mode = saved.quick_mode;
    random_state.quick_state = saved.quick_state;
}

int restore_additive_random(std::uint16_t index, const std::uint32_t table[random_table_size])
{
    if (index >= random_table_size) return -1;

    random_state.additive_index = index;
    // The table parameter is really a pointer, so the size has to come from the destination array.
    std::memcpy(random_state.additive_table, table, sizeof random_state.additive_table);
    random_state.quick_mode = 0;
    return 0;
}
