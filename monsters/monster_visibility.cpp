/*
 * Works out, from detection, mind sensing and eyesight in turn, whether a monster is shown, and
 * compares the result with what was stored. Eyesight alone also sets the in-view mark. On the way
 * the race lore and the knowledge of worn equipment grow, both from what was sensed and from what
 * failed to sense. Only a change causes a redraw, a counted sighting or an interruption, so
 * repeated refreshes are quiet. The stored distance decides range, so it must be current unless a
 * full refresh is asked for.
 */
#include "monsters/monster_visibility.h"

#include <algorithm>
#include <cstdlib>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "player/bonus_calculation.h"

namespace {

// Beyond this only detection shows a monster.
constexpr int SENSING_RANGE = 20;

// Weapon styles that sense the races they slay, and the race flag each
// matches.
struct style_sense {
    int style;
    std::uint32_t flag3;
};
// clang-format off
constexpr style_sense style_senses[] = {
    {24, RF3_ORC},    {25, RF3_TROLL},  {26, RF3_GIANT},  {27, RF3_DRAGON},
    {28, RF3_EVIL},   {29, RF3_UNDEAD}, {30, RF3_ANIMAL}, {31, RF3_DEMON},
};
// clang-format on

// Each ESP ability, the race kinds it senses and the item flag that gives it.
struct kind_sense {
    int ability;
    // May hold several kinds; a race with any one of them is sensed.
    std::uint32_t flag3;
    std::uint32_t item_flag3;
};
// clang-format off
constexpr kind_sense kind_senses[] = {
    {ABILITY_ESP_ORC, RF3_ORC, FLAG3_ESP_ORC},
    {ABILITY_ESP_GIANT, RF3_GIANT, FLAG3_ESP_GIANT},
    {ABILITY_ESP_TROLL, RF3_TROLL, FLAG3_ESP_TROLL},
    {ABILITY_ESP_DRAGON, RF3_DRAGON, FLAG3_ESP_DRAGON},
    {ABILITY_ESP_DEMON, RF3_DEMON, FLAG3_ESP_DEMON},
    {ABILITY_ESP_UNDEAD, RF3_UNDEAD, FLAG3_ESP_UNDEAD},
    {ABILITY_ESP_NATURE, RF3_ANIMAL | RF3_PLANT | RF3_INSECT, FLAG3_ESP_NATURE},
};
// clang-format on

// Equipment knowledge takes the third item flag word only here.
void observe_worn_flag(std::uint32_t flag3)
{
    // The first two words stay zero, so nothing is claimed about flags held there.
    const std::uint32_t flags[item_flag_words] = {0, 0, flag3};
    observe_equipment_effect(flags);
}

// Seen by eyes and not sensed: the worn equipment lacks what would have
// sensed it.
void learn_worn_lacks(int race_index, const monster_def& race)
{
    std::uint32_t lacks = 0;
    // An empty or weird mind proves nothing, since telepathy could have missed it anyway.
    if (!(race.flags2 & (RF2_EMPTY_MIND | RF2_WEIRD_MIND))) lacks |= FLAG3_TELEPATHY;
    const race_lore* lore = lore_of(race_index);
    // Only kinds already known of this race count. An orc not yet known to be one says nothing
    // about orc sensing, and without lore no kind does.
    const std::uint32_t known = lore != nullptr ? lore->known_flags[LORE_FLAGS3] & race.flags3 : 0;
    for (const kind_sense& sense : kind_senses) {
        if (known & sense.flag3) lacks |= sense.item_flag3;
    }
    if (lacks == 0) return;
    const std::uint32_t flags[item_flag_words] = {0, 0, lacks};
    learn_equipment_lacks_flags(flags);
}

// Minds that are sensed only now and then: one monster index in ten.
bool is_odd_one_out(int index)
{
    // Decided by the slot, as 5, 15 or 25, and not by a roll, so a monster does not flicker in and
    // out between refreshes.
    return index % 10 == 5;
}

bool has_ability(int ability)
{
    return player.abilities[ability] != 0;
}

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

void learn(int race, int word, std::uint32_t bits)
{
    if (bits != 0) learn_race_flags(race, word, bits);
}

// Telepathy, kind sensing and style sensing; true when any senses it.
bool sense_by_mind(int index, const monster_def& race, int race_index)
{
    const std::uint32_t f2 = race.flags2;
    const std::uint32_t f3 = race.flags3;
    bool sensed = false;

    if (has_ability(ABILITY_TELEPATHY)) {
        const std::uint32_t wits = f2 & (RF2_SMART | RF2_STUPID);
        // Telepathy finds nothing in an empty mind, yet the flag itself is learned. A weird mind
        // is read only in the chosen slots.
        if (f2 & RF2_EMPTY_MIND) {
            learn(race_index, LORE_FLAGS2, RF2_EMPTY_MIND);
        } else if (!(f2 & RF2_WEIRD_MIND)) {
            sensed = true;
            learn(race_index, LORE_FLAGS2, wits);
        } else if (is_odd_one_out(index)) {
            sensed = true;
            learn(race_index, LORE_FLAGS2, RF2_WEIRD_MIND | wits);
        }
        // Must stand before the loops below: up to here only telepathy can have set the result.
        if (sensed) observe_worn_flag(FLAG3_TELEPATHY);
    }

    // No early end, because every matching ability has its own lore and its own item flag to
    // teach.
    for (const kind_sense& sense : kind_senses) {
        if (has_ability(sense.ability) && (f3 & sense.flag3)) {
            sensed = true;
            learn(race_index, LORE_FLAGS3, f3 & sense.flag3);
            observe_worn_flag(sense.item_flag3);
        }
    }

    for (const style_sense& sense : style_senses) {
        // The style comes from the player and not from an item, so no equipment flag is noted.
        if (player.style == sense.style && (f3 & sense.flag3) && is_odd_one_out(index)) {
            sensed = true;
            learn(race_index, LORE_FLAGS3, sense.flag3);
        }
    }
    return sensed;
}

}  // namespace

