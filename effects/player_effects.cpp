/*
 * Applies small effects to the player's record, his carried items or the terrain at or next to his
 * grid, and reports the outcome by message or return value. Most functions change the record and
 * then set pending bits, so bonuses, pack order and windows are brought up to date later rather
 * than here. The stat and curse functions also teach the items involved which flags they have or
 * lack. The self-knowledge screen collects such lessons while it is open and hands them out after
 * the old screen is back.
 */
#include "effects/player_effects.h"

#include <cstdint>

#include "data/object_flag_bits.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "effects/equipment_lessons.h"
#include "effects/stat_changes.h"
#include "game/current_race_class.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_lighting.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "objects/item_description.h"
#include "objects/item_names.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "player/bonus_calculation.h"
#include "player/experience.h"
#include "screens/innate_player_flags.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/screen_text.h"

const char* const stat_gain_words[6] = {"強く", "知的に", "賢く", "器用に", "健康に", "美しく"};
const char* const stat_loss_words[6] = {"弱く", "無知に", "愚かに", "不器用に", "不健康に", "醜く"};

namespace {

constexpr int FEELING_UNCURSED = 109;
constexpr int FIRST_WORN_SLOT = INVEN_WIELD;
constexpr int LAST_WORN_SLOT = INVEN_FEET;

// Guards the stat number before it indexes the word tables and abilities, or shifts a flag bit.
bool valid_stat(int stat)
{
    return stat >= 0 && stat < STAT_COUNT;
}

// The one refusal text of every glyph and placed-terrain case.
void refuse_placement()
{
    show_message("床上のアイテムが呪文を跳ね返した。");
}

// The bounds test comes first because the later tests index the level arrays with y and x. The
// ground must have DROP and lack PERMANENT, be no trap, and hold no item.
bool may_place_terrain_at(int y, int x)
{
    if (!is_level_grid(y, x) || grid_terrain == nullptr) return false;
    const int terrain = grid_terrain[y][x];
    if (!terrain_has(terrain, TF_DROP) || terrain_has(terrain, TF_PERMANENT)) return false;
    if (terrain_defs != nullptr && limits_record != nullptr && terrain >= 0 &&
        terrain < limits_record->terrain_count) {
        const terrain_def& def = terrain_defs[terrain];
        // A terrain counts as a trap when its definition has a trap method or a trap effect.
        // Without the tables this test is skipped and the other refusals still hold.
        if (def.trap_method != 0 || def.trap_effect != 0) return false;
    }
    return grid_item[y][x] == 0;
}

void place_terrain_at(int y, int x, int terrain)
{
    if (!may_place_terrain_at(y, x)) {
        refuse_placement();
        return;
    }
    change_grid_terrain(y, x, terrain);
}

// Shared by the light and the heavy uncursing. Each cursed worn item is either freed and counted,
// or kept as it is; the attempt itself reveals curse flags, whichever way it ends.
int lift_curses(bool heavy)
{
    int count = 0;
    for (int slot = FIRST_WORN_SLOT; slot <= LAST_WORN_SLOT; ++slot) {
        item& object = carried_items[slot];
        if (object.kind == 0 || (object.ident & IDENT_CURSED) == 0) continue;
        std::uint32_t flags[item_flag_words];
        get_item_flags(object, flags);
        // A heavy curse withstands the light attempt, and that failure proves to the player that
        // the item has the flag.
        if (!heavy && (flags[2] & FLAG3_HEAVY_CURSE) != 0) {
            const std::uint32_t lesson[item_flag_words] = {0, 0, FLAG3_HEAVY_CURSE};
            learn_item_has_flags(object, lesson);
            continue;
        }
        if ((flags[2] & FLAG3_PERMA_CURSE) == 0) {
            std::uint32_t lesson[item_flag_words] = {0, 0, FLAG3_PERMA_CURSE};
            // A light attempt that gets this far shows that the curse is neither permanent nor
            // heavy. A heavy attempt would have lifted a heavy curse as well, so it proves nothing
            // about that flag and teaches the lack of the permanent one alone.
            if (!heavy) lesson[2] |= FLAG3_HEAVY_CURSE;
            learn_item_lacks_flags(object, lesson);
            lift_curse_from_item(object);
            player.pending_update |= UPDATE_BONUSES;
            player.pending_window |= WINDOW_EQUIPMENT;
            count++;
        } else if (heavy) {
            // A permanent curse is revealed by the heavy attempt. A light attempt that fails here
            // teaches nothing, since the item stays cursed without a heavy curse to explain it.
            const std::uint32_t lesson[item_flag_words] = {0, 0, FLAG3_PERMA_CURSE};
            learn_item_has_flags(object, lesson);
        }
    }
    return count;
}

void knowledge_line(const char* text)
{
    emit_text(text);
    emit_text("\n");
}

bool any_flag(const std::uint32_t flags[item_flag_words])
{
    return (flags[0] | flags[1] | flags[2]) != 0;
}

// The flags a state line is written for, in screen order.
void write_state_lines()
{
    struct state_line {
        bool holds;
        const char* text;
    };
    // The table is local and not static, because its conditions must be evaluated anew from the
    // player's record at each call.
    const state_line lines[] = {
        {player.blind_timer > 0, "あなたは目が見えない。"},
        {player.confusion_timer > 0, "あなたは混乱している。"},
        {player.fear_timer > 0, "あなたは恐怖に侵されている。"},
        {player.cut_level > 0, "あなたは出血している。"},
        {player.stun_level > 0, "あなたはもうろうとしている。"},
        {player.poison_timer > 0, "あなたは毒に冒されている。"},
        {player.hallucination_timer > 0, "あなたは幻覚を見ている。"},
        {player.bless_timer > 0, "あなたは公正さを感じている。"},
        {player.hero_timer > 0, "あなたはヒーロー気分だ。"},
        {player.berserk_timer > 0, "あなたは戦闘狂だ。"},
        {player.protect_evil_timer > 0, "あなたは邪悪なる存在から守られている。"},
        {player.shield_timer > 0, "あなたは神秘のシールドで守られている。"},
        {player.invulnerable_timer > 0, "あなたは現在傷つかない。"},
        {player.searching_mode != 0, "あなたはひじょうに注意深く周囲を見渡している。"},
        {player.spells_to_learn > 0, "あなたは呪文や祈りを学ぶことができる。"},
        {player.recall_timer > 0, "あなたはすぐに帰還するだろう。"},
        {player.infravision_timer > 0, "あなたの瞳は一時的に赤外線に敏感である。"},
        {player.see_invisible_timer > 0,
         "あなたの瞳は一時的に透明なモンスターをみることができる。"},
        {player.resist_acid_timer > 0, "あなたは一時的な酸への耐性を持っている。"},
        {player.resist_elec_timer > 0, "あなたは一時的な電撃への耐性を持っている。"},
        {player.resist_fire_timer > 0, "あなたは一時的な火への耐性を持っている。"},
        {player.resist_cold_timer > 0, "あなたは一時的な冷気への耐性を持っている。"},
        {player.resist_poison_timer > 0, "あなたは一時的な毒への耐性を持っている。"},
    };
    for (const state_line& line : lines)
        if (line.holds) knowledge_line(line.text);
}

// A group's powers under its heading, ending their line.
void list_powers(const std::uint32_t flags[item_flag_words])
{
    // The line is ended only when the describing call returns true, which avoids a stray empty
    // line.
    if (describe_flag_words(flags, CERTAINTY_HAS)) emit_text("\n");
}

// What the equipment learns from the self-knowledge screen.  It is taught
// once that screen is closed: a lesson shows a screen of its own, which the
// nested screen save would not restore.
struct power_lessons {
    // Stays false when the worn items give no power at all; then neither the worn flags nor the
    // lacked ones are taught.
    bool worn = false;
    std::uint32_t worn_flags[item_flag_words] = {0, 0, 0};
    std::uint32_t worn_lacked[item_flag_words] = {0, 0, 0};
    bool weapon = false;
    std::uint32_t weapon_powers[item_flag_words] = {0, 0, 0};
    std::uint32_t weapon_lacked[item_flag_words] = {0, 0, 0};
};

// The worn lessons go to the equipment as a whole, the weapon lessons to the wielded item alone. A
// group whose bool is false is skipped, so its arrays need not be filled.
void teach_power_lessons(const power_lessons& lessons)
{
    if (lessons.worn) {
        observe_equipment_effect(lessons.worn_flags);
        learn_equipment_lacks_flags(lessons.worn_lacked);
    }
    if (lessons.weapon) {
        item& weapon = carried_items[INVEN_WIELD];
        learn_item_has_flags(weapon, lessons.weapon_powers);
        learn_item_lacks_flags(weapon, lessons.weapon_lacked);
    }
}

// The four groups of powers.
void write_power_groups(power_lessons& lessons)
{
    // Stays all zero without a race definition, which drops the race group and leaves the next
    // group unfiltered.
    std::uint32_t race_words[item_flag_words] = {0, 0, 0};
    if (const p_race_def* race = current_race_def()) {
        race_words[0] = race->flags1;
        race_words[1] = race->flags2;
        race_words[2] = race->flags3;
    }
    if (any_flag(race_words)) {
        knowledge_line("あなたには種族の能力がある。");
        list_powers(race_words);
    }

    std::uint32_t innate[item_flag_words];
    get_innate_player_flags(innate);
    // Removes what the race already gives, so no power is listed under both headings.
    for (int w = 0; w < item_flag_words; ++w) innate[w] &= ~race_words[w];
    if (any_flag(innate)) {
        knowledge_line("あなたには訓練によって以下の能力がある。");
        list_powers(innate);
    }

    // Equipment: the low half of the first word (stats and the like), the
    // second word and the third without IMPACT, which is the weapon's.
    const std::uint32_t worn_part[item_flag_words] = {0x0000FFFFu, 0xFFFFFFFFu,
                                                      ~FLAG3_IMPACT};
    std::uint32_t worn[item_flag_words] = {0, 0, 0};
    for (int slot = FIRST_WORN_SLOT; slot <= LAST_WORN_SLOT; ++slot) {
        if (carried_items[slot].kind == 0) continue;
        std::uint32_t flags[item_flag_words];
        get_item_flags(carried_items[slot], flags);
        // Masking before the merge keeps the weapon's own high flags out of the equipment group,
        // although the weapon slot is part of this loop.
        for (int w = 0; w < item_flag_words; ++w) worn[w] |= flags[w] & worn_part[w];
    }
    if (any_flag(worn)) {
        knowledge_line("あなたには装備によって以下の能力がある。");
        list_powers(worn);
        lessons.worn = true;
        for (int w = 0; w < item_flag_words; ++w) {
            lessons.worn_flags[w] = worn[w];
            // Lacked means inside the part looked at and found on no worn item. If bit 0 is the
            // only one found in the first word, 0xFFFF & ~0x0001 leaves 0xFFFE as lacked.
            lessons.worn_lacked[w] = worn_part[w] & ~worn[w];
        }
    }

    item& weapon = carried_items[INVEN_WIELD];
    if (weapon.kind != 0) {
        const std::uint32_t weapon_part[item_flag_words] = {0xFFFF0000u, 0, FLAG3_IMPACT};
        std::uint32_t flags[item_flag_words];
        get_item_flags(weapon, flags);
        // Points into the lessons, so the loop below fills the lesson and the list to be shown in
        // one go.
        std::uint32_t* powers = lessons.weapon_powers;
        for (int w = 0; w < item_flag_words; ++w) {
            powers[w] = flags[w] & weapon_part[w];
            lessons.weapon_lacked[w] = weapon_part[w] & ~powers[w];
        }
        if (any_flag(powers)) {
            knowledge_line("あなたの武器には特別な力がある。");
            list_powers(powers);
            // Set only when the weapon has a power; otherwise the lacked flags worked out above
            // are not taught.
            lessons.weapon = true;
        }
    }
}

}  // namespace

