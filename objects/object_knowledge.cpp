/*
 * Turns what is seen of items into three sets of flag words, for flags they have, may have and
 * lack, and carries findings over to the records of artifacts and egos. Seen effects enter as
 * maybe bits, and when such a bit is left on a single live item, elimination turns it into a had
 * one. Learning about an item not yet known leads to guess_item_ego, which scores egos, kinds and
 * artifacts against its words; learning about a known artifact or ego writes its record.
 * Identification must therefore mark the item known before it teaches it anything.
 */
#include "objects/object_knowledge.h"

#include <bit>
#include <cstring>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/equipment_slots.h"
#include "objects/item_description.h"
#include "objects/item_names.h"
#include "objects/object_flags.h"
#include "support/message_line.h"
#include "screens/innate_player_flags.h"
#include "support/option_words.h"
#include "support/random.h"

knowledge_record artifact_knowledge[KNOWLEDGE_RECORD_COUNT];
knowledge_record ego_knowledge[KNOWLEDGE_RECORD_COUNT];

namespace {

using words = std::uint32_t[item_flag_words];

// The tvals that feelings and guesses treat apart from weapons and armour.
constexpr int TV_AMULET = 40;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;

// Feeling codes of `discount_code`.
constexpr int FEELING_FIRST = 100;
// make_item_known wipes a discount_code from FEELING_FIRST up to this one, 100 to 114; a code of
// 25 or 120 stays as it is.
constexpr int FEELING_LAST_CLEARED = 114;
constexpr int FEELING_TERRIBLE = 101;
constexpr int FEELING_WORTHLESS = 102;
constexpr int FEELING_CURSED = 103;
constexpr int FEELING_EXCELLENT = 107;
constexpr int FEELING_SPECIAL = 108;
constexpr int FEELING_RANDOM_POWER = 112;
constexpr int FEELING_MAGICAL_CURSED = 113;

// Artifacts below this index are never guessed.
constexpr int FIRST_GUESSED_ARTIFACT = 16;
// An artifact guess needs more than this score.
constexpr int ARTIFACT_GUESS_FLOOR = 6;

// The use count stops here, and an item that reaches it is learned in full.
constexpr int MOST_USES = 32767;

constexpr std::uint32_t WINDOW_ITEM_LISTS =
    WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;

bool option(int number)
{
    return player_options.options[number] != 0;
}

bool live(const item& object)
{
    return object.kind != 0;
}

// Null while the tables are not loaded, for an empty item (kind 0) and for an index past the
// table. A non-null result thus also proves that object_defs and limits_record are set, and
// guess_item_ego relies on that.
object_def* kind_of(const item& object)
{
    if (!object_defs || !limits_record || object.kind <= 0 ||
        object.kind >= limits_record->kind_count)
        return nullptr;
    return &object_defs[object.kind];
}

// Index 0 means no ego. Test this before indexing ego_item_defs with an item's name2.
bool ego_exists(int index)
{
    return ego_item_defs && limits_record && index > 0 && index < limits_record->ego_count;
}

// The artifact's record, else the ego's, else null.
knowledge_record* record_of(const item& object)
{
    if (object.name1 != 0) return &artifact_knowledge[object.name1];
    if (object.name2 != 0) return &ego_knowledge[object.name2];
    return nullptr;
}

bool any(const std::uint32_t flags[item_flag_words])
{
    return flags[0] || flags[1] || flags[2];
}

bool meet(const std::uint32_t a[item_flag_words], const std::uint32_t b[item_flag_words])
{
    return (a[0] & b[0]) || (a[1] & b[1]) || (a[2] & b[2]);
}

void copy_words(std::uint32_t to[item_flag_words], const std::uint32_t from[item_flag_words])
{
    for (int w = 0; w < item_flag_words; ++w) to[w] = from[w];
}

void kind_words(const object_def& kind, std::uint32_t out[item_flag_words])
{
    out[0] = kind.flags1;
    out[1] = kind.flags2;
    out[2] = kind.flags3;
}

bool cursed_or_broken(const item& object)
{
    return (object.ident & (IDENT_CURSED | IDENT_BROKEN)) != 0;
}

// Only raises pending bits; the sorting and redrawing they ask for do not happen here.
void report_list_change()
{
    player.pending_notice |= NOTICE_REORDER;
    player.pending_window |= WINDOW_ITEM_LISTS;
}

// Score of a candidate's words against what is known of the item: 3 for a
// bit known to be had, 1 for a bit it may have.
int guess_score(const item& object, const std::uint32_t candidate[item_flag_words])
{
    int score = 0;
    for (int w = 0; w < item_flag_words; ++w) {
        // With known bits 011, maybe bits 100 and a candidate of 110, one known and one maybe bit
        // match, which gives 3 + 1 = 4. Candidate bits the item shows no sign of cost nothing.
        score += 3 * std::popcount(object.has_flags[w] & candidate[w]);
        score += std::popcount(object.maybe_flags[w] & candidate[w]);
    }
    return score;
}

// A candidate is out when its record has a flag the item is known to lack, or lacks one the item
// is known to have. Maybe bits rule nothing out.
bool record_rules_out(const item& object, const knowledge_record& record)
{
    return meet(record.has, object.lacks_flags) || meet(record.lacks, object.has_flags);
}

// "%s%s..." messages: the slot's usage phrase and the item's bare name.
void show_item_message(const char* format, int slot)
{
    char name[ITEM_NAME_SIZE] = "";
    if (const item* object = item_at_slot(slot))
        build_item_name(name, sizeof name, *object, false, 0);
    show_message_format(format, get_slot_usage_phrase(slot), name);
}

// Bits that lie in the maybe words of exactly one live item of the slots.
void unique_maybe_bits(int first, int last, std::uint32_t out[item_flag_words])
{
    std::uint32_t once[item_flag_words] = {0, 0, 0};
    std::uint32_t twice[item_flag_words] = {0, 0, 0};
    for (int slot = first; slot <= last; ++slot) {
        const item& object = carried_items[slot];
        if (!live(object)) continue;
        for (int w = 0; w < item_flag_words; ++w) {
            // twice must be updated before once, or each item would collide with its own bits.
            // Maybe words 0110 and 0011 give once 0111 and twice 0010, which leaves 0101: bit 2
            // belongs to the first item and bit 0 to the second.
            twice[w] |= once[w] & object.maybe_flags[w];
            once[w] |= object.maybe_flags[w];
        }
    }
    for (int w = 0; w < item_flag_words; ++w) out[w] = once[w] & ~twice[w];
}

// Each unique bit lies on one live item, so clearing it from the other items during learning takes
// nothing from the slots still to come. learn_item_has_flags does not start elimination again, so
// one pass is the end of it.
void learn_unique_bits(int first, int last, const std::uint32_t unique[item_flag_words])
{
    for (int slot = first; slot <= last; ++slot) {
        const item& object = carried_items[slot];
        if (!live(object)) continue;
        std::uint32_t held[item_flag_words];
        for (int w = 0; w < item_flag_words; ++w) held[w] = object.maybe_flags[w] & unique[w];
        if (any(held)) learn_and_show_item_flags(slot, held);
    }
}

}  // namespace

