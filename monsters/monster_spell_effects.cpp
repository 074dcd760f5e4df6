/*
 * Carries out one monster power, or the same power set off by a trap, against whatever stands on a
 * target grid. The entry point at the end fills a frame with the caster, the target, their names,
 * what the player can perceive and the power's strength, then picks a handler by spell number.
 * Families of similar spells read their texts and effects from tables indexed by spell number, so
 * row order matters. Handlers word the cast first, then apply the effect through projections or
 * directly to the player or monster. Afterwards many tell the caster which defence it met,
 * provided it is still alive.
 */
#include "monsters/monster_spell_effects.h"

#include <algorithm>
#include <cstdint>

#include "data/monster_defs.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "effects/area_effects.h"
#include "effects/effect_types.h"
#include "effects/equipment_lessons.h"
#include "effects/monsters_in_view.h"
#include "effects/player_damage.h"
#include "effects/player_effects.h"
#include "effects/projection.h"
#include "effects/projection_monster.h"
#include "effects/projection_player.h"
#include "effects/teleportation.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/projection_paths.h"
#include "monsters/monster_names.h"
#include "monsters/monster_pain.h"
#include "monsters/monster_record.h"
#include "monsters/monster_summoning.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "player/bonus_calculation.h"
#include "player/timed_effects.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Balls also act on terrain and objects; bolts act on creatures alone and stop at the first
// monster in the way.
constexpr int BALL = PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES;
constexpr int BOLT = PROJ_STOP_AT_MONSTER | PROJ_CREATURES;
constexpr int CREATURES = PROJ_CREATURES;

constexpr const char* MUTTERS = "%^sが何かをつぶやいた。";

// The frame of one cast.
struct cast_frame {
    int caster;  // monster index, 0 a trap
    int y, x;    // the target grid
    int occupant;  // monster index, -1 the player, 0 nobody
    const monster_def* race;  // the caster's, null for a trap
    char caster_name[MONSTER_NAME_SIZE];
    char caster_possessive[MONSTER_NAME_SIZE];
    // The caster's name in the form handed to damage_player as the cause of the damage; for a trap
    // it is a fixed word.
    char killer[MONSTER_NAME_SIZE];
    char target_name[MONSTER_NAME_SIZE];
    char target_possessive[MONSTER_NAME_SIZE];
    // The player's blindness, whoever the target is; it decides between the heard and the seen
    // texts.
    bool blind;
    // The player can see and the caster is visible. It stays false for a trap.
    bool seen;
    // Whether the player gets a message. Against another monster either of the two must be
    // visible; a monster acting on the player or on an empty grid is always noticed; a trap needs
    // its grid to be seen.
    bool noticed;
    // A clear line from the caster to the target grid; many powers do nothing without it. Taken as
    // true for a trap.
    bool projectable;
    // The race's level, at least 1, or the power value of the trap's terrain.
    int power;
    // On the top level of the dungeon, where most summons are refused.
    bool at_top;

    bool by_monster() const { return caster > 0; }
    bool at_player() const { return occupant < 0; }
    bool at_monster() const { return occupant > 0; }
    bool at_nobody() const { return occupant == 0; }
};

// Gives 0 to n - 1, so `4 + roll(4)` is 4 to 7. Zero or a negative n gives 0 without asking the
// generator for an empty range.
int roll(int n)
{
    return n > 0 ? static_cast<int>(random_below(static_cast<std::uint32_t>(n))) : 0;
}

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

bool has(int ability)
{
    return player.abilities[ability] != 0;
}

// A fresh roll at each call: a saving throw of 40 succeeds 40 times in 100, and 100 or more never
// fails. Handlers call it once, so one save covers the whole spell.
bool saves()
{
    return roll(100) < player.saving_throw;
}

const monster_def* race_def(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr || race <= 0 ||
        race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[race];
}

// Asked again after an effect has been applied, since the effect may have killed the caster and
// emptied its slot.
bool live_monster(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_capacity &&
           monster_list[index].race != 0;
}

// The buffer must hold MONSTER_NAME_SIZE bytes, as the frame's name fields do. Longer text is cut
// and still ends in a zero.
void copy_text(char* buffer, const char* text)
{
    std::size_t i = 0;
    for (; text[i] != 0 && i + 1 < MONSTER_NAME_SIZE; i++) buffer[i] = text[i];
    buffer[i] = 0;
}

void interrupt()
{
    interrupt_player(true, 0);
}

void note_defence(const cast_frame& f, int code)
{
    // A lesson needs a monster that learns and a player who was the target. Handlers call this
    // after the damage, hence the check that the caster still lives.
    if (f.by_monster() && f.at_player() && live_monster(f.caster)) note_player_defence(f.caster, code);
}

// The blind, plain and aimed texts of the breaths, balls, bolts, THROW and
// TRAPS; a blind text with a second "%s" takes the target's name.
void word_cast(const cast_frame& f, const char* blind_text, const char* plain, const char* aimed)
{
    // Blindness wins over the other texts, and a null blind text means silence. Both names are
    // passed even when the text has a single "%s"; the spare one is ignored.
    if (f.blind && f.noticed) {
        if (blind_text != nullptr) show_message_format(blind_text, f.caster_name, f.target_name);
    } else if (f.at_player() || (f.at_nobody() && f.noticed)) {
        // The player or an empty grid as target needs no name; the aimed text is for a monster
        // acting on another monster.
        show_message_format(plain, f.caster_name);
    } else if (f.noticed) {
        show_message_format(aimed, f.caster_name, f.target_name);
    }
}

int ball_radius(const cast_frame& f)
{
    // Must come first, because a trap's frame has no race to read flags from.
    if (!f.by_monster()) return 2;
    return (f.race->flags2 & RF2_POWERFUL) ? 3 : 2;
}

// The grid a power centred on the caster comes from: the monster's own, a
// trap's target.
void caster_grid(const cast_frame& f, int& y, int& x)
{
    // A caster that has died in the meantime no longer has a position, so the target grid stands
    // in for it.
    if (f.by_monster() && live_monster(f.caster)) {
        y = monster_list[f.caster].y;
        x = monster_list[f.caster].x;
    } else {
        y = f.y;
        x = f.x;
    }
}

// Breath damage is hit points divided by `divisor`, held to `cap`. `defence` is the code reported
// to the caster after the breath has landed.
struct breath_row {
    const char* plain;
    const char* aimed;
    int effect;
    int divisor;
    int cap;
    int defence;  // 0 none
};

