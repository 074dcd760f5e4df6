/*
 * Works out what a projection does to a single grid: first how its terrain changes, then how the
 * items piled on it fare. The terrain entry point picks a reaction by effect number and runs it on
 * a small struct that holds the grid and a noticed flag, the value handed back at the end. The
 * item entry point walks the pile, judges each item against the effect, and then either destroys
 * it or lets the player learn from its survival. A destroyed item calls the terrain entry point
 * again with caster 0. Both results tell what the player noticed, not whether something changed.
 */
#include "effects/projection_terrain.h"

#include <cstring>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "effects/player_damage.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "game/pending_change_bits.h"
#include "monsters/monster_record.h"
#include "monsters/monster_visibility.h"
#include "monsters/race_flags.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "player/bonus_calculation.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Either source is enough: a running timer or the ability worked out for the player.
bool player_sees_invisible()
{
    return player.see_invisible_timer > 0 || player.abilities[ABILITY_SEE_INVIS] != 0;
}

// Terrains the reactions place by number.
constexpr int TERRAIN_TRAP_MARKER = 2;
constexpr int TERRAIN_CLOSED_DOOR = 32;
constexpr int TERRAIN_SECRET_DOOR = 48;
constexpr int TERRAIN_LOWERED = 135;
constexpr int TERRAIN_RAISED = 155;

// Spikes driven into a door stop when a terrain comes back or after this
// many changes: two terrains spiking into each other would loop forever.
constexpr int SPIKE_STEPS_MAX = 8;

// Reads the grid afresh on every call, so a test made after a change judges the new terrain.
// kill_trap, lock_door and the spreading step depend on that.
bool has(int y, int x, int flag)
{
    return terrain_has(grid_terrain[y][x], flag);
}

// Names are offsets into one block of text. A display_name of 0 means the record has no separate
// one, and the plain name is shown instead.
const char* terrain_display_name(int terrain)
{
    const terrain_def& def = terrain_defs[terrain];
    return terrain_names + (def.display_name != 0 ? def.display_name : def.name);
}

// Ignores display_name, so tests on the wording see the record's own name even where the player is
// shown another.
const char* terrain_file_name(int terrain)
{
    return terrain_names + terrain_defs[terrain].name;
}

// Matches the words anywhere in the name, so a longer name that contains them counts too.
bool names_stone_bridge(int terrain)
{
    return std::strstr(terrain_file_name(terrain), "stone bridge") != nullptr;
}

// Terrain 0 is refused, and with no limits record loaded no number passes.
bool is_terrain_number(int terrain)
{
    return terrain > 0 && limits_record != nullptr && terrain < limits_record->terrain_count;
}

// The state the reactions share for one grid.
struct terrain_reaction {
    int y;
    int x;
    // Only ever raised during a reaction, so one visible step is enough to make the whole reaction
    // count as noticed.
    bool noticed = false;

    bool in_view() const { return (grid_info[y][x] & GRID_IN_VIEW) != 0; }
    // Being in view is not enough: the terrain now on the grid must carry TF_NOTICE. Changes to
    // terrains without it go by without a message.
    bool seen() const { return in_view() && has(y, x, TF_NOTICE); }

    // A damaging reaction: the terrain has the flag and its power is below
    // the damage; the message names the terrain as it was.
    bool hurt(int flag, int damage, const char* message)
    {
        int terrain = grid_terrain[y][x];
        // The damage must exceed ten times the power, not just reach it: a terrain of power 3
        // withstands 30 and gives way at 31. With damage 0 even power 0 holds, since 0 >= 0.
        if (!terrain_has(terrain, flag) || terrain_defs[terrain].power * 10 >= damage) return false;
        change(flag, message);
        return true;
    }

    // Looks and speaks before it acts, because afterwards the grid would give the name and the
    // TF_NOTICE flag of the new terrain. A null message still marks the change as noticed.
    void change(int action, const char* message)
    {
        if (seen()) {
            if (message != nullptr) show_message_format(message, terrain_display_name(grid_terrain[y][x]));
            noticed = true;
        }
        apply_grid_action(y, x, action);
    }

