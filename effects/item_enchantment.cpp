/*
 * Improves, brands, identifies and recharges an item the player picks. The prompting actions share
 * one path: a global filter is set, choose asks for a slot, item_at_slot turns it into an item,
 * and after the change pending bits are raised so that bonuses, stacks and windows are redone
 * later. Their false means that nothing was picked or the request was refused; a failed attempt on
 * a picked item still gives true. By contrast, enchant_item_bonus takes its item directly and
 * returns whether a bonus rose. The slot's number also tells the place: negative is the floor,
 * INVEN_WIELD and up is worn, the rest is the pack.
 */
#include "effects/item_enchantment.h"

#include <algorithm>
#include <cstdint>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "effects/player_effects.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/equipment_slots.h"
#include "objects/floor_piles.h"
#include "objects/item_description.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "player/pending_changes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

// Failures in 1000 when raising a bonus that now equals the index: from 5 it is 300, so 30 in 100
// fail. The 1000 at index 15 makes 15 the highest bonus these rises can reach.
const int enchant_failure_table[16] = {0,   10,  50,  100, 200, 300, 400, 500,
                                       700, 950, 990, 992, 995, 997, 999, 1000};

namespace {

// The filters below test ranges with both ends included, so tvals without a name here count too:
// TV_SHOT to TV_SWORD also takes in 19, 20 and 22.
constexpr int TV_SHOT = 16;
constexpr int TV_BOLT = 18;
constexpr int TV_ARROW = 17;
constexpr int TV_SWORD = 23;
constexpr int TV_HAFTED = 21;
constexpr int TV_BOOTS = 30;
constexpr int TV_DRAG_ARMOR = 38;
constexpr int TV_AMULET = 40;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;

constexpr int FEELING_TERRIBLE = 101;
constexpr int FEELING_WORTHLESS = 102;
constexpr int FEELING_EXCELLENT = 107;
constexpr int FEELING_SPECIAL = 108;
constexpr int FEELING_RANDOM_POWER = 112;
// A brand's feeling is this + the family; recharging erases the feelings below it.
constexpr int FEELING_BRAND_BASE = 114;

constexpr int ITEM_PROMPT_MODE = USE_EQUIP | USE_INVEN | USE_FLOOR;

constexpr std::uint32_t WINDOW_ITEM_LISTS =
    WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Null while the tables are not loaded and for kind 0 or a kind beyond the table, so the caller
// needs a fallback.
const object_def* kind_of(const item& object)
{
    if (!object_defs || !limits_record || object.kind <= 0 ||
        object.kind >= limits_record->kind_count)
        return nullptr;
    return &object_defs[object.kind];
}

bool tval_between(const item& object, int low, int high)
{
    return object.tval >= low && object.tval <= high;
}

bool is_ammunition(const item& object)
{
    return tval_between(object, TV_SHOT, TV_BOLT);
}

// discount_code holds feelings from FEELING_CODE_FIRST up; a lower value is something else and is
// kept.
void erase_feeling(item& object)
{
    if (object.discount_code >= FEELING_CODE_FIRST)
        object.discount_code = 0;
}

// Only sets pending bits. Without windows the item lists are not marked here, which suits a caller
// that has marked them already.
void report_item_changes(bool windows)
{
    player.pending_update |= UPDATE_BONUSES;
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    if (windows)
        player.pending_window |= WINDOW_ITEM_LISTS;
}

void flush_on_failure()
{
    if (option_on(OPT_flush_failure))
        request_input_flush();
}

bool choose(int* slot, const char* prompt, const char* none)
{
    return choose_item(slot, prompt, none, ITEM_PROMPT_MODE);
}

// Where the chosen item is, in the words of the item messages.
void show_place_message(int slot)
{
    const item* object = item_at_slot(slot);
    if (!object)
        return;
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, *object, true, 3);
    // Worn slots are numbered above the pack and floor slots are negative, so what passes both
    // tests lies in the pack.
    if (slot >= INVEN_WIELD)
        show_message_format("%^s: %s(%c)。", get_slot_usage_phrase(slot), name, get_slot_label(slot));
    else if (slot < 0)
        show_message_format("床上: %s。", name);
    else
        show_message_format("ザック中: %s(%c)。", name, get_slot_label(slot));
}

// The bonus of one rise, or null for a bit not asked for.
std::int16_t* bonus_field(item& object, int bit)
{
    switch (bit) {
    case ENCHANT_TO_HIT:
        return &object.to_h;
    case ENCHANT_TO_DAM:
        return &object.to_d;
    case ENCHANT_ARMOUR:
        return &object.to_a;
    default:
        return nullptr;
    }
}