// Row 0 is spell 104 and the last row is 122. A new row in the middle would shift every spell
// after it.
const breath_row breaths[] = {
    {"%^sが酸のブレスを吐いた。", "%^sが%sに酸のブレスを吐いた。", EFFECT_ACID, 3, 1600, 16},
    {"%^sが稲妻のブレスを吐いた。", "%^sが%sに稲妻のブレスを吐いた。", EFFECT_ELEC, 3, 1600, 17},
    {"%^sが火炎のブレスを吐いた。", "%^sが%sに火炎のブレスを吐いた。", EFFECT_FIRE, 3, 1600, 18},
    {"%^sが冷気のブレスを吐いた。", "%^sが%sに冷気のブレスを吐いた。", EFFECT_COLD, 3, 1600, 19},
    {"%^sがガスのブレスを吐いた。", "%^sが%sにガスのブレスを吐いた。", EFFECT_POISON, 3, 800, 20},
    {"%^sが地獄のブレスを吐いた。", "%^sが%sに地獄のブレスを吐いた。", EFFECT_NETHER, 6, 550, 29},
    {"%^sが閃光のブレスを吐いた。", "%^sが%sに閃光のブレスを吐いた。", EFFECT_LITE, 6, 400, 22},
    {"%^sが暗黒のブレスを吐いた。", "%^sが%sに暗黒のブレスを吐いた。", EFFECT_DARK, 6, 400, 23},
    {"%^sが混乱のブレスを吐いた。", "%^sが%sに混乱のブレスを吐いた。", EFFECT_CONFUSE, 6, 400, 25},
    {"%^sが轟音のブレスを吐いた。", "%^sが%sに轟音のブレスを吐いた。", EFFECT_SOUND, 6, 400, 26},
    {"%^sがカオスのブレスを吐いた。", "%^sが%sにカオスのブレスを吐いた。", EFFECT_CHAOS, 6, 600, 30},
    {"%^sが劣化のブレスを吐いた。", "%^sが%sに劣化のブレスを吐いた。", EFFECT_DISENCHANT, 6, 500,
     31},
    {"%^sが因果混乱のブレスを吐いた。", "%^sが%sに因果混乱のブレスを吐いた。", EFFECT_NEXUS, 3, 250,
     28},
    {"%^sが時間逆転のブレスを吐いた。", "%^sが%sに時間逆転のブレスを吐いた。", EFFECT_TIME, 3, 150,
     0},
    {"%^sが遅鈍のブレスを吐いた。", "%^sが%sに遅鈍のブレスを吐いた。", EFFECT_INERTIA, 6, 200, 0},
    {"%^sが重力のブレスを吐いた。", "%^sが%sに重力のブレスを吐いた。", EFFECT_GRAVITY, 3, 200, 0},
    {"%^sが破片のブレスを吐いた。", "%^sが%sに破片のブレスを吐いた。", EFFECT_SHARD, 6, 400, 27},
    {"%^sがプラズマのブレスを吐いた。", "%^sが%sにプラズマのブレスを吐いた。", EFFECT_PLASMA, 6, 150,
     0},
    {"%^sがフォースのブレスを吐いた。", "%^sが%sにフォースのブレスを吐いた。", EFFECT_FORCE, 6, 200,
     0},
};

void breathe(const cast_frame& f, int spell)
{
    const breath_row& row = breaths[spell - 104];
    int damage;
    if (f.by_monster()) {
        word_cast(f, "%^sが%sに何かのブレスを吐いた。", row.plain, row.aimed);
        // Current hit points count, so a wounded monster breathes more weakly. 900 hit points of
        // fire give 300; 1500 of force give 250, cut to 200.
        damage = std::min(monster_list[f.caster].hp / row.divisor, row.cap);
    } else {
        // A trap has no hit points, so twenty per point of power stand in: power 30 gives 600, or
        // 200 damage for a divisor of 3.
        damage = std::min(f.power * 20 / row.divisor, row.cap);
    }
    // Negative hit points would give negative damage, so the result is held at 0 or above.
    cast_projection(f.caster, ball_radius(f), f.y, f.x, std::max(damage, 0), row.effect, BALL);
    if (row.defence != 0) note_defence(f, row.defence);
}

// Shared by balls and bolts. Damage has no column because the formulas differ from spell to spell;
// they are in the switches of the two handlers.
struct missile_row {
    const char* plain;
    const char* aimed;
    int effect;
    int defence;
};

// Indexed by spell number less 128, for spells 128 to 136.
const missile_row balls[] = {
    {"%^sがアシッド・ボールの呪文を唱えた。", "%^sが%sにアシッド・ボールの呪文を唱えた。",
     EFFECT_ACID, 16},
    {"%^sがサンダー・ボールの呪文を唱えた。", "%^sが%sにサンダー・ボールの呪文を唱えた。",
     EFFECT_ELEC, 17},
    {"%^sがファイア・ボールの呪文を唱えた。", "%^sが%sにファイア・ボールの呪文を唱えた。",
     EFFECT_FIRE, 18},
    {"%^sがアイス・ボールの呪文を唱えた。", "%^sが%sにアイス・ボールの呪文を唱えた。", EFFECT_COLD,
     19},
    {"%^sが悪臭雲の呪文を唱えた。", "%^sが%sに悪臭雲の呪文を唱えた。", EFFECT_POISON, 20},
    {"%^sが地獄球の呪文を唱えた。", "%^sが%sに地獄球の呪文を唱えた。", EFFECT_NETHER, 29},
    {"%^sが流れるような身振りをした。", "%^sが%sに向かって流れるような身振りをした。", EFFECT_WATER,
     0},
    {"%^sが魔力の嵐の呪文を念じた。", "%^sが%sに魔力の嵐の呪文を念じた。", EFFECT_MANA, 0},
    {"%^sが暗黒の嵐の呪文を念じた。", "%^sが%sに暗黒の嵐の呪文を念じた。", EFFECT_DARK, 23},
};