// Two answers are built side by side: visible by any means, and in view by eyes only. Both are
// then checked against the stored state.
void refresh_monster_visibility(int index, bool full)
{
    if (monster_list == nullptr || index <= 0 || index >= monster_list_capacity) return;
    monster& creature = monster_list[index];
    if (creature.race <= 0 || monster_defs == nullptr || limits_record == nullptr ||
        creature.race >= limits_record->race_count) {
        return;
    }
    const int race_index = creature.race;
    const monster_def& race = monster_defs[race_index];

    if (full) {
        int dy = std::abs(creature.y - player.grid_y);
        int dx = std::abs(creature.x - player.grid_x);
        // The longer axis plus half the shorter: 6 and 4 give 8. It is cut to 255 because the
        // field is one byte.
        int distance = std::max(dy, dx) + std::min(dy, dx) / 2;
        creature.distance = static_cast<std::uint8_t>(std::min(distance, 255));
    }

    // Detection holds at any distance; the senses below work only in range.
    bool visible = (creature.marks & MARK_DETECTED) != 0;
    bool in_view = false;

    if (creature.distance <= SENSING_RANGE) {
        if (sense_by_mind(index, race, race_index)) visible = true;

        const bool on_level = is_level_grid(creature.y, creature.x);
        // Off the level there is no grid to read, and 0 stands for neither in view nor seen.
        const std::uint8_t info = on_level ? grid_info[creature.y][creature.x] : 0;
        if (player.blind_timer == 0 && (info & GRID_IN_VIEW)) {
            const std::uint32_t f2 = race.flags2;
            const bool hidden = (creature.marks & MARK_HIDDEN) != 0;
            bool by_eyes = false;
            // These hold back what was noticed until the monster proves visible by some means; an
            // unseen monster must not teach why it was unseen.
            bool noted_cold = false;
            bool noted_invisible = false;

            // Infravision needs no lit grid but fails on cold blood. Such a monster can still be
            // seen by light below, and its cold blood is then learned.
            if (!hidden && creature.distance <= player.infravision) {
                if (f2 & RF2_COLD_BLOOD) {
                    noted_cold = true;
                } else {
                    by_eyes = true;
                }
            }
            if ((info & GRID_SEEN) && !hidden) {
                if (f2 & RF2_INVISIBLE) {
                    noted_invisible = true;
                    if (has_ability(ABILITY_SEE_INVIS)) by_eyes = true;
                } else {
                    by_eyes = true;
                }
            }

            if (by_eyes) {
                // Has to come before the next line: still not visible here means neither detected
                // nor sensed, which is what shows the worn items lack those powers.
                if (!visible) learn_worn_lacks(race_index, race);
                visible = true;
                in_view = true;
            }

            if (visible) {
                if (noted_invisible) {
                    learn(race_index, LORE_FLAGS2, RF2_INVISIBLE);
                    // Credits worn items only when the ability is there; an invisible monster may
                    // also be known through its mind alone.
                    if (has_ability(ABILITY_SEE_INVIS)) observe_worn_flag(FLAG3_SEE_INVIS);
                }
                if (noted_cold) learn(race_index, LORE_FLAGS2, RF2_COLD_BLOOD);
                learn(race_index, LORE_FLAGS2, f2 & RF2_HAS_LITE);
            }
        }
    }

    const std::uint8_t now_visible = visible ? 1 : 0;
    if (now_visible != creature.visible) {
        creature.visible = now_visible;
        redraw_grid(creature.y, creature.x);
        if (player.health_monster == index) player.pending_redraw |= REDRAW_HEALTH_BAR;
        if (now_visible) {
            race_lore* lore = lore_of(race_index);
            // Counts each change from unseen to seen, not each refresh, and stops at its limit.
            if (lore != nullptr && lore->sightings < LORE_COUNT_MAX) lore->sightings++;
        }
        if (option_on(OPT_disturb_move)) interrupt_player(true, 0);
    }

    // Kept apart from visibility: a monster already sensed that steps into sight leaves the first
    // answer unchanged but must still interrupt the player.
    const bool was_in_view = (creature.marks & MARK_IN_VIEW) != 0;
    if (in_view != was_in_view) {
        if (in_view) {
            creature.marks |= MARK_IN_VIEW;
        } else {
            creature.marks &= static_cast<std::uint16_t>(~MARK_IN_VIEW);
        }
        if (option_on(OPT_disturb_move)) interrupt_player(true, 0);
    }
}

void refresh_all_monster_visibility(bool full)
{
    if (monster_list == nullptr) return;
    // Freed slots can lie between live ones, so a race of 0 is passed over and does not end the
    // walk.
    for (int i = 1; i < monster_list_top && i < monster_list_capacity; i++) {
        if (monster_list[i].race != 0) refresh_monster_visibility(i, full);
    }
}
