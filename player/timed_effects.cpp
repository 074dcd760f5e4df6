/*
 * Changes the player's timed states together with the message, redraw and recalculation a change
 * calls for. On/off states share one table and set_simple_counter; stun, cuts, food and stamina go
 * through set_banded_counter, where only crossing a band edge counts as a change. Both clamp the
 * value, show the text, store the counter and then settle, in that order. The value passed in is
 * the new total, not an amount to add, and the result tells whether the change was noticed.
 */
#include "player/timed_effects.h"

#include <algorithm>
#include <cstdint>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "player/pending_changes.h"
#include "support/message_line.h"

namespace {

// One row per on/off state. The counter is a pointer to member, so a row names a field and is
// bound to `player` only when used; the three bit sets are raised alike at the start and at the
// end of the state.
struct simple_counter {
    std::int16_t player_record::*counter;
    const char* start_text;
    const char* end_text;
    std::uint32_t update_bits;
    std::uint32_t redraw_bits;
    std::uint32_t window_bits;
};

// Each value is a row number in simple_counters, so the two lists must keep the same order. The
// static_assert compares only their lengths: two swapped rows would still compile and set the
// wrong counter.
enum simple_counter_index : int {
    BLIND,
    CONFUSED,
    POISONED,
    AFRAID,
    PARALYSED,
    HALLUCINATION,
    HASTE,
    SLOWNESS,
    SHIELD,
    BLESSING,
    HEROISM,
    BERSERK,
    PROTECTION,
    INVULNERABILITY,
    SEE_INVISIBLE,
    INFRAVISION,
    RESIST_ACID,
    RESIST_ELEC,
    RESIST_FIRE,
    RESIST_COLD,
    RESIST_POISON,
};

// clang-format off
const simple_counter simple_counters[] = {
    {&player_record::blind_timer, "目が見えなくなってしまった！", "やっと目が見えるようになった！",
     UPDATE_FORGET_VIEW | UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY, REDRAW_MAP | REDRAW_BLIND,
     WINDOW_OVERVIEW_MAP},
    {&player_record::confusion_timer, "あなたは混乱した！", "やっと混乱がおさまった。", 0,
     REDRAW_CONFUSED, 0},
    {&player_record::poison_timer, "毒に侵されてしまった！", "やっと毒の痛みがなくなった。", 0,
     REDRAW_POISONED, 0},
    {&player_record::fear_timer, "何もかも恐くなってきた！", "やっと恐怖を振り払った。", 0,
     REDRAW_AFRAID, 0},
    {&player_record::paralysis_timer, "体が麻痺してしまった！", "やっと動けるようになった。", 0,
     REDRAW_STATE, 0},
    {&player_record::hallucination_timer, "薬物に侵されてしまった！",
     "やっとはっきりと物が見えるようになった。", 0, REDRAW_MAP, WINDOW_OVERVIEW_MAP},
    {&player_record::haste_timer, "素早く動けるようになった！", "動きの素早さがなくなったようだ。",
     UPDATE_BONUSES, 0, 0},
    {&player_record::slow_timer, "体の動きが遅くなってしまった！", "動きの遅さがなくなったようだ。",
     UPDATE_BONUSES, 0, 0},
    {&player_record::shield_timer, "神秘のシールドに体が覆われた！", "神秘のシールドが砕け散った。",
     UPDATE_BONUSES, 0, 0},
    {&player_record::bless_timer, "高潔な気分になった！", "高潔な気分が消え失せた。",
     UPDATE_BONUSES, 0, 0},
    {&player_record::hero_timer, "ヒーローになった気がする！", "ヒーローの気分が消え失せた。",
     UPDATE_BONUSES, 0, 0},
    {&player_record::berserk_timer, "殺戮マシーンになった気がする！", "野蛮な気持ちが消え失せた。",
     UPDATE_BONUSES, 0, 0},
    {&player_record::protect_evil_timer, "邪悪なる存在から守られているような感じがする！",
     "邪悪なる存在から守られている感じがなくなった。", 0, 0, 0},
    {&player_record::invulnerable_timer, "誰からも傷つけられない気がする！",
     "傷つけられない感じがなくなった。", UPDATE_BONUSES, 0, 0},
    {&player_record::see_invisible_timer, "目が非常に敏感になった気がする！",
     "目の敏感さがなくなったようだ。", UPDATE_BONUSES | UPDATE_MONSTER_VISIBILITY, 0, 0},
    {&player_record::infravision_timer, "目がランランと輝き始めた！", "目の輝きがなくなった。",
     UPDATE_BONUSES | UPDATE_MONSTER_VISIBILITY, 0, 0},
    {&player_record::resist_acid_timer, "酸への耐性がついた気がする！", "酸への耐性が薄れた気がする。",
     0, 0, 0},
    {&player_record::resist_elec_timer, "電撃への耐性がついた気がする！",
     "電撃への耐性が薄れた気がする。", 0, 0, 0},
    {&player_record::resist_fire_timer, "火への耐性がついた気がする！", "火への耐性が薄れた気がする。",
     0, 0, 0},
    {&player_record::resist_cold_timer, "冷気への耐性がついた気がする！",
     "冷気への耐性が薄れた気がする。", 0, 0, 0},
    {&player_record::resist_poison_timer, "毒への耐性がついた気がする！", "毒への耐性が薄れた気がする。",
     0, 0, 0},
};
// clang-format on

static_assert(sizeof simple_counters / sizeof simple_counters[0] == RESIST_POISON + 1);

// Clamps while the value is still an int; 40000 would otherwise turn negative in 16 bits. `most`
// must itself fit in int16_t.
std::int16_t clamp_counter(int value, int most)
{
    return static_cast<std::int16_t>(std::clamp(value, 0, most));
}

// What every noticed change does after its message: searching goes on.
void settle_noticed_change(std::uint32_t update, std::uint32_t redraw, std::uint32_t window)
{
    if (player_options.options[OPT_disturb_state]) interrupt_player(false);
    // The bits are ORed in, so work already pending from other changes is kept rather than
    // replaced.
    player.pending_update |= update;
    player.pending_redraw |= redraw;
    player.pending_window |= window;
    handle_pending_changes();
}

// `which` is not range-checked, so pass the enum constants. Only a step between zero and nonzero
// is noticed: 5 to 20 lengthens the state silently and returns false, while 5 to 0, or to -3, ends
// it with the closing text.
bool set_simple_counter(int which, int value)
{
    const simple_counter& c = simple_counters[which];
    std::int16_t& counter = player.*c.counter;
    std::int16_t stored = clamp_counter(value, TIMED_COUNTER_MAX);
    bool noticed = false;
    if (stored != 0 && counter == 0) {
        show_message(c.start_text);
        noticed = true;
    } else if (stored == 0 && counter != 0) {
        show_message(c.end_text);
        noticed = true;
    }
    // Stored before settling, so that the recalculation started there finds the new value.
    // Unnoticed changes are stored too, or a running state could not count down.
    counter = stored;
    if (!noticed) return false;
    settle_noticed_change(c.update_bits, c.redraw_bits, c.window_bits);
    return true;
}

// A banded counter: `band` maps a value to its band, `rising[b]` is the text
// on rising into band b and `falling[b]` on falling into it (null: none).
bool set_banded_counter(std::int16_t& counter, int value, int most, int (*band)(int),
                        const char* const* rising, const char* const* falling, std::uint32_t redraw)
{
    std::int16_t stored = clamp_counter(value, most);
    // The old band has to be read before the store below overwrites the counter.
    int old_band = band(counter);
    int new_band = band(stored);
    // Only the band reached speaks: a cut going from 5 to 60 jumps from band 1 to 4 and shows
    // rising[4] alone. Results of `band` index both arrays, so each needs an entry for every band.
    if (new_band > old_band && rising[new_band]) show_message(rising[new_band]);
    if (new_band < old_band && falling[new_band]) show_message(falling[new_band]);
    counter = stored;
    if (new_band == old_band) return false;
    // Each band change asks for new bonuses, whichever counter it is; only the redraw bits differ
    // by caller.
    settle_noticed_change(UPDATE_BONUSES, redraw, 0);
    return true;
}

// A threshold belongs to the band below it: 50 is band 1, 51 is band 2.
int stun_band(int value)
{
    if (value > 100) return 3;
    if (value > 50) return 2;
    return value > 0 ? 1 : 0;
}

// The highest threshold is tested first, so the first match is the band; 1000 is still band 6 and
// 1001 is band 7.
int cut_band(int value)
{
    if (value > 1000) return 7;
    if (value > 200) return 6;
    if (value > 100) return 5;
    if (value > 50) return 4;
    if (value > 25) return 3;
    if (value > 10) return 2;
    return value > 0 ? 1 : 0;
}

// Here a threshold belongs to the band above it, unlike stun and cuts: 1999 is band 2, 2000 is
// band 3. Band 0 covers everything under 500, not just an empty stomach.
int food_band(int value)
{
    if (value < 500) return 0;
    if (value < 1000) return 1;
    if (value < 2000) return 2;
    if (value < 10000) return 3;
    if (value < 15000) return 4;
    return 5;
}

// Low values are the bad ones, as with food, so falling bands mean growing tiredness; 299 is band
// 2, 300 is band 3.
int stamina_band(int value)
{
    if (value < 100) return 0;
    if (value < 200) return 1;
    if (value < 300) return 2;
    return 3;
}

}  // namespace