void clear_knowledge_records()
{
    std::memset(artifact_knowledge, 0, sizeof artifact_knowledge);
    std::memset(ego_knowledge, 0, sizeof ego_knowledge);
}

// Zero and up are carried slots, below zero are item_list entries: -3 names item_list[3]. List
// entry 0 cannot be named, as 0 is the first carried slot. The item returned may be empty, so a
// caller that needs a real one must test its kind as well.
item* item_at_slot(int slot)
{
    if (slot >= 0) return slot < CARRIED_ITEM_COUNT ? &carried_items[slot] : nullptr;
    int index = -slot;
    if (!item_list || index >= item_list_capacity) return nullptr;
    return &item_list[index];
}

// Brings the item's words in line with how far it is identified. With IDENT_ALL_FLAGS its real
// flags are had and their complement is lacked; otherwise only a known item that is no artifact
// gains anything, namely the flags of its kind.
void refresh_item_knowledge(item& object)
{
    const object_def* kind = kind_of(object);
    if (!kind) return;
    if (object.ident & IDENT_ALL_FLAGS) {
        words real, missing;
        get_item_flags(object, real);
        for (int w = 0; w < item_flag_words; ++w) missing[w] = ~real[w];
        learn_item_has_flags(object, real);
        learn_item_lacks_flags(object, missing);
        return;
    }
    if (!item_known(object) || object.name1 != 0) return;
    object.has_flags[0] |= kind->flags1;
    object.has_flags[1] |= kind->flags2;
    object.has_flags[2] |= kind->flags3;
    // With no ego and no extra power a wearable item has nothing beyond its kind, so each flag not
    // had is lacked. An item with no worn slot keeps its other flags open.
    if (object.name2 == 0 && object.power_kind == 0 &&
        find_equip_slot_for_item(object) >= INVEN_WIELD) {
        words missing;
        for (int w = 0; w < item_flag_words; ++w) missing[w] = ~object.has_flags[w];
        learn_item_lacks_flags(object, missing);
    }
}

