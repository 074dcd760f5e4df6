/*
 * Decides whether a monster casts, which spell it takes and where it aims, then casts it and
 * updates what is known of its race. The attempt first rolls against the race's frequencies, then
 * narrows a copy of its three spell words by condition, position and options, giving up as soon as
 * nothing is left. The remaining words go to the picker, where a smart monster first settles on
 * one purpose; the spell is then drawn evenly from what remains. A failed casting returns true
 * just as a completed one does; false means that no spell was attempted.
 */
#include "monsters/monster_spell_choice.h"

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/projection_paths.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_names.h"
#include "monsters/monster_record.h"
#include "monsters/monster_spell_effects.h"
#include "monsters/monster_visibility.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "monsters/race_spell_flags.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int ACTION_BASH = 10;

// Gives the place within a word but not which word: 164 is 68 past the first spell, 96, and so
// becomes bit 4. The caller must put it in the right word, w1 for 96 to 127, w2 for 128 to 159, w3
// for 160 to 191.
constexpr std::uint32_t bit(int n)
{
    return 1u << ((n - MONSTER_SPELL_FIRST) % 32);
}

// A spell group as masks over the three words.
struct spell_group {
    std::uint32_t w1, w2, w3;
};

constexpr std::uint32_t BR_ACID_TO_MANA = 0x0FFFFF00u;  // 104..123
constexpr std::uint32_t BA_ACID_TO_DARK = 0x000001FFu;  // 128..136
constexpr std::uint32_t BO_ACID_TO_ICEE = 0x03FF0000u;  // 144..153
constexpr std::uint32_t SUMMONS = 0xFFFF0000u;          // 176..191
constexpr std::uint32_t STATUS = bit(155) | bit(156) | bit(157) | bit(158) | bit(159);

constexpr spell_group INNATE{~(RSF1_AURA | RSF1_BR_FEAR | RSF1_XXX6X4), 0, 0};
// Groups overlap, so dropping one can thin or empty another: 164 is also the whole of BLINK, and
// 158 and 159 belong to both ANNOY and HASTE.
constexpr spell_group ESCAPE{0, 0, bit(164) | bit(165) | bit(169) | bit(170)};
constexpr spell_group ATTACK{RSF1_SPIT | RSF1_SHOOT | RSF1_EXPLODE | BR_ACID_TO_MANA | RSF1_LASH |
                                 RSF1_THROW,
                             BA_ACID_TO_DARK | bit(138) | bit(139) | bit(140) | bit(141) |
                                 BO_ACID_TO_ICEE,
                             0};
constexpr spell_group SUMMON{0, 0, SUMMONS};
constexpr spell_group ANNOY{RSF1_SHRIEK, bit(137) | bit(138) | bit(139) | STATUS,
                            bit(168) | bit(172) | bit(173) | bit(174)};
constexpr spell_group HASTE{0, bit(158) | bit(159), bit(160)};
constexpr spell_group HEAL{0, 0, bit(162)};
constexpr spell_group BLINK{0, 0, bit(164)};
// A subset of ATTACK, kept apart because a smart monster drops these when its path to the player
// is not clear.
constexpr spell_group BOLT{RSF1_SPIT | RSF1_SHOOT | RSF1_LASH | RSF1_THROW, BO_ACID_TO_ICEE, 0};

struct spell_words {
    std::uint32_t w1, w2, w3;

    bool empty() const { return (w1 | w2 | w3) == 0; }
    // One spell of the group is enough.
    bool holds(const spell_group& g) const
    {
        return (w1 & g.w1) != 0 || (w2 & g.w2) != 0 || (w3 & g.w3) != 0;
    }
    void keep(const spell_group& g)
    {
        w1 &= g.w1;
        w2 &= g.w2;
        w3 &= g.w3;
    }
    void drop(const spell_group& g)
    {
        w1 &= ~g.w1;
        w2 &= ~g.w2;
        w3 &= ~g.w3;
    }
};

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

const monster_def* race_def(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr || race <= 0 ||
        race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[race];
}

bool live_monster(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_capacity &&
           monster_list[index].race != 0;
}

bool grid_seen(int y, int x)
{
    return (grid_info[y][x] & GRID_SEEN) != 0;
}

