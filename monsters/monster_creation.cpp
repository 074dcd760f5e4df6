/*
 * Puts new monsters on the level, singly or with company. create_monster is the one place that
 * fills a record: it checks the grid and the race, draws sleep, hit points, speed and energy, and
 * hands the result to install_monster_record. Packs and escorts reach it through spread_around,
 * which grows a cluster outward from a starting grid. Escort races come from the ordinary race
 * picker, narrowed for a while by is_escort_candidate; the filter has to be put back afterwards.
 * level_rating, the race filter and escort_leader_race are shared global state.
 */
#include "monsters/monster_creation.h"

#include <algorithm>
#include <cstdint>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/energy_table.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/monster_terrain.h"
#include "monsters/race_allocation.h"
#include "monsters/race_flags.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Caps packs and escorts alike and sizes the lists in spread_around; a larger group needs this
// raised, not just a larger argument.
constexpr int GROUP_LIMIT = 18;
constexpr int EAT_GOLD = 65;
constexpr int EAT_ITEM = 66;
constexpr int DISTANT_GRID_TRIES = 2001;

// Neighbours in the order groups and escorts spread: south, north, east,
// west, south-east, south-west, north-east, north-west.
constexpr int spread_dy[8] = {1, -1, 0, 0, 1, 1, -1, -1};
// Read with spread_dy at the same index; the two arrays must keep the same order.
constexpr int spread_dx[8] = {0, 0, 1, -1, 1, -1, 1, -1};

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

monster_def* race_def(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr) return nullptr;
    if (race <= 0 || race >= limits_record->race_count) return nullptr;
    return &monster_defs[race];
}

const char* race_shown_name(const monster_def& race)
{
    if (monster_names == nullptr) return "";
    // A display name of 0 means none is set, and the ordinary name is used. Both are offsets into
    // the shared name text.
    return monster_names + (race.display_name != 0 ? race.display_name : race.name);
}

bool in_town_zone()
{
    if (dungeon_defs == nullptr || limits_record == nullptr) return false;
    if (player.dungeon >= limits_record->dungeon_count) return false;
    // A zone counts as town when its base terrain is 0.
    return find_zone_for_depth(player.dungeon, player.depth).base_terrain == 0;
}

// Walks the neighbours of the listed grids from (y, x) onwards, trying
// `place` on each until `wanted` successes; the list starts with (y, x).
template <typename Place>
void spread_around(int y, int x, int wanted, Place place)
{
    // Room for the start and GROUP_LIMIT successes. Coordinates are kept in bytes, so the level
    // may not exceed 256 grids either way.
    std::uint8_t list_y[GROUP_LIMIT + 1];
    std::uint8_t list_x[GROUP_LIMIT + 1];
    int listed = 1, placed = 0;
    list_y[0] = static_cast<std::uint8_t>(y);
    list_x[0] = static_cast<std::uint8_t>(x);
    // Works through the list as a queue, so the near neighbours fill before the cluster grows. It
    // ends early when no listed grid has a free neighbour left, leaving fewer than `wanted`.
    for (int n = 0; n < listed && placed < wanted; n++) {
        // A random first direction keeps clusters from leaning one way. A start of 6 tries
        // north-east and north-west, then wraps to south and goes on.
        const int start = static_cast<int>(random_below(8));
        for (int k = 0; k < 8 && placed < wanted; k++) {
            const int d = (start + k) % 8;
            const int ny = list_y[n] + spread_dy[d];
            const int nx = list_x[n] + spread_dx[d];
            // The neighbour may lie off the level; `place` has to refuse it, as create_monster
            // does with its first test.
            if (!place(ny, nx)) continue;
            placed++;
            if (listed < GROUP_LIMIT + 1) {
                list_y[listed] = static_cast<std::uint8_t>(ny);
                list_x[listed] = static_cast<std::uint8_t>(nx);
                listed++;
            }
        }
    }
}

}  // namespace

bool has_only_feeble_blows(int race)
{
    const monster_def* def = race_def(race);
    // An unknown race counts as feeble.
    if (def == nullptr) return true;
    for (const monster_blow& blow : def->blows) {
        if (blow.method == 0) break;
        // The product is the highest roll: 1d3 passes, while 1d4 and 2d2 both reach 4 and fail.
        if (blow.dice * blow.sides > 3 || blow.effect == EAT_GOLD || blow.effect == EAT_ITEM)
            return false;
    }
    return true;
}