// Marks the flags as had, then passes them on: to a fresh guess while the item is not known, to
// the artifact's or ego's record once it is. A flag is never had and lacked at once; the latest
// finding wins.
void learn_item_has_flags(item& object, const std::uint32_t flags[item_flag_words])
{
    if (!option(OPT_variant_learn_id)) return;
    words given, settled;
    // The caller may pass words that are changed below, as make_item_known does with record.has,
    // so the loops work on a copy.
    copy_words(given, flags);
    for (int w = 0; w < item_flag_words; ++w) {
        object.lacks_flags[w] &= ~given[w];
        // Taken before the maybe words are cleared, because the carried items are to lose just the
        // bits that were open on this item.
        settled[w] = given[w] & object.maybe_flags[w];
    }
    // A floor item is not among the carried ones, yet its own maybe bits are
    // just as settled.
    for (int w = 0; w < item_flag_words; ++w) object.maybe_flags[w] &= ~settled[w];
    // A maybe bit stands for an effect with several possible sources. Once this item turns out to
    // be the source, the others are no longer suspected. A flag that was not a maybe bit here
    // leaves their words alone.
    for (item& carried : carried_items) {
        if (!live(carried)) continue;
        for (int w = 0; w < item_flag_words; ++w) carried.maybe_flags[w] &= ~settled[w];
    }
    for (int w = 0; w < item_flag_words; ++w) object.has_flags[w] |= given[w];

    if (!item_known(object)) {
        guess_item_ego(object);
        return;
    }
    knowledge_record* record = record_of(object);
    if (!record) return;
    const object_def* kind = kind_of(object);
    words own = {0, 0, 0}, power;
    if (kind) kind_words(*kind, own);
    get_item_power_flags(object, power);
    for (int w = 0; w < item_flag_words; ++w) {
        // Only what neither the kind nor the item's own power explains belongs to the artifact or
        // ego. Given 111, kind 001 and power 010, bit 100 enters the record's had words, and 010
        // can go only to random_power.
        std::uint32_t bits = given[w] & ~own[w] & ~power[w];
        record->lacks[w] &= ~bits;
        record->has[w] |= bits;
    }
    if (object.power_kind >= 1 && object.power_kind <= POWER_FAMILY_COUNT) {
        for (int w = 0; w < item_flag_words; ++w) record->random_power[w] |= power[w];
    }
    // Comes last, so that a flag in has leaves random_power whichever of the two was learned
    // first.
    for (int w = 0; w < item_flag_words; ++w) record->random_power[w] &= ~record->has[w];
}