// Depends on the option and the lack of STUPID; the race's SMART flag plays no part here and is
// tested separately when the monster is nearly dead.
bool smart(const monster_def& race)
{
    return option_on(OPT_smart_monsters) && !(race.flags2 & RF2_STUPID);
}

const char* terrain_name(int terrain)
{
    if (terrain_defs == nullptr || terrain_names == nullptr || limits_record == nullptr ||
        terrain < 0 || terrain >= limits_record->terrain_count)
        return "";
    const terrain_def& def = terrain_defs[terrain];
    return terrain_names + (def.display_name != 0 ? def.display_name : def.name);
}

// A hiding monster shows itself before it casts; false when its cover
// holds it.
bool come_out_of_hiding(int index)
{
    monster& creature = monster_list[index];
    if (!(creature.marks & MARK_HIDDEN)) return true;
    const monster_def* race = race_def(creature.race);
    const int y = creature.y;
    const int x = creature.x;
    // Covering terrain holds the monster in unless its race can bash doors and the terrain can be
    // bashed.
    if (terrain_has(grid_terrain[y][x], TF_COVERED)) {
        if (race == nullptr || !(race->flags2 & RF2_BASH_DOOR) ||
            !terrain_has(grid_terrain[y][x], TF_BASH))
            return false;
        apply_grid_action(y, x, ACTION_BASH);
        // The bash may have cost the monster its life, so the slot is checked before the record is
        // used again.
        if (!live_monster(index)) return false;
    }
    creature.marks &= static_cast<std::uint16_t>(~MARK_HIDDEN);
    // The hidden mark is cleared first, so that the refresh, and the test of `visible` after it,
    // judge the monster in the open.
    refresh_monster_visibility(index, false);
    if (creature.visible) {
        char name[MONSTER_NAME_SIZE];
        name_monster(name, sizeof name, creature, NAME_PLAIN);
        show_message_format("%^sが%sから現れた。", name, terrain_name(grid_terrain[y][x]));
        if (option_on(OPT_disturb_move) ||
            ((creature.marks & MARK_IN_VIEW) && option_on(OPT_disturb_near)))
            interrupt_player(false, 0);
    }
    return true;
}

}  // namespace

// Lets one roll of 0 to 99 serve a row of tests. A miss stretches the rest of the range back to 0
// to 99, so the next percentage counts as if freshly rolled: 80 against 75 misses and becomes 5 *
// 100 / 25 = 20, which then passes a test of 50. A percent of 100 or more succeeds for such a
// roll, and the division is skipped for it; 0 or less fails.
bool take_chance_slice(int& roll, int percent)
{
    if (roll < percent) return true;
    if (percent < 100) roll = (roll - percent) * 100 / (100 - percent);
    return false;
}

bool has_room_to_summon(int y, int x)
{
    if (terrain_defs == nullptr || grid_terrain == nullptr) return false;
    for (int gy = y - 2; gy <= y + 2; gy++) {
        for (int gx = x - 2; gx <= x + 2; gx++) {
            if (!is_level_grid(gy, gx) || grid_distance(y, x, gy, gx) > 2) continue;
            const int terrain = grid_terrain[gy][gx];
            if (!terrain_has(terrain, TF_PLACE) || terrain_has(terrain, TF_GLYPH)) continue;
            // Any occupant rules the grid out, the player's -1 included.
            if (grid_monster[gy][gx] != 0) continue;
            if (!has_line_of_sight(y, x, gy, gx)) continue;
            return true;
        }
    }
    return false;
}

bool has_clear_bolt_path(int y1, int x1, int y2, int x2)
{
    grid_key path[PROJECTION_RANGE + 1];
    const int length =
        trace_projection_path(path, PROJECTION_RANGE, y1, x1, y2, x2, PROJ_STOP_AT_MONSTER);
    // An empty path counts as blocked, and the test also keeps the next line from reading before
    // the array.
    if (length <= 0) return false;
    // The path ends at the first monster in the way, so it is clear only if its last grid is the
    // target itself.
    if (path[length - 1] != to_grid_key(y2, x2)) return false;
    return !(grid_info[y2][x2] & GRID_BLOCKS_SIGHT);
}

