/*
 * Maps an item to the equipment slot it would be worn in, and a slot to its letter, caption and
 * usage phrase. The slot choice reads what both hands hold from the shared carried_items and moves
 * nothing, so an answer holds only until the equipment changes. Swords and staffs try off-hand
 * rules of their own before sharing hand_weapon_slot with hafted and polearm weapons. The texts
 * test special cases before falling back to a table entry, so the order of those tests matters.
 */
#include "objects/equipment_slots.h"

#include "game/player_record.h"
#include "support/option_words.h"

namespace {

constexpr int TV_DIGGER = 20;
constexpr int TV_HAFTED = 21;
constexpr int TV_POLEARM = 22;
constexpr int TV_SWORD = 23;
constexpr int TV_SHIELD = 34;
constexpr int TV_STAFF = 55;

bool is_hand_weapon(const item& object)
{
    return object.kind != 0 && (object.tval == TV_HAFTED || object.tval == TV_POLEARM ||
                                object.tval == TV_SWORD || object.tval == TV_STAFF);
}

bool same_weapon(const item& a, const item& b)
{
    return b.kind != 0 && a.tval == b.tval && a.sval == b.sval;
}

// Hafted and polearm weapons, and swords and staffs that did not go to the
// off hand by their own rule.
int hand_weapon_slot(const item& object)
{
    const item& main_hand = carried_items[INVEN_WIELD];
    const item& off_hand = carried_items[INVEN_ARM];
    // The second of a matching pair goes to the off hand if it weighs under 150; at exactly 150 it
    // falls through to the main-hand rules.
    if (is_hand_weapon(main_hand) && same_weapon(object, main_hand) && object.wgt < 150)
        return INVEN_ARM;
    if (off_hand.kind == 0 || !is_hand_weapon(off_hand)) return INVEN_WIELD;
    // A light sword in the off hand leaves the main hand open to a different weapon: with an
    // off-hand sword of 90, an object of 199 fits and one of 200 must pass the matching-pair test
    // below.
    if (off_hand.tval == TV_SWORD && off_hand.wgt < 100 && object.wgt < 200) return INVEN_WIELD;
    if (same_weapon(object, off_hand) && object.wgt < 150) return INVEN_WIELD;
    return -1;
}

}  // namespace

int find_equip_slot_for_item(const item& object)
{
    const item& main_hand = carried_items[INVEN_WIELD];
    const item& off_hand = carried_items[INVEN_ARM];
    switch (object.tval) {
    case 19:
    case 24:
        return INVEN_BOW;
    case 30:
        return INVEN_FEET;
    case 31:
        return INVEN_HANDS;
    case 32:
    case 33:
        return INVEN_HEAD;
    case 34:
        return INVEN_ARM;
    case 35:
        return INVEN_OUTER;
    case 36:
    case 37:
    case 38:
        return INVEN_BODY;
    case 39:
        return INVEN_LITE;
    case 40:
        return INVEN_NECK;
    case 45:
        // With both ring slots taken the answer is still INVEN_LEFT, so the caller must expect an
        // occupied slot.
        return carried_items[INVEN_RIGHT].kind == 0 ? INVEN_RIGHT : INVEN_LEFT;
    case TV_DIGGER:
        // A digger is refused while the off hand holds anything but a shield.
        return (off_hand.kind != 0 && off_hand.tval != TV_SHIELD) ? -1 : INVEN_WIELD;
    case TV_SWORD:
        if (is_hand_weapon(main_hand) && main_hand.wgt < 200 && object.wgt < 100) return INVEN_ARM;
        // A staff in the main hand sends a sword to the off hand whatever either weighs.
        if (main_hand.kind != 0 && main_hand.tval == TV_STAFF) return INVEN_ARM;
        return hand_weapon_slot(object);
    case TV_STAFF:
        if (main_hand.kind != 0 && main_hand.tval == TV_STAFF) return INVEN_ARM;
        return hand_weapon_slot(object);
    case TV_HAFTED:
    case TV_POLEARM:
        return hand_weapon_slot(object);
    default:
        if (player_options.options[OPT_variant_fast_equip] &&
            (off_hand.kind == 0 || off_hand.tval == TV_SHIELD))
            return INVEN_WIELD;
        return -1;
    }
}

char get_slot_label(int slot)
{
    // Pack and equipment letters overlap: slot 0 and INVEN_WIELD both give 'a', so a letter
    // identifies a slot only together with its list.
    return static_cast<char>('a' + (slot < INVEN_WIELD ? slot : slot - INVEN_WIELD));
}

const char* slot_short_name(int slot)
{
    // Thirteen entries in slot order from INVEN_WIELD to INVEN_BELT; the index is the slot minus
    // INVEN_WIELD, so order and count must follow the slot numbers.
    static const char* const captions[] = {
        "打撃用", "射撃用", "左手指", "右手指", "  首", " 光源", "  体",
        "体の上", "  腕",   "  頭",   "  手",   "  足", "ベルト",
    };
    if (slot < INVEN_WIELD || slot > INVEN_BELT) return "ザック";
    const item& object = carried_items[slot];
    if ((slot == INVEN_WIELD && player.heavy_weapon) || (slot == INVEN_BOW && player.heavy_bow))
        return "運搬中";
    if (slot == INVEN_WIELD && object.kind != 0) {
        if (object.number > 1) return "運搬中";
        if (!is_hand_weapon(object)) return "使用中";
    }
    if (slot == INVEN_BOW && object.kind != 0 && object.tval == 24) return "演奏用";
    return captions[slot - INVEN_WIELD];
}

const char* get_slot_usage_phrase(int slot)
{
    static const char* const phrases[] = {
        "打撃用に装備している", "射撃用に装備している", "左手の指にはめている",
        "右手の指にはめている", "首にかけている",       "光源にしている",
        "体に着ている",         "身にまとっている",     "腕につけている",
        "頭にかぶっている",     "手につけている",       "足にはいている",
        "ベルトに下げている",
    };
    // Must come before the pack test, which a negative slot would also satisfy.
    if (slot < 0) return "地面の上にある";
    if (slot < INVEN_WIELD || slot > INVEN_BELT) return "ザックに入っている";
    const item& object = carried_items[slot];
    if ((slot == INVEN_WIELD && player.heavy_weapon) || (slot == INVEN_BOW && player.heavy_bow))
        return "持つだけで精一杯の";
    if (slot == INVEN_WIELD && object.kind != 0) {
        if (object.number > 1) return "手に持っている";
        if (!is_hand_weapon(object))
            return object.tval == TV_DIGGER ? "採掘道具として使っている" : "手に持って使っている";
    }
    if (slot == INVEN_ARM && object.kind != 0 && object.tval != TV_SHIELD)
        return "手に持って使っている";
    if (slot == INVEN_BOW && object.kind != 0 && object.tval == 24) return "演奏のために持っている";
    return phrases[slot - INVEN_WIELD];
}
