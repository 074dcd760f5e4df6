/*
 * Fills the global game state with one living character whose fields hold recognisable values,
 * ready to be saved. The options, player and world records come first, then carried items and a
 * shop, then the level with the player, a pile and a monster on it. The tables of savefile_world
 * must already be in place, as they are while a world object exists. A failed ASSERT leaves just
 * the function it stands in, so the caller runs on.
 */
#include "game/savefile_character.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/savefile_world.h"
#include "screens/option_table.h"

using namespace savefile_world;

namespace {

void place_item(int kind, int y, int x, int number)
{
    // Index 0 means that no slot was claimed; the same value ends a pile.
    int index = claim_item_slot();
    ASSERT_NE(index, 0);
    item& object = item_list[index];
    init_item_from_kind(object, kind);
    object.number = static_cast<std::uint8_t>(number);
    object.y = static_cast<std::uint8_t>(y);
    object.x = static_cast<std::uint8_t>(x);
    // The new item becomes the head of the pile. After the two calls for grid (8, 8) the sword
    // comes first and leads on to the potions.
    object.next_in_pile = grid_item[y][x];
    grid_item[y][x] = static_cast<std::int16_t>(index);
}

}  // namespace

void build_character(std::uint8_t variants_on)
{
    // Walks a range of option numbers and passes over those without a name.
    for (int k = OPT_variant_save_feats; k <= OPT_variant_drop_body; ++k) {
        if (option_names[k]) player_options.options[k] = variants_on;
    }
    player_options.options[OPT_variant_save_feats] = 1;  // the reader turns it on
    player_options.options[OPT_auto_more] = 1;
    player_options.window_flags[2] = 0x5;
    player_options.base_delay = 3;
    player_options.low_hp_warning = 4;
    // savefile_crash_test.cpp compares this name after a load to tell that the character came
    // back.
    std::strcpy(player_options.full_name, "往復");
    std::strcpy(player.death_cause, "(セーブ)");
    std::strcpy(player.history, "Raised by wolves.");
    player.race = 2;
    player.class_ = 3;
    player.sex = 1;
    player.style = 4;
    player.level = 12;
    player.max_level = 14;
    player.max_depth = 9;
    player.hit_points = 77;
    player.max_hit_points = 90;
    // A load also gives 500 when variant_fast_moves is off, so the value is the same under either
    // setting.
    player.stamina = 500;
    player.satiation = 6000;
    player.gold = 123456;
    player.stat_max[STAT_DEX] = 118;
    player.hit_point_table[49] = 900;
    player.spells_learned[0] = 0x11;
    player.spell_order[0] = 4;
    player.spell_order[1] = 99;
    artifact_seed = 111;
    flavor_seed = 222;
    town_seed = 333;
    game_turn = 98765;
    level_start_turn = 90000;
    level_feeling = 2;
    seed_random(77);
    random_state.quick_mode = 0;

    log_message("最初の言葉", 0);
    log_message("a second word", 5);
    lore_of(3)->sightings = 9;
    lore_of(3)->kills_all_lives = 4;
    lore_of(3)->known_flags[LORE_FLAGS1] = 0x0000F000u;
    object_defs[POTION].aware = 1;
    object_defs[MAIL].tried = 1;
    quest_table[1].depth = 30;
    artifact_defs[1].created = 1;

    init_item_from_kind(carried_items[0], POTION);
    carried_items[0].number = 5;
    init_item_from_kind(carried_items[INVEN_BODY], MAIL);
    carried_items[INVEN_BODY].to_a = 6;
    init_item_from_kind(carried_items[OVERFLOW_SLOT], SWORD);
    carried_items[OVERFLOW_SLOT].to_h = 3;
    // The sword in the overflow slot counts towards the pack, beside the potions in slot 0.
    player.pack_count = 2;
    player.equipment_count = 1;
    // Five potions of 4, the mail of 150 and the sword of 120 make 290.
    player.total_weight = 5 * 4 + 150 + 120;
    stores[4].owner = 1;
    stores[4].insults = 2;
    stores[4].stock_count = 1;
    init_item_from_kind(stores[4].stock[0], POTION);

    player.depth = 7;
    for (int y = 0; y < LEVEL_HEIGHT; ++y) {
        for (int x = 0; x < LEVEL_WIDTH; ++x) {
            // The rim is wall and blocks sight, the inside is floor and does not. Inner rows 1 to
            // 19 are also remembered and part of a room, so the level holds differing grid info.
            bool edge = y == 0 || x == 0 || y == LEVEL_HEIGHT - 1 || x == LEVEL_WIDTH - 1;
            grid_terrain[y][x] = static_cast<std::int16_t>(edge ? WALL : FLOOR);
            grid_info[y][x] = static_cast<std::uint8_t>(edge ? GRID_BLOCKS_SIGHT : 0);
            if (y < 20 && !edge) grid_info[y][x] |= GRID_REMEMBERED | GRID_IN_ROOM;
        }
    }
    // Placed after the fill above, which would turn them back into floor.
    grid_terrain[4][6] = FLAMES;
    grid_terrain[4][7] = FLAMES;
    ASSERT_TRUE(set_player_position(10, 12));
    place_item(POTION, 8, 8, 2);
    place_item(SWORD, 8, 8, 1);
    monster orc{};
    orc.race = 3;
    orc.hp = 15;
    orc.max_hp = 20;
    orc.speed = 110;
    orc.energy = 7;
    int index = install_monster_record(12, 20, orc);
    // The lines below address monster_list[1] directly, so the record has to land in slot 1.
    ASSERT_EQ(index, 1);
    // The monster ends up unseen, whatever installing it decided about sight.
    monster_list[1].marks &= static_cast<std::uint16_t>(~MARK_IN_VIEW);
    monster_list[1].visible = 0;
    item loot{};
    init_item_from_kind(loot, MAIL);
    ASSERT_NE(give_item_to_monster(1, loot), 0);
    if (variants_on) {
        // The map entry refers to level_rooms[1], whose parts are the single part 2 followed by
        // -1.
        room_map[0][1] = 1;
        level_rooms[1].kind = 0;
        level_rooms[1].flags = 2;
        level_rooms[1].parts[0] = 2;
        level_rooms[1].parts[1] = -1;
    }
}
