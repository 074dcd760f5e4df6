/*
 * Checks when a monster counts as visible to the player at (10, 10), by sight, infravision,
 * telepathy, kind sensing or detection, and what the refresh changes besides. A test sets player
 * abilities, race flags and grid flags, places monsters, then compares the visible field,
 * MARK_IN_VIEW and the race lore with what it expects. Placing a monster already computes its
 * distance and visibility, so conditions set beforehand need no separate refresh; those changed
 * afterwards do. Sight sets both visible and MARK_IN_VIEW, while sensing sets visible alone.
 */
#include "monsters/monster_visibility.h"

#include <gtest/gtest.h>

#include <string>

#include "game/pending_change_bits.h"
#include "level/terrain_changes.h"
#include "monster_world.h"
#include "monsters/monster_names.h"
#include "monsters/monster_terrain.h"
#include "objects/object_flags.h"
#include "player/bonus_calculation.h"

namespace {

using namespace monster_world;

class MonsterVisibility : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so the global tables are allocated afresh
    // before the body and freed after it. Nothing placed or learned in the lore carries over.
    world w;

    // The next monster installed takes this list index.
    static void next_index(int index) { monster_list_top = static_cast<std::int16_t>(index); }
    static const race_lore& lore(int race) { return *lore_of(race); }
    // The name is copied into the returned string, so it outlives the local buffer.
    static std::string name_of(int index)
    {
        char buffer[MONSTER_NAME_SIZE];
        name_monster(buffer, sizeof buffer, monster_list[index], NAME_PLAIN);
        return buffer;
    }
};

TEST_F(MonsterVisibility, PlainSightSetsBothMarksCountsASightingAndDisturbs)
{
    player_options.options[OPT_disturb_move] = 1;
    // The rest count serves as the probe for a disturbance: it drops to 0 when the orc appears or
    // vanishes and stays at 50 when nothing changes.
    player.rest_count = 50;
    int orc = w.place(12, 14, ORC_WOMAN);
    EXPECT_EQ(monster_list[orc].distance, 5);  // 4 columns + 2 rows / 2
    EXPECT_EQ(monster_list[orc].visible, 0);
    EXPECT_EQ(player.rest_count, 50);

    w.show(12, 14);
    // The health bar is asked to redraw because the orc is the monster it tracks.
    player.health_monster = static_cast<std::int16_t>(orc);
    refresh_monster_visibility(orc, false);
    EXPECT_EQ(monster_list[orc].visible, 1);
    EXPECT_TRUE(monster_list[orc].marks & MARK_IN_VIEW);
    EXPECT_EQ(lore(ORC_WOMAN).sightings, 1);
    EXPECT_TRUE(player.pending_redraw & REDRAW_HEALTH_BAR);
    EXPECT_EQ(player.rest_count, 0);

    // Staying in sight changes nothing and counts no second sighting.
    player.rest_count = 50;
    refresh_monster_visibility(orc, false);
    EXPECT_EQ(lore(ORC_WOMAN).sightings, 1);
    EXPECT_EQ(player.rest_count, 50);

    // Lit but out of view: gone.
    grid_info[12][14] &= static_cast<std::uint8_t>(~GRID_IN_VIEW);
    refresh_monster_visibility(orc, false);
    EXPECT_EQ(monster_list[orc].visible, 0);
    EXPECT_FALSE(monster_list[orc].marks & MARK_IN_VIEW);
    EXPECT_EQ(player.rest_count, 0);
}

TEST_F(MonsterVisibility, BeyondTwentyGridsOnlyDetectionShows)
{
    player.abilities[ABILITY_TELEPATHY] = 1;
    int near = w.place(10, 30, HOUND);  // distance 20
    int far = w.place(10, 31, HOUND);   // distance 21
    // The far hound stands lit and in view of a telepathic player, so distance 21 alone keeps it
    // unseen.
    w.show(10, 31);
    refresh_all_monster_visibility(true);
    EXPECT_EQ(monster_list[near].visible, 1);
    EXPECT_EQ(monster_list[far].visible, 0);
    monster_list[far].marks |= MARK_DETECTED;
    refresh_monster_visibility(far, false);
    EXPECT_EQ(monster_list[far].visible, 1);
    EXPECT_FALSE(monster_list[far].marks & MARK_IN_VIEW);
}

