/*
 * Rebuilds the artifact table from one seed. The loaded records are copied aside, a 256-slot table
 * made from the copy is published and rated, and slots are then redrawn until their ratings come
 * near the ones taken at the start. The copy in source outlives the run, so a later run does not
 * build on its predecessor's output. The rebuilding functions read their targets from
 * artifact_rating, which is filled earlier in the run and released at its end. Adding, dropping or
 * reordering a random draw changes the artifacts that a seed gives.
 */
#include "objects/artifact_generator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/data_files.h"
#include "data/object_flag_bits.h"
#include "data/object_parsers.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/artifact_abilities.h"
#include "objects/artifact_base_kinds.h"
#include "objects/artifact_power.h"
#include "objects/artifact_survey.h"
#include "objects/fixed_artifacts.h"
#include "objects/random_artifact_names.h"
#include "support/option_words.h"
#include "support/random.h"
#include "support/runtime.h"

namespace {

constexpr int SLOTS = ARTIFACT_TABLE_SLOTS;
constexpr int REROLL_TRIES = 200;
constexpr int ACCURSED_TRIES_MAX = 1000;  // a cursed rebuild that keeps passing the marks
constexpr int LOW_POWER_CURSE_TRIES = 100;

// The artifacts as the data file gave them, taken at the first run after
// they were loaded, and the table a run left published (its address), by
// which a later run knows to start from the data again.
struct data_table {
    bool taken = false;
    std::vector<artifact_def> records;
    std::vector<char> names;
    std::uintptr_t installed = 0;
};
data_table source;

// Where the table and names go when no loaded file holds the artifacts
// (tests that publish their own records).
std::vector<artifact_def> own_table;
std::vector<char> own_names;

int loaded_artifact_count()
{
    return limits_record != nullptr && artifact_defs != nullptr ? limits_record->artifact_count : 0;
}

bool table_is_run_output()
{
    // A freed address can be handed out again by a later load, so the count must match as well as
    // the address.
    return source.taken && reinterpret_cast<std::uintptr_t>(artifact_defs) == source.installed &&
           loaded_artifact_count() == SLOTS;
}

void take_data_table()
{
    int count = loaded_artifact_count();
    source.records.assign(artifact_defs, artifact_defs + count);
    // A dead character's load lays its marks on the data's records before
    // the next character's run; no new table inherits them.
    for (artifact_def& a : source.records) {
        // The marks are cleared in the copy, from which each later table is built.
        a.created = 0;
        a.uses = 0;
    }
    std::size_t extent = 1;
    const data_file_header* header = loaded_data_header(artifact_file);
    if (artifact_names != nullptr && header != nullptr && header->name_pool == artifact_names && header->name_bytes > 0) {
        extent = header->name_bytes;
    } else if (artifact_names != nullptr) {
        for (const artifact_def& a : source.records) {
            // Without a known pool size, the furthest name end sets the extent: offset 40 with a
            // 6-letter name gives 40 + 6 + 1 = 47 bytes. Offset 0 stands for no name.
            for (std::uint32_t offset : {a.name, a.display_name})
                if (offset != 0) extent = std::max(extent, offset + std::strlen(artifact_names + offset) + 1);
        }
    }
    if (artifact_names != nullptr) source.names.assign(artifact_names, artifact_names + extent);
    else source.names.assign(1, '\0');
    source.taken = true;
}

// The data's artifacts in their own slots, and the rebuildable ones again
// from slot 255 down as the power targets.
std::vector<artifact_def> build_table()
{
    std::vector<artifact_def> table(SLOTS);
    int count = std::min<int>(static_cast<int>(source.records.size()), SLOTS);
    int top = SLOTS - 1;
    // With rebuildable records in slots 16, 17 and 20, slots 255, 254 and 253 receive them in that
    // order. Empty and fixed records give no target.
    for (int i = FIRST_NORMAL_ARTIFACT_SLOT; i < count && top >= 0; i++) {
        if (source.records[i].tval == 0 || is_fixed_artifact_slot(i)) continue;
        table[top--] = source.records[i];
    }
    // This runs second so that a data record wins its own slot where the targets have grown down
    // into it.
    for (int i = 0; i < count; i++) table[i] = source.records[i];
    return table;
}

void install_table(const std::vector<artifact_def>& table)
{
    data_file_header* header = loaded_data_header(artifact_file);
    if (header != nullptr && header->records != nullptr && header->records == artifact_defs) {
        std::size_t bytes = table.size() * sizeof(artifact_def);
        void* records = allocate_memory(bytes);
        std::memcpy(records, table.data(), bytes);
        // The old block goes only after the new one is filled. The header owns the new block, so
        // artifact_defs must move with it or it would point at freed memory.
        free_memory(header->records);
        header->records = records;
        header->record_count = static_cast<std::uint16_t>(table.size());
        header->records_size = static_cast<std::uint32_t>(bytes);
        artifact_defs = static_cast<artifact_def*>(records);

        char* pool = static_cast<char*>(allocate_memory(source.names.size()));
        std::memcpy(pool, source.names.data(), source.names.size());
        free_memory(header->name_pool);
        header->name_pool = pool;
        header->name_bytes = static_cast<std::uint32_t>(source.names.size());
        artifact_names = pool;
    } else {
        own_table = table;
        artifact_defs = own_table.data();
        own_names = source.names;
        artifact_names = own_names.data();
    }
    source.installed = reinterpret_cast<std::uintptr_t>(artifact_defs);
}

int band_top(int target)
{
    // The highest rating a rebuild may keep, about 15 percent over the target: 100 gives 116, and
    // 0 still leaves room for 1.
    return target * 23 / 20 + 1;
}

}  // namespace