// Keeps the table index within 0 to 15: a negative bonus cannot fail and one above 15 cannot rise.
int failure_for_bonus(int bonus)
{
    if (bonus < 0)
        return 0;
    if (bonus > 15)
        return 1000;
    return enchant_failure_table[bonus];
}

bool try_one_rise(item& object, std::int16_t& bonus)
{
    const int failure = failure_for_bonus(bonus);
    // The roll is 1 to 1000 and must exceed the failure number: from a bonus of 9 only 951 to 1000
    // succeed, 5 in 100.
    if (failure >= static_cast<int>(random_below(1000)) + 1)
        return false;
    // An item with name1 must also win an even roll, so from a bonus of 5 its chance falls from 70
    // to 35 in 100.
    if (object.name1 && random_below(100) >= 50)
        return false;
    ++bonus;
    // Tested after the rise, so going from -1 to 0 already gives the 1 in 4 chance to break the
    // curse. A permanent curse is left out.
    if ((object.ident & IDENT_CURSED) && !item_has_flag(object, 2, FLAG3_PERMA_CURSE) && bonus >= 0 &&
        random_below(100) < 25) {
        show_message("かけられていた呪いが打ち破られた！");
        lift_curse_from_item(object);
    }
    return true;
}

// Removes the whole stack from wherever it lies.
void destroy_chosen_stack(int slot)
{
    const item* object = item_at_slot(slot);
    if (!object)
        return;
    // Read first, because object points into the very stack whose count is about to drop.
    const int count = object->number;
    if (slot >= 0) {
        change_pack_count(slot, -count);
        remove_empty_pack_slot(slot);
    } else {
        change_floor_count(-slot, -count);
        remove_empty_floor_item(-slot);
    }
}

// The part of a stack that a brand goes on: the chosen item itself, or
// `amount` taken off it (its place keeps the rest) into `part`.
item* part_to_brand(int slot, item& part)
{
    item* stack = item_at_slot(slot);
    if (!stack)
        return nullptr;
    const bool ammunition = is_ammunition(*stack);
    // A single item, or up to 5 pieces of ammunition, is branded whole where it lies.
    if (stack->number <= 1 || (ammunition && stack->number <= 5))
        return stack;
    // Of 40 arrows 5 are taken and 35 stay; of 3 swords 1 is taken.
    const int amount = ammunition ? 5 : 1;
    copy_item(part, *stack);
    part.number = static_cast<std::uint8_t>(amount);
    // The copy brought along the stack's pile and holder links, but the part lies nowhere yet, so
    // they are cleared.
    part.next_in_pile = 0;
    part.holder = 0;
    split_stack(part, *stack);
    if (slot >= 0)
        change_pack_count(slot, -amount);
    else
        change_floor_count(-slot, -amount);
    // The caller compares this address with its own part to learn whether the item still has to be
    // placed.
    return &part;
}

struct lore_text {
    const char* opening;
    const char* failure;
};

// The failure text is printed straight after the opening, which is why it starts with punctuation
// or a joining word. The number of entries must match the random_below(6) in recall_item_lore.
const lore_text lore_texts[6] = {
    {"うーむ...このルーンは興味深い...", "。しかしそれ以上のことは分からなかった"},
    {"このアイテムの描写にぴったりの話を思い出した", "が、それは下品でつまらない話だった"},
    {"古代の情景が頭に浮かんだ...", "。そのせいで頭が痛くなった"},
    {"この作者の印はどこかで見たことがあるような気がする", "...。なんだ、土がこびりついていただけだ"},
    {"アイテムがかすかな魔法の輝きを放った", "。パチパチ、カチカチという音もしている"},
    {"ああ...思い出が...", "。いつでも思い出の方が現実よりもすばらしいものだ"},
};

std::int16_t clamp16(long long value)
{
    return static_cast<std::int16_t>(std::clamp<long long>(value, INT16_MIN, INT16_MAX));
}

