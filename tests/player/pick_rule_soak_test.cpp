// 5000 game turns of walking over piles on a generated level with a rule
// file of every action, all nine sub-window contents shown, and the rules
// reloaded with "$" every 100 turns.  The lists must hold together after
// every pass, no artifact may be lost to a rule, each reload must give the
// same rules, the message window must end with the newest message, and
// drawing the monster recall must leave the lore as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "data/object_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "game/world_tick.h"
#include "level/generation_fixture.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "monsters/race_lore.h"
#include "monsters/soak_turns.h"
#include "objects/floor_piles.h"
#include "objects/item_description.h"
#include "objects/item_record.h"
#include "objects/object_generation.h"
#include "objects/pack.h"
#include "objects/pick_rules.h"
#include "player/sub_windows.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

constexpr int TURNS = 5000;
constexpr int RELOAD_EVERY = 100;
constexpr int SUB_ROWS = 12;
constexpr int MESSAGE_WINDOW = 5;

// Unknown weapons and junk destroyed (artifacts among them spared), books
// left, scrolls asked about, everything else picked up.
const char* const rule_file =
    "# the soak's rules\n"
    "!未鑑定の武器:\n"
    "!がらくた:\n"
    "~魔法書:\n"
    ";巻物\n"
    "すべての\n";
constexpr int RULES_IN_FILE = 5;

// The nine contents over Term-1 to Term-7, two windows showing two.
const std::uint32_t window_contents[8] = {
    0,
    WINDOW_INVENTORY,
    WINDOW_EQUIPMENT | WINDOW_ROOM_TEXT,
    WINDOW_PLAYER,
    WINDOW_PLAYER_EXTRA,
    WINDOW_MESSAGES,
    WINDOW_OVERVIEW_MAP,
    WINDOW_MONSTER_RECALL | WINDOW_OBJECT_RECALL,
};

bool is_artifact(const item& object)
{
    return object.kind > 0 && object.name1 != 0;
}

int artifacts_in_play()
{
    int count = 0;
    for (int i = 1; i < item_list_capacity; ++i) count += is_artifact(item_list[i]);
    for (int slot = 0; slot < CARRIED_ITEM_COUNT; ++slot) count += is_artifact(carried_items[slot]);
    return count;
}

std::vector<int> weapon_artifacts()
{
    std::vector<int> found;
    for (int a = 1; a < limits_record->artifact_count; ++a) {
        const artifact_def& def = artifact_defs[a];
        if (def.name != 0 && def.tval >= 19 && def.tval <= 23) found.push_back(a);
    }
    return found;
}

// A floor grid beside the player (or his own) that can take an item.
bool grid_for_item(std::mt19937& draw, int* y, int* x)
{
    for (int tries = 0; tries < 9; ++tries) {
        const int ty = player.grid_y + static_cast<int>(draw() % 3) - 1;
        const int tx = player.grid_x + static_cast<int>(draw() % 3) - 1;
        if (ty < 1 || tx < 1 || ty >= LEVEL_HEIGHT - 1 || tx >= LEVEL_WIDTH - 1 ||
            !terrain_has(grid_terrain[ty][tx], TF_DROP)) continue;
        *y = ty;
        *x = tx;
        return true;
    }
    return false;
}

// Empties the pack so that the rules go on picking up; artifacts taken out
// are counted as kept.
int empty_pack()
{
    int kept = 0;
    for (int slot = PACK_SLOT_COUNT - 1; slot >= 0; --slot) {
        item& object = carried_items[slot];
        if (object.kind == 0) continue;
        kept += is_artifact(object);
        change_pack_count(slot, -object.number);
        remove_empty_pack_slot(slot);
    }
    return kept;
}

bool newest_message_at_the_bottom(const recording_terminal& window)
{
    const std::string newest = get_logged_message_text(0);
    const std::string bottom = window.grid_row_text(SUB_ROWS - 1);
    // The window is narrower than most messages: their start must agree.
    const std::size_t compared = std::min<std::size_t>(newest.size(), 20);
    return newest.compare(0, compared, bottom, 0, compared) == 0;
}

