#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/spell_parsers.h"
#include "data/world_defs.h"
#include "data/world_parsers.h"
#include "effects/effect_types.h"
#include "effects/spell_interpreter.h"
#include "game/player_record.h"
#include "lib/shipped_data.h"
#include "monsters/monster_record.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "objects/list_invariants.h"
#include "tests/effects/spell_world.h"

namespace {

using namespace monster_world;

// The shipped spell records with their names and text pool, parsed before
// any world is set up (the parser needs the shipped limits).
struct shipped_spells {
    std::vector<spell_def> records;
    std::vector<std::string> names;
    std::string text_pool;
};

shipped_spells load_shipped_spells()
{
    shipped_spells out;
    std::unique_ptr<parsed_data_file> limits = parse_shipped(limits_file);
    EXPECT_EQ(limits->code, 0);
    install_test_limits(limits->record<limits_def>(0));
    std::unique_ptr<parsed_data_file> parsed = parse_shipped(spell_file);
    EXPECT_EQ(parsed->code, 0) << parsed->line;
    for (int index = 1; parsed->code == 0 && index < parsed->header.record_count; ++index) {
        const auto& record = parsed->record<spell_def>(index);
        if (record.name == 0)
            continue;
        out.records.push_back(record);
        out.names.push_back(parsed->name(record.name));
    }
    if (parsed->code == 0)
        out.text_pool.assign(parsed->header.text_pool, parsed->header.text_bytes);
    limits_record = nullptr;
    return out;
}

// Lists stay sound: every live monster stands where the grid says, and the
// grid names no dead one.
void expect_lists_sound()
{
    for (int i = 1; i < monster_list_top; ++i) {
        const monster& m = monster_list[i];
        if (m.race == 0)
            continue;
        EXPECT_EQ(grid_monster[m.y][m.x], i);
    }
    for (int y = 0; y < LEVEL_HEIGHT; ++y)
        for (int x = 0; x < LEVEL_WIDTH; ++x) {
            const int who = grid_monster[y][x];
            if (who > 0) {
                EXPECT_NE(monster_list[who].race, 0) << y << "," << x;
            }
        }
    EXPECT_EQ(grid_monster[player.grid_y][player.grid_x], -1);
    for (const std::string& fault : find_list_faults())
        ADD_FAILURE() << fault;
}

// Every record of the shipped file, cast at levels 0 and 30 and applied to
// the player himself, with a monster in line east, an item in the pack and
// one underfoot, and each prompt answered: east, the first item, or escape.
TEST(SpellSweep, EveryShippedRecordRunsCleanly)
{
    const shipped_spells shipped = load_shipped_spells();
    ASSERT_GT(shipped.records.size(), 100u);
    for (std::size_t n = 0; n < shipped.records.size(); ++n) {
        const spell_def& record = shipped.records[n];
        SCOPED_TRACE(shipped.names[n]);
        for (int mode = 0; mode < 3; ++mode) {
            spell_world world;
            world.screen.set_out_of_keys_key('\x1b');
            world.texts = shipped.text_pool;
            // A sword first, for the item prompts that enchant, brand or
            // identify; a wand underfoot for recharging.
            init_item_from_kind(carried_items[0], world.add_kind(23, 1));
            init_item_from_kind(carried_items[1], world.add_kind(70, 1));
            player.pack_count = 2;
            item wand{};
            init_item_from_kind(wand, world.add_kind(65, 1));
            wand.pval = 2;
            add_to_floor_pile(player.grid_y, player.grid_x, wand);
            const int spell = world.add_spell(record);
            targeting_world::visible_monster(10, 14, PLAIN, 300, 300);

            std::uint8_t cancellable = 1;
            if (mode < 2) {
                world.screen.script_keys("6a6a6");
                cast_spell_effect(spell, mode == 0 ? 0 : 30, &cancellable);
            } else {
                world.screen.script_keys("6a6");
                apply_spell_to_self(spell, 0, &cancellable);
            }
            expect_lists_sound();
        }
    }
}

// Escape at the first prompt leaves the flag at 1 exactly when nothing had
// acted before it.
TEST(SpellSweep, EscapeAtTheFirstPromptCancelsOnlyBeforeAnythingActed)
{
    const shipped_spells shipped = load_shipped_spells();
    ASSERT_GT(shipped.records.size(), 100u);
    for (std::size_t n = 0; n < shipped.records.size(); ++n) {
        const spell_def& record = shipped.records[n];
        SCOPED_TRACE(shipped.names[n]);
        spell_world world;
        world.screen.set_out_of_keys_key('\x1b');
        const int spell = world.add_spell(record);
        world.spells[spell].text = 0;
        std::uint8_t cancellable = 1;
        cast_spell_effect(spell, 10, &cancellable);
        // The item prompts come first among the flag effects; with nothing
        // to choose they refuse.
        const bool item_prompt_first =
            spell_has_flag(record, SF_IDENT_BONUS) || spell_has_flag(record, SF_IDENT) ||
            spell_has_flag(record, SF_IDENT_RUMOR) || spell_has_flag(record, SF_IDENT_FULLY) ||
            spell_has_flag(record, SF_ENCHANT_TOH) || spell_has_flag(record, SF_ENCHANT_TOD) ||
            spell_has_flag(record, SF_ENCHANT_TOA);
        const bool has_flags = record.flags1 || record.flags2 || record.flags3;
        const bool acted_first = has_flags && !item_prompt_first;
        const int method = record.blows[0].method;
        const bool item_action = record.action == 1 || record.action == 2 ||
                                 (record.action >= 4 && record.action <= 7);
        const bool no_prompt_shape = method == BLOW_AURA || method == BLOW_SELF ||
                                     method == BLOW_ADJACENT || method == BLOW_AREA ||
                                     method == BLOW_LOS || method == BLOW_PANEL ||
                                     method == BLOW_LEVEL || method == BLOW_STAR;
        if (acted_first) {
            EXPECT_EQ(cancellable, 0);
        } else if (item_prompt_first) {
            EXPECT_EQ(cancellable, 1);
        } else if (method != 0 && !no_prompt_shape) {
            EXPECT_EQ(cancellable, 1);
        } else if (method == 0 && item_action) {
            EXPECT_EQ(cancellable, 1);
        }
        expect_lists_sound();
    }
}

}  // namespace