bool create_monster(int y, int x, int race, bool sleep)
{
    if (!is_level_grid(y, x)) return false;
    const int terrain = grid_terrain[y][x];
    if (!terrain_has(terrain, TF_PLACE) || grid_monster[y][x] != 0) return false;
    if (classify_monster_passage(y, x, race) <= PASSAGE_NONE) return false;
    if (terrain_has(terrain, TF_GLYPH)) return false;
    if (race == 0) {
        show_message("no monster");
        return false;
    }
    monster_def* def = race_def(race);
    if (def == nullptr || def->name == 0) return false;
    const bool unique = (def->flags1 & RF1_UNIQUE) != 0;
    // A unique whose allowance is used up is refused. damage_monster sets max_alive to 0 on its
    // death, which keeps a slain unique from returning.
    if (unique && def->alive >= def->max_alive) return false;
    if ((def->flags1 & RF1_FORCE_DEPTH) && def->level > player.depth) return false;

    const bool cheat = option_on(OPT_cheat_hear);
    if (def->level > player.depth) {
        // A race of level 30 at depth 20 adds 10 to the rating, a unique 20.
        const int beyond = def->level - player.depth;
        level_rating = static_cast<std::int16_t>(level_rating + (unique ? 2 * beyond : beyond));
        if (cheat) {
            show_message_format(
                unique ? "深層のユニーク・モンスター (%s)。" : "深層のモンスター (%s)。",
                race_shown_name(*def));
        }
    } else if (unique && cheat) {
        show_message_format("ユニーク・モンスター (%s)。", race_shown_name(*def));
    }

    monster record{};
    record.race = static_cast<std::int16_t>(race);
    if (!unique && in_town_zone()) {
        // In town, feeble ordinary races are marked as wanderers. Stronger ones are refused while
        // the player has yet to earn experience.
        if (has_only_feeble_blows(race)) {
            record.marks |= MARK_TOWN_WANDERER;
        } else if (player.max_experience == 0) {
            return false;
        }
    }

    const long alertness = def->sleep;
    if (sleep && alertness != 0) {
        // A sleep value of 10 gives 21 to 120. A value of 0 leaves the monster awake even when
        // sleep was asked for.
        const long value =
            2 * alertness + 1 + random_below(static_cast<std::uint32_t>(10 * alertness));
        record.sleep = static_cast<std::int16_t>(std::min<long>(value, 32767));
    }
    if (!sleep && option_on(OPT_variant_unsummon)) record.summon_timer = 100;

    // Hit points stay within 1..32767: a race of 0 hit dice would divide by
    // zero in the health and pain percentages, and 255d255 overflows.
    long hp = (def->flags1 & RF1_FORCE_MAXHP) ? static_cast<long>(def->hit_dice) * def->hit_sides
                                              : roll_dice(def->hit_dice, def->hit_sides);
    hp = std::clamp(hp, 1L, 32767L);
    if (option_on(OPT_variant_scale_hp) && option_on(OPT_variant_scale_dam)) {
        // Armour takes away up to 150 / 250 of the hit points: 200 points with armour 100 become
        // 120, and with 150 or more they become 80.
        hp -= hp * std::min<int>(def->ac, 150) / 250;
        hp = std::max(hp, 1L);
    }
    record.max_hp = record.hp = static_cast<std::int16_t>(hp);

    int speed = def->speed;
    if (!unique) {
        // Ordinary monsters vary evenly around the race's speed, uniques do not. An energy of 20
        // gives a spread of 2, so speed shifts by -2 to +2.
        const int spread = energy_for_speed(def->speed) / 10;
        if (spread != 0)
            speed +=
                static_cast<int>(random_below(static_cast<std::uint32_t>(2 * spread + 1))) - spread;
    }
    record.speed = static_cast<std::uint8_t>(std::clamp(speed, 0, 255));
    // Random starting energy keeps members of a group from all beginning in step.
    record.energy = static_cast<std::uint8_t>(random_below(100));

    // A new light source can change what the player sees, so both updates are queued. Races that
    // need light matter here only while the player carries none.
    if ((def->flags2 & RF2_HAS_LITE) || ((def->flags2 & RF2_NEED_LITE) && player.light_radius == 0))
        player.pending_update |= UPDATE_MONSTER_VISIBILITY | UPDATE_VIEW;

    return install_monster_record(y, x, record) != 0;
}