void cast_ball(const cast_frame& f, int spell)
{
    const missile_row& row = balls[spell - 128];
    const int p = f.power;
    int damage = 0;
    switch (spell) {
    case 128:
    case 129:
        // At level 20 this is 9 plus 0 to 29, so 9 to 38.
        damage = 9 + roll(p * 3 / 2);
        break;
    case 130:
        damage = 11 + roll(p * 4);
        break;
    case 131:
        damage = 11 + roll(p * 3 / 2);
        break;
    case 132:
        // The one ball whose damage ignores the caster's level: 12 to 24.
        damage = roll_dice(12, 2);
        break;
    case 133:
        damage = 50 + p + roll_dice(10, 10);
        break;
    case 134:
        damage = 51 + roll(p * 5 / 2);
        break;
    default:
        // Spells 135 and 136, the two storms: level 40 gives 10 to 100 plus 200.
        damage = roll_dice(10, 10) + p * 5;
        break;
    }
    if (f.by_monster()) {
        // A blinded player hears the two storms spoken with more force than the other balls.
        const bool loud = spell == 135 || spell == 136;
        word_cast(f, loud ? "%^sが何かを力強くつぶやいた。" : MUTTERS, row.plain, row.aimed);
        if (spell == 134 && f.at_player() && !f.blind) show_message("あなたは渦巻きに飲み込まれた。");
    }
    // Cast by a monster, the stinking cloud touches creatures alone; from a trap it also acts on
    // terrain and objects like any other ball.
    const int flags = (spell == 132 && f.by_monster()) ? CREATURES : BALL;
    cast_projection(f.caster, ball_radius(f), f.y, f.x, damage, row.effect, flags);
    if (row.defence != 0) note_defence(f, row.defence);
}

// Indexed by spell number less 144, for spells 144 to 154. The empty row keeps the later ones in
// their places.
const missile_row bolts[] = {
    {"%^sがアシッド・ボルトの呪文を唱えた。", "%^sが%sにアシッド・ボルトの呪文を唱えた。",
     EFFECT_ACID, 16},
    {"%^sがサンダー・ボルトの呪文を唱えた。", "%^sが%sにサンダー・ボルトの呪文を唱えた。",
     EFFECT_ELEC, 17},
    {"%^sがファイア・ボルトの呪文を唱えた。", "%^sが%sにファイア・ボルトの呪文を唱えた。",
     EFFECT_FIRE, 18},
    {"%^sがアイス・ボルトの呪文を唱えた。", "%^sが%sにアイス・ボルトの呪文を唱えた。", EFFECT_COLD,
     19},
    {nullptr, nullptr, 0, 0},  // BO_POIS does nothing
    {"%^sが地獄の矢の呪文を唱えた。", "%^sが%sに地獄の矢の呪文を唱えた。", EFFECT_NETHER, 29},
    {"%^sがウォーター・ボルトの呪文を唱えた。", "%^sが%sにウォーター・ボルトの呪文を唱えた。",
     EFFECT_WATER, 0},
    {"%^sが魔力の矢の呪文を唱えた。", "%^sが%sに魔力の矢の呪文を唱えた。", EFFECT_MANA, 0},
    {"%^sがプラズマ・ボルトの呪文を唱えた。", "%^sが%sにプラズマ・ボルトの呪文を唱えた。",
     EFFECT_PLASMA, 0},
    // An ice bolt: the shards of ice, with the cold defence noted.
    {"%^sが極寒の矢の呪文を唱えた。", "%^sが%sに極寒の矢の呪文を唱えた。", EFFECT_ICE, 19},
    {"%^sがマジック・ミサイルの呪文を唱えた。", "%^sが%sにマジック・ミサイルの呪文を唱えた。",
     EFFECT_MISSILE, 19},
};

void cast_bolt(const cast_frame& f, int spell)
{
    const missile_row& row = bolts[spell - 144];
    // Leaves before any text or damage, so the empty row has no effect at all.
    if (row.plain == nullptr) return;
    const int p = f.power;
    int damage = 0;
    switch (spell) {
    case 144:
        damage = roll_dice(7, 8) + p / 3;
        break;
    case 145:
        damage = roll_dice(4, 8) + p / 3;
        break;
    case 146:
        damage = roll_dice(9, 8) + p / 3;
        break;
    case 147:
        damage = roll_dice(6, 8) + p / 3;
        break;
    case 149:
        damage = roll_dice(5, 5) + p * 3 / 2 + 30;
        break;
    case 150:
        // A trap's water bolt gets 30 extra, which a monster's does not.
        damage = roll_dice(10, 10) + p + (f.by_monster() ? 0 : 30);
        break;
    case 151:
        // No dice here: level 40 always gives 140 + 50 = 190.
        damage = p * 7 / 2 + 50;
        break;
    case 152:
        damage = roll_dice(8, 7) + p + 10;
        break;
    case 153:
        damage = roll_dice(6, 6) + p;
        break;
    default:
        // The magic missile, spell 154: at level 30 it does 2 to 12 plus 10.
        damage = roll_dice(2, 6) + p / 3;
        break;
    }
    if (f.by_monster()) word_cast(f, MUTTERS, row.plain, row.aimed);
    cast_projection(f.caster, 0, f.y, f.x, damage, row.effect, BOLT);
    if (row.defence != 0) note_defence(f, row.defence);
}

// The effect of a blow-based power on its target, by how it travels.
enum blow_shape { SHAPE_SPORE, SHAPE_DIRECT, SHAPE_BOLT, SHAPE_AURA };

// The result tells whether the effect was noticed; use_blows feeds it into the monster's lore.
bool deliver_blow(const cast_frame& f, blow_shape shape, int damage, int effect)
{
    int cy = f.y;
    int cx = f.x;
    switch (shape) {
    case SHAPE_SPORE:
        // Spores burst around the caster, so the target is hit only if it is within the radius of
        // 2.
        caster_grid(f, cy, cx);
        return cast_projection(f.caster, 2, cy, cx, damage, effect, BALL);
    case SHAPE_DIRECT:
        // Nothing travels here: the occupant is affected on its own grid, whatever lies between.
        // An empty grid gives false.
        if (f.at_player()) return apply_projection_to_player(f.caster, 0, f.y, f.x, damage, effect);
        if (f.at_monster()) return apply_projection_to_monster(f.caster, 0, f.y, f.x, damage, effect);
        return false;
    case SHAPE_BOLT:
        return cast_projection(f.caster, 0, f.y, f.x, damage, effect, BOLT);
    case SHAPE_AURA: {
        // An aura reaches the adjacent grids, or two grids for a powerful race, around the caster;
        // for a trap the centre is the target grid.
        int radius = 1;
        if (f.by_monster()) {
            caster_grid(f, cy, cx);
            if (f.race->flags2 & RF2_POWERFUL) radius = 2;
        }
        return cast_projection(f.caster, radius, cy, cx, damage, effect, BALL);
    }
    }
    return false;
}