    // Counts as noticed whenever the grid is in view, even if the burnt terrain itself lacked
    // TF_NOTICE.
    void flash()
    {
        if (flash_reveal_grid(y, x)) noticed = true;
    }

    // A glow out of view needs no recalculation. In view, the light changes what can be seen, so
    // the view and the monsters' visibility are both marked for updating.
    void glow_in_view(int gy, int gx)
    {
        if (!(grid_info[gy][gx] & GRID_IN_VIEW)) return;
        noticed = true;
        player.pending_update |= UPDATE_FORGET_VIEW | UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
    }

    void light()
    {
        grid_info[y][x] |= GRID_GLOWING;
        glow_in_view(y, x);
        // A grid that blocks sight glows alone. Without this stop, light thrown on a wall would
        // also light the grids behind it.
        if (grid_info[y][x] & GRID_BLOCKS_SIGHT) return;
        for (int d = 0; d < 8; d++) {
            int ny = y + neighbour_dy[d];
            int nx = x + neighbour_dx[d];
            // Leaves out the outermost rows and columns, so the neighbours of an edge grid never
            // index outside the level.
            if (ny < 1 || ny > LEVEL_HEIGHT - 2 || nx < 1 || nx > LEVEL_WIDTH - 2) continue;
            grid_info[ny][nx] |= GRID_GLOWING;
            glow_in_view(ny, nx);
        }
    }

    // Darkens this one grid, while light() also reaches the neighbours.
    void darken()
    {
        grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_GLOWING);
        // Terrains numbered up to the trap marker are forgotten along with the light; higher
        // numbers stay on the player's map.
        if (grid_terrain[y][x] <= TERRAIN_TRAP_MARKER) {
            grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_REMEMBERED);
        }
        glow_in_view(y, x);
    }

    // The secret door is turned first, and the flag tests below then judge the closed door that
    // replaced it. The three branches exclude one another, so at most one further action follows,
    // with TF_TRAP taking precedence.
    void kill_trap()
    {
        if (grid_terrain[y][x] == TERRAIN_SECRET_DOOR) {
            change_grid_terrain(y, x, TERRAIN_CLOSED_DOOR);
            if (in_view()) noticed = true;
        }
        if (has(y, x, TF_TRAP)) {
            change(TF_DISARM, "まばゆい閃光が走った！");
        } else if (has(y, x, TF_DISARM)) {
            change(TF_TUNNEL, "カチッと音がした！");
        } else if (has(y, x, TF_OPEN)) {
            // Here the action comes before seen(), so it is the resulting terrain that must carry
            // TF_NOTICE for the message to appear.
            apply_grid_action(y, x, TF_OPEN);
            if (seen()) {
                show_message("カチッと音がした！");
                noticed = true;
            }
        }
    }

    // An open door has to be closed before it can take spikes, so TF_CLOSE goes first and the
    // spiking starts from whatever terrain that leaves.
    void lock_door()
    {
        if (has(y, x, TF_CLOSE)) change(TF_CLOSE, nullptr);
        int visited[SPIKE_STEPS_MAX + 1];
        int visited_count = 0;
        visited[visited_count++] = grid_terrain[y][x];
        // Stops when the terrain no longer takes spikes or has been met before. If A spikes into B
        // and B into A, the second change finds A in the list and ends the loop. With no repeat,
        // the count goes from 1 to 9, which is eight changes and exactly fills the array.
        while (has(y, x, TF_SPIKE) && visited_count <= SPIKE_STEPS_MAX) {
            change(TF_SPIKE, nullptr);
            int now = grid_terrain[y][x];
            bool returned = false;
            for (int i = 0; i < visited_count; i++) returned = returned || visited[i] == now;
            if (returned) break;
            visited[visited_count++] = now;
        }
    }

    void make_door()
    {
        // The grid must accept both placed terrain and dropped items, and must not be permanent.
        if (!has(y, x, TF_PLACE) || !has(y, x, TF_DROP) || has(y, x, TF_PERMANENT)) return;
        // The player counts as standing there too: a door closed on him
        // would wall him in.
        if (grid_item[y][x] != 0 || grid_monster[y][x] != 0) return;
        change_grid_terrain(y, x, TERRAIN_CLOSED_DOOR);
        // Judged by whether the grid is remembered, not by whether it is in view.
        if (grid_info[y][x] & GRID_REMEMBERED) noticed = true;
    }

    // Uncovers a secret first so that TF_BRIDGE works on what was hidden. The result stays only if
    // its name contains "stone bridge"; any other outcome is undone back to the terrain before
    // both steps, so the secret is hidden again as well.
    void bridge()
    {
        int before = grid_terrain[y][x];
        if (has(y, x, TF_SECRET)) apply_grid_action(y, x, TF_SECRET);
        apply_grid_action(y, x, TF_BRIDGE);
        int after = grid_terrain[y][x];
        if (!names_stone_bridge(after) && after != before) change_grid_terrain(y, x, before);
    }

    void place_feature(int caster, int damage)
    {
        if (!has(y, x, TF_FLOOR) && !has(y, x, TF_GROUND)) return;
        int occupant = grid_monster[y][x];
        // The player is marked by -1 in grid_monster and by any negative caster number, so the two
        // are matched by sign. Caster 0 matches nobody. A caster never changes the terrain under
        // himself.
        bool caster_there = caster < 0 ? occupant == -1 : caster > 0 && occupant == caster;
        if (caster_there) return;
        if (in_view()) noticed = true;
        // Only a damage that names a terrain record places anything.
        if (damage != 0 && is_terrain_number(damage)) change_grid_terrain(y, x, damage);
    }
};

