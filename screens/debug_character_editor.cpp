/*
 * Asks for each stat, then gold, experience and maximum experience, storing every answer at once.
 * The first cancelled prompt ends the sequence, and a full redraw follows either way.
 */
#include "screens/debug_character_editor.h"

#include <cstdint>

#include "game/player_record.h"
#include "player/experience.h"
#include "screens/debug_prompts.h"
#include "screens/interface_commands.h"
#include "support/format.h"

namespace {

// In stat index order: label i belongs to stat_max[i].
const char* const stat_labels[STAT_COUNT] = {"腕力 :", "知能 :", "賢さ :", "器用 :", "耐久 :", "魅力 :"};

// A typed amount of gold or experience: never below 0, never past the field.
bool edit_amount(const char* prompt, std::int32_t* field, void (*after)())
{
    long value = 0;
    // A cancelled prompt leaves the field untouched, and the INT32_MAX bound makes the cast below
    // lossless.
    if (!prompt_debug_number(prompt, *field, 10, 0, INT32_MAX, &value)) return false;
    *field = static_cast<std::int32_t>(value);
    // Runs after the store, so the level update sees the new amount.
    if (after) after();
    return true;
}

}  // namespace

void edit_character_values()
{
    for (int i = 0; i < STAT_COUNT; ++i) {
        char prompt[40];
        format_text(prompt, sizeof prompt, "%s (3-118): ", stat_labels[i]);
        long value = 0;
        if (!prompt_debug_number(prompt, player.stat_max[i], 4, 3, STAT_HIGHEST_NATURAL, &value))
            return;
        // Setting both values together also removes any drain on the stat.
        player.stat_max[i] = player.stat_current[i] = static_cast<std::int16_t>(value);
    }
    if (!edit_amount("Gold: ", &player.gold, nullptr)) return;
    if (!edit_amount("Experience: ", &player.experience, update_character_level)) return;
    edit_amount("Max Exp: ", &player.max_experience, update_character_level);
}

void run_character_editor()
{
    edit_character_values();
    redraw_everything();
}