// Adds hit points up to the maximum and returns whether there was anything to heal. The message
// goes by the amount asked for, not by the amount gained.
bool heal_player_hp(int amount)
{
    if (player.hit_points >= player.max_hit_points) return false;
    int hit_points = player.hit_points + amount;
    // With 95 of 100 hit points and an amount of 10, the sum of 105 is cut to 100. The fraction is
    // cleared too, so that nothing is held above the maximum.
    if (hit_points >= player.max_hit_points) {
        hit_points = player.max_hit_points;
        player.hit_point_fraction = 0;
    }
    player.hit_points = static_cast<std::int16_t>(hit_points);
    player.pending_redraw |= REDRAW_HIT_POINTS;
    player.pending_window |= WINDOW_PLAYER | WINDOW_PLAYER_EXTRA;
    if (amount < 5)
        show_message("少し気分が良くなった。");
    else if (amount < 15)
        show_message("気分が良くなった。");
    else if (amount < 35)
        show_message("とても気分が良くなった。");
    else
        show_message("ひじょうに気分が良くなった。");
    return true;
}

void place_glyph_here()
{
    place_terrain_at(player.grid_y, player.grid_x, TERRAIN_GLYPH);
}

void place_terrain_adjacent(int terrain, int direction)
{
    // Keeps the index within 0..9 for the direction tables; any other direction is dropped without
    // a message.
    if (direction < 0 || direction > 9) return;
    place_terrain_at(player.grid_y + direction_dy[direction],
                     player.grid_x + direction_dx[direction], terrain);
}

