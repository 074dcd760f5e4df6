/*
 * Works out what a projection does to the monster on one grid. The entry function at the end fills
 * a reaction with the damage scaled by distance; react, or the terrain push, then turns the effect
 * and the race's flags into adjusted damage, a note and side effects. A common part follows in
 * fixed order: the rule for uniques, the death test, at most one main side effect, fear, hit
 * points, messages and redrawing. The reaction carries the state between these steps, and its
 * index, race and position are renewed when the monster moves or is replaced. Flags the player
 * sees at work go into the race's lore.
 */
#include "effects/projection_monster.h"

#include <algorithm>
#include <cstdint>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "effects/projection.h"
#include "effects/teleportation.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_damage.h"
#include "monsters/monster_names.h"
#include "monsters/monster_pain.h"
#include "monsters/monster_record.h"
#include "monsters/monster_summoning.h"
#include "monsters/monster_terrain.h"
#include "monsters/monster_visibility.h"
#include "monsters/race_allocation.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "monsters/race_spell_flags.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int MESSAGE_TYPE_FLEE = 3;
// Cap for stun, confusion and fear; it stays below the 255 that their byte can hold.
constexpr int STATE_MAX = 200;
// These limits are tested before the step of 10, so the result may pass them: 149 becomes 159, and
// 61 becomes 51.
constexpr int SPEED_FAST_LIMIT = 150;
constexpr int SPEED_SLOW_LIMIT = 60;

const char* const NO_EFFECT = "には効果がなかった！";
const char* const DROWNING = "は溺れている。";
const char* const MELTED = "はドロドロに溶けた！";
const char* const SHRIVELLED = "は光を受けてしぼんでしまった！";

// Gives 0..n-1, or 0 for n of zero or less. The test keeps a negative n from turning into a huge
// unsigned range.
int roll(int n)
{
    return n > 0 ? static_cast<int>(random_below(static_cast<std::uint32_t>(n))) : 0;
}

// A race flag by its lore word (LORE_FLAGS1..3, LORE_SPELLS1) and bit.
struct race_flag {
    // Also the index into the lore's known_flags, so one race_flag value serves for testing,
    // asking and learning.
    int word;
    std::uint32_t bit;
};

constexpr race_flag F1(std::uint32_t bit)
{
    return {LORE_FLAGS1, bit};
}
constexpr race_flag F2(std::uint32_t bit)
{
    return {LORE_FLAGS2, bit};
}
constexpr race_flag F3(std::uint32_t bit)
{
    return {LORE_FLAGS3, bit};
}
constexpr race_flag S1(std::uint32_t bit)
{
    return {LORE_SPELLS1, bit};
}

// Everything the reaction works out before the common part.
struct reaction {
    // The index, race and position have no defaults and must be set before any method is used.
    // Polymorph replaces index and race; pushing and teleporting change y and x.
    int index;
    int race;
    int y, x;
    int d;  // ring distance
    // Taken once before anything happens, so a monster that vanishes or dies is still treated as
    // seen.
    bool seen;
    int damage;
    // Null means there is nothing special to tell, and the common part may report pain instead.
    const char* note = nullptr;
    const char* death_note;
    // Puts しかし before the note, for effects that failed.
    bool but = false;
    // Requested amounts, not final ones: the common part decides which of them reach the monster.
    // Teleport is a distance.
    int stun = 0, confusion = 0, fear = 0, sleep = 0, teleport = 0;
    bool polymorph = false, removal = false;
    bool noticed;

    // Looked up through race and index at each call rather than stored, so both stay right after a
    // polymorph has changed those fields.
    const monster_def& def() const { return monster_defs[race]; }
    monster& self() const { return monster_list[index]; }

    bool has(race_flag flag) const
    {
        const monster_def& r = def();
        std::uint32_t word = 0;
        switch (flag.word) {
        case LORE_FLAGS1: word = r.flags1; break;
        case LORE_FLAGS2: word = r.flags2; break;
        case LORE_FLAGS3: word = r.flags3; break;
        case LORE_SPELLS1: word = r.spells1; break;
        default: break;
        }
        return (word & flag.bit) != 0;
    }
    // False when there is no lore for the race, so the flag then counts as unknown.
    bool known(race_flag flag) const
    {
        const race_lore* lore = lore_of(race);
        return lore != nullptr && (lore->known_flags[flag.word] & flag.bit) != 0;
    }
    // The player learns the flag when he sees the monster.
    void learn(race_flag flag) const
    {
        if (seen) learn_race_flags(race, flag.word, flag.bit);
    }
    // A note that teaches the flag, only the first time it is seen.
    void message(race_flag flag, const char* text)
    {
        // An unseen monster or a flag already known leaves the earlier note in place. The damage
        // change belonging to the flag is made by the caller and does not depend on this.
        if (!seen || known(flag)) return;
        note = text;
        learn_race_flags(race, flag.word, flag.bit);
    }
    // Reports failure only. The caller must also clear the fear, confusion or polymorph it had
    // requested, or the common part would still apply it.
    void no_effect()
    {
        note = NO_EFFECT;
        but = true;
        noticed = false;
    }
    // A random number from 0 to level + 9 above the damage: the power fails.
    bool level_beats_damage() const { return roll(def().level + 10) > damage; }