// Marks the flags as lacked and takes them out of the had and maybe words. Ruling a flag out for
// one item can leave another as its only possible source, hence the elimination: if just slots 0
// and 1 may have a flag and slot 0 is found to lack it, slot 1 learns it.
void learn_item_lacks_flags(item& object, const std::uint32_t flags[item_flag_words])
{
    if (!option(OPT_variant_learn_id)) return;
    words given;
    copy_words(given, flags);
    bool fresh = false;
    for (int w = 0; w < item_flag_words; ++w) {
        if (given[w] & ~object.lacks_flags[w]) fresh = true;
    }
    // With no flag new to the lacked words the call ends here, before elimination, guess and
    // record.
    if (!fresh) return;
    for (int w = 0; w < item_flag_words; ++w) {
        object.lacks_flags[w] |= given[w];
        object.maybe_flags[w] &= ~given[w];
        object.has_flags[w] &= ~given[w];
    }
    // Must follow the loop above, since elimination reads the maybe words it has just cleared.
    learn_by_elimination();
    if (!item_known(object)) {
        guess_item_ego(object);
        return;
    }
    knowledge_record* record = record_of(object);
    if (!record) return;
    for (int w = 0; w < item_flag_words; ++w) {
        record->lacks[w] |= given[w];
        record->has[w] &= ~given[w];
    }
}

// Only undecided flags become maybe bits: of 111, with 001 had and 010 lacked, just 100 is added.
// If the item is carried and no other live carried item may have that flag, elimination settles it
// at once.
void note_item_may_have_flags(item& object, const std::uint32_t flags[item_flag_words])
{
    if (!option(OPT_variant_learn_id)) return;
    for (int w = 0; w < item_flag_words; ++w)
        object.maybe_flags[w] |= flags[w] & ~object.lacks_flags[w] & ~object.has_flags[w];
    learn_by_elimination();
    if (!item_known(object)) guess_item_ego(object);
}

void clear_item_maybe_flags(item& object)
{
    for (std::uint32_t& word : object.maybe_flags) word = 0;
}

void clear_item_knowledge(item& object)
{
    for (int w = 0; w < item_flag_words; ++w) {
        object.has_flags[w] = 0;
        object.maybe_flags[w] = 0;
        object.lacks_flags[w] = 0;
    }
}

void clear_maybe_flags_elsewhere(const item& object)
{
    words leaving;
    // The object may itself be one of the carried items. Without a copy the loop would empty the
    // mask on reaching it, and later slots would keep their bits.
    copy_words(leaving, object.maybe_flags);
    for (item& carried : carried_items) {
        if (!live(carried)) continue;
        for (int w = 0; w < item_flag_words; ++w) carried.maybe_flags[w] &= ~leaving[w];
    }
}

// Counts pack and worn items alike: a flag that just one live carried item may have is taken as
// had by it.
void learn_by_elimination()
{
    words unique;
    unique_maybe_bits(0, CARRIED_ITEM_COUNT - 1, unique);
    if (any(unique)) learn_unique_bits(0, CARRIED_ITEM_COUNT - 1, unique);
}

// Looks at the worn slots and the given flags alone, so a pack item that may have the same flag
// does not keep a worn one from being settled.
void learn_by_elimination_equipped(const std::uint32_t flags[item_flag_words])
{
    words unique;
    unique_maybe_bits(INVEN_WIELD, INVEN_FEET, unique);
    for (int w = 0; w < item_flag_words; ++w) unique[w] &= flags[w];
    if (any(unique)) learn_unique_bits(INVEN_WIELD, INVEN_FEET, unique);
}