bool drain_stat_with_message(int stat)
{
    if (!valid_stat(stat)) return false;
    // Relies on the sustain flags lying on consecutive bits in stat order, as the sustain
    // abilities lie on consecutive indexes.
    const std::uint32_t sustain = FLAG2_SUST_STR << stat;
    if (player.abilities[ABILITY_SUST_STR + stat] != 0) {
        show_message_format("一瞬とても%sなった気がしたが、気のせいだったようだ。",
                            stat_loss_words[stat]);
        // The stat was held, so a worn item may show itself as the source of the sustain. True is
        // returned because the player noticed something, though nothing was lost.
        observe_worn_flag(1, sustain);
        return true;
    }
    if (!lower_stat(stat, 10, false)) return false;
    show_message_format("ひどく%sなった気がする。", stat_loss_words[stat]);
    // The stat really fell, which shows that the worn items lack this sustain.
    learn_worn_lack(1, sustain);
    return true;
}

bool mend_stat_with_message(int stat)
{
    if (!mend_stat(stat)) return false;
    show_message_format("元通りに%sなった気がする。", stat_gain_words[stat]);
    return true;
}

bool gain_stat_with_message(int stat)
{
    if (!valid_stat(stat)) return false;
    // The result is kept because the mending must happen before the raise, while its message is
    // wanted only if the raise fails.
    const bool mended = mend_stat(stat);
    if (raise_stat(stat)) {
        show_message_format("君はとても%sなった！", stat_gain_words[stat]);
    } else if (mended) {
        show_message_format("元通りに%sなった気がする。", stat_gain_words[stat]);
    } else {
        return false;
    }
    return true;
}