// Item classes that can hold a monster (bottles and containers).
constexpr int TVAL_BOTTLE = 2;
constexpr int TVAL_CONTAINER = 12;
constexpr int TERRAIN_DEEP_WATER = 153;

constexpr int FEELING_INDESTRUCTIBLE = 113;
constexpr int FEELING_TERRIBLE = 101;

constexpr std::uint32_t IGNORE_ELEMENTS =
    FLAG2_IGNORE_ACID | FLAG2_IGNORE_ELEC | FLAG2_IGNORE_FIRE | FLAG2_IGNORE_COLD | FLAG2_IGNORE_WATER;

// How one item meets the effect.
struct item_reaction {
    // False means the effect leaves the item alone: it is neither destroyed nor does it teach
    // anything.
    bool affected = false;
    bool ignores = false;
    const char* verb = nullptr;
    // The flags that protected the item, kept so that learn_from_survival can teach exactly those.
    std::uint32_t learned[item_flag_words] = {0, 0, 0};

    // An element the item can be ruined by unless it has the ignore flag.
    void element(bool ruins, const std::uint32_t flags[item_flag_words], std::uint32_t ignore,
                 const char* text)
    {
        if (!ruins) return;
        affected = true;
        verb = text;
        // The ignore flags sit in the second flag word, index 1.
        ignores = (flags[1] & ignore) != 0;
        learned[1] |= flags[1] & ignore;
    }

    // Ruined with no defence.
    void always(bool ruins, const char* text)
    {
        // Leaves ignores as it was, so unless the caller sets it, only a nonzero name1 can save
        // the item.
        if (!ruins) return;
        affected = true;
        verb = text;
    }
};