bool create_monster_pack(int y, int x, int race, bool sleep, int size)
{
    const monster_def* def = race_def(race);
    // A race out of its depth comes in smaller numbers: level 30 at depth 20 loses 1 to 5 members.
    if (def != nullptr && def->level > player.depth)
        size -= static_cast<int>(
                    random_below(static_cast<std::uint32_t>((def->level - player.depth) / 2))) +
                1;
    size = std::clamp(size, 1, GROUP_LIMIT);

    // Members raise the rating one by one in create_monster; the saved value undoes that, so the
    // group counts no more than its first monster.
    const std::int16_t rating = level_rating;
    // The monster at the centre counts towards the size, hence one less.
    spread_around(y, x, size - 1,
                  [&](int ny, int nx) { return create_monster(ny, nx, race, sleep); });
    level_rating = rating;
    return true;
}

bool is_escort_candidate(int race)
{
    const monster_def* def = race_def(race);
    // The filter hook receives a race number alone, so the leader has to come in through the
    // global.
    const monster_def* leader = race_def(escort_leader_race);
    if (def == nullptr || leader == nullptr) return false;
    return def->default_symbol == leader->default_symbol && def->level <= leader->level &&
           !(def->flags1 & RF1_UNIQUE) && race != escort_leader_race;
}

void create_escorts(int y, int x, int leader, bool sleep)
{
    const monster_def* leader_def = race_def(leader);
    if (leader_def == nullptr) return;
    int size = (leader_def->flags1 & RF1_ESCORTS) ? 12 + static_cast<int>(random_below(7))
                                                  : 4 + static_cast<int>(random_below(3));
    size = std::min(size, GROUP_LIMIT);

    // The caller may have a filter of its own in force; it is put back at the end.
    bool (*saved_hook)(int) = race_filter_hook;
    // Set before the filter is installed, so that is_escort_candidate does not judge by an earlier
    // leader.
    escort_leader_race = leader;
    set_race_filter(is_escort_candidate);
    int escort = pick_race_for_level(monster_generation_depth);

    spread_around(y, x, size, [&](int ny, int nx) {
        const monster_def* escort_def = race_def(escort);
        if (escort_def != nullptr && (escort_def->flags1 & RF1_FRIENDS))
            create_monster_pack(ny, nx, escort, sleep, 4 + static_cast<int>(random_below(5)));
        // On a refused grid the same race is tried on the next one; a new race is drawn only after
        // a success. The first is picked for the generation depth, later ones for the leader's
        // level.
        if (!create_monster(ny, nx, escort, sleep)) return false;
        escort = pick_race_for_level(leader_def->level);
        return true;
    });

    set_race_filter(saved_hook);
}

bool create_monster_with_company(int y, int x, int race, bool sleep, bool company)
{
    if (!create_monster(y, x, race, sleep)) return false;
    // From here on the answer is true, however few companions find room.
    if (!company) return true;
    const monster_def* def = race_def(race);
    if (def == nullptr) return true;
    if (def->flags1 & RF1_FRIENDS)
        create_monster_pack(y, x, race, sleep, 6 + static_cast<int>(random_below(5)));
    if (def->flags1 & (RF1_ESCORT | RF1_ESCORTS)) create_escorts(y, x, race, sleep);
    return true;
}

bool create_random_monster(int y, int x, bool sleep, bool company)
{
    const int race = pick_race_for_level(monster_generation_depth);
    if (race == 0) return false;
    return create_monster_with_company(y, x, race, sleep, company);
}

bool create_distant_monster(int minimum, bool sleep)
{
    if (grid_terrain == nullptr) return false;
    for (int attempt = 0; attempt < DISTANT_GRID_TRIES; attempt++) {
        const int y = static_cast<int>(random_below(LEVEL_HEIGHT));
        const int x = static_cast<int>(random_below(LEVEL_WIDTH));
        const int terrain = grid_terrain[y][x];
        if (!terrain_has(terrain, TF_PLACE) || !terrain_has(terrain, TF_DROP) ||
            terrain_has(terrain, TF_PERMANENT)) {
            continue;
        }
        if (grid_item[y][x] != 0 || grid_monster[y][x] != 0) continue;
        // The distance must exceed the minimum: with 20, a grid 20 away is still refused.
        if (grid_distance(y, x, player.grid_y, player.grid_x) <= minimum) continue;
        // The first suitable grid settles the matter; if creation fails there, no other grid is
        // tried.
        return create_random_monster(y, x, sleep, true);
    }
    return false;
}