void recharge_rod(item& object, int power, int level)
{
    // Power 60 on a level 30 rod gives 26, a backfire once in 26. A result of 1 or less backfires
    // every time, and the test keeps such a value away from random_below.
    const int chance = (power - level + 100) / 5;
    if (chance > 1 && random_below(static_cast<std::uint32_t>(chance)) != 0) {
        // Power times 2 to 8, so power 60 takes 120 to 480 off the timeout, which stops at 0.
        const long long drop = static_cast<long long>(power) * roll_dice(2, 4);
        object.timeout = clamp16(std::max<long long>(object.timeout - drop, 0));
    } else {
        show_message("魔力が逆噴射して、ロッドからさらに魔力を吸い取ってしまった！");
        // A backfire raises pval for good: 50 becomes 300. From 10000 on it no longer grows.
        if (object.pval < 10000)
            object.pval = clamp16((static_cast<long long>(object.pval) + 100) * 2);
    }
    object.spread = 0;
}

// False when the device backfired and must go.
bool recharge_device(item& object, int power, int level)
{
    // Every charge already held makes a backfire likelier. With power 60 and level 20, 5 charges
    // give 6, so 1 in 6 backfires; 9 charges give 3, so 1 in 3.
    const int chance = (power - level - 10 * object.pval + 100) / 15;
    if (chance > 1 && random_below(static_cast<std::uint32_t>(chance)) != 0) {
        // Power 60 at level 20 gives 60 / 22 = 2, so 3 to 5 charges are added. The two max calls
        // rule out a negative bound and a zero divisor.
        const int most = std::max(power, 0) / std::max(level + 2, 1);
        const long long gain = static_cast<long long>(random_below(static_cast<std::uint32_t>(most) + 1)) + 3;
        object.pval = clamp16(object.pval + gain);
        // The number of charges has changed, so the item stops counting as known or felt.
        object.ident &= static_cast<std::uint8_t>(~(IDENT_KNOWN | IDENT_FELT));
        if (object.discount_code >= FEELING_CODE_FIRST && object.discount_code <= FEELING_BRAND_BASE)
            object.discount_code = 0;
        object.spread = 0;
        return true;
    }
    // The item is not touched here; false tells recharge_chosen_item to destroy the stack.
    show_message("激しい閃光が発生した。");
    return false;
}

bool identify_with_hook(bool (*hook)(const item&), int tval)
{
    // Both filters are globals read by the prompt, so they are set before it; tval 0 stands for no
    // limit by tval.
    item_filter_hook = hook;
    item_filter_tval = static_cast<std::uint8_t>(tval);
    int slot = 0;
    if (!choose(&slot, "どのアイテムを鑑定しますか? ", "鑑定できるアイテムがない。"))
        return false;
    item* object = item_at_slot(slot);
    if (!object)
        return true;
    make_kind_aware(*object);
    make_item_known(*object);
    report_item_changes(true);
    // Comes after the learning, so the message shows the item's full name.
    show_place_message(slot);
    return true;
}

}  // namespace

bool can_enchant_weapon(const item& object)
{
    return tval_between(object, TV_SHOT, TV_SWORD) || object.tval == TV_STAFF;
}

bool can_brand_weapon(const item& object)
{
    return tval_between(object, TV_HAFTED, TV_SWORD);
}

bool can_brand_armour(const item& object)
{
    return tval_between(object, TV_BOOTS, TV_DRAG_ARMOR);
}

bool can_brand_ammo(const item& object)
{
    return object.tval == TV_ARROW || object.tval == TV_BOLT;
}

bool can_identify(const item& object)
{
    return !item_known(object);
}

// An item already sensed or known has nothing to gain from a feeling and is refused.
bool can_identify_bonus(const item& object)
{
    if (!can_identify(object) || (object.ident & IDENT_SENSED))
        return false;
    return tval_between(object, TV_SHOT, TV_SWORD) || tval_between(object, TV_BOOTS, TV_DRAG_ARMOR) ||
           object.tval == TV_AMULET || object.tval == TV_RING || object.tval == TV_STAFF ||
           object.tval == TV_WAND;
}

bool can_identify_fully(const item& object)
{
    return !(object.ident & IDENT_ALL_FLAGS);
}

// Only an item with name1 or name2 set has lore. One not yet known is offered only when its
// feeling already marks it as out of the ordinary, so the list of choices gives no other item
// away.
bool can_learn_lore(const item& object)
{
    if (object.ident & IDENT_ALL_FLAGS)
        return false;
    if (!object.name1 && !object.name2)
        return false;
    if (item_known(object))
        return true;
    switch (object.discount_code) {
    case FEELING_TERRIBLE:
    case FEELING_WORTHLESS:
    case FEELING_EXCELLENT:
    case FEELING_SPECIAL:
    case FEELING_RANDOM_POWER:
        return true;
    default:
        return false;
    }
}

bool can_recharge(const item& object)
{
    return object.tval == TV_STAFF || object.tval == TV_WAND || object.tval == TV_ROD;
}