item_reaction judge_item(const item& object, int effect, int y, int x)
{
    std::uint32_t flags[item_flag_words];
    get_item_flags(object, flags);
    item_reaction reaction;
    switch (effect) {
    case EFFECT_ACID:
        reaction.element(acid_can_ruin_item(object), flags, FLAG2_IGNORE_ACID, "溶けた！");
        break;
    case EFFECT_ELEC:
        reaction.element(elec_can_ruin_item(object), flags, FLAG2_IGNORE_ELEC, "壊れた！");
        break;
    case EFFECT_FIRE:
        reaction.element(fire_can_ruin_item(object), flags, FLAG2_IGNORE_FIRE, "燃え上がった！");
        break;
    case EFFECT_COLD:
        reaction.element(cold_can_ruin_item(object), flags, FLAG2_IGNORE_COLD, "砕け散った！");
        break;
    case EFFECT_PLASMA:
        reaction.element(fire_can_ruin_item(object), flags, FLAG2_IGNORE_FIRE, "燃え上がった！");
        reaction.element(elec_can_ruin_item(object), flags, FLAG2_IGNORE_ELEC, "壊れた！");
        break;
    case EFFECT_METEOR:
        reaction.element(fire_can_ruin_item(object), flags, FLAG2_IGNORE_FIRE, "燃え上がった！");
        reaction.element(cold_can_ruin_item(object), flags, FLAG2_IGNORE_COLD, "砕け散った！");
        break;
    case EFFECT_ICE:
    case EFFECT_FORCE:
    case EFFECT_SOUND:
    case EFFECT_SHARD:
        reaction.always(cold_can_ruin_item(object), "砕け散った！");
        break;
    case EFFECT_WATER_WEAK:
    case EFFECT_WATER:
    case EFFECT_BWATER:
    case EFFECT_SALT_WATER:
        reaction.element(water_can_ruin_item(object), flags, FLAG2_IGNORE_WATER, "水浸しになった！");
        break;
    case EFFECT_RAISE:
        // Reads the terrain as it stands now, so an item is soaked only if the grid is still deep
        // water when it is judged.
        reaction.element(grid_terrain[y][x] == TERRAIN_DEEP_WATER && water_can_ruin_item(object), flags,
                         FLAG2_IGNORE_WATER, "水浸しになった！");
        break;
    case EFFECT_MANA:
    case EFFECT_EXPLODE:
        reaction.always(true, "溶けた！");
        // Takes all five ignore flags together: an item that ignores four of the elements is still
        // destroyed. Nothing is put in learned, so a survivor is handled by the second branch of
        // learn_from_survival.
        reaction.ignores = (flags[1] & IGNORE_ELEMENTS) == IGNORE_ELEMENTS;
        break;
    case EFFECT_HOLY_ORB:
        reaction.always((object.ident & IDENT_CURSED) != 0, "壊れた！");
        break;
    default:
        break;
    }
    return reaction;
}

// A slot number alone proves little after removals, so the slot must be in use, held by no one and
// lying on this very grid.
bool is_pile_item_at(int index, int y, int x)
{
    if (index <= 0 || index >= item_list_capacity) return false;
    const item& object = item_list[index];
    return object.kind != 0 && object.holder == 0 && object.y == y && object.x == x;
}

bool kind_is_easily_known(const item& object)
{
    if (object_defs == nullptr || object.kind <= 0) return false;
    const object_def& kind = object_defs[object.kind];
    return (kind.flags3 & FLAG3_EASY_KNOW) && kind.aware;
}

// A noticed item that survived: it teaches what kept it whole.
void learn_from_survival(item& object, const item_reaction& reaction, int effect)
{
    // A copy from before the lesson, compared below to find out whether anything new was taught.
    std::uint32_t before[item_flag_words];
    for (int w = 0; w < item_flag_words; w++) before[w] = object.has_flags[w];
    bool learned_any = reaction.learned[0] != 0 || reaction.learned[1] != 0 || reaction.learned[2] != 0;
    if (learned_any) {
        learn_item_has_flags(object, reaction.learned);
    } else if (!(object.ident & IDENT_KNOWN) && !kind_is_easily_known(object)) {
        object.discount_code =
            static_cast<std::uint8_t>(effect == EFFECT_HOLY_ORB ? FEELING_TERRIBLE : FEELING_INDESTRUCTIBLE);
        object.ident |= IDENT_FELT;
        const std::uint32_t unbreakable[item_flag_words] = {0, IGNORE_ELEMENTS | FLAG2_IGNORE_THEFT, 0};
        learn_item_has_flags(object, unbreakable);
    }
    bool newly = false;
    // Keeps just the bits that are set now and were not before: 01 turning into 11 leaves 10. The
    // message therefore appears with the first lesson and not at each later survival.
    for (int w = 0; w < item_flag_words; w++) newly = newly || (object.has_flags[w] & ~before[w]) != 0;
    if (newly) {
        char name[ITEM_NAME_SIZE];
        build_item_name(name, sizeof name, object, false, 0);
        show_message_format("しかし床上の%sには影響がなかった！", name);
    }
}

}  // namespace

