/*
 * Runs the commands that eat, quaff, read, discharge, zap and activate items, and the one that
 * puts a rune on an item. The item commands share one path: set a filter, let choose_item give a
 * slot, spend the energy, draw one of the item's powers, cast it, then pay with a charge, a
 * recharge time or the item itself. A slot of 0 or more is carried and a negative one is a negated
 * item_list index. Devices must also pass pass_device_test before the power is drawn. A stack
 * whose members no longer match is split, and the single member goes through put_split_copy.
 */
#include "player/item_use_commands.h"

#include <algorithm>
#include <cstdint>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "effects/spell_interpreter.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "objects/item_selection.h"
#include "objects/object_flags.h"
#include "objects/object_generation.h"
#include "objects/object_knowledge.h"
#include "objects/object_value.h"
#include "objects/pack.h"
#include "player/direction_prompt.h"
#include "player/experience.h"
#include "player/spell_menu.h"
#include "player/timed_effects.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"

namespace {

constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;
constexpr int TV_SCROLL = 70;
constexpr int TV_POTION = 75;
constexpr int TV_FOOD = 80;
constexpr int TV_RUNE_STONE = 93;
constexpr int TV_AMULET = 40;
constexpr int TV_RING = 45;
constexpr int SOUND_EAT = 16;
constexpr int SOUND_QUAFF = 11;
constexpr int SOUND_DEVICE = 12;
constexpr int MESSAGE_DEVICE = 12;
constexpr int BENEFIT_ID = 8;
constexpr int ACTION_USE_FEAT = 76;
// Stored in discount_code when a device turns out to be empty. It lies in the range from 100 up
// that forget_identification clears.
constexpr int FEELING_EMPTY = 105;
constexpr int ROD_AIMED_SVAL_LIMIT = 12;
// The ceiling for the use counters of kinds and artifacts, which stop here instead of overflowing
// a 16-bit value.
constexpr int MOST_USES = 32767;
constexpr int DEVICE_LEVEL_CAP = 50;
// Returned by put_split_copy when the copy has no slot to report. It cannot be a negative number,
// because those stand for floor items.
constexpr int NO_SLOT = 1000;
constexpr int CARRIED_USABLE = USE_INVEN | USE_FLOOR | USE_FEAT_OBJECT;

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Gives null for an empty item (kind 0), for a kind outside the table and while the tables are not
// loaded, so callers test the result before they use it.
object_def* kind_of(const item& object)
{
    if (!object_defs || !limits_record || object.kind <= 0 || object.kind >= limits_record->kind_count)
        return nullptr;
    return &object_defs[object.kind];
}

artifact_def* artifact_of(const item& object)
{
    if (!artifact_defs || !limits_record || object.name1 == 0 ||
        object.name1 >= limits_record->artifact_count)
        return nullptr;
    return &artifact_defs[object.name1];
}

ego_item_def* ego_of(const item& object)
{
    if (!ego_item_defs || !limits_record || object.name2 == 0 ||
        object.name2 >= limits_record->ego_count)
        return nullptr;
    return &ego_item_defs[object.name2];
}

// A floor slot is the negated item_list index, so slot -7 reads entry 7. The sign is tested first,
// which keeps a carried slot from ever indexing item_list.
bool is_terrain_item(int slot)
{
    return slot < 0 && (item_list[-slot].ident & IDENT_SHOWN);
}

void raise_list_windows()
{
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT;
}

// Half a turn from the floor or the equipment with the fast-handling
// options; set before the power is chosen, so a command ending after that
// has spent it.
void spend_command_energy(int slot)
{
    if (slot < 0 && option_on(OPT_variant_fast_floor))
        player.command_energy = 50;
    else if (slot >= INVEN_WIELD && option_on(OPT_variant_fast_equip))
        player.command_energy = 50;
    else
        player.command_energy = 100;
}

// One of the item's powers at random; -1 when it has none.
int pick_item_power(const item& object, const char* verb)
{
    int power = -1;
    choose_spell_or_power(&power, verb, object, 0);
    return power;
}

// Experience is paid only on the use that makes the kind aware, as the kind's level divided by the
// player's and rounded to nearest: kind level 10 at player level 4 gives (10 + 2) / 4 = 3. The max
// with 1 keeps the divisor from being zero. The use counter goes up only when the effect was
// noticed.
void learn_from_use(item& object, bool noticed)
{
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    mark_kind_tried(object);
    object_def* kind = kind_of(object);
    if (noticed && kind && !kind->aware) {
        make_kind_aware(object);
        const int level = std::max<int>(player.level, 1);
        add_experience((kind->level + level / 2) / level);
    }
    if (noticed && kind && kind->uses < MOST_USES) kind->uses++;
    raise_list_windows();
}

// The last item a terrain offered is gone from the player's grid: the
// terrain changes as used.
void settle_terrain_item()
{
    if (pick_terrain_item_at(player.grid_y, player.grid_x) >= 0) return;
    apply_grid_action(player.grid_y, player.grid_x, ACTION_USE_FEAT);
}

// The count drops first, the report follows while the slot still holds the item, and the empty
// slot is removed last. After this call the caller's reference may point at a different item or
// none. Terrain is settled only once the floor item is gone, since the check looks for what is
// still on offer.
void use_up_one(int slot, bool terrain)
{
    if (slot >= 0) {
        change_pack_count(slot, -1);
        report_pack_count(slot);
        remove_empty_pack_slot(slot);
        return;
    }
    change_floor_count(-slot, -1);
    report_floor_count(-slot);
    remove_empty_floor_item(-slot);
    if (terrain) settle_terrain_item();
}

// A member split off a carried or floor stack goes back to where the stack
// is (an equipped stack's to the pack): the slot of the copy (negative for
// the floor), which is reported next, or NO_SLOT when it had to fall nearby.
int put_split_copy(int slot, const item& copy)
{
    if (slot >= 0) {
        // The callers lower stack.number directly, so the carried total still includes this
        // member. Its weight comes off here before add_to_pack takes it in as a new item. Floor
        // items need no such step.
        change_total_weight(-static_cast<long long>(copy.wgt));
        const int placed = add_to_pack(copy);
        if (placed >= 0) return placed;
        // A pack that cannot take it must not lose it.
        drop_near_player(copy);
        return NO_SLOT;
    }
    const int index = add_to_floor_pile(player.grid_y, player.grid_x, copy);
    if (index == 0) {
        drop_near_player(copy);
        return NO_SLOT;
    }
    report_floor_count(index);
    return -index;
}

// The room is looked up only when the grid carries GRID_IN_ROOM, so a corridor never reaches
// level_rooms.
bool in_static_room()
{
    const int y = player.grid_y;
    const int x = player.grid_x;
    if (!grid_info || !(grid_info[y][x] & GRID_IN_ROOM)) return false;
    return level_rooms[room_at_grid(y, x)].flags & ROOM_STATIC;
}

int player_device_skill()
{
    int skill = player.device_skill;
    if (player.confusion_timer > 0) skill /= 2;
    return skill;
}

// The difficulty a device sets against the skill: its kind's level, at most 50, or 0 when the kind
// cannot be found.
int device_level(const item& object)
{
    const object_def* kind = kind_of(object);
    return std::min<int>(kind ? kind->level : 0, DEVICE_LEVEL_CAP);
}

// What differs between staffs and wands, so that use_charged_device can serve both: the tval to
// filter by, the style whose benefits help, and the texts in the order they may be needed.
struct device_texts {
    int tval;
    int style;
    const char* prompt;
    const char* none;
    const char* pick_up;
    const char* failed;
    const char* empty;
    const char* regrouped;
};

const device_texts staff_texts = {
    TV_STAFF,
    STYLE_STAFF,
    "どの杖を使いますか? ",
    "使える杖がない。",
    "まずは杖を拾わなければ。",
    "杖をうまく使えなかった。",
    "この杖にはもう魔力が残っていない。",
    "杖をまとめなおした。",
};

const device_texts wand_texts = {
    TV_WAND,
    STYLE_WAND,
    "どの魔法棒で狙いますか? ",
    "使える魔法棒がない。",
    "まずは魔法棒を拾わなければ。",
    "魔法棒をうまく使えなかった。",
    "この魔法棒にはもう魔力が残っていない。",
    "魔法棒をまとめなおした。",
};

void report_charges(int slot)
{
    if (slot >= 0)
        report_pack_charges(slot);
    else
        report_floor_charges(-slot);
}

// A use of a charged stack may leave its members holding different charges:
// without "variant_pval_stacks" every use splits one off, otherwise an
// unknown stack splits when the difference would show.  The slot of the item
// reported next.
int split_charged_stack(int slot, const device_texts& texts)
{
    item& stack = *item_at_slot(slot);
    if (stack.number <= 1) return slot;
    bool split = !option_on(OPT_variant_pval_stacks);
    if (!split && !item_known(stack)) {
        // This runs after the charge is paid. With pval above 2 and a spread other than 1 the
        // chance follows the spread: 5 members with spread 2 split when the draw from 0 to 4 is at
        // most 2, so 3 times in 5. With pval at exactly 2, a spread above 1 always splits.
        split = (stack.pval == 2 && stack.spread > 1) ||
                (static_cast<int>(random_below(stack.number)) <= stack.spread && stack.spread != 1 &&
                 stack.pval > 2);
    }
    if (!split) return slot;
    item copy;
    copy_item(copy, stack);
    copy.number = 1;
    copy.spread = 0;
    stack.number--;
    // With a spread of 1 neither branch runs. Three wands at pval 5 have spread 1 after their
    // first use: the copy leaves with 5 charges and spread 0, and the two that stay keep pval 5
    // and the spread of 1.
    if (stack.spread > 1) {
        copy.pval = static_cast<std::int16_t>(copy.pval - 2);
        stack.spread--;
    } else if (stack.spread == 0) {
        // A spread of 0 can mean the use has just completed a round. Three staffs at pval 4 and
        // spread 2 hold 10 charges; the use makes them pval 3, spread 0, which is 9. The copy then
        // takes 2, and the other two become pval 4 with spread 1, which is 7, so the sum stays 9.
        copy.pval = static_cast<std::int16_t>(copy.pval - 1);
        stack.pval++;
        stack.spread = static_cast<std::uint8_t>(stack.number - 1);
    }
    const int placed = put_split_copy(slot, copy);
    show_message(texts.regrouped);
    return placed;
}

void use_charged_device(const device_texts& texts)
{
    int slot = 0;
    item_filter_tval = static_cast<std::uint8_t>(texts.tval);
    if (!choose_item(&slot, texts.prompt, texts.none, USE_INVEN | USE_FLOOR)) return;
    item& object = *item_at_slot(slot);
    // A floor stack is refused before any energy is spent, so this answer takes no time. A single
    // device on the floor can be used where it lies.
    if (slot < 0 && object.number > 1) {
        show_message(texts.pick_up);
        return;
    }
    spend_command_energy(slot);
    int skill = player_device_skill();
    // Each benefit doubles the skill before the level comes off: skill 40 with two benefits
    // against level 30 gives 160 - 30 = 130. Activation works in the other order and doubles what
    // is left after the level.
    for (int n = count_id_style_benefits(texts.style); n > 0; --n) skill *= 2;
    if (!pass_device_test(skill - device_level(object), true, texts.failed)) return;
    // Emptiness shows only after the skill test is passed, so the turn is already spent. The
    // device is then marked as felt to be empty.
    if (object.pval <= 0) {
        if (option_on(OPT_flush_failure)) request_input_flush();
        show_message(texts.empty);
        object.ident |= IDENT_FELT;
        object.discount_code = FEELING_EMPTY;
        return;
    }
    request_sound(SOUND_DEVICE);
    const int power = pick_item_power(object, texts.tval == TV_STAFF ? "使う" : "狙う");
    if (power < 0) return;
    // Starts at 1 and is handed to the effect by pointer. If it is still set afterwards the use
    // was cancelled, and no charge is taken.
    std::uint8_t cancellable = 1;
    const bool noticed = cast_spell_effect(power, 0, &cancellable);
    learn_from_use(object, noticed);
    if (!cancellable) {
        // The spread counts members that have used a charge of the current pval. With 3 members at
        // pval 4, two uses give spread 1 and 2, and the third brings pval to 3 and the spread back
        // to 0. A single device loses a pval at every use.
        object.spread++;
        if (object.spread >= object.number) {
            object.pval--;
            object.spread = 0;
        }
    }
    // The split has to follow the charge bookkeeping, because it shares out the pval and spread
    // left by it. The slot returned may be that of the copy, or NO_SLOT when the copy fell nearby
    // and there is nothing to report.
    slot = split_charged_stack(slot, texts);
    if (!cancellable && slot != NO_SLOT) report_charges(slot);
}

// The recharge of a rod or activated item has started: a stack whose members
// now differ splits, else the stack counts one more member recharging.
// Without a text the regrouping names the remaining stack.
void settle_recharging_stack(int slot, std::int16_t saved, const char* regrouped)
{
    // On entry stack.timeout already holds the new recharge time and saved holds the one from
    // before this use.
    item& stack = *item_at_slot(slot);
    const bool apart = stack.timeout <= 0 || (saved != 0 && !option_on(OPT_stack_force_times));
    // The member just used leaves with the new timeout and the rest go back to the old one. Three
    // rods with one recharging at 7, zapped for 20, become a single rod at 20 and two rods at 7
    // with spread 1.
    if (apart && stack.number > 1 && stack.timeout > 0) {
        item copy;
        copy_item(copy, stack);
        copy.number = 1;
        copy.spread = 0;
        stack.timeout = saved;
        stack.number--;
        // A spread equal to the number is written as 0, which together with a running timeout
        // means that all members recharge. Two rods with spread 1 that lose the ready one end up
        // here.
        if (stack.spread == stack.number) stack.spread = 0;
        put_split_copy(slot, copy);
        if (regrouped) {
            show_message(regrouped);
        } else {
            char name[ITEM_NAME_SIZE];
            build_item_name(name, sizeof name, stack, true, 0);
            show_message_format("%sをまとめなおした。", name);
        }
        return;
    }
    // Here the stack stays whole. Three idle rods go to spread 1, then 2, and the third zap makes
    // 3, which is stored as 0, so is_ready turns false. The shared timeout keeps the longer of the
    // two times.
    if (stack.timeout != 0) stack.spread++;
    if (stack.spread == stack.number) stack.spread = 0;
    stack.timeout = std::max(stack.timeout, saved);
}

bool is_ready(const item& object)
{
    // With a timeout running, the spread is the number of members recharging: 2 of 3 leaves one
    // ready. A spread of 0 then means that none is ready.
    return object.timeout == 0 || (object.spread != 0 && object.spread < object.number);
}

// Steps shared by eating and quaffing.
void consume_item(int filter_tval, const char* prompt, const char* none, int sound,
                  const char* verb)
{
    int slot = 0;
    item_filter_tval = static_cast<std::uint8_t>(filter_tval);
    if (!choose_item(&slot, prompt, none, CARRIED_USABLE)) return;
    // Asked before the item is used, because use_up_one needs the answer at a point where the
    // floor entry may already be removed.
    const bool terrain = is_terrain_item(slot);
    item& object = *item_at_slot(slot);
    request_sound(sound);
    spend_command_energy(slot);
    const int power = pick_item_power(object, verb);
    // Without a power the item is kept and feeds nobody, but the energy set above stays spent.
    if (power < 0) return;
    std::uint8_t cancellable = 1;
    const bool noticed = apply_spell_to_self(power, 0, &cancellable);
    learn_from_use(object, noticed);
    set_food_level(player.satiation + object.pval);
    // Eaten and drunk even when the effect was cancelled.
    if (object.kind != 0) use_up_one(slot, terrain);
}

}  // namespace