void identify_whole_pack()
{
    // Covers the whole carried array, so worn items are identified along with the pack.
    for (item& object : carried_items) {
        if (object.kind == 0) continue;
        make_kind_aware(object);
        make_item_known(object);
    }
    player.pending_update |= UPDATE_BONUSES;
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER |
                             WINDOW_PLAYER_EXTRA;
}

// Clears the curse bit and records the item as felt. Bonuses and windows are left to the caller,
// as lift_curses does.
void lift_curse_from_item(item& object)
{
    object.ident &= static_cast<std::uint8_t>(~IDENT_CURSED);
    // The discount field doubles as a feeling code. An old feeling is wiped first and the empty
    // field then becomes 109, while a nonzero discount below FEELING_CODE_FIRST survives both
    // steps.
    if (object.discount_code >= FEELING_CODE_FIRST) object.discount_code = 0;
    if (object.discount_code == 0) object.discount_code = FEELING_UNCURSED;
    object.ident |= IDENT_FELT;
}

int lift_light_curses()
{
    return lift_curses(false);
}

int lift_all_curses()
{
    return lift_curses(true);
}

// The message is shown before the experience is set, so any text from the level update follows it.
bool regain_lost_experience()
{
    if (player.experience >= player.max_experience) return false;
    show_message("生命力が戻ってきた気がする。");
    player.experience = player.max_experience;
    update_character_level();
    return true;
}

void show_self_knowledge()
{
    push_screen();
    clear_rows_from(0);
    // The text output function is global state: it is swapped for the wrapping one while the lines
    // are written and put back before the key is read.
    const text_output_function_type saved = text_output_function;
    text_output_function = wrap_text_to_screen;
    place_cursor(1, 0);
    write_state_lines();
    power_lessons lessons;
    write_power_groups(lessons);
    knowledge_line("");
    text_output_function = saved;
    read_key();
    pop_screen();
    // Must stay after pop_screen, since a lesson may open a screen of its own.
    teach_power_lessons(lessons);
}

bool forget_knowledge()
{
    for (item& object : carried_items) {
        // Items with IDENT_ALL_FLAGS set keep their knowledge; the others lose the known, sensed
        // and felt marks and any feeling.
        if (object.kind == 0 || (object.ident & IDENT_ALL_FLAGS) != 0) continue;
        if (object.discount_code >= FEELING_CODE_FIRST) object.discount_code = 0;
        object.ident &= static_cast<std::uint8_t>(~(IDENT_FELT | IDENT_SENSED | IDENT_KNOWN));
    }
    player.pending_update |= UPDATE_BONUSES;
    player.pending_notice |= NOTICE_COMBINE | NOTICE_REORDER;
    player.pending_window |= WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER |
                             WINDOW_PLAYER_EXTRA;
    forget_whole_level();
    return true;
}

void toggle_recall()
{
    // With this option on, recall is refused until total_winner is set.
    if (player_options.options[OPT_adult_ironman] != 0 && player.total_winner == 0) {
        show_message("何もおきなかった。");
        return;
    }
    if (player.recall_timer > 0) {
        player.recall_timer = 0;
        show_message("張りつめた大気が流れ去った...");
    } else {
        // random_below(20) gives 0..19, so the delay is 15 to 34. Using recall again while it runs
        // cancels it instead of adding to it.
        player.recall_timer = static_cast<std::int16_t>(15 + random_below(20));
        show_message("回りの大気が張りつめてきた...");
    }
}