bool apply_projection_to_floor_items(int caster, int distance, int y, int x, int damage, int effect)
{
    static_cast<void>(caster);
    static_cast<void>(damage);
    if (!is_level_grid(y, x) || item_list == nullptr) return false;
    bool noticed = false;
    // Each pile is walked at most once per item slot, so a damaged chain
    // cannot loop.
    int steps = 0;
    for (int index = grid_item[y][x]; index > 0 && index < item_list_capacity && steps < item_list_capacity;
         steps++) {
        item& object = item_list[index];
        // Read before anything can remove the item, since its link cannot be relied on afterwards.
        int next = object.next_in_pile;
        item_reaction reaction = judge_item(object, effect, y, x);
        if (reaction.affected) {
            char name[ITEM_NAME_SIZE] = "";
            bool seen = object.noticed != 0;
            if (seen) {
                noticed = true;
                // The name is built while the item is still whole, because the message comes after
                // its stack may have been emptied.
                build_item_name(name, sizeof name, object, false, 0);
            }
            // Two things save an affected item: a nonzero name1 or an ignore found by judge_item.
            if (object.name1 == 0 && !reaction.ignores) {
                if ((object.tval == TVAL_BOTTLE || object.tval == TVAL_CONTAINER) && object.race != 0) {
                    // One monster for every unit of the stack.
                    while (object.number > 0) {
                        release_bottled_monster(object.race, y, x);
                        object.number--;
                    }
                }
                if (seen && reaction.verb != nullptr) show_message_format("床上の%sが%s", name, reaction.verb);
                // The item's own burst hits the grid with one die of pval sides, not with the
                // projection's damage. Caster 0 keeps this second reaction from spreading.
                apply_projection_to_terrain(0, distance, y, x, roll_dice(1, object.pval), effect);
                remove_listed_item(index);
                redraw_grid(y, x);
                // The grid's reaction may have swept the rest of the pile away.
                if (next > 0 && !is_pile_item_at(next, y, x)) break;
            } else if (seen) {
                learn_from_survival(object, reaction, effect);
            }
        }
        // Advanced here and not in the loop header, which counts only the steps.
        index = next;
    }
    return noticed;
}