// Turns the race's melee blows of one method into a ranged power: each matching slot is rolled and
// delivered separately, so a monster with two spitting blows spits twice.
void use_blows(const cast_frame& f, int method, blow_shape shape, bool lore_for_any_target)
{
    if (!f.by_monster()) {
        if (terrain_defs == nullptr) return;
        const terrain_def& trap = terrain_defs[grid_terrain[f.y][f.x]];
        // A trap has no blow list; the terrain itself supplies the dice and the effect.
        deliver_blow(f, shape, roll_dice(trap.trap_dice, trap.trap_sides), trap.trap_effect);
        return;
    }
    race_lore* lore = lore_of(monster_list[f.caster].race);
    for (int slot = 0; slot < monster_blow_slots; slot++) {
        const monster_blow blow = f.race->blows[slot];
        // An empty slot ends the list, even if later slots are filled.
        if (blow.method == 0) break;
        if (blow.method != method) continue;
        const bool noticed = deliver_blow(f, shape, roll_dice(blow.dice, blow.sides), blow.effect);
        // Learning requires a visible caster. Gazes and wails count only when aimed at the player;
        // the other methods count against any target.
        if (f.seen && lore != nullptr && slot < LORE_BLOW_SLOTS &&
            (lore_for_any_target || f.at_player())) {
            std::uint8_t& counter = lore->blow_counts[slot];
            // Up to a count of 10 a use must be noticed to be counted; beyond that every use
            // counts. The counter stops at 255 instead of wrapping.
            if ((noticed || counter > 10) && counter < 255) counter++;
        }
        // Whatever the power did may have ended the caster or the player.
        if (!live_monster(f.caster) || player.is_dead) break;
    }
}

void mind_attack(const cast_frame& f, int spell)
{
    if (!f.projectable) return;
    const bool smash = spell == 139;
    if (f.by_monster()) {
        // With an unseen caster the player feels the attack only when it is aimed at him; between
        // monsters it then passes without this text.
        if (f.seen)
            show_message_format("%^sが%s瞳をじっとにらんでいる。", f.caster_name,
                                f.target_possessive);
        else if (f.at_player())
            show_message("何かがあなたの精神に念を放っているようだ。");
    }
    if (f.at_player()) {
        // One save turns aside the damage and every status below.
        if (saves()) {
            show_message("しかし念を跳ね返した！");
            return;
        }
        show_message("霊的エネルギーで精神が攻撃された。");
        // Spell 138, the lighter attack: 8 to 64 damage, with confusion as the single status and
        // no lesson about equipment. The rest of this branch belongs to spell 139.
        if (!smash) {
            if (!has(ABILITY_RES_CONFU))
                set_confused_timer(player.confusion_timer + 4 + roll(4));
            damage_player(roll_dice(8, 8), f.killer);
            return;
        }
        damage_player(roll_dice(12, 15), f.killer);
        if (has(ABILITY_RES_BLIND)) {
            // Each resistance is tested by itself. One that holds teaches that worn equipment
            // grants it, one that is missing teaches that the equipment lacks it. The first
            // argument is the flag word counted from 0, so 1 goes with the FLAG2 bits and 2 with
            // FLAG3.
            observe_worn_flag(1, FLAG2_RES_BLIND);
        } else {
            set_blind_timer(player.blind_timer + 8 + roll(8));
            learn_worn_lack(1, FLAG2_RES_BLIND);
        }
        if (has(ABILITY_RES_CONFU)) {
            observe_worn_flag(1, FLAG2_RES_CONFU);
        } else {
            set_confused_timer(player.confusion_timer + 4 + roll(4));
            learn_worn_lack(1, FLAG2_RES_CONFU);
        }
        if (has(ABILITY_FREE_ACT)) {
            observe_worn_flag(2, FLAG3_FREE_ACT);
        } else {
            set_paralysed_timer(player.paralysis_timer + 4 + roll(4));
            learn_worn_lack(2, FLAG3_FREE_ACT);
        }
        // Slowness has no resistance test here; failing the save is enough.
        set_slowness_timer(player.slow_timer + 4 + roll(4));
        return;
    }
    if (!f.at_monster()) return;
    const monster_def* target_race = race_def(monster_list[f.occupant].race);
    // A mindless monster is passed over without a message or damage.
    if (target_race != nullptr && (target_race->flags2 & RF2_EMPTY_MIND)) return;
    if (f.noticed) show_message_format("霊的エネルギーで%s精神が攻撃された。", f.target_possessive);
    // For a monster the whole attack is one confusion effect, carrying the damage of the lighter
    // or heavier form.
    apply_projection_to_monster(f.caster, 0, f.y, f.x,
                                smash ? roll_dice(12, 15) : roll_dice(8, 8), EFFECT_CONFUSE);
}

void drain_mana(const cast_frame& f)
{
    if (!f.projectable || !f.at_player()) return;
    // With no mana left there is neither a message nor an interruption, but the caster still
    // learns about it at the end.
    if (player.mana > 0) {
        interrupt();
        show_message_format("%^sに精神エネルギーを吸い取られてしまった！", f.caster_name);
        // At level 20 the roll of 0 to 19 becomes 1 to 11 points.
        int r = (roll(f.power) + 1) / 2 + 1;
        if (r >= player.mana) {
            // Cut to what the player really had, since the healing below is worked out from it.
            // The fraction goes too, so the pool is truly empty.
            r = player.mana;
            player.mana = 0;
            player.mana_fraction = 0;
        } else {
            player.mana = static_cast<std::int16_t>(player.mana - r);
        }
        player.pending_redraw |= REDRAW_MANA;
        player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
        if (f.by_monster() && live_monster(f.caster)) {
            monster& caster = monster_list[f.caster];
            if (caster.hp < caster.max_hp) {
                // Six hit points for each point drained, up to the maximum: 5 points of mana heal
                // 30.
                caster.hp = static_cast<std::int16_t>(
                    std::min(caster.hp + 6 * r, static_cast<int>(caster.max_hp)));
                if (player.health_monster == f.caster) player.pending_redraw |= REDRAW_HEALTH_BAR;
                if (f.seen) show_message_format("%^sは気分が良さそうだ。", f.caster_name);
            }
        }
    }
    note_defence(f, 15);
}