void run_artifact_randomizer(std::uint32_t seed)
{
    if (limits_record == nullptr || artifact_defs == nullptr || object_defs == nullptr) return;
    quick_random_saved saved = start_quick_random(seed);
    allocate_artifact_rating();
    std::memset(ability_frequency, 0, sizeof ability_frequency);
    std::memset(ability_weights, 0, sizeof ability_weights);

    // This test must come before install_table, which replaces the address it compares.
    if (!table_is_run_output()) take_data_table();
    install_table(build_table());
    first_random_slot = std::min<int>(static_cast<int>(source.records.size()), SLOTS);
    // The count grows only after the data's own count has been used, and before the ratings, which
    // stop at this count.
    limits_record->artifact_count = SLOTS;

    // Races come first because the rating of a melee weapon's slays divides by their total power.
    rate_monster_power();
    rate_all_artifacts();
    survey_ability_frequencies();
    randomize_artifacts();

    free_artifact_rating();
    stop_quick_random(saved);
}

void randomize_artifacts()
{
    name_random_artifacts();
    reroll_all_artifacts();
}

void reroll_all_artifacts()
{
    int first = player_options.options[OPT_adult_rand_artifacts] ? 1 : first_random_slot;
    // A failed quota redraws the whole range. The targets in art_power are not changed by a pass,
    // so each pass aims at the same ratings, and the last one stands if none meets the quota.
    for (int pass = 0; pass < QUOTA_PASSES_MAX; pass++) {
        for (int slot = std::max(first, 1); slot < SLOTS; slot++) reroll_artifact(slot);
        if (check_artifact_class_quota()) break;
    }
}

