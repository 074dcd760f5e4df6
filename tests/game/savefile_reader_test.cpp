/*
 * Builds savefiles in memory, spoils or varies chosen fields, and checks what the reader makes of
 * them. A save_content describes the fields, compose turns it into bytes with matching sums, and
 * read_save_bytes loads those into the game's globals, which the tests then inspect. Options must
 * be set before composing, because they decide which optional fields the file holds. The
 * SavefileLoad tests write the bytes to disk instead and go through load_saved_character, which
 * adds the version check, the messages and the treatment of dead characters.
 */
#include "game/savefile_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/savefile.h"
#include "game/savefile_layout.h"
#include "level/dynamic_grids.h"
#include "support/recording_terminal.h"

using namespace savefile_world;

namespace {

// Each test gets its own world and a recording terminal, so the reader has tables to fill and a
// screen to write its notes on.
struct SavefileReader : ::testing::Test {
    world w;
    recording_terminal screen;

    // Returns 0 when the load succeeded; otherwise last_load_note tells which check refused the
    // bytes.
    int read(const save_bytes& f)
    {
        return read_save_bytes(f.bytes.data(), f.bytes.size());
    }
    // Composes at the moment of the call, so options set earlier in the test shape the file and
    // options set later do not.
    int read(const save_content& c)
    {
        return read(compose(c));
    }
    std::string screen_text() const
    {
        return screen.grid_screen_text();
    }
};

// Gives fields in every part of the file telling values and checks them after one load. Fields
// that the test leaves alone come back with the defaults of save_content.
TEST_F(SavefileReader, OwnLayoutRestoresEveryBlock)
{
    save_content c;
    saved_item mail;
    mail.slot = INVEN_BODY;
    mail.kind = MAIL;
    mail.tval = 37;
    mail.sval = 2;
    mail.to_a = 4;
    saved_item potion;
    potion.slot = 7;  // pack slots close up
    potion.kind = POTION;
    potion.tval = 75;
    potion.sval = 3;
    potion.number = 3;
    potion.to_h = 9;  // not kept for a potion
    potion.inscription = "@q1";
    // Keeps the default sword and adds two items. The pack slots 2 and 7 become 0 and 1 on
    // loading, while the mail stays in its body slot.
    c.carried = {c.carried[0], potion, mail};
    c.carried[0].slot = 2;
    c.carried[0].to_h = 6;
    c.carried[0].name1 = 1;
    saved_item on_floor;
    on_floor.kind = POTION;
    on_floor.tval = 75;
    on_floor.y = 7;
    on_floor.x = 8;
    // A copy of the floor item with the same grid, but held by monster 1, so it must not turn up
    // in the pile there.
    saved_item held = on_floor;
    held.holder = 1;
    c.floor = {on_floor, held};
    // Without this option the file has no room data, and the room checks at the end would find
    // nothing.
    player_options.options[OPT_variant_room_info] = 1;
    player_options.options[OPT_auto_more] = 1;
    player_options.window_flags[1] = 0x3;

    ASSERT_EQ(read(c), 0) << last_load_note();

    EXPECT_EQ(save_time, 1700000000u);
    EXPECT_EQ(save_count, 17);
    EXPECT_EQ(dead_character_reloads, 2);
    EXPECT_EQ(random_state.additive_index, 7);
    EXPECT_EQ(random_state.additive_table[1], 0x1234567u * 2);
    EXPECT_EQ(random_state.quick_mode, 0);
    EXPECT_EQ(player_options.options[OPT_auto_more], 1);
    EXPECT_EQ(player_options.window_flags[1], 0x3u);
    ASSERT_EQ(count_logged_messages(), 2);
    // Index 0 is the newest message, so the texts come back in the reverse of the order in which
    // they were logged.
    EXPECT_STREQ(get_logged_message_text(0), "second");
    EXPECT_EQ(get_logged_message_type(0), 3);
    EXPECT_STREQ(get_logged_message_text(1), "はじめまして");

    // Known flags are masked by the race's own.
    EXPECT_EQ(lore_of(3)->sightings, 3);
    EXPECT_EQ(lore_of(3)->blow_counts[3], 11);
    EXPECT_EQ(lore_of(3)->known_flags[LORE_FLAGS1], 0x0000FF00u);
    EXPECT_EQ(lore_of(3)->known_flags[LORE_SPELLS1], 0x10u);
    EXPECT_EQ(lore_of(0)->known_flags[LORE_FLAGS1], 0u);
    EXPECT_EQ(monster_defs[2].max_alive, 1);
    EXPECT_EQ(monster_defs[RACE_COUNT - 1].max_alive, 0);

    EXPECT_TRUE(object_defs[POTION].aware);
    EXPECT_FALSE(object_defs[POTION].tried);
    EXPECT_TRUE(object_defs[MAIL].tried);
    EXPECT_FALSE(object_defs[MAIL].aware);
    EXPECT_EQ(object_defs[SWORD].guess, 0);  // guesses only with variant_guess_id
    EXPECT_EQ(quest_table[0].depth, 99);
    EXPECT_EQ(artifact_defs[1].created, 1);
    EXPECT_EQ(artifact_defs[2].created, 0);
    EXPECT_EQ(artifact_defs[2].activation, 302);

    EXPECT_STREQ(player_options.full_name, "Tester");
    EXPECT_STREQ(player.history, "A history.");
    EXPECT_STREQ(player.death_cause, "(セーブ)");
    EXPECT_EQ(player.level, 10);
    EXPECT_EQ(player.max_level, 10);
    EXPECT_EQ(player.max_depth, 1);
    EXPECT_EQ(player.hit_points, 40);
    EXPECT_EQ(player.satiation, 4000);
    EXPECT_EQ(player.stamina, 500);  // without variant_fast_moves
    EXPECT_EQ(player.energy, 50);
    EXPECT_EQ(player.social_class, 44);
    EXPECT_EQ(player.searching_mode, 1);
    EXPECT_EQ(artifact_seed, 0xA5A5u);
    EXPECT_EQ(flavor_seed, 0xF1Au);
    EXPECT_EQ(town_seed, 0x70u);
    EXPECT_EQ(level_feeling, 3);
    EXPECT_EQ(level_start_turn, 1000);
    EXPECT_EQ(game_turn, 1234);
    EXPECT_EQ(player.hit_point_table[49], 500);
    EXPECT_EQ(player.spells_learned[0], 0x3u);
    EXPECT_EQ(player.spell_order[0], 5);

    // Fixed values come from the kind and artifact, bonuses stay on arms.
    const item& sword = carried_items[0];
    EXPECT_EQ(sword.kind, SWORD);
    EXPECT_EQ(sword.to_h, 6);
    EXPECT_EQ(sword.name1, 1);
    EXPECT_EQ(sword.pval, 2);
    EXPECT_EQ(sword.damage_dice, 3);
    EXPECT_EQ(sword.wgt, 130);
    const item& carried_potion = carried_items[1];
    EXPECT_EQ(carried_potion.kind, POTION);
    EXPECT_EQ(carried_potion.to_h, 0);
    EXPECT_EQ(carried_potion.wgt, 4);
    EXPECT_STREQ(get_interned_string(carried_potion.inscription), "@q1");
    EXPECT_EQ(carried_items[INVEN_BODY].ac, 10);
    EXPECT_EQ(carried_items[INVEN_BODY].to_a, 4);
    EXPECT_EQ(player.pack_count, 2);
    EXPECT_EQ(player.equipment_count, 1);
    // The artifact sword weighs 130, three potions 4 each and the mail 150, which makes 292. The
    // potions count by number, not as one slot.
    EXPECT_EQ(player.total_weight, 130 + 3 * 4 + 150);

    EXPECT_EQ(stores[2].reopening_turn, 5000);
    EXPECT_EQ(stores[3].insults, 3);
    EXPECT_EQ(stores[5].owner, 1);
    EXPECT_EQ(stores[5].good_buys, 7);

    // The level: grids, dynamic grids, rooms, items and monsters.
    EXPECT_TRUE(level_ready);
    EXPECT_EQ(player.depth, 5);
    EXPECT_EQ(player.grid_y, 10);
    EXPECT_EQ(player.grid_x, 10);
    // The player's own grid is marked with -1, while a positive number is an index into
    // monster_list.
    EXPECT_EQ(grid_monster[10][10], -1);
    EXPECT_EQ(grid_terrain[0][7], WALL);
    EXPECT_EQ(grid_terrain[5][5], FLOOR);
    // The wall has the blocks-sight bit and the floor checked next does not, which is the
    // agreement with the terrain that play_invariants.cpp looks for.
    EXPECT_EQ(grid_info[0][7], GRID_REMEMBERED | GRID_GLOWING | GRID_BLOCKS_SIGHT);
    EXPECT_EQ(grid_info[5][5], GRID_REMEMBERED | GRID_GLOWING);
    EXPECT_EQ(grid_info[60][100], 0);
    // The flames at (3, 4) are the one acting grid, few enough for the list to cover the whole
    // level.
    ASSERT_EQ(dynamic_grid_count, 1);
    EXPECT_EQ(dynamic_grid_list[0], to_grid_key(3, 4));
    EXPECT_FALSE(dynamic_grids_near_player);
    EXPECT_EQ(room_map[0][0], 2);
    EXPECT_EQ(level_rooms[2].flags, 4);
    EXPECT_EQ(level_rooms[2].parts[0], 3);
    EXPECT_EQ(level_rooms[2].parts[1], -1);
    EXPECT_EQ(level_rooms[3].kind, 1);
    // The tops are one past the last used index: items 1 and 2 give 3, and the single monster
    // gives 2.
    EXPECT_EQ(item_list_top, 3);
    EXPECT_EQ(grid_item[7][8], 1);
    // Item 2 names the same grid but belongs to the monster, so the pile ends after item 1 and
    // first_carried leads to item 2.
    EXPECT_EQ(item_list[1].next_in_pile, 0);
    EXPECT_EQ(monster_list_top, 2);
    EXPECT_EQ(grid_monster[5][5], 1);
    EXPECT_EQ(monster_list[1].hp, 10);
    EXPECT_EQ(monster_list[1].first_carried, 2);
    EXPECT_EQ(player_options.options[OPT_variant_save_feats], 1);
}

// Each optional field is read exactly when its option is set: a file
// composed with the option on or off reads back whole, and the fields it
// governs come back.
std::vector<std::uint32_t> rebuilt_seeds;

// Stands for the generator: remembers the seed and marks artifact 1, which
// the stored fields must then overwrite.
void record_rebuild(std::uint32_t seed)
{
    // Keeps every call, so the length of the list tells how often the reader asked for a rebuild.
    rebuilt_seeds.push_back(seed);
    artifact_defs[1].to_h = 99;
}

// A living character causes one rebuild. A dead one causes none, since a new character will
// follow, unless wizard_start_flag keeps the dead one in play.
TEST_F(SavefileReader, RandomArtifactsAreRebuiltFromTheSeedForACharacterThatPlaysOn)
{
    struct rebuild_case {
        int is_dead;
        std::uint8_t wizard;
        std::size_t rebuilds;
    };
    for (rebuild_case c : {rebuild_case{0, 0, 1}, rebuild_case{1, 0, 0}, rebuild_case{1, 1, 1}}) {
        SCOPED_TRACE("dead " + std::to_string(c.is_dead) + " wizard " + std::to_string(c.wizard));
        rebuilt_seeds.clear();
        // Cleared in each round, so a 99 left by the round before cannot decide the check below.
        artifact_defs[1].to_h = 0;
        artifact_regenerator = record_rebuild;
        wizard_start_flag = c.wizard;
        save_content content;
        content.is_dead = c.is_dead;
        EXPECT_EQ(read(content), 0);
        ASSERT_EQ(rebuilt_seeds.size(), c.rebuilds);
        if (c.rebuilds) {
            EXPECT_EQ(rebuilt_seeds[0], 0xA5A5u);
        }
        // After a rebuild this shows that the stored fields were laid over the 99; without a
        // rebuild the field never held it.
        EXPECT_NE(artifact_defs[1].to_h, 99);
    }
    // These globals outlive the fixture and would change how later tests load.
    artifact_regenerator = nullptr;
    wizard_start_flag = 0;
}

// Runs each option both ways. With the option off, the load must still succeed: a reader that
// expected the missing field would take the bytes of the next field for it and lose its place.
TEST_F(SavefileReader, OptionalFieldsFollowTheirOptions)
{
    struct optional_case {
        int option;
        // Null when the default content already holds a value worth checking.
        std::function<void(save_content&)> prepare;
        std::function<void()> check;
    };
    const optional_case cases[] = {
        {OPT_variant_fast_moves, nullptr, [] { EXPECT_EQ(player.stamina, 321); }},
        {OPT_variant_learn_id, nullptr,
         [] {
             // The flags learned about an item, an artifact and an ego kind are kept in three
             // tables, and each has to come back. 0x10 << 5 is 0x200, and 1 << 3 is 8.
             EXPECT_EQ(carried_items[0].has_flags[0], 0x100u);
             EXPECT_EQ(carried_items[0].lacks_flags[2], 0x108u);
             EXPECT_EQ(artifact_knowledge[1].lacks[2], 0x10u << 5);
             EXPECT_EQ(ego_knowledge[1].random_power[0], 1u << 3);
         }},
        {OPT_variant_usage_id, nullptr,
         [] {
             EXPECT_EQ(carried_items[0].uses, 3);
             EXPECT_EQ(object_defs[MAIL].uses, 30);
             EXPECT_EQ(artifact_defs[3].uses, 3);
             EXPECT_EQ(ego_item_defs[1].seen, 1);
         }},
        {OPT_variant_guess_id, nullptr, [] { EXPECT_EQ(object_defs[SWORD].guess, 3); }},
        {OPT_variant_drop_body, [](save_content& c) { c.carried[0].race = 4; },
         [] {
             EXPECT_EQ(carried_items[0].race, 4);
             EXPECT_EQ(lore_of(1)->known_flags[LORE_BODY], 0x5u);
         }},
        {OPT_variant_pval_stacks, nullptr, [] { EXPECT_EQ(carried_items[0].kind, SWORD); }},
        {OPT_variant_belt_slot, [](save_content& c) { c.carried[0].slot = INVEN_BELT; },
         [] { EXPECT_EQ(carried_items[INVEN_BELT].kind, SWORD); }},
        {OPT_variant_save_feats, nullptr, [] { EXPECT_EQ(grid_terrain[3][4], FLAMES); }},
        {OPT_variant_room_info, nullptr, [] { EXPECT_EQ(room_map[0][0], 2); }},
        {OPT_variant_unsummon, [](save_content& c) { c.monsters[0].marks = 0x0120; },
         [] { EXPECT_EQ(monster_list[1].marks & 0x0120, 0x0120); }},
        {OPT_variant_more_spells, [](save_content& c) { c.spell_order_first = 30; },
         [] { EXPECT_EQ(player.spell_order[0], 30); }},
        {OPT_variant_study_more, nullptr, [] { EXPECT_EQ(player.spell_order[0], 5); }},
    };
    for (const optional_case& k : cases) {
        for (int on = 0; on < 2; ++on) {
            SCOPED_TRACE(std::string(option_names[k.option]) + (on ? " on" : " off"));
            // A new world for each pass, so a value loaded with the option on cannot satisfy a
            // later case.
            world fresh;
            save_content c;
            player_options.options[k.option] = static_cast<std::uint8_t>(on);
            if (on && k.prepare) k.prepare(c);
            ASSERT_EQ(read(c), 0) << last_load_note();
            // variant_save_feats reads back as 1 even from a file composed with it off, because
            // the reader turns it on.
            EXPECT_EQ(player_options.options[k.option], k.option == OPT_variant_save_feats ? 1 : on);
            if (on) k.check();
        }
    }
}

TEST_F(SavefileReader, OlderLayoutsAreRead)
{
    // 2.9.0: no message types, four history lines, no random-artifact
    // block, the short monster record with a wide summon timer.
    player_options.options[OPT_variant_unsummon] = 1;
    save_content old;
    old.major = 2;
    old.minor = 9;
    old.patch = 0;
    // -1 leaves the block out, whereas 0 or more would write a block with that many entries.
    old.random_artifacts = -1;
    // The old timer is two bytes wide and just its low byte is kept: 0x0207 comes back as 0x07.
    old.monsters[0].summon_timer = 0x0207;
    old.monsters[0].marks = 0x28;
    ASSERT_EQ(read(old), 0) << last_load_note();
    // The old history lines are joined into one string, and the blank at the end of the text
    // stays.
    EXPECT_STREQ(player.history, "Born in a barn. ");
    EXPECT_EQ(get_logged_message_type(0), 0);
    EXPECT_EQ(monster_list[1].summon_timer, 0x07);
    EXPECT_EQ(monster_list[1].marks & 0x28, 0x28);
    EXPECT_EQ(monster_list[1].hp, 10);
    EXPECT_TRUE(level_ready);
}

// An older record holds the marks even though variant_unsummon is not set here; leaving that byte
// unread would shift everything after it.
TEST_F(SavefileReader, OlderDropBodyRecordsCarryTheMarksByte)
{
    player_options.options[OPT_variant_drop_body] = 1;
    save_content old;
    old.major = 2;
    old.minor = 9;
    old.patch = 5;
    old.random_artifacts = -1;  // other versions hold it only with random artifacts on
    old.monsters[0].marks = 0x18;
    ASSERT_EQ(read(old), 0) << last_load_note();
    EXPECT_EQ(monster_list[1].marks & 0x18, 0x18);
    EXPECT_EQ(lore_of(1)->known_flags[LORE_BODY], 0u);  // no seventh word before 2.9.6
}

TEST_F(SavefileReader, OldTownIsRebuilt)
{
    save_content old;
    old.major = 2;
    old.minor = 9;
    old.patch = 3;
    old.random_artifacts = -1;
    old.depth = 0;
    ASSERT_EQ(read(old), 0) << last_load_note();
    EXPECT_FALSE(level_ready);
}

// A file ends with two sums. Damage to the last byte touches the encoded sum alone; damage to the
// body is reported by the plain checksum, which shows that this one is compared first.
TEST_F(SavefileReader, SumsAreCheckedInOrder)
{
    save_bytes good = compose(save_content{});
    save_bytes last = good;
    last.bytes.back() ^= 0x01;
    EXPECT_NE(read(last), 0);
    EXPECT_STREQ(last_load_note(), "Invalid encoded checksum");

    // The reserved word of the header: read and ignored, so only the sums
    // can tell.
    save_bytes body = good;
    body.bytes[4] ^= 0x40;
    EXPECT_NE(read(body), 0);
    EXPECT_STREQ(last_load_note(), "Invalid checksum");

    // The undamaged bytes still load after two refusals, so a failed load leaves nothing behind
    // that blocks the next.
    EXPECT_EQ(read(good), 0) << last_load_note();
}

TEST_F(SavefileReader, EveryTruncationFails)
{
    save_bytes good = compose(save_content{});
    for (std::size_t size = 0; size < good.bytes.size(); ++size) {
        // The buffer stays whole behind the shortened size. A reader that ran past the given size
        // would find good bytes, return 0 and fail here.
        ASSERT_NE(read_save_bytes(good.bytes.data(), size), 0) << size;
    }
}

// Each case spoils one field and names the exact note expected. Several sit right at a limit:
// levels 0 and 51 both fail, and KIND_COUNT + 1 is one kind too many.
TEST_F(SavefileReader, OutOfRangeValuesFailTheLoad)
{
    struct bad_case {
        const char* note;
        std::function<void(save_content&)> spoil;
    };
    const bad_case cases[] = {
        {"Invalid random state index (63)", [](save_content& c) { c.random_index = 63; }},
        {"Too many (7) monster races!", [](save_content& c) { c.lore_races = 7; }},
        {"Too many (8) object kinds!", [](save_content& c) { c.kinds = KIND_COUNT + 1; }},
        {"Too many (5) quests!", [](save_content& c) { c.quests = 5; }},
        {"Too many (257) artifacts!", [](save_content& c) { c.artifacts = 257; }},
        {"Invalid player race (3).", [](save_content& c) { c.race = 3; }},
        {"Invalid player class (5).", [](save_content& c) { c.class_ = 5; }},
        {"Invalid player sex (2).", [](save_content& c) { c.sex = 2; }},
        {"Invalid player style (200).", [](save_content& c) { c.style = 200; }},
        {"Invalid player level (0).", [](save_content& c) { c.level = 0; }},
        {"Invalid player level (51).", [](save_content& c) { c.level = 51; }},
        {"Too many (51) hitpoint entries!", [](save_content& c) { c.hp_entries = 51; }},
        {"Invalid spell order entry (40).", [](save_content& c) { c.spell_order_first = 40; }},
        {"Too many (5) random artifacts!", [](save_content& c) { c.random_artifacts = 5; }},
        {"Unable to read inventory", [](save_content& c) { c.carried[0].kind = KIND_COUNT; }},
        {"Unable to read inventory", [](save_content& c) { c.carried[0].slot = INVEN_BELT; }},
        {"Unable to read inventory", [](save_content& c) { c.carried[0].name2 = EGO_COUNT; }},
        {"Too many (9) stores!", [](save_content& c) { c.store_count = 9; }},
        {"Illegal store owner!", [](save_content& c) { c.store_owner = 2; }},
        {"Error reading dungeon data", [](save_content& c) { c.monsters[0].race = RACE_COUNT; }},
        {"Error reading dungeon data", [](save_content& c) { c.monsters[0].y = 70; }},
        {"Error reading dungeon data", [](save_content& c) { c.monsters[0].y = c.monsters[0].x = 10; }},
        {"Error reading dungeon data", [](save_content& c) { c.monsters.push_back(c.monsters[0]); }},
        {"Error reading dungeon data", [](save_content& c) { c.room_number = 50; }},
        {"Error reading dungeon data",
         [](save_content& c) {
             // The default content has one monster, number 1, so holder 2 refers to a monster that
             // is not in the file.
             saved_item held;
             held.holder = 2;
             c.floor = {held};
         }},
        {"Error reading dungeon data",
         [](save_content& c) {
             saved_item lost;
             lost.y = 66;
             c.floor = {lost};
         }},
        {"Error reading dungeon data", [](save_content& c) { c.floor.resize(64); }},
        {"Error reading dungeon data", [](save_content& c) { c.monsters.resize(32); }},
        {"Error reading dungeon data", [](save_content& c) { c.row = 66; }},
    };
    for (const bad_case& k : cases) {
        world fresh;
        // The case with room number 50 needs the room data in the file; with the option off there
        // would be nothing to refuse.
        player_options.options[OPT_variant_room_info] = 1;
        save_content c;
        k.spoil(c);
        SCOPED_TRACE(k.note);
        EXPECT_NE(read(c), 0);
        // The note is compared whole, so a load that failed at some other check does not pass.
        EXPECT_STREQ(last_load_note(), k.note);
    }
}

TEST_F(SavefileReader, TerrainOutsideTheTableFails)
{
    player_options.options[OPT_variant_save_feats] = 1;
    // Composed while the table still includes the flames. Afterwards terrain_count equals FLAMES,
    // so the last valid number is FLAMES - 1 and the stored one is just past the end.
    save_bytes f = compose(save_content{});
    // The flames are beyond a table that ends before them.
    w.limits.terrain_count = FLAMES;
    EXPECT_NE(read(f), 0);
    EXPECT_STREQ(last_load_note(), "Error reading dungeon data");
}

// A bad dungeon, town, depth or size costs the level but not the character: the load returns 0
// with level_ready false. A bad player location fails the whole load.
TEST_F(SavefileReader, UnusableLevelIsSkippedButFailingLocationIsNot)
{
    struct level_case {
        std::function<void(save_content&)> spoil;
        const char* note;  // among the load notes
        // Whether the reader returns 0 in spite of the note.
        bool loads;
    };
    const level_case cases[] = {
        {[](save_content& c) { c.dungeon = 5; }, "Ignoring illegal dungeon (5)", true},
        {[](save_content& c) { c.town = 2; }, "Ignoring illegal dungeon (2)", true},
        {[](save_content& c) { c.depth = 41; }, "Ignoring illegal dungeon depth (41)", true},
        {[](save_content& c) {
             c.height = 20;
             c.width = 30;
             c.flame_y = 1;
             c.floor = {saved_item{}};
         },
         "Ignoring illegal dungeon size (20,30).", true},
        {[](save_content& c) { c.column = 198; }, "Ignoring illegal player location (10,198).", false},
    };
    for (const level_case& k : cases) {
        world fresh;
        // A separate screen for each case, so a note printed by an earlier case cannot be found
        // again. The notes are looked for here because a load that succeeds may still have printed
        // one.
        recording_terminal notes;
        save_content c;
        k.spoil(c);
        SCOPED_TRACE(k.note);
        EXPECT_EQ(read(c) == 0, k.loads) << last_load_note();
        EXPECT_NE(notes.grid_screen_text().find(k.note), std::string::npos) << notes.grid_screen_text();
        EXPECT_FALSE(level_ready);
        if (k.loads) {
            // The turn from the file is there although the level was skipped, so the character's
            // data were kept.
            EXPECT_EQ(game_turn, 1234);
        }
    }
}

// An item of a kind that no longer loads is dropped, while doubtful ones are repaired or marked as
// broken.
TEST_F(SavefileReader, DroppedAndBrokenItems)
{
    saved_item old;
    old.kind = OLD_CLASS;
    old.tval = 7;
    old.y = 3;
    old.x = 3;
    saved_item kept = old;
    kept.kind = FREEBIE;
    kept.tval = 75;
    save_content c;
    // Both lie on (3, 3). The first is dropped and leaves its slot empty; the second keeps index 2
    // instead of moving down, and becomes the head of the pile.
    c.floor = {old, kept};
    saved_item cursed = c.carried[0];
    cursed.name1 = 3;
    cursed.slot = INVEN_WIELD;
    saved_item plain = c.carried[0];
    plain.name1 = 2;  // an artifact without a name
    saved_item ego = c.carried[0];
    ego.name1 = 0;
    ego.name2 = 1;
    ego.dice = 4;
    ego.sides = 5;  // more dice of the same size: kept
    // plain and ego are copies with the same stored slot, yet they land in slots 0 and 1, because
    // the pack is filled in file order.
    c.carried = {plain, ego, cursed};
    ASSERT_EQ(read(c), 0) << last_load_note();
    EXPECT_EQ(item_list[1].kind, 0);
    EXPECT_EQ(item_count, 1);
    EXPECT_EQ(grid_item[3][3], 2);
    EXPECT_TRUE(item_list[2].ident & IDENT_BROKEN);
    EXPECT_EQ(carried_items[0].name1, 0);
    // The ego sword keeps its stored 4d5, although the kind has 2d5.
    EXPECT_EQ(carried_items[1].damage_dice, 4);
    EXPECT_EQ(carried_items[1].pval, 1);
    EXPECT_TRUE(carried_items[INVEN_WIELD].ident & IDENT_BROKEN);
}

TEST_F(SavefileReader, BodiesKeepTheWeightTheirRaceGaveThem)
{
    // A corpse picked up weighs what its race made it weigh; a load that
    // took the kind's weight would change the burden (and the speed) of the
    // character it gave back.
    save_content c;
    saved_item corpse;
    corpse.kind = CORPSE;
    corpse.tval = 6;
    corpse.weight = 80;
    corpse.dice = corpse.sides = 0;
    saved_item potion;
    potion.kind = POTION;
    potion.tval = 75;
    potion.slot = 1;
    c.carried = {corpse, potion};
    ASSERT_EQ(read(c), 0) << last_load_note();
    EXPECT_EQ(carried_items[0].kind, CORPSE);
    EXPECT_EQ(carried_items[0].wgt, 80);
    EXPECT_EQ(carried_items[1].wgt, 4);  // other items still take the kind's
    // The corpse's own 80 and one potion of 4 make the burden, so the total follows the weight
    // kept on the item.
    EXPECT_EQ(player.total_weight, 84);
}

TEST_F(SavefileReader, StoresKeepTwentyFourAndTheOverflowSlotItsItem)
{
    save_content c;
    saved_item stock;
    stock.kind = POTION;
    stock.tval = 75;
    c.store_stock.assign(25, stock);
    // The 25th entry differs from the others, so taking it in place of an earlier one would show
    // in the last slot checked below.
    c.store_stock[24].kind = MAIL;
    saved_item overflow = c.carried[0];
    overflow.slot = OVERFLOW_SLOT;
    c.carried.push_back(overflow);
    ASSERT_EQ(read(c), 0) << last_load_note();
    EXPECT_EQ(stores[0].stock_count, 24);
    EXPECT_EQ(stores[0].stock[23].kind, POTION);
    EXPECT_EQ(carried_items[OVERFLOW_SLOT].kind, SWORD);
    EXPECT_EQ(carried_items[0].kind, SWORD);
    // The sword in slot 0 and the one in the overflow slot both count.
    EXPECT_EQ(player.pack_count, 2);

    save_content full;
    full.carried.assign(24, full.carried[0]);
    // Surplus store stock is dropped and the load goes on, but 24 separate pack entries refuse the
    // whole file.
    EXPECT_NE(read(full), 0);
}

// With acting terrain on nearly the whole level the list cannot hold every grid, so the reader
// sets dynamic_grids_near_player. The single flame of the first test leaves that flag off.
TEST_F(SavefileReader, DynamicGridsSwitchToNearPlayerWhenTooMany)
{
    save_content c;
    c.flame_y = -1;
    // Composed before the floor changes, so the file is an ordinary one and the extra acting grids
    // come from the terrain table at load time.
    save_bytes f = compose(c);
    // Every floor grid acts by itself.
    w.terrain(FLOOR, {TF_TIMED});
    ASSERT_EQ(read(f), 0) << last_load_note();
    EXPECT_TRUE(dynamic_grids_near_player);
    EXPECT_EQ(dynamic_grid_centre_y, 255);
}

// Adds a real file to the reader fixture. load_saved_character finds it through the global
// savefile_path, which each test points into a directory of its own.
struct SavefileLoad : SavefileReader {
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char directory[32] = "/tmp/savefile-test-XXXXXX";

