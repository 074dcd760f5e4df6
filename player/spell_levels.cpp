/*
 * Answers what a book offers and how well the player's class handles each spell, from the spell,
 * class and style tables and the player record. The level functions start from the class's entry
 * for the spell and adjust it by the style entries that apply. spell_fail_chance builds on
 * class_level_for_spell, and spell_learnable combines that level with the learned and forgotten
 * bits. Nothing here changes the player, and missing tables or spell numbers out of range lead to
 * a null, empty or fallback result.
 */
#include "player/spell_levels.h"

#include <algorithm>

#include "data/player_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "player/bonus_calculation.h"

namespace {

constexpr int NO_CASTING_LEVEL = 50;
constexpr int BENEFIT_POWER = 9;
constexpr int STYLE_MAGIC_BOOK = 14;
constexpr int STYLE_SONG_BOOK = 16;
constexpr int TV_INSTRUMENT = 24;
constexpr int RUNE_SLOTS = 20;

const p_class_def* player_class()
{
    if (!p_class_defs || !limits_record || player.class_ >= limits_record->class_count)
        return nullptr;
    return &p_class_defs[player.class_];
}

const spell_def* spell_record(int spell)
{
    if (!spell_defs || !limits_record || spell <= 0 || spell >= limits_record->spell_count)
        return nullptr;
    return &spell_defs[spell];
}

int style_entry_count()
{
    return (limits_record && style_defs) ? limits_record->style_count : 0;
}

// An entry without styles applies to the whole class from its level on. Otherwise it must share a
// bit with style_bits and also contain the player's present style.
bool style_entry_applies(const style_def& entry)
{
    if (entry.class_ != player.class_ || entry.min_level > player.level) return false;
    if (entry.styles == 0) return true;
    // A style of 32 or more gives no bit, because a shift that wide is undefined; such a player
    // matches only entries without styles.
    const std::uint32_t bit = player.style < 32 ? 1u << player.style : 0;
    return (entry.styles & player.style_bits) && (entry.styles & bit);
}

bool carried_by(const spell_def& def, const item& object)
{
    for (const spell_carrier& carrier : def.carriers) {
        if (carrier.tval != 0 && carrier.tval == object.tval && carrier.sval == object.sval)
            return true;
    }
    return false;
}

bool has_class_entry(const spell_def& def)
{
    for (const spell_caster& caster : def.casters) {
        if (caster.class_ != 0 && caster.class_ == player.class_) return true;
    }
    return false;
}

int spell_total()
{
    return (spell_defs && limits_record) ? limits_record->spell_count : 0;
}

}  // namespace

bool player_casts_spells()
{
    const p_class_def* c = player_class();
    return c && c->spell_first <= NO_CASTING_LEVEL;
}

bool is_book_tval(int tval)
{
    return tval >= TV_MAGIC_BOOK && tval <= TV_RUNE_STONE;
}

const spell_caster* class_spell_entry(int spell)
{
    const spell_def* def = spell_record(spell);
    if (!def) return nullptr;
    const spell_caster* found = nullptr;
    for (const spell_caster& caster : def->casters) {
        if (caster.class_ != 0 && caster.class_ == player.class_) found = &caster;
    }
    return found;
}

const char* spell_display_name(int spell)
{
    const spell_def* def = spell_record(spell);
    if (!def || !spell_names) return "";
    return spell_names + def->display_name;
}

int spell_order_position(int spell)
{
    // Empty places in spell_order hold 0, so searching for 0 would find one of them.
    if (spell <= 0) return -1;
    for (int p = 0; p < SPELL_ORDER_SIZE; ++p) {
        if (player.spell_order[p] == spell) return p;
    }
    return -1;
}

// The caller's list must have room for BOOK_SPELL_SLOTS entries. It is cleared first, so places
// without a spell read as 0.
void list_book_spells(const item& object, std::int16_t* list, int* count)
{
    std::fill(list, list + BOOK_SPELL_SLOTS, 0);
    *count = 0;
    const bool rune = object.tval == TV_RUNE_STONE;
    // A rune stone lists nothing until the player's source bit for its sval is set. The range test
    // also keeps the shift within 32 bits.
    if (rune && (object.sval == 0 || object.sval >= 32 ||
                 !(player.spell_source_bits & (1u << object.sval))))
        return;
    for (int s = 1; s < spell_total(); ++s) {
        for (const spell_carrier& carrier : spell_defs[s].carriers) {
            if (carrier.tval == 0 || carrier.tval != object.tval || carrier.sval != object.sval)
                continue;
            if (!rune) {
                // Places run from 1 to 26; any other would land outside the list.
                if (carrier.place < 1 || carrier.place > BOOK_SPELL_SLOTS) continue;
                // The count rises once per placed spell, so it matches the last filled entry as
                // long as a book's places run from 1 without gaps or repeats.
                list[carrier.place - 1] = static_cast<std::int16_t>(s);
                (*count)++;
                continue;
            }
            // Rune places are taken modulo 20 and used from 0: place 3 goes to entry 3, place 20
            // to entry 0. If the entry is taken, the free one nearest the end is used, and with
            // all 20 taken the spell is left out.
            int slot = carrier.place % RUNE_SLOTS;
            if (list[slot] != 0) {
                slot = -1;
                for (int i = RUNE_SLOTS - 1; i >= 0; --i) {
                    if (list[i] == 0) {
                        slot = i;
                        break;
                    }
                }
                if (slot < 0) continue;
            }
            list[slot] = static_cast<std::int16_t>(s);
            *count = std::max(*count, slot + 1);
        }
    }
}