bool test_rod_charged(const item& object)
{
    return is_ready(object);
}

bool test_activatable(const item& object)
{
    if (!item_known(object) || !is_ready(object)) return false;
    std::uint32_t flags[item_flag_words];
    get_item_flags(object, flags);
    return flags[2] & FLAG3_ACTIVATE;
}

int count_id_style_benefits(int style)
{
    // Benefits count only while the player's current style is the one asked about. A staff
    // therefore gains nothing from entries for the wand style.
    if (!style_defs || !limits_record || player.style != style) return 0;
    int count = 0;
    for (int i = 0; i < limits_record->style_count; ++i) {
        const style_def& entry = style_defs[i];
        if (entry.class_ != player.class_ || entry.min_level > player.level) continue;
        if (entry.benefit != BENEFIT_ID) continue;
        // The bound on style keeps the shift inside the 32 bits of the mask.
        if (style < 32 && (entry.styles & (1u << style))) count++;
    }
    return count;
}

bool pass_device_test(int chance, bool check_static, const char* fail_text)
{
    if (chance < 3 && random_below(static_cast<std::uint32_t>(4 - chance)) == 0) chance = 3;
    if (check_static && in_static_room()) {
        show_message("この場所の空気はstaticな感じがする。");
        chance = 3;
    }
    // The first test also keeps zero and negative chances away from random_below. At chance 3 the
    // draws are 0, 1 and 2, of which two fail; at chance 100 it is 2 in 100. However high the
    // skill, some risk remains.
    if (chance < 3 || random_below(static_cast<std::uint32_t>(chance)) < 2) {
        if (option_on(OPT_flush_failure)) request_input_flush();
        show_message(fail_text);
        return false;
    }
    return true;
}

