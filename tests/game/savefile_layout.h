/*
 * compose() turns a save_content into the bytes of a savefile, appending field after field to a
 * save_bytes and closing with the sums. The defaults describe a file that loads, so a test changes
 * just the members it is about; nothing is range-checked, and bad values go into the file as they
 * are. The order and width of the writes are the format itself: a field added, dropped or moved
 * here shifts all that follows it, and the reader must change in step.
 */
#pragma once

// A savefile composed block by block from a plain description, in the
// layout of any accepted version, for the reader's tests and fuzz corpus.
// Optional fields follow the options set in `player_options` when the file
// is composed, as the writer's do.

#include <string>
#include <vector>

#include "game/savefile_world.h"
#include "screens/option_table.h"

namespace savefile_world {

// The default is a sword. Its weight of 999 and its 9 dice are not what a load should bring back,
// so a reader that trusted the file for them would be noticed.
struct saved_item {
    int slot = 0;  // carried items only
    int kind = SWORD;
    int y = 0, x = 0;
    int tval = 23, sval = 1;
    int pval = 0;
    int number = 1;
    int weight = 999;  // the kind's comes back
    int name1 = 0, name2 = 0;
    int to_h = 0, to_d = 0, to_a = 0, ac = 0;
    int dice = 9, sides = 9;
    // 0 puts the item on the floor at y, x; another value is the index of the monster that holds
    // it, counted from 1.
    int holder = 0;
    int race = 0;
    std::string inscription;
};

struct saved_monster {
    int race = 1;
    int y = 5, x = 5;
    int hp = 10, max_hp = 12;
    int summon_timer = 0;
    int marks = 0;
};

struct save_content {
    int major = 3, minor = 0, patch = 1;
    std::uint16_t random_index = 7;
    std::vector<std::pair<std::string, int>> messages = {{"はじめまして", 0}, {"second", 3}};
    // The counts here are also the number of records written, so a test that raises one gets a
    // file that is whole but too long for the table.
    int lore_races = RACE_COUNT;
    int kinds = KIND_COUNT;
    int quests = 4;
    int artifacts = ARTIFACT_COUNT;
    int egos = EGO_COUNT;
    std::string name = "Tester";
    std::string history = "A history.";
    int race = 1, class_ = 1, sex = 0, style = 3;
    int level = 10;
    int hit_points = 40;
    int is_dead = 0;
    int game_turn = 1234;
    int hp_entries = 50;
    int spell_order_first = 5;
    int random_artifacts = ARTIFACT_COUNT;  // -1: no block
    std::vector<saved_item> carried = {saved_item{}};
    int store_count = 8;
    int store_owner = 1;
    // Goes to store 0; the other stores are written empty.
    std::vector<saved_item> store_stock;
    // The level.
    int depth = 5, dungeon = 0, row = 10, column = 10, height = LEVEL_HEIGHT, width = LEVEL_WIDTH,
        town = 0;
    // A row of -1 matches no grid and leaves the flames out of the level.
    int flame_y = 3, flame_x = 4;
    int room_number = 2;
    std::vector<saved_item> floor;
    std::vector<saved_monster> monsters = {saved_monster{}};
};

inline bool opt(int k)
{
    return player_options.options[k] != 0;
}

// The first part that differs decides: 2.9.6 is older than 3.0.1 although its patch number is
// higher. An equal version is not older.
inline bool older(const save_content& c, int x, int y, int z)
{
    if (c.major != x) return c.major < x;
    if (c.minor != y) return c.minor < y;
    return c.patch < z;
}

// Writes the record shared by carried, stock and floor items. The slot is not part of it; the
// carried list puts that in front.
inline void put_item(save_bytes& f, const saved_item& i)
{
    f.u16(static_cast<unsigned>(i.kind));
    f.u8(i.y);
    f.u8(i.x);
    f.u8(i.tval);
    f.u8(i.sval);
    f.u16(static_cast<unsigned>(i.pval));
    // One byte if either option is on, not one for each.
    if (opt(OPT_variant_pval_stacks) || opt(OPT_variant_time_stacks)) f.u8(0);
    f.u8(0);
    f.u8(i.number);
    f.u16(static_cast<unsigned>(i.weight));
    f.u8(i.name1);
    f.u8(i.name2);
    f.u16(0);
    f.u16(static_cast<unsigned>(i.to_h));
    f.u16(static_cast<unsigned>(i.to_d));
    f.u16(static_cast<unsigned>(i.to_a));
    f.u16(static_cast<unsigned>(i.ac));
    f.u8(i.dice);
    f.u8(i.sides);
    f.u8(0);
    f.u8(1);
    f.zeros(12);
    f.u16(static_cast<unsigned>(i.holder));
    f.u8(0);
    f.u8(0);
    if (opt(OPT_variant_learn_id)) {
        // Nine different words, 0x100 to 0x108, so a word read into the wrong place shows.
        for (int w = 0; w < 9; ++w) f.u32(0x100u + w);
    }
    if (opt(OPT_variant_usage_id)) f.u16(3);
    if (opt(OPT_variant_guess_id)) {
        f.u8(0);
        f.u8(0);
    }
    if (opt(OPT_variant_drop_body)) f.u16(static_cast<unsigned>(i.race));
    f.text(i.inscription);
}

// Runs of one value per row of the level, so that both the 255 cap and a
// change of value occur.
template <typename Put>
inline void put_runs(save_bytes& f, int grids, int (*value_at)(const save_content&, int), const save_content& c,
                     Put put)
{
    // Starting from a run of nothing with value 0 means that a level whose first value is not 0
    // opens with a run of length 0, which the reader has to accept.
    int count = 0, current = 0;
    for (int g = 0; g < grids; ++g) {
        int v = value_at(c, g);
        // The length is a single byte, so 300 equal grids become a run of 255 and one of 45.
        if (v != current || count == 255) {
            f.u8(count);
            put(current);
            count = 1;
            current = v;
        } else {
            count++;
        }
    }
    // The last run is still open when the loop ends. Without this the reader would be short of
    // grids; with no grids at all nothing is written.
    if (count) {
        f.u8(count);
        put(current);
    }
}

inline int flag_at(const save_content&, int g)
{
    return g < 1000 ? GRID_REMEMBERED | GRID_GLOWING : 0;
}

inline int terrain_at(const save_content& c, int g)
{
    // Grids are numbered row by row. The flames are tested first, so they win over the wall in row
    // 0 and column 0.
    int y = g / c.width, x = g % c.width;
    if (y == c.flame_y && x == c.flame_x) return FLAMES;
    if (y == 0 || x == 0) return WALL;
    return FLOOR;
}

inline save_bytes compose(const save_content& c)
{
    // The option words stored in the file and the choice of optional fields both come from
    // player_options, so they agree as long as the options hold still during this call.
    save_bytes f(c.major, c.minor, c.patch);
    f.u32(0);
    f.u32(1700000000u);
    f.u16(2);   // dead-character loads
    f.u16(17);  // saves
    f.u32(0);
    f.u32(0);

    f.u16(0);
    f.u16(c.random_index);
    for (int i = 0; i < 63; ++i) f.u32(0x1234567u * (i + 1));

    f.zeros(16);
    f.u8(player_options.base_delay);
    f.u8(player_options.low_hp_warning);
    f.u16(0);
    // Option w * 32 + b is bit b of word w, so option 37 is bit 5 of word 1. Numbers without a
    // name are left out.
    for (int w = 0; w < 8; ++w) {
        std::uint32_t word = 0;
        for (int b = 0; b < 32; ++b) {
            if (option_names[w * 32 + b] && player_options.options[w * 32 + b]) word |= 1u << b;
        }
        f.u32(word);
    }
    // The mask of named options tells an option stored as off from one that is not stored at all.
    for (int w = 0; w < 8; ++w) {
        std::uint32_t word = 0;
        for (int b = 0; b < 32; ++b) {
            if (option_names[w * 32 + b]) word |= 1u << b;
        }
        f.u32(word);
    }
    for (int w = 0; w < 8; ++w) f.u32(player_options.window_flags[w]);
    for (int w = 0; w < 8; ++w) {
        std::uint32_t word = 0;
        for (int b = 0; b < 32; ++b) {
            if (window_flag_names[b]) word |= 1u << b;
        }
        f.u32(word);
    }

    f.u16(static_cast<unsigned>(c.messages.size()));
    for (const auto& [text, type] : c.messages) {
        f.text(text);
        if (!older(c, 2, 9, 1)) f.u16(static_cast<unsigned>(type));
    }

    f.u16(static_cast<unsigned>(c.lore_races));
    for (int r = 0; r < c.lore_races; ++r) {
        f.u16(r);  // sightings
        f.u16(1);
        f.u16(2);
        f.u16(3);
        for (int b = 0; b < 12; ++b) f.u8(b);
        // Every bit is set, so what comes back shows which ones the reader masks off.
        for (int w = 0; w < 6; ++w) f.u32(0xFFFFFFFFu);
        // The seventh word takes both the option and version 2.9.6 or later.
        if (opt(OPT_variant_drop_body) && !older(c, 2, 9, 6)) f.u32(0x5u);
        f.u8(r == 2 ? 1 : 0);  // max_alive
        f.zeros(3);
    }

    f.u16(static_cast<unsigned>(c.kinds));
    for (int k = 0; k < c.kinds; ++k) {
        // A 1 reads back as aware and a 2 as tried. The sword's 5 carries a guess as well, which
        // is 3 with variant_guess_id and 0 without.
        f.u8(k == POTION ? 1 : k == MAIL ? 2 : k == SWORD ? 5 : 0);
        if (opt(OPT_variant_usage_id) && !older(c, 2, 9, 6)) f.u16(k * 10);
    }

    f.u16(static_cast<unsigned>(c.quests));
    for (int q = 0; q < c.quests; ++q) {
        f.u8(q == 0 ? 99 : 0);
        f.zeros(3);
    }

    f.u16(static_cast<unsigned>(c.artifacts));
    for (int a = 0; a < c.artifacts; ++a) {
        f.u8(a == 1 ? 1 : 0);
        f.zeros(3);
        if (opt(OPT_variant_learn_id)) {
            for (int w = 0; w < 6; ++w) f.u32(a == 1 ? 0x10u << w : 0);
        }
        if (opt(OPT_variant_usage_id)) f.u16(a);
        if (opt(OPT_variant_learn_id)) f.zeros(2);
    }

    // The block and its count exist if either option is on; inside it, each option adds its own
    // fields to the entries.
    if (opt(OPT_variant_learn_id) || opt(OPT_variant_usage_id)) {
        f.u16(static_cast<unsigned>(c.egos));
        for (int e = 0; e < c.egos; ++e) {
            if (opt(OPT_variant_learn_id)) {
                for (int w = 0; w < 9; ++w) f.u32(e == 1 ? 1u << w : 0);
            }
            if (opt(OPT_variant_usage_id)) {
                f.u8(e == 1);
                f.u8(0);
            }
            if (opt(OPT_variant_learn_id)) f.zeros(2);
        }
    }

    // The player.
    f.text(c.name);
    f.text("(セーブ)");
    // Before 3.0.1 the history is four separate texts, later a single one.
    if (older(c, 3, 0, 1)) {
        f.text("Born");
        f.text("in");
        f.text("a");
        f.text("barn.");
    } else {
        f.text(c.history);
    }
    f.u8(c.race);
    f.u8(c.class_);
    f.u8(c.sex);
    f.u8(c.style);
    f.u8(12);
    f.u8(110);
    f.u16(20);
    f.u16(70);
    f.u16(150);
    for (int s = 0; s < 6; ++s) f.u16(15 + s);
    for (int s = 0; s < 6; ++s) f.u16(14 + s);
    f.zeros(24);
    f.u32(600);
    f.u32(5000);
    f.u32(4900);
    f.u16(0);
    f.u16(static_cast<unsigned>(c.level));
    f.u16(50);
    f.u16(static_cast<unsigned>(c.hit_points));
    f.u16(0);
    f.u16(8);
    f.u16(6);
    f.u16(0);
    f.u16(static_cast<unsigned>(c.level - 2));  // max level below level: raised
    f.u16(static_cast<unsigned>(-3));           // max depth below 0: 1
    f.u8(0);
    f.u8(0);
    f.zeros(6);
    f.u16(44);
    f.zeros(4);
    // Entry 3 comes back as satiation, 4 as stamina and 6 as energy. The 321 is used only with
    // variant_fast_moves.
    for (int t = 0; t < 29; ++t) f.u16(t == 3 ? 4000 : t == 4 ? 321 : t == 6 ? 50 : 0);
    f.zeros(4);
    f.u8(1);
    f.zeros(3 + 40);
    f.u32(62);
    f.u32(0xA5A5);
    f.zeros(12);
    f.u32(0xF1A);
    f.u32(0x70);
    f.u16(0);
    f.u16(0);
    f.u16(0);
    f.u8(c.is_dead);
    f.u8(3);
    f.u32(1000);
    f.u32(static_cast<std::uint32_t>(c.game_turn));
    f.u16(static_cast<unsigned>(c.hp_entries));
    // Entry i is 10 * (i + 1), so the last of 50 is 500.
    for (int i = 0; i < c.hp_entries; ++i) f.u16(static_cast<unsigned>(10 * (i + 1)));
    int words = opt(OPT_variant_more_spells) ? 4 : 2;
    for (int set = 0; set < 3; ++set) {
        for (int w = 0; w < words; ++w) f.u32(set == 0 ? 0x3u : 0);
    }
    // Two options shape this list: variant_study_more doubles the entries and variant_more_spells
    // doubles their width. It takes 64 bytes with both off and 256 with both on.
    int order = opt(OPT_variant_study_more) ? 128 : 64;
    for (int i = 0; i < order; ++i) {
        int entry = i == 0 ? c.spell_order_first : 0;
        if (opt(OPT_variant_more_spells))
            f.u16(static_cast<unsigned>(entry));
        else
            f.u8(entry);
    }

    // A negative count leaves out the count word as well, while 0 would write an empty block.
    if (c.random_artifacts >= 0) {
        f.u16(static_cast<unsigned>(c.random_artifacts));
        for (int a = 0; a < c.random_artifacts; ++a) {
            f.u8(23);
            f.u8(a);
            f.u16(static_cast<unsigned>(a == 1 ? 2 : 0));
            f.u16(0);
            f.u16(0);
            f.u16(0);
            f.u16(0);
            f.u8(a == 1 ? 3 : 0);
            f.u8(a == 1 ? 5 : 0);
            f.u16(a == 1 ? 130 : 0);
            f.u32(static_cast<std::uint32_t>(a == 1 ? 5000 : a == 3 ? 0 : 1));
            f.u32(0);
            f.u32(0);
            f.u32(0);
            f.u8(a);
            f.u8(1);
            f.u16(300 + a);
            f.u16(10);
            f.u16(5);
        }
    }

    for (const saved_item& i : c.carried) {
        f.u16(static_cast<unsigned>(i.slot));
        put_item(f, i);
    }
    // The carried list has no count; this value in place of a slot ends it.
    f.u16(0xFFFF);

    f.u16(static_cast<unsigned>(c.store_count));
    for (int s = 0; s < c.store_count; ++s) {
        f.u32(s == 2 ? 5000 : 0);
        f.u16(static_cast<unsigned>(s));
        f.u8(c.store_owner);
        const std::vector<saved_item> none;
        const std::vector<saved_item>& stock = s == 0 ? c.store_stock : none;
        f.u8(static_cast<unsigned>(stock.size()));
        f.u16(7);
        f.u16(8);
        for (const saved_item& i : stock) put_item(f, i);
    }

    // A dead character has no level, and the sums follow the stores directly.
    if (!c.is_dead) {
        f.u16(static_cast<unsigned>(c.depth));
        f.u16(static_cast<unsigned>(c.dungeon));
        f.u16(static_cast<unsigned>(c.row));
        f.u16(static_cast<unsigned>(c.column));
        f.u16(static_cast<unsigned>(c.height));
        f.u16(static_cast<unsigned>(c.width));
        f.u16(static_cast<unsigned>(c.town));
        f.u16(0);
        int grids = c.height * c.width;
        put_runs(f, grids, flag_at, c, [&f](int v) { f.u8(v); });
        // variant_save_feats widens the terrain value to two bytes; the run length stays one byte.
        put_runs(f, grids, terrain_at, c, [&f](int v) {
            if (opt(OPT_variant_save_feats))
                f.u16(static_cast<unsigned>(v));
            else
                f.u8(v);
        });
        if (opt(OPT_variant_room_info)) {
            for (int r = 0; r < ROOM_MAP_ROWS * ROOM_MAP_COLUMNS; ++r) f.u8(r == 0 ? c.room_number : 0);
            // Room 0 is not stored. Room 2 is the one with kind 0 and so the one with a list of
            // parts, which -1 ends.
            for (int r = 1; r < LEVEL_ROOM_COUNT; ++r) {
                f.u8(r == 2 ? 0 : 1);
                f.u8(r == 2 ? 4 : 0);
                if (r == 2) {
                    f.u16(3);
                    f.u16(static_cast<unsigned>(-1));
                }
            }
        }
        // The count is one more than the records that follow, because index 0 is not stored. The
        // monsters below are counted the same way.
        f.u16(static_cast<unsigned>(c.floor.size() + 1));
        for (const saved_item& i : c.floor) put_item(f, i);
        f.u16(static_cast<unsigned>(c.monsters.size() + 1));
        for (const saved_monster& m : c.monsters) {
            f.u16(static_cast<unsigned>(m.race));
            f.u8(m.y);
            f.u8(m.x);
            f.u16(static_cast<unsigned>(m.hp));
            f.u16(static_cast<unsigned>(m.max_hp));
            f.u16(0);
            f.u8(110);
            f.u8(5);
            f.u8(0);
            f.u8(0);
            f.u8(0);
            if (opt(OPT_variant_unsummon)) {
                // The same two fields differ in width: the timer is the wide one before 3.0.1, the
                // marks from then on.
                if (older(c, 3, 0, 1)) {
                    f.u16(static_cast<unsigned>(m.summon_timer));
                    f.u8(m.marks);
                } else {
                    f.u8(m.summon_timer);
                    f.u16(static_cast<unsigned>(m.marks));
                }
                if (!older(c, 2, 9, 6)) f.zeros(4);
            }
            // A marks byte of its own, written even if variant_unsummon has stored the marks
            // above.
            if (opt(OPT_variant_drop_body) && older(c, 2, 9, 6)) f.u8(m.marks);
            f.u8(0);
        }
        f.text("Broken Ghost");
        f.zeros(60);
    }
    // Has to come last, since bytes appended later would not be covered by the sums.
    f.sums();
    return f;
}

}  // namespace savefile_world