    // With d = 0 this gives 11..25; with d = 2 the sum 13..27 is divided by 3, giving 4..9. The
    // next two helpers have the same shape and give 6..16 and 1..15 at the centre.
    int strong() const { return (roll(15) + d + 11) / (d + 1); }
    int weak() const { return (roll(11) + d + 6) / (d + 1); }
    int force() const { return (roll(15) + d + 1) / (d + 1); }
    // Must be read before the damage is set to 0. Damage 20 rolls three ten-sided dice and adds 1,
    // so 4..31.
    int dice() const { return roll_dice(3, damage / 2) + 1; }
    // The divisor is 7..12, so 100 damage becomes 42 down to 25. The stronger resist2 turns the
    // same 100 into 28 down to 16.
    int resist3() const { return damage * 3 / (roll(6) + 7); }
    int resist2() const { return damage * 2 / (roll(6) + 7); }

    // Any confusion is enough, but stun must be above 100. The watery effects use this to decide
    // whether a monster that cannot swim drowns.
    bool dazed() const { return self().stun > 100 || self().confusion != 0; }
    // Leaves the damage as it is; callers that do not drown the monster may set it to 0 instead.
    void drown()
    {
        note = DROWNING;
        confusion = strong();
        stun = strong();
    }
    bool on_water() const { return terrain_has(grid_terrain[y][x], TF_WATER); }
};

constexpr race_flag MARK_EVG = F3(RF3_DEEP_DWELLER);

bool live_monster(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_top &&
           monster_list[index].race != 0;
}

void water_weak(reaction& r)
{
    // A dazed monster that cannot swim drowns and takes the full damage; one with its wits about
    // it is merely stunned, for no damage.
    if (!r.has(F2(RF2_CAN_SWIM)) && r.dazed()) {
        r.drown();
    } else if (!r.has(F2(RF2_CAN_SWIM))) {
        r.damage = 0;
        r.stun = r.strong();
    }
}

// True where there is no way to fall further: on a quest depth or at the bottom of the current
// dungeon. Without the dungeon table only the quest test counts.
bool at_fall_floor()
{
    if (is_quest_depth(player.depth)) return true;
    return dungeon_defs != nullptr && limits_record != nullptr &&
           player.dungeon < limits_record->dungeon_count &&
           player.depth == get_dungeon_bottom_depth(player.dungeon);
}

// The caller stops on stays and crushed. After pushed it goes on to the common part, with the
// damage and position that the push left in the reaction.
enum class push_result { stays, crushed, pushed };

// New terrain under the monster: it stays where it can live, is crushed, or
// is pushed aside (or stays put) and hurt.
push_result push_by_new_terrain(reaction& r)
{
    // Nothing happens to a monster whose race can pass the terrain now on its grid, so the terrain
    // must already have been changed.
    if (classify_monster_passage(r.y, r.x, r.race) > 0) return push_result::stays;
    int count = 0;
    int to_y = r.y, to_x = r.x;
    if (!r.has(F1(RF1_NEVER_MOVE))) {
        for (int i = 0; i < 8; i++) {
            const int ny = r.y + neighbour_dy[i];
            const int nx = r.x + neighbour_dx[i];
            if (!is_level_grid(ny, nx) || grid_monster[ny][nx] != 0) continue;
            const int t = grid_terrain[ny][nx];
            if (!terrain_has(t, TF_PLACE) || terrain_has(t, TF_GLYPH)) continue;
            count++;
            // Picks evenly in one pass: the k-th free grid replaces the choice with chance 1/k.
            // With three grids the first is kept with chance 1/2 * 2/3 = 1/3.
            if (roll(count) == 0) {
                to_y = ny;
                to_x = nx;
            }
        }
    }
    const int own = grid_terrain[r.y][r.x];
    // The monster's own grid can add to the count without becoming a destination. A monster with
    // nowhere to go may thus still get the milder roll and stay where it is.
    if (terrain_has(own, TF_EASY_CLIMB)) count++;
    if (terrain_has(own, TF_MOVE)) count++;
    // Some way out costs 2d8 (2..16), none costs 6d8 (6..48). This replaces the damage the
    // projection came with.
    r.damage = count > 0 ? roll_dice(2, 8) : roll_dice(6, 8);
    // Hit points equal to the damage survive, as in the common part. A crushed monster is removed
    // right here, so its slot must not be used afterwards.
    if (r.self().hp < r.damage) {
        remove_monster(r.index);
        redraw_grid(r.y, r.x);
        return push_result::crushed;
    }
    if (count > 0 && (to_y != r.y || to_x != r.x)) {
        // The reaction has to follow the move, since the redraw and the last-hit grid are taken
        // from its position.
        exchange_grid_occupants(r.y, r.x, to_y, to_x);
        r.y = to_y;
        r.x = to_x;
    }
    return push_result::pushed;
}