struct curse_row {
    const char* aimed;
    const char* resist;
    int dice;
    int sides;
};

// Indexed by spell number less 140. The damage ranges are 3 to 24, 8 to 64, 10 to 150 and 15 to
// 225.
const curse_row curses[] = {
    {"%^sが%sを指さして呪った。", "しかし呪いを跳ね返した！", 3, 8},
    {"%^sが%sを指さして恐ろしげに呪った。", "しかし呪いを跳ね返した！", 8, 8},
    {"%^sが%sを指さして恐ろしげに呪文を唱えた！", "しかし呪文を跳ね返した！", 10, 15},
    {"%^sが%sを指さして「死ね！」と叫んだ。", "しかし呪文を跳ね返した！", 15, 15},
};

void curse(const cast_frame& f, int spell)
{
    if (!f.projectable) return;
    const curse_row& row = curses[spell - 140];
    if (f.by_monster()) {
        if (f.blind && f.noticed)
            show_message_format(MUTTERS, f.caster_name);
        else if (f.noticed)
            show_message_format(row.aimed, f.caster_name, f.target_name);
    }
    const int damage = roll_dice(row.dice, row.sides);
    if (f.at_player()) {
        // A save avoids the curse entirely; there is no half damage.
        if (saves()) {
            show_message(row.resist);
            return;
        }
        damage_player(damage, f.killer);
        // The deadliest curse also opens a wound.
        if (spell == 143 && !player.is_dead) set_cut_level(player.cut_level + roll_dice(10, 10));
    } else if (f.at_monster()) {
        // Monsters have no save here; what the curse does to them is left to the life-draining
        // effect.
        apply_projection_to_monster(f.caster, 0, f.y, f.x, damage, EFFECT_DRAIN_LIFE);
    }
}

struct status_row {
    const char* blind_at_player;  // null: the plain blind text
    const char* plain;            // null: the aimed text serves
    const char* aimed;
    // Chooses which form of the target's name fills the second "%s": the possessive for texts
    // about eyes or strength, the plain name otherwise.
    bool aimed_possessive;
    int ability;
    int flag_word;
    std::uint32_t flag;
    // Shown when the ability protects the player; `saved_text` is for a player without it who made
    // the saving throw.
    const char* protected_text;
    const char* saved_text;
    // When true, a protected player learns from every cast which equipment protects him; otherwise
    // in 30 casts out of 100.
    bool always_observed;
    int defence;
    int monster_effect;
};

// Rows for spells 155 to 159 in the order fear, blindness, confusion, slowness, paralysis. The
// switch in the handler relies on the same order.
const status_row statuses[] = {
    {"%^sが何かをつぶやくと、恐ろしげな音が聞こえた。", "%^sが恐ろしげな幻覚を作り出した。",
     "%^sが%sに恐ろしげな幻覚を作り出した。", false, ABILITY_RES_FEAR, 1, FLAG2_RES_FEAR,
     "しかし恐怖に侵されなかった。", "しかし恐怖に侵されなかった。", false, 21, EFFECT_TERRIFY},
    {nullptr, nullptr, "%^sが呪文を唱えて%s目をくらました！", true, ABILITY_RES_BLIND, 1,
     FLAG2_RES_BLIND, "しかし効果がなかった！", "しかし効果がなかった！", false, 24,
     EFFECT_CONFUSE_WEAK},
    {"%^sが何かをつぶやくと、頭を悩ます音がした。", "%^sが誘惑的な幻覚を作り出した。",
     "%^sが%sに誘惑的な幻覚を作り出した。", false, ABILITY_RES_CONFU, 1, FLAG2_RES_CONFU,
     "しかし幻覚にはだまされなかった。", "しかし幻覚にはだまされなかった。", false, 25,
     EFFECT_CONFUSE_WEAK},
    {"%^sがあなたの筋力を吸い取ろうとした！", nullptr, "%^sが%s筋力を吸い取ろうとした！", true,
     ABILITY_FREE_ACT, 2, FLAG3_FREE_ACT, "しかし効果がなかった！", "しかし効力を跳ね返した！",
     true, 14, EFFECT_SLOW_WEAK},
    {nullptr, nullptr, "%^sが%s目をじっと見つめた！", true, ABILITY_FREE_ACT, 2, FLAG3_FREE_ACT,
     "しかし効果がなかった！", "しかし念を跳ね返した！", true, 14, EFFECT_SLEEP},
};

void status_spell(const cast_frame& f, int spell)
{
    if (!f.projectable) return;
    const status_row& row = statuses[spell - 155];
    if (f.by_monster()) {
        const char* second = row.aimed_possessive ? f.target_possessive : f.target_name;
        if (f.blind && f.noticed) {
            // The special heard text speaks to the player, so a spell between monsters falls back
            // to plain muttering.
            if (row.blind_at_player != nullptr && f.at_player())
                show_message_format(row.blind_at_player, f.caster_name);
            else
                show_message_format(MUTTERS, f.caster_name);
        } else if (row.plain != nullptr && (f.at_player() || (f.at_nobody() && f.noticed))) {
            show_message_format(row.plain, f.caster_name);
        } else if (f.noticed) {
            show_message_format(row.aimed, f.caster_name, second);
        }
    }
    if (f.at_player()) {
        // The ability is tested first and the save is rolled only without it, so a protected
        // player never sees the text for a save.
        if (has(row.ability)) {
            show_message(row.protected_text);
            if (row.always_observed || roll(100) < 30) observe_worn_flag(row.flag_word, row.flag);
        } else if (saves()) {
            show_message(row.saved_text);
        } else {
            switch (spell) {
            case 155:
                set_afraid_timer(player.fear_timer + 4 + roll(4));
                break;
            case 156:
                // Blindness is set to 12 to 15 whatever the timer held. The other four add 4 to 7
                // to the running timer, so repeated casts build up.
                set_blind_timer(12 + roll(4));
                break;
            case 157:
                set_confused_timer(player.confusion_timer + 4 + roll(4));
                break;
            case 158:
                set_slowness_timer(player.slow_timer + 4 + roll(4));
                break;
            default:
                set_paralysed_timer(player.paralysis_timer + 4 + roll(4));
                break;
            }
            learn_worn_lack(row.flag_word, row.flag);
        }
        // Reached whether the player was protected, saved or was affected, so the caster learns in
        // each case.
        note_defence(f, row.defence);
        return;
    }
    if (!f.at_monster()) return;
    // For a monster the number is the strength of the effect: 4 to 7 for fear, the level plus 12
    // for blindness, the bare level for the rest.
    int damage = f.power;
    if (spell == 155) damage = 4 + roll(4);
    if (spell == 156) damage = f.power + 12;
    apply_projection_to_monster(f.caster, 0, f.y, f.x, damage, row.monster_effect);
}