void learn_and_show_item_flags(int slot, const std::uint32_t flags[item_flag_words])
{
    if (!option(OPT_variant_learn_id)) return;
    item* object = item_at_slot(slot);
    if (!object || !live(*object)) return;
    learn_item_has_flags(*object, flags);
    show_item_message("%s%sについて知識が深まったような気がする...", slot);
    show_flag_words_screen(flags);
}

// Works by exclusion. Flags explained by the player's nature, a running timer or a worn item known
// to have them are dropped; the rest become maybe bits on each worn item not known to lack them,
// and a flag with one possible bearer is then settled.
void observe_equipment_effect(const std::uint32_t flags[item_flag_words])
{
    if (!option(OPT_variant_learn_id)) return;
    words seen;
    copy_words(seen, flags);
    // What the race or style explains is no sign of the equipment, nor is
    // what a timed effect explains.
    words innate;
    get_innate_player_flags(innate);
    for (int w = 0; w < item_flag_words; ++w) seen[w] &= ~innate[w];
    if (player.infravision_timer) seen[0] &= ~FLAG1_INFRA;
    if (player.hero_timer || player.berserk_timer) seen[1] &= ~FLAG2_RES_FEAR;
    if (player.see_invisible_timer) seen[2] &= ~FLAG3_SEE_INVIS;
    if (player.bless_timer) seen[2] &= ~FLAG3_HOLD_LIFE;
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        const item& object = carried_items[slot];
        if (!live(object)) continue;
        // One worn item known to have the flag explains the effect, so no other comes under
        // suspicion.
        for (int w = 0; w < item_flag_words; ++w) seen[w] &= ~object.has_flags[w];
    }
    if (!any(seen)) return;
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        item& object = carried_items[slot];
        if (!live(object)) continue;
        bool added = false;
        for (int w = 0; w < item_flag_words; ++w) {
            std::uint32_t candidates = seen[w] & ~object.lacks_flags[w];
            // Tested before the merge below, after which no candidate would look new. Had bits
            // need no mask here, as seen has already lost those of the worn items.
            if (candidates & ~object.maybe_flags[w]) added = true;
            object.maybe_flags[w] |= candidates;
        }
        if (added && !item_known(object)) guess_item_ego(object);
    }
    // Runs once the worn slots have all been given their maybe bits; inside the loop the first
    // slot would look like the only possible bearer.
    learn_by_elimination_equipped(seen);
}

void learn_equipment_lacks_flags(const std::uint32_t flags[item_flag_words])
{
    if (!option(OPT_variant_learn_id)) return;
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) {
        if (live(carried_items[slot])) learn_item_lacks_flags(carried_items[slot], flags);
    }
}

// Leaves each flag either had or lacked and none as maybe, since the two sets are complements.
// With "variant_learn_id" off only the ident bit is set.
void learn_all_item_flags(item& object)
{
    object.ident |= IDENT_ALL_FLAGS;
    words real, missing;
    get_item_flags(object, real);
    for (int w = 0; w < item_flag_words; ++w) missing[w] = ~real[w];
    learn_item_has_flags(object, real);
    learn_item_lacks_flags(object, missing);
}