bool set_blind_timer(int value)
{
    return set_simple_counter(BLIND, value);
}
bool set_confused_timer(int value)
{
    return set_simple_counter(CONFUSED, value);
}
bool set_poisoned_timer(int value)
{
    return set_simple_counter(POISONED, value);
}
bool set_afraid_timer(int value)
{
    return set_simple_counter(AFRAID, value);
}
bool set_paralysed_timer(int value)
{
    return set_simple_counter(PARALYSED, value);
}
// While this counter runs, is_monster_targetable refuses all monsters, so a monster target does
// not hold until it ends.
bool set_hallucination_timer(int value)
{
    return set_simple_counter(HALLUCINATION, value);
}
// Haste and slowness are separate counters; setting one leaves the other as it was.
bool set_haste_timer(int value)
{
    return set_simple_counter(HASTE, value);
}
bool set_slowness_timer(int value)
{
    return set_simple_counter(SLOWNESS, value);
}
bool set_shield_timer(int value)
{
    return set_simple_counter(SHIELD, value);
}
bool set_blessing_timer(int value)
{
    return set_simple_counter(BLESSING, value);
}
bool set_heroism_timer(int value)
{
    return set_simple_counter(HEROISM, value);
}
bool set_berserk_timer(int value)
{
    return set_simple_counter(BERSERK, value);
}
bool set_protection_timer(int value)
{
    return set_simple_counter(PROTECTION, value);
}
bool set_invulnerability_timer(int value)
{
    return set_simple_counter(INVULNERABILITY, value);
}
bool set_see_invisible_timer(int value)
{
    return set_simple_counter(SEE_INVISIBLE, value);
}
bool set_infravision_timer(int value)
{
    return set_simple_counter(INFRAVISION, value);
}
// The resistance rows raise no bits, yet a start or end still goes through the interruption and
// the handling of pending changes.
bool set_acid_resist_timer(int value)
{
    return set_simple_counter(RESIST_ACID, value);
}
bool set_lightning_resist_timer(int value)
{
    return set_simple_counter(RESIST_ELEC, value);
}
bool set_fire_resist_timer(int value)
{
    return set_simple_counter(RESIST_FIRE, value);
}
bool set_cold_resist_timer(int value)
{
    return set_simple_counter(RESIST_COLD, value);
}
bool set_poison_resist_timer(int value)
{
    return set_simple_counter(RESIST_POISON, value);
}