void haste(const cast_frame& f)
{
    interrupt();
    if (f.blind && f.noticed)
        show_message_format(MUTTERS, f.caster_name);
    else if (f.noticed)
        show_message_format("%^sが%s体に意識を集中している。", f.caster_name, f.target_possessive);
    if (!f.at_monster()) return;
    monster& target = monster_list[f.occupant];
    const monster_def* race = race_def(target.race);
    if (race == nullptr) return;
    int rise = 0;
    // The first cast gives 10, later ones 2 each until the target is 20 above its race's speed.
    // From 110 it goes to 120, 122 and so on to 130, where further casts change nothing.
    if (target.speed < race->speed + 10)
        rise = 10;
    else if (target.speed < race->speed + 20)
        rise = 2;
    if (rise == 0) return;
    // Held to 255 because the field is a single byte.
    target.speed = static_cast<std::uint8_t>(std::min(target.speed + rise, 255));
    if (f.noticed) show_message_format("%^sの動きが速くなった。", f.target_name);
}

void heal(const cast_frame& f)
{
    if (f.noticed) interrupt();
    if (f.blind && f.noticed)
        show_message_format(MUTTERS, f.caster_name);
    else if (f.noticed)
        show_message_format("%^sが%s傷に意識を集中している。", f.caster_name, f.target_possessive);
    if (!f.at_monster()) return;
    monster& target = monster_list[f.occupant];
    // Three hit points per level: level 30 heals 90. The sum is done in int and stored only once
    // it is known to be below the maximum.
    const int healed = target.hp + f.power * 3;
    if (healed >= target.max_hp) {
        target.hp = target.max_hp;
        if (f.seen)
            show_message_format("%^sは大幅に体力を回復したようだ。", f.target_name);
        else if (f.noticed)
            show_message_format("%^sは元気になったようだ。", f.target_name);
    } else {
        target.hp = static_cast<std::int16_t>(healed);
        if (f.seen || f.noticed) show_message_format("%^sは体力を回復したようだ。", f.target_name);
    }
    // The healed monster's bar, whoever cast it (a trap heals too).
    if (player.health_monster == f.occupant) player.pending_redraw |= REDRAW_HEALTH_BAR;
    // Fear is cured however small the healing was.
    if (target.fear != 0) {
        target.fear = 0;
        if (f.noticed) show_message_format("%^sは勇気を取り戻した。", f.target_name);
    }
}

void blink(const cast_frame& f, bool far)
{
    // Whoever stands on the target grid is moved, so a monster jumps itself by aiming at its own
    // grid. Reach is 10 for the short jump; the long one is 45 for a monster and 100 for the
    // player.
    if (f.at_monster()) {
        if (f.noticed || f.projectable) interrupt();
        if (f.projectable || f.noticed)
            show_message_format(far ? "%^sがテレポートした。" : "%^sが瞬時に消えた。", f.target_name);
        teleport_monster_away(f.occupant, far ? 45 : 10);
    } else if (f.at_player()) {
        teleport_player_within(far ? 100 : 10);
    }
}

void tele_level(const cast_frame& f)
{
    if (!f.at_player() || !f.projectable) return;
    if (f.by_monster()) {
        if (f.blind && f.noticed)
            show_message_format("%^sが何か奇妙な言葉をつぶやいた。", f.caster_name);
        else if (f.noticed)
            show_message_format("%^sがあなたの足を指さした。", f.caster_name);
    }
    // Nexus resistance protects outright and is tested before the save. All three outcomes report
    // the same defence code as a nexus breath.
    if (has(ABILITY_RES_NEXUS)) {
        show_message("しかし効果がなかった！");
        observe_worn_flag(1, FLAG2_RES_NEXUS);
    } else if (saves()) {
        show_message("しかし呪文を跳ね返した！");
    } else {
        shift_player_level();
        learn_worn_lack(1, FLAG2_RES_NEXUS);
    }
    note_defence(f, 28);
}

// `times` counts attempts, not arrivals, since each may fail. A `then_kind` adds a second round of
// as many attempts with another kind.
struct summon_row {
    int kind;
    int times;
    int then_kind;  // -1 none
    const char* text;
    const char* sound;
    const char* arrival;
};

// Indexed by spell number less 176, for spells 176 to 191.
const summon_row summons[] = {
    {33, 6, -1, "%^sが魔法で%sを召喚した。", "遠くで呪文を唱える声がする。",
     "多くのものが間近に現れた音がする。"},
    {26, 8, -1, "%^sが魔法で強力なデーモンを召喚した！", "大きな声で地獄の呪文を唱える声がする。",
     "多くの邪悪なものが間近に現れた音がする。"},
    {0, 1, -1, "%^sが魔法で仲間を召喚した！", "遠くで呪文を唱える声がする。",
     "何かが間近に現れた音がする。"},
    {0, 8, -1, "%^sが魔法でモンスターを召喚した。", "遠くで呪文を唱える声がする。",
     "多くのものが間近に現れた音がする。"},
    {11, 3, -1, "%^sが魔法で動物を召喚した。", "遠くで呪文を唱える声がする。",
     "多くのものが間近に現れた音がする。"},
    {12, 6, -1, "%^sが魔法でクモを召喚した。", "遠くで呪文を唱える声がする。",
     "多くのものが間近に現れた音がする。"},
    {13, 6, -1, "%^sが魔法でハウンドを召喚した。", "遠くで吠え声がする。",
     "多くのものが間近に現れた音がする。"},
    {14, 6, -1, "%^sが魔法でヒドラを召喚した。", "遠くでしゅうしゅうという声がする。",
     "多くのものが間近に現れた音がする。"},
    {15, 1, -1, "%^sが魔法で天使を召喚した！", "天使の合唱が聞こえた。",
     "何かが間近に現れた音がする。"},
    {16, 1, -1, "%^sが魔法で地獄の強敵を召喚した！", "地獄の呪文を唱える声がする。",
     "何かが間近に現れた音がする。"},
    {17, 1, -1, "%^sが魔法でアンデッドの強敵を召喚した！", "低い声で呪文を唱える声がする。",
     "何かが間近に現れた音がする。"},
    {18, 1, -1, "%^sが魔法でドラゴンを召喚した！", "大きな声で呪文を唱える声がする。",
     "何かが間近に現れた音がする。"},
    {27, 8, -1, "%^sが魔法で強力なアンデッドを召喚した！", "大きな低い声で呪文を唱える声がする。",
     "間近で何か多くのものが這い回る音が聞こえる。"},
    {28, 8, -1, "%^sが魔法で古代ドラゴンを召喚した！", "やかましく呪文を唱える声がする。",
     "多くの力強いものが間近に現れた音が聞こえる。"},
    {31, 8, 27, "%^sが魔法で屈強なアンデッドを召喚した！",
     "轟々たる、よく響く低い声で呪文を唱える声がする。", "何か多くのものが這い回る音が聞こえる。"},
    {32, 8, 27, "%^sが魔法で特別な強敵を召喚した！", "強力な救援の呪文を唱える声がする。",
     "多くの力強いものが間近に現れた音が聞こえる。"},
};