void eat_item()
{
    consume_item(TV_FOOD, "どれを食べますか? ", "食べ物がない。", SOUND_EAT, "食べる");
}

void quaff_item()
{
    consume_item(TV_POTION, "どの薬を飲みますか? ", "飲める薬がない。", SOUND_QUAFF, "飲む");
}

void read_item()
{
    // Blindness, an unseen grid and confusion are all checked before an item is picked, so being
    // refused takes no time.
    if (player.blind_timer > 0) {
        show_message("目が見えない。");
        return;
    }
    if (is_player_grid_unseen()) {
        show_message("明かりがないので、暗くて読めない。");
        return;
    }
    if (player.confusion_timer > 0) {
        show_message("混乱していて読めない。");
        return;
    }
    int slot = 0;
    item_filter_tval = TV_SCROLL;
    if (!choose_item(&slot, "どの巻物を読みますか? ", "読める巻物がない。", CARRIED_USABLE)) return;
    const bool terrain = is_terrain_item(slot);
    item& object = *item_at_slot(slot);
    spend_command_energy(slot);
    const int power = pick_item_power(object, "読む");
    if (power < 0) return;
    std::uint8_t cancellable = 1;
    const bool noticed = cast_spell_effect(power, 0, &cancellable);
    learn_from_use(object, noticed);
    // Unlike food and potions, a scroll survives a cancelled effect. The kind is tested because
    // the item may no longer be there once the effect has run.
    if (!cancellable && object.kind != 0) use_up_one(slot, terrain);
}