// The reaction by effect type; false for no effect at all.
bool react(reaction& r, int effect)
{
    // Most cases only fill in the reaction. Cloning, healing, hasting, slowing and probing act on
    // the monster at once, before the common part runs. Returning false ends the projection for
    // this monster: no damage, no count, nothing noticed.
    switch (effect) {
    case EFFECT_ARROW:
        // An armour class of 60 gives 60 / 3 = 20, so a warrior blocks 20 arrows in 100.
        if (r.has(F2(RF2_WARRIOR)) && roll(100) < r.def().ac / 3) {
            r.note = "は盾で受け止めた。";
            r.but = true;
            r.damage = 0;
            r.learn(F2(RF2_WARRIOR));
        }
        break;
    case EFFECT_MISSILE:
    case EFFECT_MANA:
    case EFFECT_METEOR:
    case EFFECT_EXPLODE:
        break;
    case EFFECT_HOLY_ORB:
        if (r.has(F3(RF3_EVIL))) {
            // The doubling holds whether or not the player sees the monster or knows the flag;
            // just the note depends on that.
            r.damage *= 2;
            r.message(F3(RF3_EVIL), "はひどい痛手を受けた。");
        }
        break;
    case EFFECT_LITE_WEAK:
        // Harmless to races without this weakness, whose damage is set to 0.
        if (r.has(F3(RF3_HURT_LITE))) {
            r.message(F3(RF3_HURT_LITE), "は光に身をすくめた！");
            r.death_note = SHRIVELLED;
        } else {
            r.damage = 0;
        }
        break;
    case EFFECT_WATER_WEAK:
        water_weak(r);
        break;
    case EFFECT_PLASMA:
        if (r.has(F3(RF3_RES_PLAS))) {
            r.damage = r.resist3();
            r.message(F3(RF3_RES_PLAS), "はプラズマに耐性がある。");
        }
        break;
    case EFFECT_ICE:
        // Gives 2..16 at the centre and less further out. Immunity to cold cuts the damage but
        // leaves the stun.
        r.stun = (roll(15) + 2) / (r.d + 1);
        if (r.has(F3(RF3_IM_COLD))) {
            r.damage /= 9;
            r.message(F3(RF3_IM_COLD), "は冷気に耐性がある。");
        }
        break;
    case EFFECT_GRAVITY:
        // A short teleport is requested with the damage; races that breathe gravity are not moved.
        r.teleport = 10;
        if (r.has(S1(RSF1_BR_GRAV))) {
            r.damage = r.resist3();
            r.teleport = 0;
            r.message(S1(RSF1_BR_GRAV), "は重力に耐性がある。");
        }
        break;
    case EFFECT_INERTIA:
        if (r.has(S1(RSF1_BR_INER))) {
            r.damage = r.resist3();
            r.message(S1(RSF1_BR_INER), "は遅鈍に耐性がある。");
        }
        break;
    case EFFECT_FORCE:
        r.stun = r.force();
        if (r.has(S1(RSF1_BR_WALL))) {
            r.damage = r.resist3();
            r.message(S1(RSF1_BR_WALL), "はフォースに耐性がある。");
        }
        break;
    case EFFECT_TIME:
        if (r.has(S1(RSF1_BR_TIME))) {
            r.damage = r.resist3();
            r.message(S1(RSF1_BR_TIME), "は時間逆転に耐性がある。");
        }
        break;
    case EFFECT_ACID:
        // Water is counted before immunity: 90 damage on water becomes 45, then 5 for an immune
        // race. The division drops fractions, so an immune race takes nothing from less than 9.
        if (r.on_water()) r.damage /= 2;
        if (r.has(F3(RF3_IM_ACID))) {
            r.damage /= 9;
            r.message(F3(RF3_IM_ACID), "は酸に免疫を持っている。");
        } else if (r.has(F3(RF3_RES_NEXU))) {
            r.damage /= 2;
            r.message(F3(RF3_RES_NEXU), "は鎧に守られている。");
        }
        break;
    case EFFECT_ELEC:
        // Water doubles electricity, and cold further down, where it halves acid and fire.
        if (r.on_water()) r.damage *= 2;
        if (r.has(F3(RF3_IM_ELEC))) {
            r.damage /= 9;
            r.message(F3(RF3_IM_ELEC), "は電撃に免疫を持っている。");
        }
        break;
    case EFFECT_FIRE:
        if (r.on_water()) r.damage /= 2;
        if (r.has(F3(RF3_IM_FIRE))) {
            r.damage /= 9;
            r.message(F3(RF3_IM_FIRE), "は火炎に免疫を持っている。");
        }
        break;
    case EFFECT_COLD:
        if (r.on_water()) r.damage *= 2;
        if (r.has(F3(RF3_IM_COLD))) {
            r.damage /= 9;
            r.message(F3(RF3_IM_COLD), "は冷気に免疫を持っている。");
        }
        break;
    case EFFECT_POISON:
        if (r.has(F3(RF3_IM_POIS))) {
            r.damage /= 9;
            r.message(F3(RF3_IM_POIS), "は毒に免疫を持っている。");
        }
        break;
    case EFFECT_LITE:
        // Tested first, so a race that breathes light gets its resistance even if it also has the
        // weakness.
        if (r.has(S1(RSF1_BR_LITE))) {
            r.damage = r.resist2();
            r.message(S1(RSF1_BR_LITE), "には耐性がある。");
        } else if (r.has(F3(RF3_HURT_LITE))) {
            r.damage *= 2;
            r.message(F3(RF3_HURT_LITE), "は光に身をすくめた！");
            r.death_note = SHRIVELLED;
        }
        break;
    case EFFECT_DARK:
        if (r.has(S1(RSF1_BR_DARK))) {
            r.damage = r.resist2();
            r.message(S1(RSF1_BR_DARK), "には耐性がある。");
        }
        break;
    case EFFECT_WATER:
        if (r.has(F3(RF3_IM_WATER))) {
            r.damage = 0;
            r.message(F3(RF3_IM_WATER), "は水に免疫を持っている。");
        } else if (r.has(F2(RF2_CAN_SWIM))) {
            r.damage /= 2;
            r.message(F2(RF2_CAN_SWIM), "は水の中を泳いだ。");
        } else {
            // Both are requested, but the common part tries stun first and gets to confusion only
            // if the race shrugs the stun off.
            r.confusion = r.strong();
            r.stun = r.strong();
        }
        break;
    case EFFECT_CONFUSE:
        r.confusion = r.strong();
        if (r.has(S1(RSF1_BR_CONF))) {
            // The confusion stays requested here, because the common part refuses it for races
            // that breathe it.
            r.damage = r.resist2();
            r.message(S1(RSF1_BR_CONF), "は混乱に耐性がある。");
        } else if (r.has(F3(RF3_NO_CONF))) {
            r.damage /= 2;
            r.confusion = 0;
            r.message(F3(RF3_NO_CONF), "は混乱しない。");
        }
        break;
    case EFFECT_SOUND:
        r.stun = r.strong();
        if (r.has(S1(RSF1_BR_SOUN))) {
            r.damage = r.resist2();
            r.message(S1(RSF1_BR_SOUN), "は轟音に耐性がある。");
        }
        break;
    case EFFECT_SHARD:
        if (r.has(S1(RSF1_BR_SHAR))) {
            r.damage = r.resist3();
            r.message(S1(RSF1_BR_SHAR), "は破片に耐性がある。");
        }
        break;
    case EFFECT_NEXUS:
        if (r.has(F3(RF3_RES_NEXU))) {
            r.damage = r.resist3();
            r.message(F3(RF3_RES_NEXU), "は因果混乱に耐性がある。");
        }
        break;
    case EFFECT_NETHER:
        // The tests run from the strongest protection to the weakest, and the first match decides:
        // an evil undead takes 0, not half.
        if (r.has(F3(RF3_UNDEAD))) {
            r.damage = 0;
            r.message(F3(RF3_UNDEAD), "は地獄に免疫を持っている。");
        } else if (r.has(F3(RF3_RES_NETH))) {
            r.damage = r.resist3();
            r.message(F3(RF3_RES_NETH), "は地獄に耐性がある。");
        } else if (r.has(F3(RF3_EVIL))) {
            r.damage /= 2;
            r.message(F3(RF3_EVIL), "は地獄にいくらか耐性がある。");
        }
        break;
    case EFFECT_CHAOS:
        // The change of shape is tried first in the common part; the confusion is left for
        // monsters that keep their shape.
        r.polymorph = true;
        r.confusion = r.weak();
        if (r.has(S1(RSF1_BR_CHAO))) {
            r.damage = r.resist3();
            r.polymorph = false;
            r.message(S1(RSF1_BR_CHAO), "はカオスに耐性がある。");
        }
        break;
    case EFFECT_DISENCHANT:
        if (r.has(F3(RF3_RES_DISE))) {
            r.damage = r.resist3();
            r.message(F3(RF3_RES_DISE), "は劣化に耐性がある。");
        }
        break;
    case EFFECT_KILL_WALL:
        // Only races hurt by rock remover take damage; the others have it set to 0.
        if (r.has(F3(RF3_HURT_ROCK))) {
            r.message(F3(RF3_HURT_ROCK), "の皮膚がただれた！");
            r.death_note = MELTED;
        } else {
            r.damage = 0;
        }
        break;
    case EFFECT_AWAY_UNDEAD:
    case EFFECT_AWAY_EVIL: {
        const race_flag kind = F3(effect == EFFECT_AWAY_UNDEAD ? RF3_UNDEAD : RF3_EVIL);
        // Monsters of another kind are passed over entirely and do not enter the hit count.
        if (!r.has(kind)) return false;
        r.learn(kind);
        // The damage, already reduced by distance, serves as the teleport distance and is then
        // cleared so that it does not hurt.
        r.teleport = r.damage;
        r.damage = 0;
        break;
    }
    case EFFECT_AWAY_ALL:
        r.teleport = r.damage;
        r.damage = 0;
        break;
    case EFFECT_TURN_UNDEAD:
    case EFFECT_TURN_EVIL: {
        const race_flag kind = F3(effect == EFFECT_TURN_UNDEAD ? RF3_UNDEAD : RF3_EVIL);
        if (!r.has(kind)) return false;
        r.learn(kind);
        // Both the amount of fear and the level test read the damage, so it may be cleared only
        // after them.
        r.fear = r.dice();
        // At level 30 and damage 20 the roll is 0..39 and the power fails on 21..39, 19 times in
        // 40.
        if (r.level_beats_damage()) {
            r.no_effect();
            r.fear = 0;
        }
        r.damage = 0;
        break;
    }
    case EFFECT_TURN_ALL:
        r.fear = r.dice();
        if (r.has(F3(RF3_NO_FEAR)) || r.level_beats_damage()) {
            r.no_effect();
            r.fear = 0;
        }
        r.damage = 0;
        break;
    case EFFECT_DISPEL_UNDEAD:
    case EFFECT_DISPEL_EVIL: {
        const race_flag kind = F3(effect == EFFECT_DISPEL_UNDEAD ? RF3_UNDEAD : RF3_EVIL);
        if (!r.has(kind)) return false;
        r.message(kind, "は身震いした。");
        r.death_note = MELTED;
        break;
    }
    case EFFECT_DISPEL_ALL:
        r.death_note = MELTED;
        break;
    case EFFECT_CLONE: {
        monster& m = r.self();
        // The original is healed and hastened whether or not the breeding succeeds; the note is
        // given only for success.
        m.hp = m.max_hp;
        if (m.speed < SPEED_FAST_LIMIT) m.speed = static_cast<std::uint8_t>(m.speed + 10);
        if (breed_monster(r.index)) r.note = "が殖えた！";
        r.damage = 0;
        break;
    }
    case EFFECT_POLYMORPH:
        r.polymorph = true;
        // Uniques are refused before any roll is made.
        if (r.has(F1(RF1_UNIQUE)) || r.level_beats_damage()) {
            r.no_effect();
            r.polymorph = false;
        }
        r.damage = 0;
        break;
    case EFFECT_HEAL: {
        monster& m = r.self();
        m.sleep = 0;
        // Added up as int and capped at the maximum before it is narrowed to 16 bits.
        m.hp = static_cast<std::int16_t>(std::min<int>(m.max_hp, m.hp + r.damage));
        if (player.health_monster == r.index) player.pending_redraw |= REDRAW_HEALTH_BAR;
        r.note = "は体力を回復したようだ。";
        r.damage = 0;
        break;
    }
    case EFFECT_HASTE: {
        monster& m = r.self();
        if (m.speed < SPEED_FAST_LIMIT) m.speed = static_cast<std::uint8_t>(m.speed + 10);
        r.note = "の動きが速くなった。";
        r.damage = 0;
        break;
    }
    case EFFECT_SLOW_WEAK:
        // The level test uses the damage as the strength of the power, which is why it is cleared
        // below and not above.
        if (r.level_beats_damage()) {
            r.no_effect();
        } else {
            monster& m = r.self();
            if (m.speed > SPEED_SLOW_LIMIT) m.speed = static_cast<std::uint8_t>(m.speed - 10);
            r.note = "の動きが遅くなった。";
        }
        r.damage = 0;
        break;
    case EFFECT_CONFUSE_WEAK: {
        r.confusion = r.dice();
        const bool immune = r.has(F3(RF3_NO_CONF));
        // The immunity is learned from the failure, whereas a failure from the level roll teaches
        // nothing.
        if (immune) r.learn(F3(RF3_NO_CONF));
        if (immune || r.level_beats_damage()) {
            r.confusion = 0;
            r.no_effect();
        }
        r.damage = 0;
        break;
    }
    case EFFECT_SLEEP: {
        const bool immune = r.has(F3(RF3_NO_SLEEP));
        if (immune) r.learn(F3(RF3_NO_SLEEP));
        if (immune || r.level_beats_damage()) {
            r.no_effect();
        } else {
            r.note = "は眠り込んでしまった！";
            // Only noted here and stored after the damage step, since that step sets the sleep to
            // 0 for casters other than the player.
            r.sleep = 500;
        }
        r.damage = 0;
        break;
    }
    case EFFECT_DRAIN_LIFE: {
        bool lifeless = false;
        // The loop does not stop at the first match, so a race with several of these flags teaches
        // each one seen; the last that was still unknown supplies the note.
        for (race_flag kind : {F3(RF3_UNDEAD), F3(RF3_DEMON), MARK_EVG}) {
            if (!r.has(kind)) continue;
            lifeless = true;
            r.message(kind, "には効果がない。");
        }
        if (lifeless) {
            r.noticed = false;
            r.damage = 0;
        }
        break;
    }
    case EFFECT_BWATER:
        if (r.has(F3(RF3_IM_FIRE))) {
            r.damage = r.resist3();
            r.message(F3(RF3_IM_FIRE), "は火炎に免疫を持っている。");
        }
        // Comes after the fire test and overrides it: immunity to water brings the reduced damage
        // down to 0.
        if (r.has(F3(RF3_IM_WATER))) {
            r.damage = 0;
            r.message(F3(RF3_IM_WATER), "は水に免疫を持っている。");
        } else if (!r.has(F2(RF2_CAN_SWIM)) && r.dazed()) {
            r.drown();
        }
        break;
    case EFFECT_BMUD:
        if (r.has(F3(RF3_IM_FIRE))) {
            r.damage = r.resist3();
            r.message(F3(RF3_IM_FIRE), "は沸き立つ泥にいくらか耐性を示した。");
        }
        if (r.has(F2(RF2_CAN_DIG)) && r.has(F3(RF3_OOZE))) {
            r.damage = 0;
            // The unknown flag decides the wording, so this must run before both flags are learned
            // just below.
            if (!r.known(F3(RF3_OOZE)))
                r.note = "は沸き立つ泥を染み抜けた。";
            else if (!r.known(F2(RF2_CAN_DIG)))
                r.note = "は沸き立つ泥を掘り進んだ。";
            r.learn(F3(RF3_OOZE));
            r.learn(F2(RF2_CAN_DIG));
        } else if (!r.has(F2(RF2_CAN_DIG)) && r.dazed()) {
            r.drown();
        }
        break;
    case EFFECT_HURT:
    case EFFECT_WOUND:
    case EFFECT_BATTER:
        // With the option on, armour 100 turns 50 damage into 50 - 50 * 100 / 250 = 30. Armour
        // counts up to 150, which takes off at most 60 percent.
        if (player_options.options[OPT_variant_scale_dam])
            r.damage -= r.damage * std::min<int>(r.def().ac, 150) / 250;
        break;
    case EFFECT_LAVA:
        if (r.has(F3(RF3_RES_LAVA))) {
            // Resistance to lava is tested before immunity to fire, which just halves the damage.
            r.damage = r.resist3();
            r.message(F3(RF3_RES_LAVA), "は溶岩に耐性がある。");
        } else if (r.has(F3(RF3_IM_FIRE))) {
            r.damage /= 2;
            r.message(F3(RF3_IM_FIRE), "は溶岩にいくらか耐性を示した。");
        }
        break;
    case EFFECT_UN_BONUS:
    case EFFECT_UN_POWER:
    case EFFECT_EAT_GOLD:
    case EFFECT_EAT_ITEM:
    case EFFECT_EAT_FOOD:
    case EFFECT_EAT_LITE:
    case EFFECT_LOSE_STR:
    case EFFECT_LOSE_INT:
    case EFFECT_LOSE_WIS:
    case EFFECT_LOSE_DEX:
    case EFFECT_LOSE_CON:
    case EFFECT_LOSE_CHR:
    case EFFECT_LOSE_ALL:
    case EFFECT_SHATTER:
    case EFFECT_EXP_10:
    case EFFECT_EXP_20:
    case EFFECT_EXP_40:
    case EFFECT_EXP_80:
    case EFFECT_HUNGER:
    case EFFECT_DISEASE:
    // The effects grouped here touch a monster through their damage alone.
    case EFFECT_LOSE_MANA:
        break;
    case EFFECT_FALL:
    case EFFECT_FALL_SPIKE:
    case EFFECT_FALL_POISON:
        r.note = "は落し穴に落ちた。";
        break;
    case EFFECT_FALL_MORE:
        // Where no lower floor can be reached the monster stays and takes the damage; elsewhere it
        // is marked to leave the level.
        if (at_fall_floor()) {
            r.note = "は裂け目に落ちた。";
            if (r.damage == 0) r.noticed = false;
        } else {
            r.note = "が視界から消えた。";
            // The removal is carried out in the common part, and only if the damage does not kill
            // the monster first.
            r.removal = true;
        }
        break;
    case EFFECT_BLIND: {
        r.confusion = r.dice();
        if (r.def().default_symbol == 'e') {
            // Doubled before the level test, so these monsters also resist the power less often.
            r.damage *= 2;
            r.note = "は大きな痛手を受けた。";
        }
        const bool eyeless = r.has(MARK_EVG);
        if (eyeless) r.learn(MARK_EVG);
        if (eyeless || r.level_beats_damage()) {
            r.confusion = 0;
            r.no_effect();
        }
        break;
    }
    case EFFECT_SLOW: {
        const bool immune = r.has(F3(RF3_NO_SLEEP));
        if (immune) r.learn(F3(RF3_NO_SLEEP));
        if (immune || r.level_beats_damage()) {
            // Unlike the weak form above, this one keeps its damage, whether the slowing works or
            // not.
            r.no_effect();
        } else {
            monster& m = r.self();
            if (m.speed > SPEED_SLOW_LIMIT) m.speed = static_cast<std::uint8_t>(m.speed - 10);
            r.note = "の動きが遅くなった。";
        }
        break;
    }
    case EFFECT_TERRIFY:
        r.fear = r.strong();
        if (r.has(F3(RF3_NO_FEAR))) {
            r.damage = 0;
            // Clearing the request matters because the common part applies fear without asking
            // about resistance.
            r.fear = 0;
            r.message(F3(RF3_NO_FEAR), "は恐怖に免疫を持っている。");
        } else if (r.has(S1(RSF1_BR_FEAR))) {
            r.damage = r.resist2();
            r.fear = 0;
            r.message(S1(RSF1_BR_FEAR), "は恐怖に耐性がある。");
        }
        break;
    case EFFECT_PARALYZE: {
        const bool immune = r.has(F3(RF3_NO_SLEEP));
        if (immune) r.learn(F3(RF3_NO_SLEEP));
        if (immune || r.level_beats_damage()) {
            // The damage is kept here, in contrast to the sleep effect; only the paralysis itself
            // can fail.
            r.no_effect();
        } else {
            r.note = "は麻痺した！";
            r.sleep = 500;
        }
        break;
    }
    case EFFECT_RAISE:
    case EFFECT_LOWER:
        if (r.has(F3(RF3_IM_WATER)))
            r.message(F3(RF3_IM_WATER), "は崩れた。");
        else
            r.damage = 0;
        break;
    case EFFECT_PROBE:
        r.damage = 0;
        // The hit points and flags are told at once, and only for a visible monster. With damage 0
        // the common part then costs it nothing.
        if (r.self().visible) {
            char name[MONSTER_NAME_SIZE];
            name_monster(name, sizeof name, r.self(), NAME_INDEFINITE_UNSEEN);
            show_message_format("%sは HP が %d ある。", name, r.self().hp);
            reveal_race_flags(r.index);
        }
        break;
    case EFFECT_SALT_WATER:
        // For a non-swimmer with this symbol the damage is doubled; the rest react as to weak
        // water.
        if (!r.has(F2(RF2_CAN_SWIM)) && r.def().default_symbol == 'w') {
            r.damage *= 2;
            r.confusion = r.strong();
            r.stun = r.strong();
        } else {
            water_weak(r);
        }
        break;
    case EFFECT_HALLU:
        r.confusion = r.weak();
        if (r.has(S1(RSF1_BR_CHAO))) {
            // The confusion requested above is refused later for this race, so it needs no
            // clearing.
            r.damage = r.resist3();
            r.message(S1(RSF1_BR_CHAO), "は幻覚に耐性がある。");
        }
        break;
    case EFFECT_STEAM:
        if (r.has(F3(RF3_IM_FIRE))) {
            // This general note stands when the flag is already known; message replaces it the
            // first time the immunity is seen.
            r.note = "には耐性がある。";
            r.but = true;
            r.damage = r.resist3();
            r.message(F3(RF3_IM_FIRE), "は火炎に免疫がある。");
        }
        if (r.has(F3(RF3_IM_WATER))) {
            r.damage = 0;
            r.message(F3(RF3_IM_WATER), "は水に免疫がある。");
        }
        break;
    case EFFECT_VAPOUR:
        if (r.has(F3(RF3_IM_ACID))) {
            r.damage /= 9;
            r.message(F3(RF3_IM_ACID), "は酸に免疫がある。");
        }
        break;
    case EFFECT_SMOKE:
        if (r.has(F3(RF3_IM_FIRE))) {
            r.damage /= 9;
            r.message(F3(RF3_IM_FIRE), "は火炎に免疫がある。");
        }
        break;
    case EFFECT_SUFFOCATE:
        if (!r.has(MARK_EVG)) {
            if (r.dazed()) {
                r.drown();
            } else {
                r.damage = 0;
                r.stun = r.strong();
            }
        }
        break;
    default:
        // None, the placeholders, the terrain-only effects and LOCK_DOOR;
        // FEATURE is handled before.
        return false;
    }
    return true;
}

