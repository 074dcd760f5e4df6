/*
 * Works out which flags an item has as three 32-bit words. The real words are built in a fixed
 * order: kind, then artifact, then ego, then random power or rune. The known form gives the has
 * words stored on the item after a refresh, and the inscription form leaves out what the kind and
 * the ego contribute. extract_item_flags chooses among the three by mode. Each getter clears its
 * words first, so an early return leaves zeros.
 */
#include "objects/object_flags.h"

#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "objects/object_knowledge.h"

// clang-format off
const power_family power_families[POWER_FAMILY_COUNT + 1] = {
    {0, 0, 0, 0},
    {1, 0, 6, 115},    // sustains
    {1, 20, 12, 116},  // high resistances
    {2, 0, 15, 117},   // abilities
    {1, 16, 4, 118},   // low resistances
    {1, 6, 5, 119},    // ignores
    {2, 23, 1, 120},   // blessed
    {0, 16, 8, 121},   // slays
    {0, 31, 3, 122},   // from BRAND_COLD: only member 0 stays in the word
    {0, 27, 1, 123},   // poison brand
    {2, 2, 1, 124},    // light
    {1, 6, 1, 125},    // ignore acid
    {1, 8, 1, 126},    // ignore fire
    {1, 10, 1, 127},   // ignore water
    {1, 11, 1, 128},   // ignore theft
};
// clang-format on

namespace {

// Three words of 32 bits; flag 70 lies in word 2 at bit 6.
constexpr int RUNE_FLAG_COUNT = 96;

// Null for kind 0, an index past the table or tables not loaded; the getters take null to mean an
// item without flags.
const object_def* kind_of(const item& object)
{
    if (!object_defs || !limits_record || object.kind <= 0 ||
        object.kind >= limits_record->kind_count)
        return nullptr;
    return &object_defs[object.kind];
}

const artifact_def* artifact_of(const item& object)
{
    if (!artifact_defs || !limits_record || object.name1 == 0 ||
        object.name1 >= limits_record->artifact_count)
        return nullptr;
    return &artifact_defs[object.name1];
}

const ego_item_def* ego_of(const item& object)
{
    if (!ego_item_defs || !limits_record || object.name2 == 0 ||
        object.name2 >= limits_record->ego_count)
        return nullptr;
    return &ego_item_defs[object.name2];
}

void clear_words(std::uint32_t flags[item_flag_words])
{
    for (int w = 0; w < item_flag_words; ++w) flags[w] = 0;
}

}  // namespace

void get_item_power_flags(const item& object, std::uint32_t flags[item_flag_words])
{
    clear_words(flags);
    int kind = object.power_kind;
    // For a family, power_value picks the member: family 4 starts at bit 16 of word 1, so value 2
    // sets bit 18 there.
    if (kind >= 1 && kind <= POWER_FAMILY_COUNT) {
        const power_family& family = power_families[kind];
        int bit = family.base_bit + object.power_value;
        // A member past bit 31 names no flag (never an undefined shift).
        if (object.power_value < family.count && bit < 32) flags[family.word] |= 1u << bit;
        return;
    }
    if (kind < RUNE_POWER_BASE || !rune_defs || !limits_record) return;
    int rune = kind - RUNE_POWER_BASE;
    if (rune >= limits_record->rune_count) return;
    const rune_def& def = rune_defs[rune];
    for (int i = 0; i < rune_power_slots; ++i) {
        int count = def.power_counts[i];
        int flag = def.power_flags[i];
        // For a rune, power_value is a count to be reached: with slot counts 2 and 4, a value of 3
        // gives the first slot's flag and not the second's. A count of 0 marks an unused slot.
        if (count == 0 || count > object.power_value || flag >= RUNE_FLAG_COUNT) continue;
        flags[flag / 32] |= 1u << (flag % 32);
    }
}

void get_item_flags(const item& object, std::uint32_t flags[item_flag_words])
{
    clear_words(flags);
    const object_def* kind = kind_of(object);
    if (!kind) return;
    flags[0] = kind->flags1;
    flags[1] = kind->flags2;
    flags[2] = kind->flags3;
    // An artifact's words replace the kind's, while the ego below adds to whatever stands, so this
    // step has to come before the ego.
    if (const artifact_def* artifact = artifact_of(object)) {
        flags[0] = artifact->flags1;
        flags[1] = artifact->flags2;
        flags[2] = artifact->flags3;
    }
    if (const ego_item_def* ego = ego_of(object)) {
        flags[0] |= ego->flags1;
        flags[1] |= ego->flags2;
        flags[2] |= ego->flags3;
    }
    std::uint32_t power[item_flag_words];
    get_item_power_flags(object, power);
    for (int w = 0; w < item_flag_words; ++w) flags[w] |= power[w];
}

// Takes the item by non-const reference because the refresh writes to its knowledge words.
void get_known_item_flags(item& object, std::uint32_t flags[item_flag_words])
{
    clear_words(flags);
    if (!kind_of(object)) return;
    refresh_item_knowledge(object);
    for (int w = 0; w < item_flag_words; ++w) flags[w] = object.has_flags[w];
}

void get_item_flags_for_inscription(const item& object, std::uint32_t flags[item_flag_words])
{
    clear_words(flags);
    // Needs an item that is both known and marked IDENT_ALL_FLAGS; otherwise the words stay zero.
    if (!kind_of(object) || !item_known(object) || !(object.ident & IDENT_ALL_FLAGS)) return;
    if (const artifact_def* artifact = artifact_of(object)) {
        flags[0] = artifact->flags1;
        flags[1] = artifact->flags2 & ~FLAG2_IGNORE_ALL;
        flags[2] = artifact->flags3;
    }
    std::uint32_t power[item_flag_words];
    get_item_power_flags(object, power);
    for (int w = 0; w < item_flag_words; ++w) flags[w] |= power[w];
}

void extract_item_flags(int mode, item& object, std::uint32_t flags[item_flag_words])
{
    switch (mode) {
    case FLAG_MODE_KNOWN:
        get_known_item_flags(object, flags);
        break;
    case FLAG_MODE_INSCRIPTION:
        get_item_flags_for_inscription(object, flags);
        break;
    // FLAG_MODE_REAL lands here, as does a mode outside the enum.
    default:
        get_item_flags(object, flags);
        break;
    }
}

bool item_has_flag(const item& object, int word, std::uint32_t bit)
{
    if (word < 0 || word >= item_flag_words) return false;
    std::uint32_t flags[item_flag_words];
    get_item_flags(object, flags);
    return (flags[word] & bit) != 0;
}