void use_staff_item()
{
    use_charged_device(staff_texts);
}

void aim_wand_item()
{
    use_charged_device(wand_texts);
}

void zap_rod_item()
{
    int slot = 0;
    item_filter_tval = TV_ROD;
    item_filter_hook = test_rod_charged;
    if (!choose_item(&slot, "どのロッドを振りますか? ", "使えるロッドがない。", USE_INVEN | USE_FLOOR))
        return;
    item& object = *item_at_slot(slot);
    // The same rule as for staffs and wands: a stack must be picked up first, because a zap may
    // split it.
    if (slot < 0 && object.number > 1) {
        show_message("まずはロッドを拾わなければ。");
        return;
    }
    spend_command_energy(slot);
    if (!pass_device_test(player_device_skill() - device_level(object), true,
                          "ロッドをうまく使えなかった。"))
        return;
    // Kept because the recharge overwrites the timeout. It is needed to undo a cancelled zap and
    // to tell settle_recharging_stack what the other members had.
    const std::int16_t saved = object.timeout;
    request_sound(SOUND_DEVICE);
    const object_def* kind = kind_of(object);
    if (kind && !kind->aware && object.sval < ROD_AIMED_SVAL_LIMIT) {
        // Asked before the power is known; the answer does not stop the zap.
        int direction = 0;
        prompt_for_aim_direction(&direction);
    }
    const int power = pick_item_power(object, "振る");
    if (power < 0) return;
    std::uint8_t cancellable = 1;
    const bool noticed = cast_spell_effect(power, 0, &cancellable);
    object.timeout = object.pval;
    learn_from_use(object, noticed);
    // A cancelled zap puts the old recharge time back and leaves the stack alone, but the energy
    // and whatever was learned stay as they are.
    if (cancellable) {
        object.timeout = saved;
        return;
    }
    settle_recharging_stack(slot, saved, "ロッドをまとめなおした。");
}