void reroll_artifact(int slot)
{
    if (slot < 0 || slot >= SLOTS || slot >= loaded_artifact_count() || is_fixed_artifact_slot(slot)) return;
    artifact_def& art = artifact_defs[slot];
    const int power = artifact_rating.art_power[slot];
    // Empty slots and artifacts rated above 10000 stay as they are.
    if (art.tval == 0 || power > 10000) return;
    const int target = std::abs(power);
    const bool cursed = power < 0;
    // Remembered here because the rebuild may lose the flag; it is put back at the end.
    const bool activates = (art.flags3 & FLAG3_ACTIVATE) != 0;

    if (slot < FIRST_NORMAL_ARTIFACT_SLOT) {
        // Slots below the first normal one keep their kind and lose only their bonuses and these
        // flags.
        art.pval = 0;
        art.to_a = 0;
        art.to_d = 0;
        art.to_h = 0;
        art.flags1 = 0;
        art.flags2 = artifact_ignore_bits;
    } else {
        const int kind_rarity = artifact_rating.art_kind_rarity[slot];
        const int rarity = artifact_rating.art_rarity[slot];
        for (int tries = 0; tries < REROLL_TRIES; tries++) {
            choose_artifact_base_kind(slot);
            // For targets 1 to 9, curses join in from the 102nd try, to pull down kinds that rate
            // too high by themselves.
            if (target > 0 && target < 10 && tries > LOW_POWER_CURSE_TRIES) lay_curses_on_artifact(art);
            int c = rate_artifact_power(slot);
            int new_rarity = object_defs[artifact_rating.art_base_kind[slot]].alloc_rarity[0];
            // Keeps the product of kind rarity and artifact rarity about level: kind 2 and
            // artifact 10 on a new kind of rarity 4 give 2 * 10 / 4 = 5.
            int r = std::clamp(kind_rarity * rarity / (new_rarity != 0 ? new_rarity : 1), 1, 255);
            art.rarity = static_cast<std::uint8_t>(r);
            // The bare kind must leave room for abilities: target 100 accepts 10 to 80, target 30
            // accepts 3 to 19. If no try fits, the last kind drawn stands.
            if ((c <= target * 6 / 10 + 1 || target - c >= 20) && c >= target / 10 && r != 1) break;
        }
    }

    weigh_abilities_for_kind(art);
    artifact_def copy = art;
    boost_artifact_by_class(art);
    // art refers to the slot itself, so the rating sees the boost, and the copy undoes one that
    // overshoots.
    if (rate_artifact_power(slot) > band_top(target)) art = copy;

    int d = 0;
    if (!cursed) {
        for (int tries = 0; tries < REROLL_TRIES; tries++) {
            copy = art;
            grant_weighted_ability(art);
            d = rate_artifact_power(slot);
            // For target 100, an ability that lifts the rating past 116 is taken back, and the
            // loop ends once a kept one reaches 95.
            if (d > band_top(target)) art = copy;
            else if (d >= target * 19 / 20) break;
        }
    } else {
        copy = art;
        for (int tries = 1;; tries++) {
            // Each try starts from the same uncursed copy, so curses do not pile up over failed
            // tries.
            grant_weighted_ability(art);
            grant_weighted_ability(art);
            for (int i = 0; i < 3; i++) lay_curses_on_artifact(art);
            drop_redundant_artifact_flags(art);
            d = rate_artifact_power(slot);
            // Data whose every curse still rates past the marks would
            // never end: the last try stands.
            if (d < 10000 || tries == ACCURSED_TRIES_MAX) break;
            art = copy;
        }
    }

    // A rating of 95 costs 95000; a negative rating costs 0.
    art.cost = static_cast<std::int32_t>(std::clamp<long long>(1000LL * d, 0, 2147483647LL));
    if (activates) art.flags3 |= FLAG3_ACTIVATE;
    if (slot < FIRST_NORMAL_ARTIFACT_SLOT) art.flags3 |= FLAG3_INSTA_ART;
    if (art.pval != 0) art.flags3 |= FLAG3_HIDE_TYPE;
}

void boost_artifact_by_class(artifact_def& artifact)
{
    const std::uint32_t n = SLOTS;
    // An ability's frequency is its chance in 256: 64 passes one time in four, 0 never.
    auto chance = [n](int ability) { return static_cast<int>(random_below(n)) < ability_frequency[ability]; };
    const int tval = artifact.tval;
    if (tval >= 20 && tval <= 23 && chance(ABILITY_MORE_DICE)) {
        int dice = artifact.dice_count + 3 + static_cast<int>(random_below(4));
        artifact.dice_count = static_cast<std::uint8_t>(std::min(dice, 9));
    }
    if (tval == 19) {
        if (chance(ABILITY_SHOTS_3)) {
            artifact.flags1 |= FLAG1_SHOTS;
            artifact.pval = 3;
        } else if (chance(ABILITY_MIGHT_3)) {
            artifact.flags1 |= FLAG1_MIGHT;
            artifact.pval = 3;
        }
    }
    if (chance(ABILITY_GREAT_SPEED)) {
        artifact.flags1 |= FLAG1_SPEED;
        // Speed replaces a pval of 3 set just above. With shots or might, a pval of 6 to 9 rates
        // in the thousands, so reroll_artifact drops the boost for an ordinary target.
        artifact.pval = static_cast<std::int16_t>(6 + random_below(4));
    }
    bool weapon = tval >= 19 && tval <= 23;
    if (chance(weapon ? ABILITY_WEAPON_AGGRAVATE : ABILITY_OTHER_AGGRAVATE)) artifact.flags3 |= FLAG3_AGGRAVATE;
}

bool check_artifact_class_quota()
{
    struct quota {
        int first_tval;
        int last_tval;
        int least;
    };
    static const quota quotas[] = {
        {19, 19, 4}, {21, 21, 5}, {22, 22, 5}, {23, 23, 5}, {30, 30, 4},
        {31, 31, 4}, {32, 33, 4}, {34, 34, 4}, {35, 35, 4}, {36, 38, 5},
    };
    int slots = std::min(loaded_artifact_count(), SLOTS);
    for (const quota& q : quotas) {
        int found = 0;
        for (int slot = FIRST_NORMAL_ARTIFACT_SLOT; slot < slots; slot++) {
            int tval = artifact_defs[slot].tval;
            // Both ends of a range count, so tvals 32 and 33 together must reach 4. Slots that
            // were not rebuilt count too.
            if (tval >= q.first_tval && tval <= q.last_tval) found++;
        }
        if (found < q.least) return false;
    }
    return true;
}
