/*
 * Plays out a monster's round of melee against the player. strike_player_with_blows walks the
 * race's blow slots: it rolls damage, tests the hit, lets protection from evil turn the blow
 * aside, prints a verb, hands damage and effect to apply_projection_to_player and then adds a cut
 * or a stun. describe_blow supplies the verb together with the flags that permit a cut or stun,
 * and rate_monster_crit grades the same damage roll into the level that the cut and stun tables
 * read. The global player record, monster list and race lore are read and changed along the way.
 */
#include "monsters/monster_blows.h"

#include <algorithm>
#include <cstdint>

#include "data/monster_defs.h"
#include "effects/effect_types.h"
#include "effects/projection_player.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "monsters/monster_names.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "player/timed_effects.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

// Null for race 0, for a number past the race table and while the tables are not loaded, so
// callers need one test only.
const monster_def* race_def(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr || race <= 0 ||
        race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[race];
}

// These and the moans carry their own closing marks, so the striker prints them without adding
// one. describe_blow draws from them with bounds of 8 and 4, which must change with the arrays.
const char* const insults[8] = {
    "があなたを侮辱した！",       "があなたの母を侮辱した！", "があなたを軽蔑した！",
    "があなたを辱めた！",         "があなたを汚した！",       "があなたの回りで踊った！",
    "が猥褻な身ぶりをした！",     "があなたをぼんやりと見た！！！",
};
const char* const moans[4] = {
    "は何かを悲しんでいるようだ。",
    "が彼の飼い犬を見なかったかと尋ねている。",
    "が縄張りから出て行けと言っている。",
    "はキノコがどうとか呟いている。",
};

// What a blow may do besides its effect.
struct blow_traits {
    bool touches;
    // Stun and cut may both be set; the striker then keeps one of them by an even draw.
    bool stuns;
    bool cuts;
};

// The verb of a blow that rolled `d`, and what it may do; null for a method
// that does not strike in melee.
const char* describe_blow(int method, int effect, int d, blow_traits* traits)
{
    *traits = {true, false, false};
    switch (method) {
        case BLOW_HIT:
            if (effect == EFFECT_WOUND) {
                // A wound permits a cut for certain and a stun one time in five. After the even
                // draw between the two, 10 in 100 such hits try a stun and 90 a cut.
                traits->stuns = random_below(5) == 0;
                traits->cuts = true;
                return d >= 30 ? "にえぐられた" : d >= 20 ? "に切り裂かれた" : d >= 5 ? "に切られた"
                                                                                : "にひっかかれた";
            }
            if (effect == EFFECT_BATTER) {
                // The mirror of the wound: 90 in 100 try a stun and 10 a cut.
                traits->stuns = true;
                traits->cuts = random_below(5) == 0;
                return d >= 30 ? "に打ち倒された" : d >= 20 ? "叩きのめされた" : d >= 5 ? "に殴られた"
                                                                                  : "に攻撃された";
            }
            traits->stuns = traits->cuts = true;
            return "に攻撃された";
        case BLOW_TOUCH: return "に触られた";
        case BLOW_PUNCH: traits->stuns = true; return "に殴られた";
        case BLOW_KICK: traits->stuns = true; return "に蹴られた";
        case BLOW_CLAW:
            traits->cuts = true;
            return d >= 25 ? "に切り裂かれた" : d >= 5 ? "にひっかかれた" : "に爪を立てられた";
        case BLOW_BITE: traits->cuts = true; return d >= 5 ? "に噛まれた" : "に軽く噛まれた";
        case BLOW_STING: return "に刺された";
        case BLOW_VOMIT: return "に嘔吐された";
        case BLOW_BUTT:
            traits->stuns = true;
            // The threshold is drawn from 10 to 20, so 9 points never trample, 20 do for certain,
            // and 15 do in 6 of 11 draws.
            return d >= 10 + static_cast<int>(random_below(11)) ? "に踏みつけられた" : "に角で突かれた";
        case BLOW_CRUSH: traits->stuns = true; return d >= 10 ? "に押しつぶされた" : "に締め付けられた";
        case BLOW_ENGULF:
            return d >= 1 + static_cast<int>(random_below(50)) ? "に包み込まれた" : "に飲み込まれた";
        case BLOW_PECK: traits->stuns = true; return "につつかれた";
        case BLOW_CRAWL: return "が体の上を這い回った";
        case BLOW_LASH: return "にムチで打たれた";
        default: break;
    }
    traits->touches = false;
    switch (method) {
        case BLOW_DROOL: return "によだれをたらされた";
        case BLOW_SLIME: return "にドロドロしたもので覆われた";
        case BLOW_SPIT: return "に唾を吐かれた";
        case BLOW_GAZE:
            // The two tests draw separate thresholds, 20 to 30 and then 5 to 30. A gaze of 15
            // points fails the first and passes the second in 11 of 26 draws.
            if (d >= 20 + static_cast<int>(random_below(11))) return "に恐ろしい目つきでにらまれた";
            if (d >= 5 + static_cast<int>(random_below(26))) return "にじっとにらまれた";
            return "ににらまれた";
        case BLOW_WAIL: return "が泣き叫んだ";
        case BLOW_SPORE: return "が胞子を飛ばした";
        case BLOW_BEG: return "に金をせがまれた";
        case BLOW_INSULT: return insults[random_below(8)];
        case BLOW_MOAN: return moans[random_below(4)];
        default: return nullptr;
    }
}