void activate_item()
{
    int slot = 0;
    item_filter_hook = test_activatable;
    if (!choose_item(&slot, "どのアイテムを始動させますか? ", "始動できるアイテムを装備していない。",
                     USE_EQUIP))
        return;
    item& object = *item_at_slot(slot);
    spend_command_energy(slot);
    artifact_def* artifact = artifact_of(object);
    // The level comes off before the benefits double the rest: skill 40 against level 30 with two
    // benefits gives 10, then 40. An artifact uses its own level in place of its kind's.
    int chance = player_device_skill() -
                 std::min<int>(artifact ? artifact->level : device_level(object), DEVICE_LEVEL_CAP);
    static const struct {
        int style, tval;
    } helping[] = {{STYLE_WAND, TV_WAND}, {STYLE_STAFF, TV_STAFF}, {STYLE_AMULET, TV_AMULET},
                   {STYLE_RING, TV_RING}};
    for (const auto& help : helping) {
        if (object.tval != help.tval) continue;
        for (int n = count_id_style_benefits(help.style); n > 0; --n) chance *= 2;
    }
    if (!pass_device_test(chance, false, "うまく始動させることができなかった。")) return;
    const std::int16_t saved = object.timeout;
    show_message_with_sound(MESSAGE_DEVICE, "始動させた...");
    std::uint8_t cancellable = 1;
    if (!artifact) {
        const int power = pick_item_power(object, "始動させる");
        if (power < 0) return;
        cast_spell_effect(power, 0, &cancellable);
        object_def* kind = kind_of(object);
        if (kind && kind->uses < MOST_USES) kind->uses++;
        // The recharge of an ordinary item is its pval plus a random part below it, so a pval of
        // 20 gives 20 to 39. The test keeps random_below from being asked for zero or less.
        const int extra = object.pval > 0 ? static_cast<int>(random_below(object.pval)) : 0;
        object.timeout = static_cast<std::int16_t>(std::clamp(object.pval + extra, -32768, 32767));
    } else {
        int power = artifact->activation;
        // An artifact with a fixed activation always uses that one; 0 sends it through the random
        // pick like other items.
        if (power == 0) power = pick_item_power(object, "始動させる");
        if (power < 0) return;
        cast_spell_effect(power, 0, &cancellable);
        int recharge = artifact->recharge_time;
        // A base of 100 with a random part of 50 gives 101 to 150, while a random part of 0 leaves
        // exactly the base.
        if (artifact->recharge_random != 0)
            recharge += 1 + static_cast<int>(random_below(artifact->recharge_random));
        object.timeout = static_cast<std::int16_t>(std::min(recharge, 32767));
        // ACTIVATE sits in the third flag word, the same word test_activatable reads.
        const std::uint32_t activate[item_flag_words] = {0, 0, FLAG3_ACTIVATE};
        learn_item_has_flags(object, activate);
        if (artifact->uses < MOST_USES) artifact->uses++;
    }
    raise_list_windows();
    // The recharge runs whether or not the effect was cancelled.
    settle_recharging_stack(slot, saved, nullptr);
}

