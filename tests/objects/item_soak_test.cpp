/*
 * Generates 100000 random items from the game's own data files at depths 0 to 127 and tests each
 * one for broken fields, values and names. The fixture loads the data, clears the player and the
 * options and seeds the generator with a fixed number, so a failing run can be repeated.
 * faults_of() turns one item into a text of its faults, and the loop prints the first twenty such
 * texts and counts the rest. The totals at the end make sure that artifacts and egos turned up at
 * all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/allocation_tables.h"
#include "data/cache_file.h"
#include "data/object_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_summary.h"
#include "objects/flavors.h"
#include "objects/item_names.h"
#include "objects/object_generation.h"
#include "objects/object_value.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int ITEMS = 100000;
constexpr int DEEPEST = 127;
// Dice may grow to this number even when the kind starts lower; a kind that starts higher keeps
// its own number as the limit.
constexpr int MOST_DICE = 9;

// The temporary directory, filled in by load_object_world() and deleted by TearDown().
std::string scratch;

void load_object_world()
{
    // A writable array, because mkdtemp replaces the X letters in place.
    char pattern[] = "/tmp/item_soak.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch = pattern;
    const std::string edit = std::string(TEST_BINARY_DIR) + "/lib/edit/jp";
    set_data_file_directories(edit.c_str(), scratch.c_str());
    for (int (*load)() : {load_limits, load_terrain, load_object, load_artifact, load_ego_item,
                          load_flavor, load_monster, load_dungeon}) {
        ASSERT_EQ(load(), 0);
    }
    ASSERT_EQ(allocate_game_arrays(), 0);
    ASSERT_EQ(build_allocation_tables(), 0);
}

// Whole characters: no lead byte left without its trail byte.
bool ends_on_character_boundary(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        if (is_sjis_lead_byte(static_cast<unsigned char>(*p))) {
            if (p[1] == '\0') return false;
            // A trail byte can have a value that also counts as a lead byte, so it is stepped over
            // and never tested on its own.
            ++p;
        }
    }
    return true;
}

bool ego_covers(const ego_item_def& ego, const item& object)
{
    // An ego may list several ranges; one with the item's tval and its sval between both ends,
    // inclusive, is enough.
    for (int i = 0; i < ego_kind_range_slots; ++i) {
        if (ego.kind_tval[i] == object.tval && object.sval >= ego.kind_min_sval[i] &&
            object.sval <= ego.kind_max_sval[i])
            return true;
    }
    return false;
}

class ItemSoak : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_object_world();
        init_message_log();
        init_interned_strings();
        reset_player();
        std::memset(player_options.options, 0, sizeof player_options.options);
        player_options.options[OPT_auto_more] = 1;
        // Seeded before the flavors are assigned, so that they too are the same in each run.
        seed_random(20261227);
        random_state.quick_mode = 0;
        assign_all_flavors();
    }

    void TearDown() override
    {
        // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    // Every fault of one item, empty when it is sound.
    static std::string faults_of(const item& object, std::vector<int>& artifact_seen)
    {
        std::string faults;
        auto fault = [&](const std::string& text) { faults += text + "; "; };
        // The kind indexes object_defs below, so an item with a bad one is given up at once.
        if (object.kind <= 0 || object.kind >= limits_record->kind_count) {
            fault("kind " + std::to_string(object.kind));
            return faults;
        }
        const object_def& kind = object_defs[object.kind];
        if (object.tval != kind.tval || object.sval != kind.sval) fault("tval/sval of another kind");
        // Items of these tvals come in stacks of 6 to 42, except for artifacts, which must be
        // single.
        const bool stacked = object.tval == 5 || (object.tval >= 16 && object.tval <= 18);
        if (object.number < 1) fault("number 0");
        if (stacked && object.name1 == 0 && (object.number < 6 || object.number > 42))
            fault("stack of " + std::to_string(object.number));
        if (object.wgt < 1) fault("weight " + std::to_string(object.wgt));

        int dice = kind.dice_count;
        int sides = kind.dice_sides;
        // An artifact brings its own dice, which replace those of the kind as the base of the
        // limits below.
        if (object.name1 != 0) {
            if (object.name1 >= limits_record->artifact_count) {
                fault("artifact index");
                return faults;
            }
            const artifact_def& artifact = artifact_defs[object.name1];
            dice = artifact.dice_count;
            sides = artifact.dice_sides;
            if (artifact.tval != object.tval || artifact.sval != object.sval)
                fault("artifact on another kind");
            // The counts last over the whole run, so the second item with the same artifact number
            // is the one reported.
            if (artifact_seen[object.name1]++ != 0) fault("artifact made twice");
            if (object.number != 1) fault("stacked artifact");
        }
        // A base of 2 dice may grow to 9, while a base of 12 may stay at 12 but not exceed it.
        if (object.damage_dice > std::max(dice, MOST_DICE)) fault("dice");
        if (object.damage_sides > std::max(sides, MOST_DICE)) fault("sides");

        if (object.name2 != 0) {
            // The else keeps an index past the table from being used to read it.
            if (object.name2 >= limits_record->ego_count)
                fault("ego index");
            else if (!ego_covers(ego_item_defs[object.name2], object))
                fault("ego off its range");
        }
        if (real_value(object) < 0) fault("real value");
        if (get_known_item_value(object) < 0) fault("known value");
        if (base_value_of_unknown(object) < 0) fault("unknown value");

        for (int mode = 0; mode <= 3; ++mode) {
            // Eight spare bytes follow the size passed on and are filled with X. The first of them
            // must still be X after the call, or the builder wrote too far.
            char name[ITEM_NAME_SIZE + 8];
            std::memset(name, 'X', sizeof name);
            build_item_name(name, ITEM_NAME_SIZE, object, true, mode);
            if (name[ITEM_NAME_SIZE] != 'X') fault("name written past its size");
            if (std::strlen(name) > 79) fault("name longer than 79");
            if (!ends_on_character_boundary(name)) fault("name cut inside a character");
        }
        return faults;
    }
};

TEST_F(ItemSoak, HundredThousandItemsOverEveryDepthStaySound)
{
    std::vector<int> artifact_seen(limits_record->artifact_count, 0);
    int artifacts = 0, specials = 0, egos = 0;
    int reported = 0;
    int made = 0;
    for (int i = 0; i < ITEMS; ++i) {
        // 128 shares no factor with 15, so each depth meets plain, good and great items alike.
        const int depth = i % (DEEPEST + 1);
        player.depth = static_cast<std::int16_t>(depth);
        object_generation_depth = depth;
        level_rating = 0;
        const bool good = i % 5 == 0;
        // Great needs both tests: item 10 is only good, item 30 is great.
        const bool great = good && i % 3 == 0;
        item object{};
        // A failed creation is skipped here but still fails the test, because made must equal
        // ITEMS at the end.
        if (!create_random_item(object, good, great)) continue;
        ++made;
        // Some items are seen identified, as the names of known items differ.
        if (i % 2 == 0) object.ident |= IDENT_KNOWN;
        const std::string faults = faults_of(object, artifact_seen);
        // reported goes up for each faulty item and only the printing stops after 20, so the final
        // check sees them all.
        if (!faults.empty() && reported++ < 20) {
            char name[ITEM_NAME_SIZE];
            build_item_name(name, sizeof name, object, true, 3);
            ADD_FAILURE() << "item " << i << " depth " << depth << " kind " << object.kind << ": "
                          << faults;
        }
        artifacts += object.name1 != 0;
        specials += object.name1 != 0 && object.name1 < 16;
        egos += object.name2 != 0;
        if (depth == 0) {
            EXPECT_EQ(object.name1, 0) << "an artifact on the surface";
        }
    }
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(made, ITEMS);
    std::printf("%d items, %d artifacts (%d special), %d egos\n", made, artifacts, specials, egos);
    // Without artifacts and egos in the run, the checks on them would have passed without testing
    // anything.
    EXPECT_GT(artifacts, 0);
    EXPECT_GT(specials, 0);
    EXPECT_GT(egos, 100);
}

}  // namespace