// Up to `tries` attempts on each bonus whose bit is in `which`; true when at least one rose. Zero
// tries change nothing and give false.
bool enchant_item_bonus(item& object, int tries, int which)
{
    // A larger stack is harder to raise: each try goes ahead with a chance of 100 in this number.
    // 40 arrows make 200, so half the tries count; 3 swords make 300, so a third. One item, or up
    // to 20 pieces of ammunition, does not roll.
    const int stack_chance = is_ammunition(object) ? object.number * 5 : object.number * 100;
    bool raised = false;
    for (int n = 0; n < tries; ++n) {
        if (stack_chance > 100 && random_below(static_cast<std::uint32_t>(stack_chance)) >= 100)
            continue;
        for (int bit : {ENCHANT_TO_HIT, ENCHANT_TO_DAM, ENCHANT_ARMOUR}) {
            std::int16_t* bonus = (which & bit) ? bonus_field(object, bit) : nullptr;
            if (bonus && try_one_rise(object, *bonus))
                raised = true;
        }
    }
    if (!raised)
        return false;
    // The old feeling was given for the old bonuses, so it is dropped with its mark.
    object.ident &= static_cast<std::uint8_t>(~IDENT_FELT);
    erase_feeling(object);
    report_item_changes(true);
    return true;
}

bool enchant_chosen_item(int to_hit, int to_dam, int armour)
{
    // Armour above 0 alone decides which items are offered, even if the other two numbers are
    // positive.
    item_filter_hook = armour > 0 ? can_brand_armour : can_enchant_weapon;
    int slot = 0;
    if (!choose(&slot, "どのアイテムを強化しますか? ", "強化できるアイテムがない。"))
        return false;
    item* object = item_at_slot(slot);
    if (!object)
        return true;
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, *object, false, 0);
    show_message_format("%sが明るく輝いた！", name);

    bool raised = enchant_item_bonus(*object, to_hit, ENCHANT_TO_HIT);
    // |= evaluates its right side even when raised is already true; a || here would skip the later
    // bonuses after the first success.
    raised |= enchant_item_bonus(*object, to_dam, ENCHANT_TO_DAM);
    raised |= enchant_item_bonus(*object, armour, ENCHANT_ARMOUR);
    if (raised) {
        // The windows need no mark, since enchant_item_bonus marked them when the bonus rose.
        report_item_changes(false);
    } else {
        flush_on_failure();
        show_message("強化に失敗した。");
    }
    return true;
}

bool brand_chosen_item(int family, const char* text)
{
    // The family indexes power_families and its count bounds a roll below, so both are checked
    // first. The filters come from the caller, and as no prompt follows here they are cleared so
    // that they do not narrow a later one.
    if (family < 1 || family > POWER_FAMILY_COUNT || power_families[family].count == 0) {
        item_filter_hook = nullptr;
        item_filter_tval = 0;
        return false;
    }
    int slot = 0;
    if (!choose(&slot, "どのアイテムを強化しますか? ", "強化できるアイテムがない。"))
        return false;
    item* chosen = item_at_slot(slot);
    if (!chosen)
        return true;
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, *chosen, false, 0);
    show_message_format("%s%s！", name, text ? text : "");

    // A brand goes only on an item without name1 and without a power; the attempt is still spent.
    if (chosen->name1 || chosen->power_kind) {
        flush_on_failure();
        show_message("属性付与に失敗した。");
        return true;
    }

    item part{};
    // Points to the stack itself or to the local part. It cannot be null, because the same slot
    // has just given an item.
    item* target = part_to_brand(slot, part);
    target->power_kind = static_cast<std::uint8_t>(family);
    target->power_value = static_cast<std::uint8_t>(random_below(power_families[family].count));
    std::uint32_t power[item_flag_words];
    get_item_power_flags(*target, power);
    // The player learns at once the flags that the new power gives.
    learn_item_has_flags(*target, power);
    erase_feeling(*target);
    // After the erasing, a code other than 0 is no feeling and is kept. Otherwise family 2, for
    // example, stores 116.
    if (target->discount_code == 0)
        target->discount_code = static_cast<std::uint8_t>(FEELING_BRAND_BASE + family);
    target->ident |= IDENT_FELT;
    // A split-off part exists only in this function, so it must be put on the floor or it would be
    // lost. This comes last so that the placed item carries the whole brand.
    if (target == &part)
        scatter_item_near(part, 0, player.grid_y, player.grid_x);
    report_item_changes(false);
    return true;
}