namespace {

// Set only around the second choose_item of apply_runestone and null otherwise. The filter
// compares addresses, so it has to point at the stone's own record and not at a copy.
const item* excluded_stone = nullptr;

// A single stone cannot be its own target: using it up would shift the pack
// under the target's slot.
bool test_rune_target(const item& object)
{
    return &object != excluded_stone;
}

// Gives 1 to most, both included. Callers deal with a most of 0 themselves before they roll.
int roll_up_to(int most)
{
    return static_cast<int>(random_below(static_cast<std::uint32_t>(most))) + 1;
}

void reroll_bonus(std::int16_t& bonus, int most, bool spoiled)
{
    // An ego without this bonus removes a positive one but leaves a penalty in place.
    if (most == 0) {
        if (bonus > 0) bonus = 0;
        return;
    }
    if (!spoiled) {
        if (roll_up_to(most) > bonus) bonus = static_cast<std::int16_t>(roll_up_to(most));
    } else if (-roll_up_to(most) < bonus) {
        bonus = static_cast<std::int16_t>(-roll_up_to(most));
    }
}

void reroll_pval(std::int16_t& pval, int most, bool spoiled)
{
    if (!spoiled) {
        if (most == 0) {
            if (pval > 0) pval = 0;
            return;
        }
        const int lower = std::min<int>(pval, roll_up_to(most));
        if (lower <= 1)
            pval = 1;
        else
            pval = static_cast<std::int16_t>(std::min<int>(pval, roll_up_to(most)));
        return;
    }
    if (most != 0 && -roll_up_to(most) < pval) pval = static_cast<std::int16_t>(-roll_up_to(most));
}

// Codes from 100 up, such as FEELING_EMPTY, are dropped from discount_code, while lower values are
// kept.
void forget_identification(item& copy)
{
    if (copy.discount_code >= 100) copy.discount_code = 0;
    copy.ident &= static_cast<std::uint8_t>(~(IDENT_FELT | IDENT_SENSED | IDENT_SHOWN | IDENT_KNOWN));
}

// The rune count now names a kind of the same tval: the item becomes one.
void change_kind_by_rune(item& copy, int rune)
{
    if (!object_defs || !limits_record) return;
    for (int k = 0; k < limits_record->kind_count; ++k) {
        const object_def& kind = object_defs[k];
        if (kind.tval != copy.tval || kind.rune_type != rune || kind.rune_count != copy.power_value)
            continue;
        show_message("It glows brightly.");
        init_item_from_kind(copy, k);
        roll_item_magic(copy, object_generation_depth, false, true, false);
        // Written after the item has been set up and rolled anew, so that the changed item still
        // carries its runes and can collect more of them.
        copy.power_kind = static_cast<std::uint8_t>(rune + RUNE_POWER_BASE);
        copy.power_value = kind.rune_count;
        forget_identification(copy);
        return;
    }
}

// An ego lists several tval and sval ranges, and one matching range is enough. Both ends of a
// range belong to it.
bool ego_takes_item(const ego_item_def& ego, const item& copy)
{
    for (int r = 0; r < ego_kind_range_slots; ++r) {
        if (ego.kind_tval[r] == copy.tval && copy.sval >= ego.kind_min_sval[r] &&
            copy.sval <= ego.kind_max_sval[r])
            return true;
    }
    return false;
}

void change_ego_by_rune(item& copy, int rune)
{
    if (!ego_item_defs || !limits_record) return;
    // Number 0 means no ego, so the search starts at 1. It ends below 256 because name2 holds a
    // single byte.
    for (int e = 1; e < limits_record->ego_count && e < 256; ++e) {
        const ego_item_def& ego = ego_item_defs[e];
        if (ego.rune_type != rune || ego.rune_count != copy.power_value) continue;
        if (!ego_takes_item(ego, copy)) continue;
        show_message("It glows brightly.");
        copy.name2 = static_cast<std::uint8_t>(e);
        if (ego.power_family != 0 && ego.power_family <= POWER_FAMILY_COUNT) {
            copy.power_kind = ego.power_family;
            copy.power_value =
                static_cast<std::uint8_t>(random_below(power_families[ego.power_family].count));
        }
        clear_item_knowledge(copy);
        if (ego.cost == 0) copy.ident |= IDENT_BROKEN;
        if (ego.flags3 & FLAG3_LIGHT_CURSE) copy.ident |= IDENT_CURSED;
        // A cursed or worthless ego makes the rolls below go to the negative side.
        const bool spoiled = copy.ident & (IDENT_CURSED | IDENT_BROKEN);
        reroll_bonus(copy.to_h, ego.max_to_h, spoiled);
        reroll_bonus(copy.to_d, ego.max_to_d, spoiled);
        reroll_bonus(copy.to_a, ego.max_to_a, spoiled);
        reroll_pval(copy.pval, ego.max_pval, spoiled);
        forget_identification(copy);
    }
}

void add_rune(item& copy, int rune)
{
    copy.ident &= static_cast<std::uint8_t>(~IDENT_ALL_FLAGS);
    clear_item_knowledge(copy);
    // A further rune of the same sort only raises the count, so a copy with 2 of them now has 3.
    if (copy.power_kind == rune + RUNE_POWER_BASE) {
        copy.power_value++;
        return;
    }
    copy.power_kind = static_cast<std::uint8_t>(rune + RUNE_POWER_BASE);
    const ego_item_def* ego = ego_of(copy);
    const object_def* kind = kind_of(copy);
    // A first rune on an item whose ego or kind is itself made with this rune continues from that
    // recipe: a rune_count of 3 gives 4. The ego is asked before the kind, and anything else
    // starts at 1.
    if (ego && ego->rune_type == rune)
        copy.power_value = static_cast<std::uint8_t>(ego->rune_count + 1);
    else if (kind && kind->rune_type == rune)
        copy.power_value = static_cast<std::uint8_t>(kind->rune_count + 1);
    else
        copy.power_value = 1;
}

}  // namespace