// Ends the guessing about an item: feeling and guesses are wiped, an empty inscription is filled
// from the defaults, and then the record teaches the item and the item teaches the record.
void make_item_known(item& object)
{
    if (object.discount_code >= FEELING_FIRST && object.discount_code <= FEELING_LAST_CLEARED)
        object.discount_code = 0;
    object.ident &= static_cast<std::uint8_t>(~(IDENT_FELT | IDENT_SENSED));
    object.guessed_artifact = 0;
    object.guessed_ego = 0;

    const object_def* kind = kind_of(object);
    if (object.inscription == 0) {
        // The ego's default goes before the kind's, which is used only when the ego gives none. An
        // inscription already on the item is kept.
        if (ego_exists(object.name2)) object.inscription = ego_item_defs[object.name2].inscription;
        if (object.inscription == 0 && kind) object.inscription = kind->inscription;
    }
    // Set ahead of the learning below, because the learners write to a record only for a known
    // item, and guess_item_ego turns away an item with this bit.
    object.ident |= IDENT_KNOWN;

    if (object.name1 != 0) {
        knowledge_record& record = artifact_knowledge[object.name1];
        learn_item_has_flags(object, record.has);
        learn_item_lacks_flags(object, record.lacks);
    } else if (object.name2 != 0) {
        if (ego_exists(object.name2)) {
            const ego_item_def& ego = ego_item_defs[object.name2];
            // Flags marked obvious for the ego are learned first and so can enter its record; the
            // record then gives the item what earlier finds have taught.
            words obvious = {ego.obvious1, ego.obvious2, ego.obvious3};
            learn_item_has_flags(object, obvious);
        }
        knowledge_record& record = ego_knowledge[object.name2];
        learn_item_has_flags(object, record.has);
        learn_item_lacks_flags(object, record.lacks);
    } else {
        refresh_item_knowledge(object);
    }

    // What was learned before identification could not reach a record then, so the had flags go
    // through learn_item_has_flags once more and are stored there now. The three sets are copied
    // up front, as each call may change the words the next one needs.
    words had, lacked, maybe;
    copy_words(had, object.has_flags);
    copy_words(lacked, object.lacks_flags);
    copy_words(maybe, object.maybe_flags);
    learn_item_has_flags(object, had);
    learn_item_lacks_flags(object, lacked);
    note_item_may_have_flags(object, maybe);

    if (object.name2 != 0 && !(object.ident & IDENT_SHOWN) && ego_exists(object.name2))
        ego_item_defs[object.name2].seen = 1;
}

// Senses an item without fully revealing it: the code left in discount_code hints at an artifact,
// an ego or a curse, and IDENT_FELT marks that there is such a hint.
void give_item_feeling(item& object)
{
    object.ident |= IDENT_SENSED;
    int tval = object.tval;
    // A ring or amulet that is no artifact gives away nothing but a curse; one without a curse is
    // marked as sensed and gets no code.
    if ((tval == TV_RING || tval == TV_AMULET) && object.name1 == 0) {
        if (cursed_or_broken(object)) {
            object.discount_code = FEELING_CURSED;
            object.ident |= IDENT_FELT;
        }
        return;
    }
    // A wand or staff gets no feeling code: it is identified if its kind is aware, and otherwise
    // just marked as sensed.
    if (tval == TV_WAND || tval == TV_STAFF) {
        const object_def* kind = kind_of(object);
        if (kind && kind->aware) make_item_known(object);
        return;
    }
    if (item_known(object)) return;
    if (!((tval >= 16 && tval <= 23) || (tval >= 30 && tval <= 38))) return;
    if (object.name1 != 0) {
        object.discount_code = cursed_or_broken(object) ? FEELING_TERRIBLE : FEELING_SPECIAL;
        object.ident |= IDENT_FELT;
    } else if (object.name2 != 0) {
        if (cursed_or_broken(object))
            object.discount_code = FEELING_WORTHLESS;
        else
            object.discount_code =
                object.power_kind != 0 ? FEELING_RANDOM_POWER : FEELING_EXCELLENT;
        object.ident |= IDENT_FELT;
    } else {
        // A plain weapon or armour has nothing left to hide.
        make_item_known(object);
    }
}

// Aware kinds drop out as candidates in guess_item_ego, so the best guess for other items can
// change. That is why aware is set before the loops that guess again for the listed and carried
// items.
void make_kind_aware(item& object)
{
    object_def* kind = kind_of(object);
    if (!kind) return;
    kind->guess = 0;
    kind->tried = 0;
    if (object.inscription == 0) object.inscription = static_cast<std::int16_t>(kind->inscription);
    kind->aware = 1;
    if (item_list) {
        for (int i = 1; i < item_list_capacity; ++i) {
            if (live(item_list[i])) guess_item_ego(item_list[i]);
        }
    }
    int last = option(OPT_variant_belt_slot) ? INVEN_BELT : INVEN_FEET;
    for (int slot = 0; slot <= last; ++slot) {
        if (live(carried_items[slot])) guess_item_ego(carried_items[slot]);
    }
}