void summon(const cast_frame& f, int spell)
{
    // On the top level only the last two summons work; the others end before the player is even
    // interrupted.
    if (f.at_top && spell != 190 && spell != 191) return;
    const summon_row& row = summons[spell - 176];
    interrupt();
    if (f.by_monster()) {
        if (f.blind && f.noticed && f.at_player())
            show_message_format(MUTTERS, f.caster_name);
        else if (f.noticed)
            show_message_format(row.text, f.caster_name,
                                (f.race->flags1 & RF1_UNIQUE) ? "下僕" : "仲間");
        else
            show_message(row.sound);
        // Set on every monster's summons that gets this far, before it is known whether anything
        // will come.
        monster_list[f.caster].summon_timer = 20;
        // Must be in place before the attempts below, which for this spell look for the caster's
        // own symbol.
        if (spell == 176) summoner_symbol = f.race->default_symbol;
    }
    int count = 0;
    for (int i = 0; i < row.times; i++)
        if (summon_monster_type(f.y, f.x, f.power, row.kind)) count++;
    // The second round runs whether or not the first brought anyone: spell 190 makes 8 attempts at
    // kind 31 and 8 more at kind 27.
    if (row.then_kind >= 0) {
        for (int i = 0; i < row.times; i++)
            if (summon_monster_type(f.y, f.x, f.power, row.then_kind)) count++;
    }
    // A blinded player hears arrivals only when something really came.
    if (f.blind && count > 0 && f.at_player()) show_message(row.arrival);
}

void set_target_names(cast_frame& f)
{
    if (f.occupant < 0) {
        copy_text(f.target_name, "あなた");
        copy_text(f.target_possessive, "あなたの");
    } else if (f.occupant > 0 && live_monster(f.occupant)) {
        name_monster(f.target_name, sizeof f.target_name, monster_list[f.occupant], NAME_PLAIN);
        name_monster(f.target_possessive, sizeof f.target_possessive, monster_list[f.occupant],
                     NAME_POSSESSIVE_PRONOUN);
    } else {
        // A grid that names an empty slot is treated as holding nobody, so handlers can index the
        // list by the occupant without testing it again.
        f.occupant = 0;
        copy_text(f.target_name, "何か");
        copy_text(f.target_possessive, "何かの");
    }
}

}  // namespace

