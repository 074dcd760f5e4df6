#pragma once

// The monster world with weapons: a few object kinds, one fighting class
// with style entries of its own, empty carried slots, cleared item knowledge
// and learning by use and by sight switched on.  The player is a level-1
// fighter with one blow, standing at (10, 10).

#include <cstring>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "monsters/monster_world.h"
#include "objects/object_knowledge.h"
#include "support/option_words.h"

struct melee_world : monster_world::world {
    static constexpr int KIND_SLOTS = 16;
    static constexpr int FIGHTER = 1;
    object_def kinds[KIND_SLOTS]{};
    p_class_def classes[2]{};
    style_def styles[8]{};
    int next_kind = 1;

    melee_world()
    {
        limits.kind_count = KIND_SLOTS;
        limits.class_count = 2;
        limits.style_count = 0;
        object_defs = kinds;
        p_class_defs = classes;
        style_defs = styles;
        classes[FIGHTER].min_weight = 30;
        std::memset(carried_items, 0, sizeof carried_items);
        clear_knowledge_records();
        player.class_ = FIGHTER;
        player.level = 1;
        player.blows = 1;
        player.melee_skill = 60;
        player.max_hit_points = player.hit_points = 100;
        player_options.options[OPT_variant_learn_id] = 1;
    }

    ~melee_world()
    {
        std::memset(carried_items, 0, sizeof carried_items);
        object_defs = nullptr;
        p_class_defs = nullptr;
        style_defs = nullptr;
    }

    int kind(int tval, int dice, int sides, int weight, std::uint32_t f1 = 0,
             std::uint32_t f3 = 0)
    {
        object_def& k = kinds[next_kind];
        k.name = 1;
        k.tval = static_cast<std::uint8_t>(tval);
        k.sval = static_cast<std::uint8_t>(next_kind);
        k.dice_count = static_cast<std::uint8_t>(dice);
        k.dice_sides = static_cast<std::uint8_t>(sides);
        k.weight = static_cast<std::int16_t>(weight);
        k.flags1 = f1;
        k.flags3 = f3;
        return next_kind++;
    }

    item& carry(int slot, int kind_index)
    {
        init_item_from_kind(carried_items[slot], kind_index);
        return carried_items[slot];
    }

    void style(int styles_mask, int benefit, int min_level = 1)
    {
        style_def& entry = styles[limits.style_count++];
        entry.class_ = FIGHTER;
        entry.min_level = static_cast<std::uint16_t>(min_level);
        entry.styles = static_cast<std::uint32_t>(styles_mask);
        entry.benefit = static_cast<std::int16_t>(benefit);
    }

    // A visible monster next to the player; its index.
    int foe(int race_index, int hp = 100, int y = 10, int x = 11)
    {
        int index = place(y, x, race_index, hp);
        monster_list[index].visible = 1;
        return index;
    }
};