void mark_kind_tried(item& object)
{
    object_def* kind = kind_of(object);
    if (kind && !kind->aware) kind->tried = 1;
}

// Picks the best-scoring ego, flavoured kind or artifact that the item's flags allow. The searches
// share best, so a later one must beat the score of the earlier ones, and a score of 0 makes no
// guess. A feeling narrows the field: the special, terrible and magical cursed codes shut out egos
// and kinds, while the excellent, random power and worthless ones shut out artifacts.
void guess_item_ego(item& object)
{
    if (!option(OPT_variant_guess_id)) return;
    object_def* kind = kind_of(object);
    if (!kind || (object.ident & IDENT_KNOWN) || kind->aware) return;
    bool cheat = option(OPT_cheat_lore);
    int feeling = object.discount_code;
    int best = 0;
    int ego_guess = 0, artifact_guess = 0, kind_guess = 0;  // kind_guess: a kind index

    if (feeling != FEELING_SPECIAL && feeling != FEELING_TERRIBLE &&
        feeling != FEELING_MAGICAL_CURSED && ego_item_defs) {
        // The second bound keeps e inside ego_knowledge and within the byte a guess is stored in.
        for (int e = 1; e < limits_record->ego_count && e < KNOWLEDGE_RECORD_COUNT; ++e) {
            const ego_item_def& ego = ego_item_defs[e];
            if (ego.name == 0) continue;
            bool fits = false;
            for (int r = 0; r < ego_kind_range_slots; ++r) {
                if (ego.kind_tval[r] == object.tval && object.sval >= ego.kind_min_sval[r] &&
                    object.sval <= ego.kind_max_sval[r])
                    fits = true;
            }
            const knowledge_record& record = ego_knowledge[e];
            if (!fits || record_rules_out(object, record)) continue;
            words own = {ego.flags1, ego.flags2, ego.flags3};
            // An ego with a power family is scored by what has been learned of it, others by their
            // own flag words; "cheat_lore" uses the own words for both.
            int score = guess_score(object, (cheat || ego.power_family == 0) ? own : record.has);
            if (score > best) {
                best = score;
                ego_guess = e;
            } else if (score == best && score != 0 && ego.level < ego_item_defs[ego_guess].level) {
                // Of equally good egos the one of lower level is taken.
                ego_guess = e;
            }
        }
    }

    if ((object.tval == TV_AMULET || object.tval == TV_RING) && feeling != FEELING_SPECIAL &&
        feeling != FEELING_TERRIBLE && feeling != FEELING_MAGICAL_CURSED) {
        for (int k = 1; k < limits_record->kind_count; ++k) {
            const object_def& other = object_defs[k];
            if (other.name == 0 || other.tval != object.tval || other.flavor == 0 || other.aware)
                continue;
            words own;
            kind_words(other, own);
            bool outside = false;
            for (int w = 0; w < item_flag_words; ++w) {
                // A known flag that the kind does not give rules the kind out, and so does a kind
                // flag the item is known to lack.
                if (object.has_flags[w] & ~own[w]) outside = true;
            }
            if (outside || meet(own, object.lacks_flags)) continue;
            int score = guess_score(object, own);
            if (score > best) {
                best = score;
                kind_guess = k;
            } else if (score == best && score != 0 && kind_guess != 0 &&
                       other.level < object_defs[kind_guess].level) {
                kind_guess = k;
            }
        }
    }

    if (feeling != FEELING_EXCELLENT && feeling != FEELING_RANDOM_POWER &&
        feeling != FEELING_WORTHLESS && artifact_defs) {
        for (int a = FIRST_GUESSED_ARTIFACT;
             a < limits_record->artifact_count && a < KNOWLEDGE_RECORD_COUNT; ++a) {
            const artifact_def& artifact = artifact_defs[a];
            if (artifact.name == 0 || artifact.created != 0 || artifact.tval != object.tval ||
                artifact.sval != object.sval)
                continue;
            const knowledge_record& record = artifact_knowledge[a];
            if (record_rules_out(object, record)) continue;
            words own = {artifact.flags1, artifact.flags2, artifact.flags3};
            int score = guess_score(object, cheat ? own : record.has);
            // Two known flags score 6 and are not enough; two known and one maybe flag score 7 and
            // pass.
            if (score <= ARTIFACT_GUESS_FLOOR) continue;
            if (score > best) {
                best = score;
                artifact_guess = a;
                ego_guess = 0;
            } else if (score == best && artifact_guess != 0 &&
                       artifact.level < artifact_defs[artifact_guess].level) {
                artifact_guess = a;
            }
        }
    }

    bool stored = false;
    // A guess equal to the stored one is not stored again, so guessing over and over asks for no
    // needless redraw.
    if (artifact_guess != 0 && artifact_guess != object.guessed_artifact) {
        object.guessed_artifact = static_cast<std::uint8_t>(artifact_guess);
        stored = true;
    } else if (ego_guess != 0 && ego_guess != object.guessed_ego) {
        object.guessed_ego = static_cast<std::uint8_t>(ego_guess);
        stored = true;
    } else if (kind_guess != 0 && object_defs[kind_guess].sval + 1 != kind->guess) {
        // Stored as sval + 1 so that 0 can mean no guess: an sval of 4 is kept as 5. The guess
        // sits on the kind and so holds for each item of it.
        kind->guess = static_cast<std::uint8_t>(object_defs[kind_guess].sval + 1);
        kind->tried = 1;
        stored = true;
    }
    if (stored) report_list_change();
}

