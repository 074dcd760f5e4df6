#include "player/direction_prompt.h"

#include "game/player_record.h"
#include "support/command_repeat.h"
#include "support/key_input.h"
#include "support/keymaps.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"

namespace {
constexpr int ESCAPE_KEY = 0x1B;
const int eight_directions[8] = {1, 2, 3, 4, 6, 7, 8, 9};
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
    return direction == 5 ? 0 : direction;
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
        if (!prompt_for_key("方向 (ESCで中断)? ", &key) || key == ESCAPE_KEY) return false;
        value = direction_from_key(key);
        if (value == 0) alert_with_bell("無効な方向です！");
    }
    player.command_direction = static_cast<std::int16_t>(value);
    *direction = value;
    push_repeat_value(value);
    return true;
}

bool scramble_direction_if_confused(int* direction)
{
    if (player.confusion_timer == 0) return false;
    if (*direction != 5 && random_below(100) >= 75) return false;
    int chosen = eight_directions[random_below(8)];
    if (chosen == *direction) return false;
    show_message("あなたは混乱している。");
    *direction = chosen;
    return true;
}