// Blows whose miss is announced: the ones that reach for the body.
bool blow_touches(int method)
{
    // Judges by the method number, since describe_blow runs on hits only. The range test relies on
    // BLOW_HIT to BLOW_CRAWL being numbered in one run.
    return (method >= BLOW_HIT && method <= BLOW_CRAWL) || method == BLOW_LASH;
}

bool player_in_cursed_room()
{
    const int y = player.grid_y, x = player.grid_x;
    // The bounds test has to come before grid_info is read.
    if (!is_level_grid(y, x) || !(grid_info[y][x] & GRID_IN_ROOM)) return false;
    const int room = room_at_grid(y, x);
    return room > 0 && (level_rooms[room].flags & ROOM_CURSED);
}

void say(const monster& creature, const char* format, const char* verb = nullptr)
{
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, NAME_PLAIN);
    // Keeps the arguments in step with the format: a text with a single %s is passed without a
    // verb.
    if (verb != nullptr)
        show_message_format(format, name, verb);
    else
        show_message_format(format, name);
}

bool is_repelled(const monster_def& race)
{
    // The draw comes last, so it is made only when the other conditions hold. At player level 20
    // it succeeds for draws of 31 to 99, or 69 in 100; from level 51 on it cannot fail.
    return player.protect_evil_timer > 0 && (race.flags3 & RF3_EVIL) &&
           player.level >= race.level &&
           static_cast<int>(random_below(100)) + player.level > 50;
}

}  // namespace

int blow_effect_power(int effect)
{
    // A low power makes an effect hard to land through armour. For a level 10 monster against
    // armour 80, EFFECT_HURT gives a chance of 60 + 30 = 90 and beats the bar of 60 in 30 of 90
    // draws; EFFECT_PARALYZE gives 35 and lands only by the flat 5 in 100.
    switch (effect) {
        case EFFECT_HURT: case EFFECT_WOUND: case EFFECT_BATTER: case EFFECT_SHATTER: return 60;
        case EFFECT_ACID: case EFFECT_ELEC: case EFFECT_FIRE: case EFFECT_COLD: return 50;
        case EFFECT_LOSE_MANA: case EFFECT_EAT_FOOD: case EFFECT_EAT_LITE: case EFFECT_HUNGER:
            return 45;
        case EFFECT_POISON: return 25;
        case EFFECT_UN_BONUS: return 20;
        case EFFECT_UN_POWER: return 15;
        case EFFECT_CONFUSE: case EFFECT_TERRIFY: case EFFECT_HALLU: case EFFECT_DISEASE: return 10;
        case EFFECT_EAT_GOLD: case EFFECT_EAT_ITEM: case EFFECT_BLIND: case EFFECT_PARALYZE:
        case EFFECT_EXP_10: case EFFECT_EXP_20: case EFFECT_EXP_40: case EFFECT_EXP_80:
            return 5;
        case EFFECT_LOSE_ALL: return 2;
        default: return 0;
    }
}