void apply_runestone()
{
    int stone_slot = 0;
    item_filter_tval = TV_RUNE_STONE;
    if (!choose_item(&stone_slot, "Apply which runestone? ", "You have no runestones.", CARRIED_USABLE))
        return;
    const bool terrain = is_terrain_item(stone_slot);
    item& stone = *item_at_slot(stone_slot);
    // Read now, because the stone may be used up long before the rune is needed.
    const int rune = stone.sval;
    int target_slot = 0;
    excluded_stone = stone.number == 1 ? &stone : nullptr;
    item_filter_hook = test_rune_target;
    const bool chosen = choose_item(&target_slot, "Apply rune to which item? ",
                                    "You have nothing to apply it to.", USE_EQUIP | USE_INVEN | USE_FLOOR);
    excluded_stone = nullptr;
    if (!chosen) return;
    item& target = *item_at_slot(target_slot);
    // Artifacts, and items with a power kind from 1 to 15, take no runes. Nothing has been spent
    // at this point.
    if (target.name1 != 0 || (target.power_kind >= 1 && target.power_kind <= 15)) {
        show_message("It has hidden powers that prevent this.");
        return;
    }
    if (target.power_kind > RUNE_POWER_BASE && target.power_kind != rune + RUNE_POWER_BASE) {
        show_message("It has other runes applied to it.");
        if (!ask_yes_no("Overwrite them? ")) return;
    }
    // Set only after the last refusal, so backing out at any prompt takes no time and keeps the
    // stone.
    player.command_energy = 100;
    // All changes are made to a single copy. The slots may move while the stone and the old item
    // are removed, and the rest of a target stack must stay as it was.
    item copy;
    copy_item(copy, target);
    copy.number = 1;
    copy.spread = 0;

    if (stone_slot >= 0) {
        change_pack_count(stone_slot, -1);
        report_pack_count(stone_slot);
        // Removing the last stone moves the pack items behind it down by one: with the stone in
        // slot 3, a target in slot 5 is found in 4. Equipment slots do not move. The check must
        // come before the removal, while the count of 0 can still be read.
        if (carried_items[stone_slot].number == 0 && target_slot > stone_slot &&
            target_slot < INVEN_WIELD)
            target_slot--;
        remove_empty_pack_slot(stone_slot);
    } else {
        use_up_one(stone_slot, terrain);
    }

    if (target_slot >= 0) {
        item& left = carried_items[target_slot];
        if (left.number == 1) clear_maybe_flags_elsewhere(left);
        change_pack_count(target_slot, -1);
        remove_empty_pack_slot(target_slot);
    } else {
        change_floor_count(-target_slot, -1);
        remove_empty_floor_item(-target_slot);
    }

    // The rune has to be counted first, since both searches below compare their recipes with the
    // new power_value.
    add_rune(copy, rune);
    player.pending_update |= UPDATE_BONUSES;
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    raise_list_windows();
    change_kind_by_rune(copy, rune);
    change_ego_by_rune(copy, rune);

    // The result goes back to the side the target came from. An equipped target counts as carried,
    // so it ends in the pack and is no longer worn.
    if (target_slot >= 0) {
        const int placed = add_to_pack(copy);
        if (placed >= 0)
            report_pack_count(placed);
        else
            drop_near_player(copy);
        return;
    }
    const int index = add_to_floor_pile(player.grid_y, player.grid_x, copy);
    if (index != 0)
        report_floor_count(index);
    else
        drop_near_player(copy);
}
