#pragma once

// The inventory world with a spell table, two classes (0 casts nothing, 1
// is a mage with INT as spell stat) and a style table, all filled in by the
// test.  The player is a level 20 mage with plenty of mana, able to learn.

#include <string>
#include <vector>

#include "data/player_defs.h"
#include "data/spell_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "objects/inventory_world.h"
#include "player/bonus_calculation.h"
#include "player/experience.h"

struct casting_world {
    inventory_world items;
    std::vector<spell_def> spells;
    std::string names;
    std::vector<p_class_def> classes;
    std::vector<style_def> styles;

    casting_world() : spells(1), names(1, '\0'), classes(2)
    {
        classes[0].spell_first = 99;
        classes[1].spell_first = 1;
        classes[1].spell_stat = STAT_INT;
        classes[1].magic_primary = 1;
        player.class_ = 1;
        player.level = 20;
        player.experience_factor = 100;
        player.experience = player.max_experience = experience_for_level(20);
        player.mana = player.max_mana = 100;
        player.spells_to_learn = player.spells_to_learn_shown = 5;
        set_spell_stat(13);  // row 10: failure reduction 1, minimum 11
        player.stat_current[STAT_CON] = player.stat_max[STAT_CON] = 18;
        for (int y = 0; y < 5; y++) {
            for (int x = 0; x < 5; x++) grid_info[y][x] |= GRID_SEEN;
        }
        publish();
    }
    ~casting_world()
    {
        spell_defs = nullptr;
        spell_names = nullptr;
        p_class_defs = nullptr;
        style_defs = nullptr;
        limits().spell_count = limits().class_count = limits().style_count = 0;
    }
    casting_world(const casting_world&) = delete;
    casting_world& operator=(const casting_world&) = delete;

    // The stat and its table row, kept together for any recalculation.
    static void set_spell_stat(int value)
    {
        player.stat_current[STAT_INT] = player.stat_max[STAT_INT] =
            player.stat_effective[STAT_INT] = static_cast<std::int16_t>(value);
        player.stat_table_row[STAT_INT] = static_cast<std::int16_t>(stat_value_row(value));
    }

    limits_def& limits() { return items.names.objects.limits; }

    void publish()
    {
        spell_defs = spells.data();
        spell_names = names.data();
        p_class_defs = classes.data();
        style_defs = styles.data();
        limits().spell_count = static_cast<std::uint16_t>(spells.size());
        limits().class_count = static_cast<std::uint16_t>(classes.size());
        limits().style_count = static_cast<std::uint16_t>(styles.size());
    }

    // A spell carried by the book (tval, sval) at the place, castable by the
    // mage from the level with the mana cost and failure; its index.
    int add_spell(const char* name, int tval, int sval, int place, int level = 1, int mana = 2,
                  int failure = 30, spell_def record = spell_def{})
    {
        record.display_name = static_cast<std::uint32_t>(names.size());
        names += name;
        names += '\0';
        record.carriers[0] = {static_cast<std::uint8_t>(tval), static_cast<std::uint8_t>(sval),
                              static_cast<std::uint8_t>(place)};
        record.casters[0] = {1, static_cast<std::uint8_t>(level), static_cast<std::uint16_t>(mana),
                             static_cast<std::uint8_t>(failure), 0};
        spells.push_back(record);
        publish();
        return static_cast<int>(spells.size()) - 1;
    }

    void add_style(int min_level, std::uint32_t style_mask, int benefit)
    {
        style_def entry{};
        entry.class_ = 1;
        entry.min_level = static_cast<std::uint16_t>(min_level);
        entry.styles = style_mask;
        entry.benefit = static_cast<std::int16_t>(benefit);
        styles.push_back(entry);
        publish();
    }

    // The spell learned in the next free position; the position.
    static int learn(int spell)
    {
        int p = 0;
        while (player.spell_order[p] != 0) p++;
        player.spell_order[p] = static_cast<std::int16_t>(spell);
        player.spells_learned[p / 32] |= 1u << (p % 32);
        return p;
    }
};