bool apply_projection_to_terrain(int caster, int distance, int y, int x, int damage, int effect)
{
    static_cast<void>(distance);
    if (!is_level_grid(y, x) || terrain_defs == nullptr) return false;
    // With the option off no hurt() can succeed, and doubling on water keeps 0 at 0. Reactions
    // that need no damage, such as doors, traps and light, still take place.
    if (player_options.options[OPT_variant_hurt_feats] == 0) damage = 0;
    // Both facts are taken before the reaction, which may replace the terrain. Spreading needs a
    // grid that was floor to begin with.
    bool may_spread = effect != EFFECT_FEATURE && caster != 0 && has(y, x, TF_FLOOR);
    bool on_water = has(y, x, TF_WATER);

    terrain_reaction grid{y, x};
    switch (effect) {
    case EFFECT_ACID:
    case EFFECT_VAPOUR:
        // On water, acid of 100 counts as 50 and so overcomes power 4 (40) but not power 5 (50).
        if (on_water) damage /= 2;
        grid.hurt(TF_HURT_ACID, damage, "%sが溶けた。");
        break;
    case EFFECT_FIRE:
    case EFFECT_SMOKE:
    case EFFECT_PLASMA:
    case EFFECT_LAVA:
        // Water weakens fire and smoke but not plasma or lava. The flash follows only if the
        // terrain really caught fire.
        if (on_water && (effect == EFFECT_FIRE || effect == EFFECT_SMOKE)) damage /= 2;
        if (grid.hurt(TF_HURT_FIRE, damage, "%sが燃え上がった。")) grid.flash();
        break;
    case EFFECT_COLD:
    case EFFECT_ICE:
        // Water doubles plain cold, while ice keeps its damage.
        if (on_water && effect == EFFECT_COLD) damage *= 2;
        grid.hurt(TF_HURT_COLD, damage, "%sが凍りついた。");
        break;
    case EFFECT_ELEC:
        if (on_water) damage *= 2;
        if (grid.hurt(TF_HURT_ELEC, damage, "%sが電撃に打たれた。")) grid.flash();
        break;
    case EFFECT_MANA:
    case EFFECT_METEOR:
    case EFFECT_FORCE:
    case EFFECT_SOUND:
    case EFFECT_SHARD:
    case EFFECT_EXPLODE:
        grid.hurt(TF_KILL_HUGE, damage, "%sが砕け散った。");
        break;
    case EFFECT_WATER_WEAK:
    case EFFECT_WATER:
    case EFFECT_SALT_WATER:
        grid.hurt(TF_HURT_WATER, damage, "%sが水浸しになった。");
        break;
    case EFFECT_BWATER:
    case EFFECT_STEAM:
        grid.hurt(TF_HURT_BWATER, damage, "%sが蒸発した。");
        break;
    case EFFECT_POISON:
        grid.hurt(TF_HURT_POIS, damage, "%sが毒に冒された。");
        break;
    case EFFECT_KILL_WALL:
        if (has(y, x, TF_HURT_ROCK)) grid.change(TF_HURT_ROCK, "%sが溶けて泥になった。");
        break;
    case EFFECT_KILL_DOOR:
        if (has(y, x, TF_DOOR) || has(y, x, TF_TRAP)) grid.change(TF_TUNNEL, "まばゆい閃光が走った！");
        break;
    case EFFECT_KILL_TRAP:
        grid.kill_trap();
        break;
    case EFFECT_LOCK_DOOR:
        grid.lock_door();
        break;
    case EFFECT_MAKE_DOOR:
        grid.make_door();
        break;
    case EFFECT_MAKE_TRAP:
        place_terrain_near(TERRAIN_TRAP_MARKER, y, x);
        break;
    case EFFECT_BRIDGE:
        grid.bridge();
        break;
    case EFFECT_RAISE:
        if (has(y, x, TF_WATER) && !has(y, x, TF_CHASM) && !has(y, x, TF_LESS) && !has(y, x, TF_FILLED)) {
            change_grid_terrain(y, x, TERRAIN_RAISED);
        }
        break;
    case EFFECT_LOWER:
        if (has(y, x, TF_CAN_SWIM) &&
            std::strncmp(terrain_file_name(grid_terrain[y][x]), "stone bridge", 12) != 0) {
            change_grid_terrain(y, x, TERRAIN_LOWERED);
        }
        break;
    case EFFECT_FEATURE:
        grid.place_feature(caster, damage);
        break;
    case EFFECT_LITE_WEAK:
    case EFFECT_LITE:
        grid.light();
        break;
    case EFFECT_DARK_WEAK:
    case EFFECT_DARK:
        grid.darken();
        break;
    default:
        // Leaves at once, so an effect with no terrain reaction cannot set off spreading either.
        return false;
    }

    // TF_SPREAD is tested on the terrain the reaction left, so what spreads is the new terrain on
    // a former floor.
    if (may_spread && has(y, x, TF_SPREAD)) apply_grid_action(y, x, TF_SPREAD);
    return grid.noticed;
}

bool flash_reveal_grid(int y, int x)
{
    if (!is_level_grid(y, x) || !(grid_info[y][x] & GRID_IN_VIEW)) return false;
    // A grid already seen, or a blind player, gains nothing from the flash, yet the result is
    // still true.
    if (!(grid_info[y][x] & GRID_SEEN) && player.blind_timer == 0) {
        // The seen bit is raised just while the grid is being remembered and then taken off, so
        // the flash does not leave the grid counted as seen.
        grid_info[y][x] |= GRID_SEEN;
        remember_seen_grid(y, x);
        grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_SEEN);
        redraw_grid(y, x);
        int index = grid_monster[y][x];
        // Above 0 leaves out both an empty grid and the player, who is stored as -1.
        if (index > 0 && monster_list != nullptr && index < monster_list_top &&
            monster_list[index].race != 0) {
            monster& creature = monster_list[index];
            const monster_def& race = monster_defs[creature.race];
            bool stays_invisible = (race.flags2 & RF2_INVISIBLE) && !player_sees_invisible();
            if (!stays_invisible && !(creature.marks & MARK_HIDDEN)) {
                // The marks must be set before the refresh, which judges the monster's visibility.
                creature.marks |= MARK_FRESH_DETECTION | MARK_DETECTED;
                detection_marks_pending = 1;
                detection_recheck_pending = 1;
                refresh_monster_visibility(index, false);
            }
        }
    }
    return true;
}