int rate_monster_crit(int dice, int sides, int damage, int effect)
{
    const int most = dice * sides;
    int extra = 0;
    // Wounds and batterings skip the luck tests below and start one level higher. A 3d8 wound
    // needs 24 * 7 / 10 = 16 points; at 20 the spread is 2 and the level comes out as 2 or 3.
    if (effect == EFFECT_WOUND || effect == EFFECT_BATTER) {
        if (damage < most * 7 / 10) return 0;
        extra = 1;
    } else {
        // Weak blows seldom get past this: 5 points pass in 5 of 20 draws, 20 or more for certain.
        // A third of the rest are dropped next, and the damage must still reach nine tenths of the
        // maximum.
        if (static_cast<int>(random_below(20)) >= damage) return 0;
        if (random_below(3) == 0) return 0;
        if (damage < most * 9 / 10) return 0;
    }
    const int spread = std::clamp(damage / 8, 0, 6);
    // A maximum roll adds one level. With the spread capped at 6 the highest result is 1 + 1 + 5 +
    // 1 = 8, which the tables answer with their last row.
    return extra + (damage == most ? 1 : 0) + static_cast<int>(random_below(static_cast<std::uint32_t>(spread))) + 1;
}

int cut_for_critical(int level)
{
    // The ranges do not overlap, so a higher level adds a larger cut than a lower one whatever is
    // drawn.
    switch (level) {
        case 0: return 0;
        case 1: return 1 + static_cast<int>(random_below(5));
        case 2: return 6 + static_cast<int>(random_below(5));
        case 3: return 21 + static_cast<int>(random_below(20));
        case 4: return 51 + static_cast<int>(random_below(50));
        case 5: return 101 + static_cast<int>(random_below(100));
        case 6: return 300;
        default: return level < 0 ? 0 : 500;
    }
}

int stun_for_critical(int level)
{
    // Unlike the cuts, neighbouring ranges overlap from level 2 on: level 4 can add 50 while level
    // 5 adds 36.
    switch (level) {
        case 0: return 0;
        case 1: return 1 + static_cast<int>(random_below(5));
        case 2: return 9 + static_cast<int>(random_below(8));
        case 3: return 16 + static_cast<int>(random_below(15));
        case 4: return 26 + static_cast<int>(random_below(25));
        case 5: return 36 + static_cast<int>(random_below(35));
        case 6: return 46 + static_cast<int>(random_below(45));
        default: return level < 0 ? 0 : 100;
    }
}

bool test_monster_blow_hits(int power, int level, int index)
{
    const int roll = static_cast<int>(random_below(100));
    // Ten rolls in a hundred ignore armour and level: 0 to 4 hit, 5 to 9 miss.
    if (roll < 10) return roll < 5;

    const bool stunned = monster_list != nullptr && index > 0 && index < monster_list_capacity &&
                         monster_list[index].stun > 0;
    // Stun costs the monster a third of its level bonus. At level 20 with power 60 the chance
    // falls from 120 to 100; against armour 80 the hits drop from 60 in 120 to 40 in 100.
    const int chance = power + level * (stunned ? 2 : 3);
    int armour = player.armour_bonus + player.base_armour;
    // A cursed room halves the armour before the three-quarter factor, so 80 points set a bar of
    // 30 instead of 60.
    if (player_in_cursed_room()) armour /= 2;
    return chance > 0 && static_cast<int>(random_below(static_cast<std::uint32_t>(chance))) + 1 > armour * 3 / 4;
}