void show_note(const reaction& r, const char* name)
{
    if (r.note == nullptr) return;
    if (r.but)
        show_message_format("しかし%^s%s", name, r.note);
    else
        show_message_format("%^s%s", name, r.note);
}

// Stun and confusion rise by half the amount when already present.
std::uint8_t raised_state(int current, int amount)
{
    // A monster at 40 hit for 20 goes to 40 + 20 / 2 = 50, while a fresh one gets the full 20. The
    // cap is applied before narrowing to a byte.
    const int value = current != 0 ? current + amount / 2 : amount;
    return static_cast<std::uint8_t>(std::min(value, STATE_MAX));
}

}  // namespace

// Returns whether the player noticed, which is not the same as whether the monster was hurt. The
// distance is the ring of the blast, 0 at its centre.
bool apply_projection_to_monster(int caster, int distance, int y, int x, int damage, int effect)
{
    if (!is_level_grid(y, x)) return false;
    const int index = grid_monster[y][x];
    // A monster is spared its own projection. The player's negative caster numbers and 0 can match
    // no slot, because the index must be above 0.
    if (index <= 0 || index == caster || !live_monster(index)) return false;
    if (monster_defs == nullptr) return false;

    reaction r;
    r.index = index;
    r.race = monster_list[index].race;
    r.y = y;
    r.x = x;
    // A distance below 0 counts as 0, which also keeps the divisor below from becoming zero.
    r.d = std::max(distance, 0);
    r.seen = monster_list[index].visible != 0;
    r.noticed = r.seen;
    // Divides by the distance plus one and rounds up: 100 at distance 2 gives 102 / 3 = 34, and 10
    // gives 12 / 3 = 4.
    r.damage = (damage + r.d) / (r.d + 1);
    char name[MONSTER_NAME_SIZE];
    // The name is written out now because the monster may be gone by the time the messages need
    // it.
    name_monster(name, sizeof name, monster_list[index], NAME_PLAIN);
    r.death_note = r.has(F2(RF2_STUPID)) || r.has(MARK_EVG) ? "が倒された。" : "は死んだ。";

    if (effect == EFFECT_FEATURE) {
        // The projection's own damage plays no part for this effect; a pushed monster carries the
        // damage rolled there.
        const push_result pushed = push_by_new_terrain(r);
        if (pushed == push_result::stays) return false;
        if (pushed == push_result::crushed) return r.noticed;
    } else if (!react(r, effect)) {
        return false;
    }

    // 1. Uniques never change, and only the player may kill one.
    if (r.has(F1(RF1_UNIQUE))) {
        r.polymorph = false;
        // Cuts the blow to the hit points left, so a unique with 12 hit by 30 takes 12 and lives
        // on at 0; death needs a result below 0.
        if (caster >= 0 && r.self().hp < r.damage) r.damage = std::max<int>(r.self().hp, 0);
    }

    // 2. A killing blow skips the side effects.
    const bool dying = r.self().hp < r.damage;
    // From here on one branch at most is taken, in the order death, removal, new shape, teleport,
    // stun, confusion.
    if (dying) {
        r.note = r.death_note;
        r.but = false;
    } else if (r.removal) {
        remove_monster(r.index);
        show_note(r, name);
        redraw_grid(r.y, r.x);
        return r.noticed;
    } else if (r.polymorph && roll(90) + 1 > r.def().level) {
        // The roll is 1..90 and must beat the level: level 30 changes 60 times in 90, level 90 or
        // more not at all. The failure note set first remains if the picked race is the same.
        r.note = NO_EFFECT;
        r.but = true;
        const int new_race = pick_polymorph_race(r.race);
        if (new_race != r.race) {
            if (r.seen) r.noticed = true;
            r.note = "が変身した！";
            r.but = false;
            r.damage = 0;
            // The old monster must be gone first, since the new one is created on the same grid.
            remove_monster(r.index);
            if (!create_monster_with_company(r.y, r.x, new_race, false, false) ||
                grid_monster[r.y][r.x] <= 0) {
                // Nothing took its place: the rest has nobody to work on.
                show_note(r, name);
                redraw_grid(r.y, r.x);
                return r.noticed;
            }
            // The newcomer may sit in another slot and have another race than asked for, so both
            // are read back from the grid. The damage was cleared, so it does not pay for the old
            // one's wound.
            r.index = grid_monster[r.y][r.x];
            r.race = monster_list[r.index].race;
        }
    } else if (r.teleport > 0) {
        if (r.seen) r.noticed = true;
        r.note = "が消え去った！";
        teleport_monster_away(r.index, r.teleport);
        // Read back from the monster, because the teleport chooses the grid.
        r.y = r.self().y;
        r.x = r.self().x;
    } else if (r.stun > 0 && !r.has(S1(RSF1_BR_SOUN)) && !r.has(S1(RSF1_BR_WALL))) {
        // Reached only without a teleport, and it shuts out the confusion below. Races that
        // breathe sound or force are not stunned, which leaves them open to that confusion.
        if (r.seen) r.noticed = true;
        monster& m = r.self();
        // The wording depends on the old value, so it is chosen before the stun is raised.
        r.note = m.stun != 0 ? "はひどくもうろうとした。" : "はもうろうとした。";
        m.stun = raised_state(m.stun, r.stun);
    } else if (r.confusion > 0 && !r.has(F3(RF3_NO_CONF)) && !r.has(S1(RSF1_BR_CONF)) &&
               !r.has(S1(RSF1_BR_CHAO))) {
        if (r.seen) r.noticed = true;
        monster& m = r.self();
        r.note = m.confusion != 0 ? "はさらに混乱したようだ。" : "は混乱したようだ。";
        m.confusion = raised_state(m.confusion, r.confusion);
    }

    // 4. Fear comes before the damage, even to a dying monster.
    if (r.fear > 0) r.self().fear = static_cast<std::uint8_t>(std::min(r.self().fear + r.fear, STATE_MAX));

    // Kept apart because the recall window is checked after the monster's slot may have been
    // freed.
    const int race = r.race;
    bool died = false;
    if (caster < 0) {
        bool afraid = false;
        // The player's blow goes through the shared damage routine, which is handed the death
        // note; on a death nothing more is shown here.
        died = damage_monster(r.index, r.damage, &afraid, r.death_note);
        if (!died) {
            if (r.note != nullptr && r.self().visible)
                show_note(r, name);
            else if (r.damage > 0)
                report_monster_pain(r.index, r.damage);
            // Fear can come from the wound or from the effect itself, and one message covers both.
            if ((afraid || r.fear > 0) && r.self().visible)
                show_message_format_typed(MESSAGE_TYPE_FLEE, "%^sは恐怖して逃げ出した！", name);
            if (r.sleep > 0) r.self().sleep = static_cast<std::int16_t>(r.sleep);
        }
    } else {
        monster& m = r.self();
        if (player.health_monster == r.index) player.pending_redraw |= REDRAW_HEALTH_BAR;
        // Any projection that reaches this point wakes the monster, even one without damage; a
        // sleep effect is put back below.
        m.sleep = 0;
        // Worked out as int and held at -32768, so a huge blow cannot wrap round to positive hit
        // points in 16 bits.
        const int left = m.hp - r.damage;
        m.hp = static_cast<std::int16_t>(std::max(left, -32768));
        if (left < 0) {
            died = true;
            // Called while the slot still holds the monster; the removal must come second.
            resolve_monster_kill(r.index);
            remove_monster(r.index);
            show_note(r, name);
        } else {
            if (r.note != nullptr && m.visible)
                show_note(r, name);
            else if (r.damage > 0)
                report_monster_pain(r.index, r.damage);
            if (r.sleep > 0) m.sleep = static_cast<std::int16_t>(r.sleep);
        }
    }

    // 7. A freed slot is not touched again.
    if (!died) {
        // Brings the visibility up to date before the position is read for the redraw and the
        // last-hit grid.
        refresh_monster_visibility(r.index, false);
        r.y = r.self().y;
        r.x = r.self().x;
    }
    redraw_grid(r.y, r.x);
    if (player.recall_race == race) player.pending_window |= WINDOW_MONSTER_RECALL;
    // Counts the monsters that went through the whole common part. Those crushed, dropped from the
    // level or lost in a failed change returned earlier and are not included.
    projection_hit_count++;
    last_hit_x = r.x;
    last_hit_y = r.y;
    return r.noticed;
}