TEST_F(MonsterVisibility, TelepathyReadsMindsButOnlyOneWeirdMindInTen)
{
    player.abilities[ABILITY_TELEPATHY] = 1;
    // A weird mind is read when the list index ends in 5: indices 5 and 15 show, 6 does not. SMART
    // is set as well because telepathic contact notes it in the lore too.
    w.races[HOUND].flags2 |= RF2_WEIRD_MIND | RF2_SMART;
    w.races[PLAIN].flags2 |= RF2_EMPTY_MIND;
    int expected[] = {5, 6, 15};
    next_index(5);
    for (int index : expected) {
        next_index(index);
        ASSERT_EQ(w.place(12, index, HOUND), index);
    }
    EXPECT_EQ(monster_list[5].visible, 1);
    EXPECT_EQ(monster_list[6].visible, 0);
    EXPECT_EQ(monster_list[15].visible, 1);
    EXPECT_EQ(lore(HOUND).known_flags[LORE_FLAGS2], RF2_WEIRD_MIND | RF2_SMART);

    // Index 25 would pass the one-in-ten rule, so the empty mind is what blocks telepathy here.
    // The failed attempt still teaches the flag.
    next_index(25);
    int empty = w.place(12, 20, PLAIN);
    EXPECT_EQ(monster_list[empty].visible, 0);
    EXPECT_EQ(lore(PLAIN).known_flags[LORE_FLAGS2], RF2_EMPTY_MIND);
}

TEST_F(MonsterVisibility, KindAndStyleSensingTeachTheKind)
{
    // Neither grid is in view, so whatever shows must have been sensed.
    player.abilities[ABILITY_ESP_ORC] = 1;
    int orc = w.place(12, 12, ORC_WOMAN);
    int hound = w.place(12, 13, HOUND);
    EXPECT_EQ(monster_list[orc].visible, 1);
    EXPECT_EQ(monster_list[hound].visible, 0);
    EXPECT_EQ(lore(ORC_WOMAN).known_flags[LORE_FLAGS3], RF3_ORC);

    player.abilities[ABILITY_ESP_ORC] = 0;
    player.abilities[ABILITY_ESP_NATURE] = 1;
    refresh_all_monster_visibility(false);
    EXPECT_EQ(monster_list[hound].visible, 1);
    EXPECT_EQ(lore(HOUND).known_flags[LORE_FLAGS3], RF3_ANIMAL);

    // A slayer of animals senses the hound at index 5 only.
    player.abilities[ABILITY_ESP_NATURE] = 0;
    // The earlier hound has the same race and is also out of view; the list index decides between
    // the two.
    player.style = 30;
    next_index(5);
    int fifth = w.place(12, 14, HOUND);
    refresh_all_monster_visibility(false);
    EXPECT_EQ(monster_list[fifth].visible, 1);
    EXPECT_EQ(monster_list[hound].visible, 0);
}

TEST_F(MonsterVisibility, EyesNeedLightOrWarmthAndSeeInvisibleForTheInvisible)
{
    w.races[HOUND].flags2 |= RF2_INVISIBLE;
    w.races[SNEAK].flags2 |= RF2_COLD_BLOOD;
    // Along row 10 the cold sneak is at distance 2, the warm orc at 3 and the dark one at 4. Range
    // 3 therefore reaches the first two, and cold blood rules out the sneak.
    player.infravision = 3;
    int hound = w.place(10, 14, HOUND);  // beyond infravision, which would show it
    int cold = w.place(10, 8, SNEAK);
    int warm = w.place(10, 7, ORC_WOMAN);
    int dark = w.place(10, 6, ORC_WOMAN);                            // beyond infravision
    for (int x = 6; x <= 14; x++) grid_info[10][x] |= GRID_IN_VIEW;  // dark
    // Lighting the hound's grid leaves invisibility as the one thing hiding it.
    w.show(10, 14);
    refresh_all_monster_visibility(false);
    EXPECT_EQ(monster_list[hound].visible, 0);
    EXPECT_EQ(monster_list[cold].visible, 0);
    EXPECT_EQ(monster_list[warm].visible, 1);
    EXPECT_EQ(monster_list[dark].visible, 0);

    player.abilities[ABILITY_SEE_INVIS] = 1;
    refresh_all_monster_visibility(false);
    EXPECT_EQ(monster_list[hound].visible, 1);
    EXPECT_EQ(lore(HOUND).known_flags[LORE_FLAGS2], RF2_INVISIBLE);

    // The cold-blooded sneak is noted cold once something shows it.
    monster_list[cold].marks |= MARK_DETECTED;
    refresh_all_monster_visibility(false);
    EXPECT_EQ(lore(SNEAK).known_flags[LORE_FLAGS2], RF2_COLD_BLOOD);
}