    void SetUp() override
    {
        ASSERT_NE(mkdtemp(directory), nullptr);
        std::snprintf(savefile_path, SAVEFILE_PATH_SIZE, "%s/save", directory);
        player_options.options[OPT_auto_more] = 1;
    }
    void TearDown() override
    {
        // The file goes first, since rmdir removes only an empty directory. A test that has
        // already deleted the file is no problem, as the result of unlink is not checked.
        unlink(savefile_path);
        rmdir(directory);
        // The path is global; cleared, it no longer points into the directory just removed.
        savefile_path[0] = '\0';
    }
    void write(const save_bytes& f)
    {
        // Opening with "wb" empties the file first, so a short savefile written after a longer one
        // keeps no old bytes at its end.
        std::FILE* file = std::fopen(savefile_path, "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), file);
        std::fclose(file);
    }
};

// The accepted range runs from 2.9.0 to 3.0.1 with both ends included; 2.8.9 and 3.0.2 are the
// nearest versions tried outside it.
TEST_F(SavefileLoad, VersionsOutsideTheRangeAreRefused)
{
    struct version_case {
        int major, minor, patch;
        bool loads;
        // The newest message expected, or null where none is checked, as for the current layout,
        // which needs no conversion.
        const char* text;
    };
    const version_case cases[] = {
        {2, 8, 9, false, "Error (Savefile is too old) reading 2.8.9 savefile."},
        {3, 0, 2, false, "Error (Savefile is from the future) reading 3.0.2 savefile."},
        {2, 9, 0, true, "Converted a 2.9.0 savefile."},
        {3, 0, 1, true, nullptr},
    };
    for (const version_case& k : cases) {
        save_content c;
        c.major = k.major;
        c.minor = k.minor;
        c.patch = k.patch;
        if (c.major == 2) c.random_artifacts = -1;
        write(compose(c));
        // Cleared so that a refused file cannot pass on the value set by an earlier case.
        has_saved_character = 0;
        EXPECT_EQ(load_saved_character(), k.loads) << k.major << k.minor << k.patch;
        EXPECT_EQ(has_saved_character, k.loads ? 1 : 0);
        if (k.text) {
            EXPECT_STREQ(get_logged_message_text(0), k.text);
        }
    }
    // The file holds "(セーブ)", which read_save_bytes hands over unchanged; load_saved_character
    // then replaces it for a living character.
    EXPECT_STREQ(player.death_cause, "(元気に生きている)");
}

TEST_F(SavefileLoad, BrokenAndMissingFiles)
{
    save_content zero_turn;
    // Everything else in the file is whole and its sums match, so the turn of 0 alone gets it
    // called broken.
    zero_turn.game_turn = 0;
    write(compose(zero_turn));
    EXPECT_FALSE(load_saved_character());
    EXPECT_STREQ(get_logged_message_text(0), "Error (Broken savefile) reading 3.0.1 savefile.");

    // Holds a version and none of the blocks that should follow, so the version is accepted and
    // the reading fails.
    write(save_bytes(3, 0, 1));
    EXPECT_FALSE(load_saved_character());
    EXPECT_STREQ(get_logged_message_text(0), "Error (Cannot parse savefile) reading 3.0.1 savefile.");

    unlink(savefile_path);
    // A missing file is no failure: the call returns true with has_saved_character at 0, and a new
    // character can be made.
    EXPECT_TRUE(load_saved_character());
    EXPECT_EQ(has_saved_character, 0);
    EXPECT_STREQ(get_logged_message_text(0), "Savefile does not exist.");
}

TEST_F(SavefileLoad, DeadCharacterStartsANewOneUnlessWizard)
{
    save_content dead;
    dead.is_dead = 1;
    write(compose(dead));
    ASSERT_TRUE(load_saved_character());
    EXPECT_EQ(has_saved_character, 0);
    EXPECT_EQ(player.is_dead, 0);
    // The file says 2, and loading its dead character adds one.
    EXPECT_EQ(dead_character_reloads, 3);
    EXPECT_EQ(game_turn, 0);
    EXPECT_EQ(level_start_turn, 0);
    EXPECT_EQ(lore_of(3)->sightings, 3);  // what was learned stays
    EXPECT_EQ(artifact_defs[1].created, 0);  // none applied for a dead one

    // The same file again, now with the wizard flag: the character is taken up as it was saved,
    // with its turn of 1234.
    wizard_start_flag = 1;
    ASSERT_TRUE(load_saved_character());
    EXPECT_EQ(has_saved_character, 1);
    EXPECT_EQ(game_turn, 1234);
    wizard_start_flag = 0;
}

}  // namespace

namespace {

// A long message is kept to 127 bytes; the cut never leaves the first half
// of a double-byte character at the end.
TEST_F(SavefileReader, ALongMessageIsCutBetweenCharacters)
{
    std::string odd = "a";  // puts the double-byte characters on odd offsets
    for (int i = 0; i < 80; i++) odd += "あ";
    std::string even;
    for (int i = 0; i < 80; i++) even += "い";
    save_content c;
    c.messages = {{odd, 0}, {even, 0}};
    ASSERT_EQ(read(c), 0) << last_load_note();
    ASSERT_EQ(count_logged_messages(), 2);
    // One byte for "a" and 63 characters of two bytes make exactly 127, so the full length fits.
    EXPECT_EQ(std::string(get_logged_message_text(1)), odd.substr(0, 127));
    // Here 63 characters fill 126 bytes, and byte 127 would be the first half of the next one, so
    // the text stops a byte earlier.
    EXPECT_EQ(std::string(get_logged_message_text(0)), even.substr(0, 126));
}

}  // namespace

namespace {

// A great weapon's dice, grown when it was made, stay through a load; dice
// that item magic cannot have made are the kind's again.
TEST_F(SavefileReader, AGreatWeaponKeepsItsGrownDice)
{
    struct dice_case {
        int dice, sides;            // stored; the kind has 2d5
        int loaded_dice, loaded_sides;
    };
    const dice_case cases[] = {
        {3, 7, 3, 7},   // grown: kept
        {2, 5, 2, 5},   // the kind's own
        {1, 4, 2, 5},   // fewer than the kind's: an older kind
        {12, 5, 2, 5},  // beyond what grows
    };
    for (const dice_case& d : cases) {
        SCOPED_TRACE(std::to_string(d.dice) + "d" + std::to_string(d.sides));
        save_content c;
        // With no artifact on the sword, its dice are judged against the 2d5 of the kind and not
        // against an artifact's own.
        c.carried[0].name1 = 0;
        c.carried[0].dice = d.dice;
        c.carried[0].sides = d.sides;
        ASSERT_EQ(read(c), 0) << last_load_note();
        EXPECT_EQ(carried_items[0].damage_dice, d.loaded_dice);
        EXPECT_EQ(carried_items[0].damage_sides, d.loaded_sides);
    }
}

}  // namespace

namespace {

// A detected monster is visible as soon as the load places it; that is the
// sighting the lore already counted before the save, not a new one.
TEST_F(SavefileReader, PlacingTheLevelsMonstersCountsNoSightings)
{
    // The marks must be in the file, or the monster would be loaded without its detected mark and
    // the test would prove nothing.
    player_options.options[OPT_variant_unsummon] = 1;
    save_content c;
    c.monsters[0].race = 3;
    c.monsters[0].marks = MARK_DETECTED;
    ASSERT_EQ(read(c), 0) << last_load_note();
    ASSERT_EQ(monster_list[1].race, 3);
    EXPECT_TRUE(monster_list[1].visible);
    // The lore in the file already says 3 for this race; counting the monster again on placing it
    // would give 4.
    EXPECT_EQ(lore_of(3)->sightings, 3);
}

}  // namespace