// False means one thing: the caster is hidden and did not act. Every other path gives true,
// including powers that fizzled, missed or were refused.
bool cast_monster_spell(int caster, int y, int x, int spell)
{
    if (!is_level_grid(y, x) || grid_monster == nullptr) return true;
    // Zeroed, so a trap's frame starts with no race, not seen and with no power.
    cast_frame f{};
    f.caster = caster;
    f.y = y;
    f.x = x;
    f.occupant = grid_monster[y][x];
    f.blind = player.blind_timer != 0;
    f.at_top = dungeon_defs != nullptr && player.depth == get_dungeon_top_depth(player.dungeon);
    // Comes before the caster's part because it may reset the occupant, which decides how
    // `noticed` is worked out below.
    set_target_names(f);

    if (caster > 0) {
        if (!live_monster(caster)) return true;
        const monster& m = monster_list[caster];
        if (m.marks & MARK_HIDDEN) return false;
        f.race = race_def(m.race);
        if (f.race == nullptr) return true;
        name_monster(f.caster_name, sizeof f.caster_name, m, NAME_PLAIN);
        name_monster(f.caster_possessive, sizeof f.caster_possessive, m, NAME_POSSESSIVE_PRONOUN);
        name_monster(f.killer, sizeof f.killer, m, NAME_KILLER);
        f.seen = !f.blind && m.visible;
        // Needs the occupant's record, so the order of these tests keeps the list from being
        // indexed with 0 or -1.
        if (f.at_monster())
            f.noticed = m.visible || monster_list[f.occupant].visible;
        else
            f.noticed = true;
        f.projectable = can_project_to(m.y, m.x, y, x);
        // Level 0 races count as level 1, so formulas scaled by power still yield something.
        f.power = std::max<int>(f.race->level, 1);
    } else {
        copy_text(f.caster_name, "何か");
        copy_text(f.caster_possessive, "何かの");
        copy_text(f.killer, "トラップ");
        f.noticed = (grid_info[y][x] & GRID_SEEN) != 0;
        f.projectable = true;
        // If the terrain number is outside the table the power stays 0, and rolls based on it give
        // 0.
        if (terrain_defs != nullptr && limits_record != nullptr && grid_terrain[y][x] >= 0 &&
            grid_terrain[y][x] < limits_record->terrain_count)
            f.power = terrain_defs[grid_terrain[y][x]].power;
    }

    // These powers decide for themselves when to interrupt the player: the mana drain only if
    // there is mana, healing only if noticed, a summons only if it is not refused.
    const bool interrupts_itself = spell == 96 || spell == 137 || spell == 160 || spell == 162 ||
                                   spell == 164 || spell == 165 || spell >= 176;
    if (f.at_player() && !interrupts_itself) interrupt();

    // Switches spells 97 to 100 and the aura, 103. Shooting, 101, works whatever the option says.
    const bool blow_powers = option_on(OPT_variant_dis_attacks);
    if (spell >= 104 && spell <= 122) {
        breathe(f, spell);
    } else if (spell >= 128 && spell <= 136) {
        cast_ball(f, spell);
    } else if (spell >= 144 && spell <= 154) {
        cast_bolt(f, spell);
    } else if (spell >= 137 && spell <= 139) {
        if (spell == 137)
            drain_mana(f);
        else
            mind_attack(f, spell);
    } else if (spell >= 140 && spell <= 143) {
        curse(f, spell);
    } else if (spell >= 155 && spell <= 159) {
        status_spell(f, spell);
    } else if (spell >= 176 && spell <= 191) {
        summon(f, spell);
    } else {
        switch (spell) {
        case 96:  // SHRIEK
            if (!f.projectable) break;
            interrupt();
            show_message_format("%^sがかん高い金切り声をあげた。", f.caster_name);
            // Reached only with a clear line to the target; without it the shriek is not even
            // heard.
            provoke_monsters(f.caster);
            break;
        case 97:  // SPORE
            if (!blow_powers) break;
            if (f.noticed) show_message_format("%^sは胞子を飛ばした。", f.caster_name);
            use_blows(f, BLOW_SPORE, SHAPE_SPORE, true);
            break;
        case 98:  // GAZE
            if (!blow_powers || !f.projectable) break;
            if (f.seen) show_message_format("%^sは%sをにらんだ。", f.caster_name, f.target_name);
            use_blows(f, BLOW_GAZE, SHAPE_DIRECT, false);
            break;
        case 99:  // WAIL
            if (!blow_powers) break;
            if (f.noticed) show_message_format("%^sは%sに泣きついた。", f.caster_name, f.target_name);
            use_blows(f, BLOW_WAIL, SHAPE_DIRECT, false);
            break;
        case 100:  // SPIT
            if (!blow_powers) break;
            if (f.noticed) show_message_format("%^sは%sに唾を吐いた。", f.caster_name, f.target_name);
            use_blows(f, BLOW_SPIT, SHAPE_BOLT, true);
            break;
        case 101:  // SHOOT, worded for traps too
            word_cast(f, "%^sが奇妙な音を発した。", "%^sが矢を放った。", "%^sが%sに矢を放った。");
            use_blows(f, BLOW_SHOOT, SHAPE_BOLT, true);
            break;
        case 102: {  // EXPLODE
            if (f.noticed) show_message_format("%^sが爆発した。", f.caster_name);
            int cy = y;
            int cx = x;
            caster_grid(f, cy, cx);
            // The burst is centred on the caster but has source 0, so it is not credited to the
            // monster. Damage is 5 to 40 at any level.
            cast_projection(0, 2, cy, cx, roll_dice(5, 8), EFFECT_EXPLODE, BALL);
            break;
        }
        case 103:  // AURA
            if (!blow_powers) break;
            use_blows(f, BLOW_AURA, SHAPE_AURA, true);
            break;
        case 127:  // THROW
            if (f.by_monster())
                word_cast(f, "何かが力を込めたうなり声をあげるのが聞こえた。", "%^sが石を投げた。",
                          "%^sが%sに石を投げた。");
            // One die of 12 for every seven levels, plus one: level 40 throws 6 dice. Traps share
            // this line but not the texts above.
            cast_projection(caster, 0, y, x, roll_dice(f.power / 7 + 1, 12), EFFECT_ARROW, BOLT);
            break;
        case 160:
            haste(f);
            break;
        case 162:
            heal(f);
            break;
        case 164:
        case 165:
            blink(f, spell == 165);
            break;
        case 168:  // TELE_TO
            if (f.by_monster() && f.at_player() && f.projectable) {
                show_message_format("%^sがあなたを引き戻した。", f.caster_name);
                // Brings the player next to the caster, so it needs a monster; a trap does nothing
                // here.
                teleport_player_near_spot(monster_list[caster].y, monster_list[caster].x);
            }
            break;
        case 169:  // TELE_AWAY
            if (f.at_player() && f.projectable) {
                show_message_format("%^sにテレポートさせられた。", f.caster_name);
                // The player is thrown up to 100 grids, a monster 45. A monster target needs no
                // clear line.
                teleport_player_within(100);
            } else if (f.at_monster()) {
                show_message_format("%^sが%sをテレポートさせた。", f.caster_name, f.target_name);
                teleport_monster_away(f.occupant, 45);
            }
            break;
        case 170:
            tele_level(f);
            break;
        case 172:  // DARKNESS
            if (!f.projectable) break;
            if (f.by_monster()) {
                if (f.blind && f.noticed)
                    show_message_format(MUTTERS, f.caster_name);
                else if (f.noticed)
                    show_message_format("%^sが暗闇の中で手を振った。", f.caster_name);
            }
            if (!(f.blind && f.noticed) && f.at_player()) show_message("暗闇が辺りを覆った。");
            // No damage, only the darkening effect within radius 3; the room is then darkened by a
            // separate call.
            cast_projection(-1, 3, y, x, 0, EFFECT_DARK_WEAK, PROJ_TERRAIN | PROJ_CREATURES);
            darken_room_around(y, x);
            break;
        case 173:  // TRAPS
            if (!f.projectable) break;
            if (f.by_monster())
                word_cast(f, f.at_player() ? "%^sが何かをつぶやいて邪悪に笑った。" : nullptr,
                          "%^sが呪文を唱えて邪悪に笑った。", "%^sが%sに呪文を唱えて邪悪に笑った。");
            cast_projection(-1, 1, y, x, 0, EFFECT_MAKE_TRAP,
                            PROJ_UNSEEN | PROJ_OBJECTS | PROJ_TERRAIN);
            break;
        case 174:  // FORGET
            if (!f.at_player() || !f.projectable) break;
            show_message_format("%^sがあなたの記憶を消去しようとしている。", f.caster_name);
            if (saves())
                show_message("しかし念を跳ね返した！");
            else if (forget_knowledge())
                show_message("記憶が薄れてしまった。");
            break;
        // Numbers without a case, such as 161, have no effect but still return true.
        default:
            break;
        }
    }
    return true;
}
