/*
 * Owns the records in vectors and points the game's global tables at them. A test builds a record
 * with the static helpers, adds it and casts it by the index it gets back. Those globals are
 * shared, so destroying one world also takes the tables away from any other still in use.
 */
#pragma once

// The targeting world with a table of spell records the test fills in, a
// text pool for their messages and a small object-kind table; spell 0 is
// the empty record.

#include <cstring>
#include <string>
#include <vector>

#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "effects/spell_flags.h"
#include "objects/item_record.h"
#include "player/targeting_world.h"

struct spell_world : targeting_world {
    std::vector<spell_def> spells;
    std::string texts;
    std::vector<object_def> kinds;

    // The pool begins with a lone terminator, so text offset 0 reads as an empty message and the
    // first text added starts at offset 1.
    spell_world() : spells(1), texts(1, '\0'), kinds(1)
    {
        publish();
        player.level = 20;
        player.max_hit_points = player.hit_points = 500;
    }
    ~spell_world()
    {
        // The globals point into vectors that are destroyed right after this body, so they are
        // cleared here.
        spell_defs = nullptr;
        spell_texts = nullptr;
        object_defs = nullptr;
        limits.spell_count = 0;
        limits.kind_count = 0;
    }

    void publish()
    {
        // Growing a vector or the string can move its storage, so the pointers must be taken again
        // after every change.
        spell_defs = spells.data();
        spell_texts = texts.data();
        object_defs = kinds.data();
        limits.spell_count = static_cast<std::uint16_t>(spells.size());
        limits.kind_count = static_cast<std::uint16_t>(kinds.size());
    }

    // A new record; its index.
    int add_spell(const spell_def& record, const char* text = "")
    {
        spells.push_back(record);
        // Without a text the record keeps the offset it came with, which lets it refer to a pool
        // filled in separately.
        if (*text) {
            spells.back().text = static_cast<std::uint32_t>(texts.size());
            texts += text;
            texts += '\0';
        }
        publish();
        return static_cast<int>(spells.size()) - 1;
    }

    int add_kind(int tval, int sval, int level = 0, int cost = 10)
    {
        object_def k{};
        k.tval = static_cast<std::uint8_t>(tval);
        k.sval = static_cast<std::uint8_t>(sval);
        k.level = static_cast<std::uint8_t>(level);
        k.cost = cost;
        k.weight = 10;
        kinds.push_back(k);
        publish();
        return static_cast<int>(kinds.size()) - 1;
    }

    static void set_flag(spell_def& s, int flag)
    {
        // Flags run on through three 32-bit words: flag 37 is bit 5 of flags2, and 64 upward go to
        // flags3.
        std::uint32_t& word = flag < 32 ? s.flags1 : flag < 64 ? s.flags2 : s.flags3;
        word |= 1u << (flag % 32);
    }
    static spell_def with_flags(std::initializer_list<int> flags)
    {
        spell_def s{};
        for (int f : flags) set_flag(s, f);
        return s;
    }
    static spell_def with_blow(int method, int effect, int dice, int sides, int bonus)
    {
        spell_def s{};
        // Only the first blow is set and the rest stay zero. All values but the bonus are cut to a
        // byte.
        s.blows[0] = {static_cast<std::uint8_t>(method), static_cast<std::uint8_t>(effect),
                      static_cast<std::uint8_t>(dice), static_cast<std::uint8_t>(sides),
                      static_cast<std::uint16_t>(bonus)};
        return s;
    }
};