int pick_monster_spell(int index, std::uint32_t word1, std::uint32_t word2, std::uint32_t word3)
{
    if (!live_monster(index)) return 0;
    const monster& creature = monster_list[index];
    const monster_def* race = race_def(creature.race);
    if (race == nullptr) return 0;
    spell_words words{word1, word2, word3};

    if (smart(*race)) {
        int roll = static_cast<int>(random_below(100));
        const bool in_view = grid_seen(creature.y, creature.x);
        // The quarter is a whole number: with max_hp 30 it is 7, so 6 is badly hurt and 7 is not.
        const bool badly_hurt = creature.hp < creature.max_hp / 4;
        const bool escape = words.holds(ESCAPE);
        const bool attack = words.holds(ATTACK);
        const bool summon = words.holds(SUMMON);
        const bool blink = words.holds(BLINK);
        const bool annoy = words.holds(ANNOY);
        const bool haste = words.holds(HASTE);
        const bool heal = words.holds(HEAL);
        const bool near =
            grid_distance(creature.y, creature.x, player.grid_y, player.grid_x) < 4;
        // The order is the priority, and the first purpose that fits keeps its group alone. The
        // shared roll is passed on: for a healthy, distant monster with summons and attacks, 70
        // misses the summon's 50, becomes 40 and passes the attack's 85. If nothing fits, the
        // words are emptied and no spell is cast.
        if (escape && (badly_hurt || creature.fear != 0) && in_view)
            words.keep(ESCAPE);
        else if (heal && badly_hurt)
            words.keep(HEAL);
        else if (blink && near && attack && take_chance_slice(roll, 75))
            words.keep(BLINK);
        else if (heal && creature.hp < creature.max_hp * 3 / 4 &&
                 (!in_view || take_chance_slice(roll, 60)))
            words.keep(HEAL);
        else if (summon && take_chance_slice(roll, 50))
            words.keep(SUMMON);
        else if (attack && take_chance_slice(roll, 85))
            words.keep(ATTACK);
        else if (blink && take_chance_slice(roll, 50) && !in_view)
            words.keep(BLINK);
        else if (haste && take_chance_slice(roll, race->speed + 20 - creature.speed))
            words.keep(HASTE);
        else if (annoy && take_chance_slice(roll, 85))
            words.keep(ANNOY);
        else
            words = spell_words{0, 0, 0};
    }

    int candidates[96];
    int count = 0;
    const std::uint32_t word[3] = {words.w1, words.w2, words.w3};
    for (int w = 0; w < 3; w++) {
        for (int b = 0; b < 32; b++) {
            if (word[w] & (1u << b)) candidates[count++] = MONSTER_SPELL_FIRST + w * 32 + b;
        }
    }
    // Tested before the monster leaves its cover, so one with nothing to cast stays hidden.
    if (count == 0) return 0;
    if (!come_out_of_hiding(index)) return 0;
    return candidates[random_below(static_cast<std::uint32_t>(count))];
}