TEST_F(MonsterVisibility, ABlindPlayerOnlySenses)
{
    player.blind_timer = 10;
    int orc = w.place(12, 12, ORC_WOMAN);
    // The grid is lit and in view, so blindness alone hides the orc.
    w.show(12, 12);
    refresh_monster_visibility(orc, false);
    EXPECT_EQ(monster_list[orc].visible, 0);
    player.abilities[ABILITY_TELEPATHY] = 1;
    refresh_monster_visibility(orc, false);
    EXPECT_EQ(monster_list[orc].visible, 1);
    EXPECT_FALSE(monster_list[orc].marks & MARK_IN_VIEW);
}

TEST_F(MonsterVisibility, ASwimmerHidingInWaterIsSensedOnlyByTelepathy)
{
    w.show(12, 13);
    grid_terrain[12][14] = DEEP_WATER;
    w.show(12, 14);
    int crocodile = w.place(12, 13, SWIMMER);  // on the bank
    ASSERT_EQ(classify_monster_passage(12, 14, SWIMMER), PASSAGE_SWIM);
    EXPECT_EQ(monster_list[crocodile].visible, 1);

    // It swims to the next grid and goes under.
    exchange_grid_occupants(12, 13, 12, 14);
    update_monster_cover(12, 14, PASSAGE_SWIM, monster_list[crocodile]);
    refresh_monster_visibility(crocodile, false);
    EXPECT_TRUE(monster_list[crocodile].marks & MARK_HIDDEN);
    EXPECT_EQ(monster_list[crocodile].visible, 0);

    player.abilities[ABILITY_TELEPATHY] = 1;
    refresh_monster_visibility(crocodile, false);
    EXPECT_EQ(monster_list[crocodile].visible, 1);
    EXPECT_FALSE(monster_list[crocodile].marks & MARK_IN_VIEW);
    // A hidden monster that is still sensed carries a suffix after its name.
    EXPECT_EQ(name_of(crocodile), "ワニ(潜伏)");
}

TEST_F(MonsterVisibility, WornEquipmentLearnsWhatSensedOrFailedToSense)
{
    player_options.options[OPT_variant_learn_id] = 1;
    item& helm = carried_items[INVEN_HEAD];
    helm.kind = 1;

    // Seen by eyes, unsensed: the helm lacks telepathy, and ESP against the
    // kinds the lore knows the race to have.
    lore_of(ORC_WOMAN)->known_flags[LORE_FLAGS3] = RF3_ORC;
    // The grid is shown before the orc is placed, so the refresh done by placing sees it by eye
    // and teaches the helm what it lacks.
    w.show(12, 12);
    w.place(12, 12, ORC_WOMAN);
    EXPECT_EQ(helm.lacks_flags[2], FLAG3_TELEPATHY | FLAG3_ESP_ORC);

    // Sensed by ESP: the only worn item must give it.
    helm = item{};
    helm.kind = 1;
    player.abilities[ABILITY_ESP_ORC] = 1;
    w.screen.script_keys(" ");  // the helm's lesson is shown until a key
    // This grid is not in view, so ESP is what reveals the orc.
    w.place(12, 14, ORC_WOMAN);
    EXPECT_TRUE((helm.maybe_flags[2] | helm.has_flags[2]) & FLAG3_ESP_ORC);
    EXPECT_EQ(helm.lacks_flags[2], 0u);
    // The slot belongs to the global inventory, which the world's destructor does not clear.
    helm = item{};
}

TEST_F(MonsterVisibility, DrainedWaterUncoversTheSwimmer)
{
    grid_terrain[12][13] = DEEP_WATER;
    w.show(12, 13);
    // Placing a swimmer in deep water hides it at once, even on a lit grid in view.
    int crocodile = w.place(12, 13, SWIMMER);
    ASSERT_TRUE(monster_list[crocodile].marks & MARK_HIDDEN);
    ASSERT_EQ(monster_list[crocodile].visible, 0);

    set_grid_terrain(12, 13, DEEP_WATER);  // still water: still under
    EXPECT_TRUE(monster_list[crocodile].marks & MARK_HIDDEN);
    EXPECT_EQ(count_logged_messages(), 0);

    // Changing the terrain re-judges the occupant's cover and refreshes its visibility, with no
    // further call needed.
    set_grid_terrain(12, 13, FLOOR);
    EXPECT_FALSE(monster_list[crocodile].marks & MARK_HIDDEN);
    EXPECT_EQ(monster_list[crocodile].visible, 1);
    // The message names the terrain that was drained, not the new floor; the text comes from
    // offset 1 of the world's terrain name pool.
    EXPECT_EQ(w.last_message(), "ワニ emerges from the deep water.");
}

}  // namespace
