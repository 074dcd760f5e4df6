/*
 * Tests how item kinds are bound to flavors and scrolls to titles, both drawn from flavor_seed.
 * The fixture builds a small item world, each test sets what it needs and runs the assignment, and
 * the results are read back from the global tables. A second assignment within one test needs the
 * world torn down, set up and built again first, since bound flavors are no longer free. The last
 * test runs on the shipped data files instead.
 */
#include "objects/flavors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_parsers.h"
#include "data/world_parsers.h"
#include "lib/shipped_data.h"
#include "game/game_state.h"
#include "objects/item_world.h"
#include "screens/pref_file.h"
#include "support/japanese.h"
#include "support/random.h"

namespace {

constexpr int TV_RING = 45;
constexpr int TV_FOOD = 80;
constexpr int TV_POTION = 75;
constexpr int TV_SCROLL = 70;

class FlavorTest : public ::testing::Test {
protected:
    item_world world;
    int fixed_ring = 0, fixed_flavor = 0;
    std::vector<int> rings, potions, scrolls;
    int mushroom = 0, odd_mushroom = 0;

    void SetUp() override
    {
        world.set_up();
        build();
    }
    void TearDown() override { world.tear_down(); }

    // Rings, potions and scrolls get at least as many free flavors as kinds: four for three rings,
    // six for four potions, three for three scrolls. The vectors are cleared first because tests
    // call this again after a rebuild, when old indices no longer count.
    void build()
    {
        rings.clear();
        potions.clear();
        scrolls.clear();
        fixed_ring = world.add_kind(TV_RING, 0);
        for (int s = 1; s <= 3; ++s) rings.push_back(world.add_kind(TV_RING, s));
        for (int s = 0; s < 4; ++s) potions.push_back(world.add_kind(TV_POTION, s));
        for (int s = 0; s < 3; ++s) scrolls.push_back(world.add_kind(TV_SCROLL, s));
        mushroom = world.add_kind(TV_FOOD, 1);
        odd_mushroom = world.add_kind(TV_FOOD, 32);
        // This flavor names sval 0 and so belongs to the ring of that sval; the ones added without
        // an sval are free to be given out.
        fixed_flavor = world.add_flavor(TV_RING, 0);
        for (int i = 0; i < 4; ++i) world.add_flavor(TV_RING);
        for (int i = 0; i < 6; ++i) world.add_flavor(TV_POTION);
        world.add_flavor(TV_FOOD);
        for (int i = 0; i < 3; ++i) world.add_flavor(TV_SCROLL);
    }