TEST(PickRuleSoak, FiveThousandTurnsOverPilesWithRulesReloaded)
{
    const std::uint32_t seed = 61110;
    load_generation_data();
    ASSERT_EQ(load_artifact(), 0);
    init_message_log();
    temp_directory temp("pick_rule_soak");
    user_dir = temp.sub("user");
    autopick_dir = temp.sub("user/autopick");

    recording_terminal screen;
    std::vector<std::unique_ptr<recording_terminal>> windows;
    for (int w = 1; w < 8; ++w) {
        windows.push_back(std::make_unique<recording_terminal>(40, SUB_ROWS, w));
        player_options.window_flags[w] = window_contents[w];
    }
    screen.activate();

    build_soak_player(3);
    std::snprintf(player_options.base_name, sizeof player_options.base_name, "%s", "Soak");
    std::ofstream(std::string(autopick_dir) + "/Soak.prf") << rule_file;
    player_options.options[OPT_always_pickup] = 1;
    seed_random(seed);
    random_state.quick_mode = 0;
    create_level();
    ASSERT_TRUE(level_ready);
    character_ready = 1;
    load_startup_prefs();
    ASSERT_EQ(pick_rule_count, RULES_IN_FILE);
    ASSERT_GT(lore_table_size, 1);
    std::mt19937 draw(seed);
    bool reload_due = false;
    key_feeder keys(screen, [&screen, &draw, &reload_due] {
        // The reload is always wanted; a rule's question about a scroll
        // is answered either way.
        const std::string question = screen.grid_row_text(0);
        if (question.find("[y/n]") != std::string::npos) {
            const bool reload = question.rfind("自動拾い設定ファイル", 0) == 0;
            return std::string(reload || draw() % 2 ? "y" : "n");
        }
        if (reload_due) {
            reload_due = false;
            return std::string("$");
        }
        // Steps in any direction, now and then a pick-up where he stands.
        if (draw() % 4 == 0) return std::string("g");
        static const char directions[] = "12346789";
        return std::string(";") + directions[draw() % 8];
    });
    arrive_on_level();

    const std::vector<int> artifacts = weapon_artifacts();
    ASSERT_FALSE(artifacts.empty());
    std::vector<std::string> faults;
    int placed_artifacts = 0;
    int kept_artifacts = 0;
    int reloads = 0;
    int destroyed = 0;
    int picked = 0;
    const int logged_before = count_logged_messages();
    const std::int32_t end = game_turn + TURNS;
    while (game_turn < end && faults.empty()) {
        const int turn = TURNS - (end - game_turn);
        if (turn % 10 == 0) {
            int y = 0, x = 0;
            object_generation_depth = player.depth;
            for (int n = 0; n < 3; ++n) {
                item made{};
                if (grid_for_item(draw, &y, &x) && create_random_item(made, false, false))
                    add_to_floor_pile(y, x, made);
            }
            if (turn % 250 == 0 && grid_for_item(draw, &y, &x)) {
                item artifact{};
                ASSERT_TRUE(make_artifact_item(artifact, artifacts[draw() % artifacts.size()]));
                if (add_to_floor_pile(y, x, artifact) > 0) placed_artifacts++;
            }
        }
        const int messages = count_logged_messages();
        play_checked_game_turn(faults);
        if (player.is_dead) {
            player.is_dead = 0;
            player.hit_points = player.max_hit_points;
        }
        if (player.leaving) player.leaving = 0;
        for (auto& window : windows) window->clear_calls();
        screen.clear_calls();

        for (int age = 0; age < count_logged_messages() - messages && age < 64; ++age) {
            const std::string text = get_logged_message_text(age);
            destroyed += text.rfind("自動破壊: ", 0) == 0;
            picked += text.find("を拾った") != std::string::npos;
            reloads += text == "Soak.prfを読み込みました。";
        }
        if (pick_rule_count != RULES_IN_FILE)
            faults.push_back("the rules are " + std::to_string(pick_rule_count) + " now");
        if (artifacts_in_play() + kept_artifacts != placed_artifacts)
            faults.push_back("an artifact was lost");
        if (count_logged_messages() > logged_before &&
            !newest_message_at_the_bottom(*windows[MESSAGE_WINDOW - 1]))
            faults.push_back("the message window's last row is not the newest message");

        if (turn % RELOAD_EVERY == RELOAD_EVERY - 1) {
            reload_due = true;
            kept_artifacts += empty_pack();
            // The recall drawn for some race: the lore stays as it was.
            player.recall_race = static_cast<std::int16_t>(1 + draw() % (lore_table_size - 1));
            const std::vector<race_lore> lore(lore_table, lore_table + lore_table_size);
            refresh_monster_recall_windows();
            if (std::memcmp(lore.data(), lore_table, lore.size() * sizeof(race_lore)) != 0)
                faults.push_back("drawing the recall changed the lore");
        }
    }
    ASSERT_TRUE(faults.empty()) << "seed " << seed << ", game turn " << game_turn << ": "
                                << faults.front();
    EXPECT_GE(game_turn, end);
    EXPECT_GT(reloads, TURNS / RELOAD_EVERY / 2);
    EXPECT_GT(destroyed, 0);
    EXPECT_GT(picked, 0);
    EXPECT_GT(placed_artifacts, 0);
    for (int w = 1; w < 8; ++w) player_options.window_flags[w] = 0;
    clear_pick_rules();
    user_dir.clear();
    autopick_dir.clear();
}

}  // namespace