bool strike_player_with_blows(int index)
{
    if (monster_list == nullptr || index <= 0 || index >= monster_list_capacity) return false;
    monster& creature = monster_list[index];
    const monster_def* race = race_def(creature.race);
    if (race == nullptr || (race->flags1 & RF1_NEVER_BLOW)) return false;
    const int race_index = creature.race;
    const int level = std::max<int>(race->level, 1);
    // Remembered so that the death count at the end rises only when the player died during these
    // blows.
    const bool was_dead = player.is_dead;

    for (int slot = 0; slot < monster_blow_slots; slot++) {
        const monster_blow& blow = race->blows[slot];
        // An empty slot ends the list. The player may also leave or die through an earlier blow,
        // and the remaining ones must not fall on him then.
        if (blow.method == 0 || player.leaving || player.is_dead) break;
        // Methods beyond the melee range are passed over without ending the round; later slots are
        // still tried.
        if (blow.method > LAST_MELEE_METHOD) continue;

        const int d = roll_dice(blow.dice, blow.sides);
        // A blow without an effect needs no hit roll.
        const bool hit =
            blow.effect == 0 || test_monster_blow_hits(blow_effect_power(blow.effect), level, index);
        bool noticed = false;
        blow_traits traits{};

        if (hit) {
            interrupt_player(true);
            if (is_repelled(*race)) {
                if (creature.visible) learn_race_flags(race_index, LORE_FLAGS3, RF3_EVIL);
                say(creature, "%^sは撃退された。");
                // A repelled blow ends here: no damage, no effect, and no entry in the blow
                // counts.
                continue;
            }

            const char* verb = describe_blow(blow.method, blow.effect, d, &traits);
            if (verb != nullptr) {
                if (blow.method == BLOW_INSULT || blow.method == BLOW_MOAN)
                    say(creature, "%^s%s", verb);
                else if (d > player.hit_points / 3)
                    say(creature, "%^s%s！", verb);
                else
                    say(creature, "%^s%s。", verb);
            }

            // The harder the blow, the likelier it teaches something about worn gear: d points
            // give d chances in 100, for one of six slots counted from INVEN_BODY.
            if (static_cast<int>(random_below(100)) < d)
                learn_item_by_usage(INVEN_BODY + static_cast<int>(random_below(6)));

            noticed = blow.effect == 0 ||
                      apply_projection_to_player(index, 0, player.grid_y, player.grid_x, d, blow.effect);

            bool cut = traits.cuts, stun = traits.stuns;
            // One blow leaves a cut or a stun, not both.
            if (cut && stun) {
                if (random_below(100) < 50)
                    stun = false;
                else
                    cut = false;
            }
            if (cut) {
                // The critical is rated from the rolled damage d, not from what the player lost.
                // The amount is added to the present counter, so repeated cuts build up.
                const int amount = cut_for_critical(rate_monster_crit(blow.dice, blow.sides, d, blow.effect));
                if (amount > 0) set_cut_level(player.cut_level + amount);
            }
            if (stun) {
                const int amount = stun_for_critical(rate_monster_crit(blow.dice, blow.sides, d, blow.effect));
                if (amount > 0) set_stun_level(player.stun_level + amount);
            }
        } else {
            if (blow_touches(blow.method) && creature.visible) {
                interrupt_player(true);
                say(creature, "%^sが攻撃をはずした。");
            }
        }

        if (creature.visible) {
            race_lore* lore = lore_of(race_index);
            // A blow that did nothing noticeable is counted only once more than ten are on record.
            // The count stops at 255.
            if (lore != nullptr && lore->blow_counts[slot] < 255 &&
                (noticed || d != 0 || lore->blow_counts[slot] > 10))
                lore->blow_counts[slot]++;
        }
    }

    if (player.is_dead && !was_dead) {
        if (race_lore* lore = lore_of(race_index)) {
            if (lore->deaths < LORE_COUNT_MAX) lore->deaths++;
        }
    }
    return true;
}