int class_level_for_spell(int spell)
{
    const spell_caster* entry = class_spell_entry(spell);
    if (!player_casts_spells() || !entry) return SPELL_NEVER_LEVEL;
    int level = entry->level;
    if (player.style < STYLE_MAGIC_BOOK || player.style > STYLE_SONG_BOOK) return level;
    // Styles 14, 15 and 16 map to book tvals 90, 91 and 92.
    const int book_tval = TV_MAGIC_BOOK + (player.style - STYLE_MAGIC_BOOK);
    const spell_def& def = spell_defs[spell];
    for (int i = 0; i < style_entry_count(); ++i) {
        const style_def& style = style_defs[i];
        if (style.benefit != BENEFIT_POWER || !style_entry_applies(style)) continue;
        for (const spell_carrier& carrier : def.carriers) {
            // Takes off a fifth of the distance to the style's level, rounded down: a spell of
            // level 30 with min_level 10 comes at 26. A further matching entry works on the level
            // already lowered.
            if (carrier.tval == book_tval && carrier.sval == player.school_book)
                level -= (level - style.min_level) / 5;
        }
    }
    return level;
}

// The level a spell is cast at: the player's own, plus what he has gained since each matching
// style entry began. At level 30 an entry with min_level 20 adds 10, giving 40.
int spell_casting_level(int spell)
{
    int level = player.level;
    const spell_def* def = spell_record(spell);
    if (!def) return level;
    const item& bow = carried_items[INVEN_BOW];
    for (int i = 0; i < style_entry_count(); ++i) {
        const style_def& style = style_defs[i];
        if (style.benefit != BENEFIT_POWER || !style_entry_applies(style)) continue;
        // Cannot be negative, since style_entry_applies has already refused entries above the
        // player's level.
        const int gain = player.level - style.min_level;
        if (player.style >= STYLE_MAGIC_BOOK && player.style <= STYLE_SONG_BOOK) {
            const int book_tval = TV_MAGIC_BOOK + (player.style - STYLE_MAGIC_BOOK);
            for (const spell_carrier& carrier : def->carriers) {
                if (carrier.tval == book_tval && carrier.sval == player.school_book)
                    level += gain;
            }
        } else if (player.style == STYLE_INSTRUMENT) {
            if (!(player.style_bits & (1u << STYLE_INSTRUMENT))) continue;
            // The bonus needs an instrument in the bow slot, and only spells from the song book
            // with the same sval as that instrument receive it.
            if (bow.kind == 0 || bow.tval != TV_INSTRUMENT) continue;
            for (const spell_carrier& carrier : def->carriers) {
                if (carrier.tval == TV_SONG_BOOK && carrier.sval == bow.sval) level += gain;
            }
        } else if (style.styles & player.style_bits) {
            level += gain;
        }
    }
    return level;
}

// A spell the class cannot cast gives 100, above the cap of 95 that holds for all others.
int spell_fail_chance(int spell)
{
    const spell_caster* entry = class_spell_entry(spell);
    if (!player_casts_spells() || !entry) return 100;
    const p_class_def& c = *player_class();

    // With failure 40, player level 20, spell level 15 and an adjustment of 3, this gives 40 - 15
    // - 6 = 19. Being 2 mana short raises it to 29.
    int chance = entry->failure - 3 * (player.level - class_level_for_spell(spell)) -
                 3 * (stat_adjustment(ADJ_SPELL_FAIL, c.spell_stat) - 1);
    if (player.mana < entry->mana) chance += 5 * (entry->mana - player.mana);
    int minimum = stat_adjustment(ADJ_SPELL_FAIL_MIN, c.spell_stat);
    if (c.magic_primary == 0 && minimum < 5) minimum = 5;
    if (player.unsuited_weapon) chance += 25;
    chance = std::max(chance, minimum);
    // Stunning is added after the minimum has been applied, so it also raises a chance that sits
    // at the minimum.
    if (player.stun_level > 50)
        chance += 25;
    else if (player.stun_level > 0)
        chance += 15;
    return std::min(chance, 95);
}

bool spell_learnable(int spell, int mode)
{
    if (!class_spell_entry(spell) || player.level < class_level_for_spell(spell)) return false;
    // The position in spell_order is also the bit number in the learned and forgotten words:
    // position 40 is bit 8 of word 1. A spell without a position has never been learned.
    const int p = spell_order_position(spell);
    if (p < 0) return !mode;
    const std::uint32_t bit = 1u << (p % 32);
    // A forgotten spell can be neither learned nor cast, whatever the mode.
    if (player.spells_forgotten[p / 32] & bit) return false;
    if (player.spells_learned[p / 32] & bit) return mode != 0;
    return !mode;
}

bool test_book_for_class(const item& object)
{
    if (!is_book_tval(object.tval)) return false;
    for (int s = 1; s < spell_total(); ++s) {
        if (carried_by(spell_defs[s], object) && has_class_entry(spell_defs[s])) return true;
    }
    return false;
}

bool test_book_known(const item& object)
{
    if (!is_book_tval(object.tval)) return false;
    for (int p = 0; p < SPELL_ORDER_SIZE; ++p) {
        // Empty places give a null record and are passed over.
        const spell_def* def = spell_record(player.spell_order[p]);
        if (def && carried_by(*def, object)) return true;
    }
    return false;
}