    struct outcome {
        std::vector<int> bindings;
        std::vector<std::string> titles;
    };
    // The titles are copied into strings because the next assignment overwrites the global
    // buffers.
    outcome take()
    {
        outcome o;
        for (const object_def& kind : world.kinds) o.bindings.push_back(kind.flavor);
        for (const char* title : scroll_titles_romanised) o.titles.emplace_back(title);
        for (const char* title : scroll_titles) o.titles.emplace_back(title);
        return o;
    }
};

TEST_F(FlavorTest, BindingsFollowTheSeedAlone)
{
    flavor_seed = 424242;
    random_state_record before = random_state;
    assign_all_flavors();
    EXPECT_EQ(std::memcmp(&before, &random_state, sizeof before),
              0);  // the normal stream untouched
    outcome first = take();

    // A fresh world after other draws, both in quick and in normal mode.
    world.tear_down();
    world.set_up();
    build();
    // These draws disturb both the normal and the quick stream. flavor_seed is not set again, so
    // equal results show that it alone decides.
    for (int i = 0; i < 17; ++i) random_below(1000);
    quick_random_saved other = start_quick_random(99);
    random_below(50);
    stop_quick_random(other);
    assign_all_flavors();
    outcome again = take();
    EXPECT_EQ(first.bindings, again.bindings);
    EXPECT_EQ(first.titles, again.titles);

    world.tear_down();
    world.set_up();
    build();
    flavor_seed = 424243;
    assign_all_flavors();
    // Titles are compared and not bindings, since with so few flavors two seeds could bind them
    // alike by chance.
    EXPECT_NE(take().titles, first.titles);
}

TEST_F(FlavorTest, FixedFlavorsStayAndEveryOtherKindGetsAFreeOneOfItsTval)
{
    flavor_seed = 5;
    assign_all_flavors();
    EXPECT_EQ(world.kinds[fixed_ring].flavor, fixed_flavor);
    std::set<int> taken;
    auto check = [&](int kind, int tval) {
        int f = world.kinds[kind].flavor;
        // The assertion leaves the lambda at once, so a kind without a flavor is reported and the
        // checks below are skipped for it.
        ASSERT_GT(f, 0) << kind;
        EXPECT_EQ(world.flavors[f].tval, tval);
        EXPECT_EQ(world.flavors[f].sval, world.kinds[kind].sval);
        // One set serves all tvals, because the flavors share a single table and an index may be
        // given out once.
        EXPECT_TRUE(taken.insert(f).second) << "flavor " << f << " given twice";
    };
    for (int k : rings) check(k, TV_RING);
    for (int k : potions) check(k, TV_POTION);
    check(mushroom, TV_FOOD);
    // Food of sval 32 takes no flavor, which is why a single food flavor is enough.
    EXPECT_EQ(world.kinds[odd_mushroom].flavor, 0);
    for (int k : scrolls) check(k, TV_SCROLL);
    int free_left = 0;
    for (const flavor_def& flavor : world.flavors) {
        if (flavor.tval == TV_POTION && flavor.sval == free_flavor_sval) free_left++;
    }
    // Six potion flavors less four potion kinds leaves two still free.
    EXPECT_EQ(free_left, 2);
}

TEST_F(FlavorTest, ScrollTitlesAreShortWordsKeptApartByTheirFirstFourLetters)
{
    for (std::uint32_t seed : {1u, 2u, 77777u}) {
        flavor_seed = seed;
        world.tear_down();
        world.set_up();
        build();
        assign_all_flavors();
        std::set<std::string> prefixes;
        for (int i = 0; i < SCROLL_TITLE_COUNT; ++i) {
            std::string title = scroll_titles_romanised[i];
            EXPECT_FALSE(title.empty());
            EXPECT_LE(title.size(), 14u) << title;
            EXPECT_NE(title[0], ' ');
            // A title shorter than four letters is compared whole.
            EXPECT_TRUE(prefixes.insert(title.substr(0, 4)).second) << title;
            EXPECT_GT(std::strlen(scroll_titles[i]), 0u);
            EXPECT_STREQ(scroll_titles[i], transliterate_to_katakana(title.c_str()));
        }
    }
}

TEST_F(FlavorTest, TooFewFlavorsEndTheProgram)
{
    // Five ring kinds now compete for four free flavors; the fixed one does not help, as it is
    // tied to sval 0.
    world.add_kind(TV_RING, 9);
    world.add_kind(TV_RING, 10);
    // The call runs in a child process, so its exit does not end the test program, and the message
    // is matched against the child's error output.
    EXPECT_EXIT(assign_all_flavors(), testing::ExitedWithCode(1),
                testing::HasSubstr("Not enough flavors for tval 45."));
}

TEST_F(FlavorTest, RestoringGlyphsTakesTheDefaults)
{
    terrain_def terrains[2]{};
    monster_def races[2]{};
    terrains[1].default_colour = 3;
    terrains[1].default_symbol = '#';
    terrains[1].colour = 9;
    races[1].default_colour = 4;
    races[1].default_symbol = 'k';
    races[1].symbol = 'Z';
    // The limits must match the two-entry arrays, or the restoring loops would run past their
    // ends.
    world.limits.terrain_count = 2;
    world.limits.race_count = 2;
    terrain_defs = terrains;
    monster_defs = races;
    world.kinds[rings[0]].colour = 12;
    world.flavors[fixed_flavor].symbol = '?';
    tval_colours[TV_RING] = 7;
    restore_default_glyphs();
    EXPECT_EQ(terrains[1].colour, 3);
    EXPECT_EQ(terrains[1].symbol, '#');
    EXPECT_EQ(races[1].symbol, 'k');
    EXPECT_EQ(world.kinds[rings[0]].colour, world.kinds[rings[0]].default_colour);
    EXPECT_EQ(world.flavors[fixed_flavor].symbol, '!');
    // The check covers the whole table, including the ring entry set to 7 above.
    for (std::uint8_t colour : tval_colours) EXPECT_EQ(colour, 1);
    // The arrays live on this test's stack, so the globals must not keep pointing at them.
    terrain_defs = nullptr;
    monster_defs = nullptr;
}

TEST(ShippedFlavors, EveryFlavoredKindOfTheShippedDataGetsOne)
{
    auto limits = parse_shipped(limits_file);
    ASSERT_EQ(limits->code, 0);
    limits_def installed = limits->record<limits_def>(0);
    // Installed before the object and flavor files are parsed, so that the limits are in place for
    // them.
    install_test_limits(installed);
    auto kinds = parse_shipped(object_file);
    auto flavors = parse_shipped(flavor_file);
    ASSERT_EQ(kinds->code, 0);
    ASSERT_EQ(flavors->code, 0);
    // Both tables point into the parse results, which must stay alive until the loop below is
    // done.
    object_defs = static_cast<object_def*>(kinds->header.records);
    flavor_defs = static_cast<flavor_def*>(flavors->header.records);
    flavor_seed = 31337;
    assign_all_flavors();
    for (int k = 1; k < limits_record->kind_count; ++k) {
        const object_def& kind = object_defs[k];
        bool flavored = false;
        for (int tval : {45, 40, 55, 65, 66, 80, 75, 70}) flavored |= kind.tval == tval;
        // The same exception as for the fixture's odd mushroom: food from sval 32 up goes without
        // a flavor.
        if (kind.tval == TV_FOOD && kind.sval >= 32) flavored = false;
        if (flavored) {
            EXPECT_GT(kind.flavor, 0) << "kind " << k;
        }
    }
    object_defs = nullptr;
    flavor_defs = nullptr;
    limits_record = nullptr;
}

}  // namespace