bool try_monster_spellcast(int index)
{
    if (!live_monster(index)) return false;
    monster& creature = monster_list[index];
    // Kept apart from the record because the lore is updated after the spell, when the caster may
    // be gone.
    const int race_index = creature.race;
    const monster_def* race = race_def(race_index);
    if (race == nullptr) return false;

    // Settled before the cast, as the spell itself could blind the player or remove the caster.
    const bool watching = player.blind_timer == 0 && creature.visible;

    if (race->spell_frequency == 0 && race->innate_frequency == 0) return false;
    // Two separate rolls, and either is enough: with frequencies of 10 and 20 the monster goes on
    // 28 times in 100.
    const bool want_spell = static_cast<int>(random_below(100)) < race->spell_frequency;
    const bool want_innate = static_cast<int>(random_below(100)) < race->innate_frequency;
    if (!want_spell && !want_innate) return false;

    if (creature.distance > MONSTER_SPELL_RANGE) return false;

    const int power = race->level > 1 ? race->level : 1;
    int target_y = player.grid_y;
    int target_x = player.grid_x;
    spell_words words{race->spells1, race->spells2, race->spells3};

    if (!want_innate) words.drop(INNATE);
    if (!want_spell) words.keep(INNATE);
    if (words.empty()) return false;

    if (creature.summon_timer != 0) {
        words.drop(SUMMON);
        if (words.empty()) return false;
    }

    if ((race->flags2 & RF2_SMART) && creature.hp < creature.max_hp / 10 &&
        random_below(100) < 50) {
        words.keep(spell_group{0, STATUS,
                               bit(160) | bit(162) | bit(164) | bit(165) | bit(169) | bit(170) |
                                   bit(173) | SUMMONS});
        if (words.empty()) return false;
    }

    // From an unseen grid the monster aims at itself and keeps mostly spells that need no path to
    // the player; the options then decide which escapes, summons, heals and other aids remain.
    if (!grid_seen(creature.y, creature.x)) {
        target_y = creature.y;
        target_x = creature.x;
        words.keep(spell_group{RSF1_SHRIEK | RSF1_SPORE | RSF1_GAZE | RSF1_WAIL | RSF1_AURA |
                                   RSF1_BR_FEAR | RSF1_XXX6X4,
                               bit(137) | bit(142) | bit(143) | bit(154) | STATUS, ~0u});
        if (!option_on(OPT_variant_oos_escapes)) words.drop(ESCAPE);
        if (!option_on(OPT_variant_oos_summons)) words.drop(SUMMON);
        if (!option_on(OPT_variant_oos_heals)) words.drop(HEAL);
        if (!option_on(OPT_variant_oos_xtra))
            words.drop(spell_group{0, bit(158) | bit(159) | bit(142),
                                   bit(160) | bit(168) | bit(172) | bit(173) | bit(174)});
        if (words.empty()) return false;
    }

    if (smart(*race)) {
        if (words.holds(BOLT) &&
            !has_clear_bolt_path(creature.y, creature.x, player.grid_y, player.grid_x))
            words.drop(BOLT);
        if (words.holds(SUMMON) && !has_room_to_summon(player.grid_y, player.grid_x))
            words.drop(SUMMON);
        if (words.empty()) return false;
    }

    if (creature.confusion != 0) {
        words.keep(INNATE);
        if (words.empty()) return false;
        // Picks a grid up to 5 away in each direction and rolls again until it lies inside the
        // level's outer edge.
        do {
            target_y = creature.y + static_cast<int>(random_below(11)) - 5;
            target_x = creature.x + static_cast<int>(random_below(11)) - 5;
        } while (target_y < 1 || target_y > LEVEL_HEIGHT - 2 || target_x < 1 ||
                 target_x > LEVEL_WIDTH - 2);
    }

    // Must come before the pick, which can already bring a hidden monster out and print a message.
    if (player.leaving) return false;

    const int spell = pick_monster_spell(index, words.w1, words.w2, words.w3);
    if (spell == 0) return false;

    if (spell >= 128) {
        // Numbers below 128 don't fail. For a smart monster the chance shrinks with level: 24
        // percent at level 1, 15 at level 40, none from 97 on.
        const int chance = smart(*race) ? 25 - (power + 3) / 4 : 0;
        if (static_cast<int>(random_below(100)) < chance) {
            if (creature.visible) {
                char name[MONSTER_NAME_SIZE];
                name_monster(name, sizeof name, creature, NAME_PLAIN);
                show_message_format("%^sは呪文を唱えようとしたが失敗した。", name);
            }
            return true;
        }
    }

    // These six are cast at the caster's own grid, whatever target was set before.
    if (spell >= 160 && spell <= 165) {
        target_y = creature.y;
        target_x = creature.x;
    }
    // The spell may kill its caster (EXPLODE): nothing of the record is read
    // after it.
    cast_monster_spell(index, target_y, target_x, spell);

    race_lore* lore = lore_of(race_index);
    if (lore == nullptr) return true;
    if (watching) {
        // Spell 164 gives 68, which is bit 4 of the third lore word.
        const int number = spell - MONSTER_SPELL_FIRST;
        learn_race_flags(race_index, LORE_SPELLS1 + number / 32, 1u << (number % 32));
        std::uint8_t& counter = spell < 128 ? lore->cast_innate : lore->cast_spell;
        if (counter < 255) counter++;
    }
    // A death is noted for the race whether or not the player saw the caster.
    if (player.is_dead && lore->deaths < LORE_COUNT_MAX) lore->deaths++;
    return true;
}
