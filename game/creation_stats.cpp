/*
 * Gives a new character its stats, either bought with points or rolled, and lets the player accept
 * or reject the result on the character sheet. buy_stats_with_points recomputes everything from
 * its array of choices after each key. roll_character rolls once or runs the auto-roller until the
 * minimums are met, and then derives the other numbers in a fixed order. Both bring the derived
 * values up to date with settle_numbers before drawing the sheet, and both return false when the
 * player gives up. auto_roller holds the minimums and the success counts for one call of
 * roll_character.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "game/character_creation.h"
#include "game/character_rolls.h"
#include "game/current_race_class.h"
#include "game/pending_change_bits.h"
#include "player/bonus_calculation.h"
#include "player/pending_changes.h"
#include "player/status_display.h"
#include "screens/character_sheet.h"
#include "screens/help_browser.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/key_queue.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/runtime.h"
#include "support/screen_text.h"
#include "support/terminal.h"

auto_roller_record auto_roller;

namespace {

enum roller_colour : std::uint8_t {
    WHITE = 1,
    RED = 4,
    YELLOW = 11,
    LIGHT_GREEN = 13,
    LIGHT_BLUE = 14,
};

// Enough for three stats of 16 (3 * 16), or for one of 18, one of 16 and one of 12 (30 + 16 + 2 =
// 48).
constexpr int POINT_BUDGET = 48;
constexpr int POINT_LOWEST = 10;
constexpr int POINT_HIGHEST = 18;
// Indexed by the stat itself and giving the total cost, not the cost of the last step. Going from
// 17 to 18 therefore costs 30 - 22 = 8.
constexpr int point_costs[POINT_HIGHEST + 1] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 1, 2, 4, 7, 11, 16, 22, 30};
constexpr int MINIMUM_FIELD_SIZE = 9;
constexpr int DISPLAY_ALWAYS = 100;
constexpr int DISPLAY_EVERY = 25;
constexpr int PAUSE_MILLISECONDS = 100;

const char* const stat_labels[STAT_COUNT] = {"腕力 :", "知能 :", "賢さ :",
                                             "器用 :", "耐久 :", "魅力 :"};

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Bonuses and hit points worked out for the sheet, and the character at full strength.
void settle_numbers()
{
    // The maximums depend on the stats, so they are recalculated first; filling up before that
    // would use the values of the previous roll.
    player.pending_update |= UPDATE_BONUSES | UPDATE_HIT_POINTS;
    handle_update_flags();
    player.hit_points = player.max_hit_points;
    player.mana = player.max_mana;
}

void put_stat_text(std::uint8_t colour, int value, int row, int column)
{
    char text[STAT_TEXT_SIZE];
    format_stat_value(value, text);
    put_coloured_text_at(colour, text, row, column);
}

// "18/50" reads as 68, "15" as 15; each part is a decimal number.
int read_minimum(const char* text)
{
    const char* slash = std::strchr(text, '/');
    // Reading stops at the slash, and text without a leading number counts as 0. The clamp below
    // keeps the result small enough for the 16-bit minimums.
    long value = std::strtol(text, nullptr, 10);
    if (slash) value += std::strtol(slash + 1, nullptr, 10);
    return static_cast<int>(std::clamp(value, -1000L, 1000L));
}

void ask_minimums()
{
    put_text_at("《オートローラー》を使用するとステータスが設定した最小値より", 10, 5);
    put_text_at("低いキャラクターを自動的に無視することができます。", 11, 5);
    put_text_at("ステータスは互いに関連しているので、全てのステータスを最大値", 12, 5);
    put_text_at("(あるいは非常に高い値)に設定することは不可能です。", 13, 5);
    put_text_at("最小値を入力して下さい: ", 15, 2);
    int best[STAT_COUNT];
    for (int i = 0; i < STAT_COUNT; ++i) {
        // 17 is the highest roll before adjustment (3 + 4 + 5 + 5), so this is the best value the
        // dice can reach. Without maximize an adjustment of +3 gives 58, shown as 18/40.
        best[i] = raise_stat_value(17, birth_stat_adjustment(i), true);
        char limit[32];
        if (best[i] < 19)
            std::snprintf(limit, sizeof limit, "(最大値 %2d):", best[i]);
        else
            std::snprintf(limit, sizeof limit, "(最大値 18/%02d):", best[i] - 18);
        char text[64];
        std::snprintf(text, sizeof text, "%-5s%-20s", stat_labels[i], limit);
        put_text_at(text, 16 + i, 5);
    }
    for (int i = 0; i < STAT_COUNT; ++i) {
        int value;
        // A minimum above the best possible value would never be met, so the same field is asked
        // again until the entry fits. Cancelling the field counts as 0.
        while (true) {
            char field[MINIMUM_FIELD_SIZE] = "";
            place_cursor(16 + i, 30);
            value = edit_text_line(field, MINIMUM_FIELD_SIZE) ? read_minimum(field) : 0;
            if (value <= best[i]) break;
        }
        // 0 means no minimum, as any roll passes it.
        auto_roller.minimums[i] = static_cast<std::int16_t>(value < 1 ? 0 : value);
    }
    clear_rows_from(10);
}

void show_roller_frame()
{
    clear_terminal();
    put_text_at("最小値", 2, 47);
    put_text_at("成功率", 2, 55);
    put_text_at("現在値", 2, 66);
    for (int i = 0; i < STAT_COUNT; ++i) {
        put_text_at(stat_labels[i], 3 + i, 42);
        put_stat_text(LIGHT_BLUE, auto_roller.minimums[i], 3 + i, 47);
    }
    put_text_at("回数 :", 10, 55);
    put_text_at("(任意のキーで停止)", 12, 55);
}

void show_roller_progress()
{
    for (int i = 0; i < STAT_COUNT; ++i) {
        put_stat_text(LIGHT_GREEN, rolled_stats[i], 3 + i, 66);
        std::int64_t successes = auto_roller.successes[i];
        if (successes == 0) {
            put_coloured_text_at(RED, "(なし)", 3 + i, 55);
        } else {
            // The rate is in tenths of a percent: 37 successes in 400 rolls give 92, printed as
            // 9.2% and in yellow because it is under 10%. The lower bound of 1 avoids a division
            // by zero.
            std::int64_t rate = successes * 1000 / std::max<std::int64_t>(auto_roller.rolls, 1);
            char text[32];
            std::snprintf(text, sizeof text, "%3d.%d%%", static_cast<int>(rate / 10),
                          static_cast<int>(rate % 10));
            put_coloured_text_at(rate < 100 ? YELLOW : LIGHT_GREEN, text, 3 + i, 55);
        }
    }
    char count[32];
    std::snprintf(count, sizeof count, "%10ld", static_cast<long>(auto_roller.rolls));
    put_text_at(count, 10, 62);
    // The roller loop doesn't stop for input, so the screen has to be brought up to date
    // explicitly.
    refresh_terminal();
}

bool key_waiting()
{
    // In this mode read_key returns 0 when no key is there. It is switched on before each poll,
    // and a key that is found is used up by the test.
    key_reader_modes.no_wait_mode = true;
    return read_key() != 0;
}

void run_auto_roller()
{
    show_roller_frame();
    long shown = 0;
    while (!auto_roll_once()) {
        shown++;
        // The first 100 failed rolls are all shown, later ones just every 25th, because drawing
        // takes far longer than rolling. The short pause on every 25th keeps the numbers readable.
        if (shown <= DISPLAY_ALWAYS || shown % DISPLAY_EVERY == 0) {
            show_roller_progress();
            if (shown % DISPLAY_EVERY == 0) send_terminal_request(request_sleep, PAUSE_MILLISECONDS);
        }
        // Stopping by key keeps the latest roll, even though it missed a minimum.
        if (key_waiting()) break;
    }
}

void show_roll_prompt(bool kept)
{
    char text[160];
    std::snprintf(text, sizeof text, "['r'で次の数値%s, リターンキーでこの数値に決定]",
                  kept ? ", 'p'で前の数値" : "");
    put_text_at(text, 23, 9);
}

}  // namespace

bool auto_roll_once()
{
    roll_base_stats();
    // Counted before the test, so rolls covers this attempt when rates are worked out.
    auto_roller.rolls++;
    bool all = true;
    // The loop doesn't stop at the first stat that fails, since each stat keeps its own success
    // count.
    for (int i = 0; i < STAT_COUNT; ++i) {
        if (rolled_stats[i] >= auto_roller.minimums[i])
            auto_roller.successes[i]++;
        else
            all = false;
    }
    // Reaching the limit also counts as finished, so minimums that are nearly impossible can't
    // keep the roller running forever.
    return all || auto_roller.rolls >= AUTO_ROLLER_LIMIT;
}

bool buy_stats_with_points()
{
    int choice[STAT_COUNT];
    std::fill(std::begin(choice), std::end(choice), POINT_LOWEST);
    int cursor = 0;
    int last_raised = -1;
    // Rolled once, ahead of the loop, so that changing stats doesn't reroll the body, the history
    // or the hit point table.
    roll_hit_points();
    roll_age_height_weight();
    roll_history();
    bool maximize = option_on(OPT_adult_maximize);

    while (true) {
        int total = 0;
        for (int i = 0; i < STAT_COUNT; ++i) {
            // The cost is based on the chosen value, before any adjustment. Under maximize that
            // value is also what the record holds.
            int value = maximize ? choice[i] : step_stat_value(choice[i], birth_stat_adjustment(i));
            player.stat_max[i] = player.stat_current[i] = static_cast<std::int16_t>(value);
            total += point_costs[choice[i]];
        }
        // A raise is tried first and taken back here if it breaks the budget. The next pass then
        // overwrites the stats this pass stored, and gold is computed just for totals within the
        // budget.
        if (total > POINT_BUDGET && last_raised >= 0) {
            alert_with_bell("能力値の合計が多すぎる！");
            choice[last_raised]--;
            last_raised = -1;
            continue;
        }
        // Unspent points become gold: a total of 46 leaves 2 * 100 + 100 = 300, and spending
        // nothing gives 4900.
        player.gold = (POINT_BUDGET - total) * 100 + 100;
        settle_numbers();
        show_character_sheet(0);
        put_text_at("Cost", 2, 74);
        for (int i = 0; i < STAT_COUNT; ++i) {
            char cost[16];
            std::snprintf(cost, sizeof cost, "%4d", point_costs[choice[i]]);
            put_text_at(cost, 3 + i, 74);
        }
        char line[128];
        std::snprintf(line, sizeof line,
                      "総コスト %2d/48.  2/8 で移動, 4/6 で変更, リターンキーで決定.", total);
        put_line_at(line, 0, 0);
        place_cursor(3 + cursor, 78);

        int key = read_key();
        if (key == 'Q') quit_program(nullptr);
        if (key == 'S' || key == ESCAPE_KEY) return false;
        if (key == LINE_FEED_KEY || key == CARRIAGE_RETURN_KEY) return true;
        // Adding STAT_COUNT - 1 moves up one and wraps from the first stat to the last without a
        // negative remainder.
        if (key == '8') cursor = (cursor + STAT_COUNT - 1) % STAT_COUNT;
        if (key == '2') cursor = (cursor + 1) % STAT_COUNT;
        if (key == '4' && choice[cursor] > POINT_LOWEST) choice[cursor]--;
        if (key == '6' && choice[cursor] < POINT_HIGHEST) {
            choice[cursor]++;
            last_raised = cursor;
        }
    }
}

bool roll_character()
{
    bool roller = option_on(OPT_adult_auto_roller);
    // Cleared before the minimums are asked, as it would wipe them afterwards. The counts then
    // carry on through all rerolls of this call.
    auto_roller = auto_roller_record{};
    if (roller) ask_minimums();
    bool kept = false;

    while (true) {
        if (roller)
            run_auto_roller();
        else
            roll_base_stats();
        // Drops keys typed while the roller ran, so they aren't taken as an answer to the prompt
        // below.
        flush_terminal_keys();
        roll_hit_points();
        roll_age_height_weight();
        roll_history();
        // Needs the stats and the social class of this roll, hence its place after roll_history.
        roll_starting_gold();
        settle_numbers();
        show_character_sheet(0);
        show_roll_prompt(kept);

        bool reroll = false;
        while (!reroll) {
            int key = read_key();
            if (key == 'Q') quit_program(nullptr);
            if (key == 'S' || key == ESCAPE_KEY) return false;
            if (key == LINE_FEED_KEY || key == CARRIAGE_RETURN_KEY) {
                clear_rows_from(23);
                return true;
            }
            if (key == ' ' || key == 'r') {
                // Saved before the outer loop rolls again and overwrites `player`. From then on
                // 'p' is offered.
                store_previous_roll();
                kept = true;
                reroll = true;
            } else if (key == 'p' && kept) {
                // An exchange and not a copy, so a second 'p' brings the newer roll back. The
                // bonuses belong to the other stats and are worked out again.
                swap_previous_roll();
                settle_numbers();
                show_character_sheet(0);
                show_roll_prompt(kept);
            } else if (key == '?') {
                show_help();
            } else {
                alert_with_bell("無効なキーです！");
            }
        }
    }
}