bool identify_chosen_item()
{
    return identify_with_hook(can_identify, 0);
}

bool identify_chosen_tval(int tval)
{
    // 0 would lift the limit by tval, and a value above 255 would not fit the filter's byte.
    if (tval < 1 || tval > 255)
        return false;
    return identify_with_hook(can_identify, tval);
}

bool identify_chosen_bonus()
{
    item_filter_hook = can_identify_bonus;
    int slot = 0;
    if (!choose(&slot, "どのアイテムを鑑定しますか? ", "鑑定できるアイテムがない。"))
        return false;
    item* object = item_at_slot(slot);
    if (!object)
        return true;
    // Gives only a feeling; unlike the other identifications, it does not make the kind or the
    // item known here.
    give_item_feeling(*object);
    report_item_changes(true);
    show_place_message(slot);
    return true;
}

bool identify_chosen_fully()
{
    item_filter_hook = can_identify_fully;
    int slot = 0;
    if (!choose(&slot, "完全に*鑑定*したいアイテム?", "鑑定すべきアイテムがない。"))
        return false;
    item* object = item_at_slot(slot);
    if (!object)
        return true;
    make_kind_aware(*object);
    make_item_known(*object);
    learn_all_item_flags(*object);
    report_item_changes(true);
    // Carries out the pending work now, because the description below covers the screen and waits
    // for a key.
    handle_pending_changes();
    show_place_message(slot);
    flush_message_line();
    // The pushed screen comes back at pop_screen; read_key between them keeps the description up
    // until a key is pressed.
    push_screen();
    show_item_info(*object);
    read_key();
    pop_screen();
    return true;
}

bool recall_item_lore()
{
    item_filter_hook = can_learn_lore;
    int slot = 0;
    if (!choose(&slot, "どのアイテムの伝説について学びますか? ", "特筆すべきアイテムがない。"))
        return false;
    item* object = item_at_slot(slot);
    if (!object)
        return true;
    const lore_text& text = lore_texts[random_below(6)];

    std::uint32_t real[item_flag_words];
    get_item_flags(*object, real);
    std::uint32_t revealed[item_flag_words] = {0, 0, 0};
    bool unlearned = false;
    bool stayed = false;
    for (int w = 0; w < item_flag_words; ++w) {
        // The flags the item really has and the player has not yet learned.
        const std::uint32_t hidden = real[w] & ~object->has_flags[w];
        for (int bit = 0; bit < 32; ++bit) {
            if (!(hidden & (1u << bit)))
                continue;
            unlearned = true;
            // Each hidden flag is revealed with a chance of 75 in 100, rolled on its own.
            if (random_below(100) >= 25) {
                revealed[w] |= 1u << bit;
                stayed = true;
            }
        }
    }

    // The attempt fails only if there were hidden flags and every roll missed: with two hidden
    // flags that is 1 in 16.
    if (!unlearned || stayed) {
        show_message_format("%s。", text.opening);
        if (!unlearned) {
            // With no flag left to reveal, the item moves up one stage instead: a known one is
            // learned fully, an unknown one is identified.
            if (item_known(*object)) {
                learn_all_item_flags(*object);
            } else {
                make_kind_aware(*object);
                make_item_known(*object);
            }
        }
        learn_item_has_flags(*object, revealed);
        report_item_changes(true);
        show_place_message(slot);
    } else {
        show_message_format("%s%s。", text.opening, text.failure);
    }
    if (!unlearned) {
        show_message_format("%sアイテムの秘密をすべて知ったような気がする。",
                            object->number > 1 ? "これらの" : "この");
        return true;
    }
    // Shows the flags learned just now, not those known before.
    if (stayed)
        show_flag_words_screen(revealed);
    return true;
}

bool recharge_chosen_item(int power)
{
    item_filter_hook = can_recharge;
    int slot = 0;
    if (!choose(&slot, "どのアイテムに魔力を充填しますか? ", "魔力を充填すべきアイテムがない。"))
        return false;
    item* object = item_at_slot(slot);
    if (!object)
        return true;
    const object_def* kind = kind_of(*object);
    // An item without a valid kind counts as level 0, which gives the best chance in both
    // formulas.
    const int level = kind ? kind->level : 0;
    if (object->tval == TV_ROD) {
        recharge_rod(*object, power, level);
    } else if (!recharge_device(*object, power, level)) {
        // The whole stack goes, not one piece, and object must not be used after this.
        destroy_chosen_stack(slot);
    }
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_window |= WINDOW_INVENTORY;
    return true;
}