// Counts a use and teaches by the count. From 600 uses on, each full hundred gives a 30 in 100
// chance of a feeling until the item is sensed; above 5000 an unknown item is identified; at 32767
// its flags are learned too. An item with IDENT_ALL_FLAGS is still counted but has nothing left to
// learn.
void learn_item_by_usage(int slot)
{
    if (!option(OPT_variant_usage_id)) return;
    item* found = item_at_slot(slot);
    if (!found || !live(*found)) return;
    item& object = *found;
    if (object.uses < MOST_USES) object.uses++;
    if (object.ident & IDENT_ALL_FLAGS) return;
    if (player.wizard) {
        char name[ITEM_NAME_SIZE];
        build_item_name(name, sizeof name, object, false, 0);
        show_message_format("%s (使用回数: %d)。", name, object.uses);
    }

    bool learned = true;
    if (object.uses >= MOST_USES) {
        // Shown before the item is identified, so the name in the message is the one the player
        // knew it by.
        show_item_message("%s%sについて全てのことを知ったような気がする...", slot);
        make_kind_aware(object);
        make_item_known(object);
        learn_all_item_flags(object);
    } else if (!item_known(object) && object.uses > 5000) {
        show_item_message("%s%sが何か分かったような気がする...", slot);
        make_kind_aware(object);
        make_item_known(object);
    } else if (!(object.ident & IDENT_KNOWN) && !(object.ident & IDENT_SENSED) &&
               object.uses > 500 && object.uses % 100 == 0 && random_below(100) < 30) {
        show_item_message("%s%sについて知識が深まったような気がする...", slot);
        make_kind_aware(object);
        give_item_feeling(object);
    } else {
        learned = false;
    }
    if (learned) {
        // What was learned may change the player's bonuses and how the item stacks or sorts, hence
        // the update, combine and reorder requests.
        player.pending_update |= UPDATE_BONUSES;
        player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
        player.pending_window |= WINDOW_ITEM_LISTS;
    }
}
