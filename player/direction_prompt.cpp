/*
 * Turns keys and grid pairs into keypad directions and asks the player for one, plain or aimed.
 * Both prompts try a recorded repeat first, then command_direction, then the keyboard, with 0
 * standing for "no answer yet". A newly settled answer is recorded, so a repeated command can skip
 * the question.
 */
#include "player/direction_prompt.h"

#include "game/player_record.h"
#include "level/level_grids.h"
#include "player/target_selection.h"
#include "player/targets.h"
#include "screens/option_table.h"
#include "support/command_repeat.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/keymaps.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"

namespace {

int random_direction()
{
    return keypad_directions[random_below(8)];
}

bool is_target_key(int key)
{
    return key == 't' || key == '5' || key == '.' || key == '0';
}

}  // namespace

int direction_from_key(int key)
{
    int direction = 0;
    if (key >= '0' && key <= '9') {
        direction = key - '0';
    } else if (key > 0 && key < 256) {
        const char* action = get_keymap_action(current_key_set(), key);
        for (const char* p = action; p && *p; ++p) {
            if (*p >= '0' && *p <= '9') direction = *p - '0';
        }
    }
    // A 5 becomes 0 so that the prompt loops ask again; the aim prompt catches the target keys
    // before calling this.
    return direction == 5 ? 0 : direction;
}

int direction_between(int y1, int x1, int y2, int x2)
{
    if (y1 == y2 && x1 == x2) return 5;
    if (x1 == x2) return y1 < y2 ? 2 : 8;
    if (y1 == y2) return x1 < x2 ? 6 : 4;
    // Only the signs of the differences count, and y grows downward: from y 10, x 5 to y 12, x 9
    // gives 3.
    if (y1 < y2) return x1 < x2 ? 3 : 1;
    return x1 < x2 ? 9 : 7;
}

bool prompt_for_direction(int* direction)
{
    int value = 0;
    if (pull_repeat_value(&value)) {
        *direction = value;
        return true;
    }
    value = player.command_direction;
    while (value == 0) {
        int key = 0;
        if (!prompt_for_key("方向 (ESCで中断)? ", &key)) return false;
        value = direction_from_key(key);
        if (value == 0) alert_with_bell("無効な方向です！");
    }
    player.command_direction = static_cast<std::int16_t>(value);
    *direction = value;
    push_repeat_value(value);
    return true;
}

bool prompt_for_aim_direction(int* direction)
{
    int value = 0;
    if (pull_repeat_value(&value) && (value != 5 || is_target_valid())) {
        *direction = value;
        return true;
    }
    *direction = 0;
    value = player.command_direction;
    // With this option a valid target overrides even a direction already given with the command.
    if (player_options.options[OPT_use_old_target] && is_target_valid()) value = 5;
    while (value == 0) {
        const char* prompt = is_target_valid()
                                 ? "方向 ('5'でターゲットへ, '*'でターゲット再選択, ESCで中断)? "
                                 : "方向 ('*'でターゲット選択, ESCで中断)? ";
        int key = 0;
        if (!prompt_for_key(prompt, &key)) return false;
        if (key == '*') {
            if (run_target_selection(1)) value = 5;
        } else if (is_target_key(key)) {
            if (is_target_valid()) value = 5;
        } else {
            value = direction_from_key(key);
        }
        if (value == 0) alert_with_bell("無効な方向です！");
    }
    // Keeps the direction the player meant, before confusion changes it. The repeat record below
    // gets the drawn one, and a replay returns early without a new draw.
    player.command_direction = static_cast<std::int16_t>(value);
    if (player.confusion_timer) {
        const int drawn = random_direction();
        if (drawn != value) show_message("あなたは混乱している。");
        value = drawn;
    }
    *direction = value;
    push_repeat_value(value);
    return true;
}

bool scramble_direction_if_confused(int* direction)
{
    if (player.confusion_timer == 0) return false;
    // A 5 skips the roll. Other directions pass it 75 times in 100, and a draw that repeats the
    // old direction then counts as no change.
    if (*direction != 5 && random_below(100) >= 75) return false;
    const int drawn = random_direction();
    if (drawn == *direction) return false;
    show_message("あなたは混乱している。");
    *direction = drawn;
    return true;
}
