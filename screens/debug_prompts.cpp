/*
 * Turns typed text into a number within given bounds, and prompts for one with the current value
 * filled in.
 */
#include "screens/debug_prompts.h"

#include <algorithm>
#include <cstdio>

#include "support/prompts.h"

long parse_debug_number(const char* text, long low, long high)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    // Saturating, so that a long run of digits cannot wrap past the bounds.
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // The cap lies far below overflow, even after the next multiplication by ten.
        magnitude = std::min<long long>(magnitude * 10 + (*p - '0'), 1LL << 40);
    }
    long long value = negative ? -magnitude : magnitude;
    // Text without digits counts as 0 before clamping, so with bounds 1 to 99 an empty answer
    // gives 1.
    return static_cast<long>(std::clamp<long long>(value, low, high));
}

bool prompt_debug_number(const char* prompt, long current, int length, long low, long high,
                         long* value)
{
    char buffer[32];
    // Keeps the edited text within buffer, whatever length the caller asks for.
    length = std::clamp(length, 1, static_cast<int>(sizeof buffer));
    std::snprintf(buffer, sizeof buffer, "%ld", current);
    if (!prompt_for_text(prompt, buffer, length)) return false;
    *value = parse_debug_number(buffer, low, high);
    return true;
}