// Easing is silent until it is complete: 120 to 60 drops from band 3 to 2 without text, but still
// returns true and redraws. Nothing can rise into band 0, so rising[0] is null.
bool set_stun_level(int value)
{
    static const char* const rising[] = {nullptr, "意識がもうろうとしてきた。",
                                         "意識がひどくもうろうとしてきた。",
                                         "頭がクラクラして意識が遠のいてきた。"};
    static const char* const falling[] = {"やっと朦朧状態から回復した。", nullptr, nullptr,
                                          nullptr};
    return set_banded_counter(player.stun_level, value, TIMED_COUNTER_MAX, stun_band, rising,
                              falling, REDRAW_STUN);
}

// The texts follow the eight bands of cut_band. As with stun, healing speaks only at zero, so 60
// to 20 passes from band 4 to 2 without a message.
bool set_cut_level(int value)
{
    static const char* const rising[] = {
        nullptr,
        "かすり傷を負ってしまった。",
        "軽い傷を負ってしまった。",
        "ひどい傷を負ってしまった。",
        "大変な傷を負ってしまった。",
        "重大な傷を負ってしまった。",
        "ひどい深手を負ってしまった。",
        "致命的な傷を負ってしまった。",
    };
    static const char* const falling[] = {
        "やっと出血が止まった。", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return set_banded_counter(player.cut_level, value, TIMED_COUNTER_MAX, cut_band, rising, falling,
                              REDRAW_CUT);
}

// Each band has a text for both directions, save the ends that cannot be reached that way. A drop
// from 12000 to 400 goes from band 4 to 0 and shows only the fainting text.
bool set_food_level(int value)
{
    static const char* const rising[] = {nullptr,        "まだ空腹で倒れそうだ。",
                                         "まだ空腹だ。", "空腹感がおさまった。",
                                         "満腹だ！",     "食べ過ぎだ！"};
    static const char* const falling[] = {"あまりにも空腹で気を失ってしまった！",
                                          "お腹が空いて倒れそうだ。",
                                          "お腹が空いてきた。",
                                          "満腹感がなくなった。",
                                          "やっとお腹がきつくなくなった。",
                                          nullptr};
    return set_banded_counter(player.satiation, value, SATIATION_MAX, food_band, rising, falling,
                              REDRAW_HUNGER);
}

// Recovery speaks only on reaching band 3: 50 to 250 climbs from band 0 to 2 without text, though
// it returns true and redraws.
bool set_stamina_level(int value)
{
    static const char* const rising[] = {nullptr, nullptr, nullptr, "やっと疲れがとれた。"};
    static const char* const falling[] = {"疲労のあまり気を失ってしまった！",
                                          "疲労のあまり倒れそうだ。", "疲れがたまってきた。",
                                          nullptr};
    return set_banded_counter(player.stamina, value, STAMINA_MAX, stamina_band, rising, falling,
                              REDRAW_STATE);
}
