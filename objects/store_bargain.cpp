/*
 * Runs the price bargaining between the player and the owner of the current store, for buying and
 * selling, together with the owner's phrases and his patience. haggle_to_buy and haggle_to_sell
 * loop over the same steps: take_offer reads an offer that may not retreat, weigh_step judges how
 * far it moved, and concession shifts the owner's price toward it. Steps too small or backward
 * reach add_insult, which can shut the store and end the bargain. Both loops steer read_offer
 * through the shared increments_allowed. They return true when no deal was made, and false once
 * *price holds the agreed total.
 */
#include "objects/store_bargain.h"

#include <algorithm>
#include <cstring>

#include "data/store_defs.h"
#include "game/game_state.h"
#include "objects/object_value.h"
#include "objects/store_model.h"
#include "game/player_record.h"
#include "support/format.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"
#include "support/screen_text.h"
#include "support/terminal.h"

// The signed step of the last relative offer, which an empty reply repeats; a plain amount sets it
// back to 0.
std::int32_t last_increment = 0;
// Stays false in a bargain until the owner has countered an offer, since a relative reply needs an
// earlier offer to count from.
bool increments_allowed = false;

namespace {

constexpr int OFFER_TEXT_SIZE = 80;
constexpr int PRICE_ROW = 1;
constexpr int LAST_OFFER_COLUMN = 39;
// The owner answers three offers with his final price; the fourth time he is driven to it, the
// bargain ends with an insult.
constexpr int FINAL_HITS_ALLOWED = 3;
constexpr int FIRST_ANGRY_PHRASE = 2;

const char* const deal_phrases[] = {"オーケーだ。", "結構だ。", "そうしよう！", "賛成だ！", "よし！",
                                    "わかった！"};

// The order matters: the first two entries announce a last price, the other twelve are ordinary
// replies. say_counter_ask draws with a literal 12, so adding or removing an entry means changing
// that number too. The phrase is used as a format string and needs exactly one "%s".
const char* const ask_phrases[] = {
    "私の忍耐力を試しているのかい？ $%s が最後だ。",
    "我慢にも限度があるぞ。 $%s が最後だ。",
    " $%s ぐらいは出さなきゃダメだよ。",
    " $%s なら受け取ってもいいが。",
    "ハ！ $%s 以下はないね。",
    "何て奴だ！ $%s 以下はあり得ないぞ。",
    "それじゃ少なすぎる！ $%s は欲しいところだ。",
    "バカにしている！ $%s はもらわないと。",
    "嘘だろう！ $%s でどうだい？",
    "おいおい！ $%s を考えてくれないか？",
    "1000匹のオークのノミに苦しめられるがいい！ $%s だ。",
    "お前の大切なものに災いあれ！ $%s でどうだ。",
    "モルゴスに賞味されるがいい！本当は $%s なんだろう？",
    "お前の母親はオーガか！ $%s は出すつもりなんだろ？",
};

// Laid out like ask_phrases, two last-price entries and then twelve others, because
// say_counter_bid uses the same index arithmetic.
const char* const bid_phrases[] = {
    "私の忍耐力を試しているのかい？ $%s が最後だ。",
    "我慢にも限度があるぞ。 $%s が最後だ。",
    "本音を言うと $%s でいいんだろ？",
    " $%s でどうだい？",
    " $%s ぐらいなら出してもいいが。",
    " $%s 以上払うなんて考えられないね。",
    "まあ落ちついて。 $%s でどうだい？",
    "そのガラクタなら $%s で引き取るよ。",
    "それじゃ高すぎる！ $%s がいいとこだろ。",
    "どうせいらないんだろ！ $%s でいいだろ？",
    "だめだめ！ $%s がずっとお似合いだよ。",
    "バカにしている！ $%s がせいぜいだ。",
    " $%s なら嬉しいところだがなあ。",
    " $%s 、それ以上はビタ一文出さないよ！",
};

const char* const kicked_out_first[] = {
    "もうたくさんだ！何度も私をわずらわせないでくれ！",
    "うがー！一日の我慢の限度を超えている！",
    "もういい！時間の無駄以外のなにものでもない！",
    "もうやってられないよ！顔も見たくない！",
};

const char* const kicked_out_second[] = {"店から出て行け！", "俺の前から消え失せろ！",
                                         "どっかに行っちまえ！", "出ろ、出ろ、出て行け！"};

const char* const reconsider_phrases[] = {
    "考え直してくれ。",     "そりゃおかしい！",   "もっと真面目に言ってくれ！",
    "交渉する気があるのかい？", "冷やかしに来たのか！", "悪い冗談だ！",
    "我慢くらべかい。",     "ふーむ、良い天気だ。",
};

const char* const misheard_phrases[] = {"どうやら聞き間違えたらしい。", "失礼、よく聞こえなかったよ。",
                                        "すまない、何だって？", "悪い、もう一度言ってくれる？"};

// Sale reactions, groups 1 to 4, shown as message types 17 to 20.
constexpr int FIRST_SALE_MESSAGE_TYPE = 17;
const char* const sale_reactions[4][4] = {
    {"うわああぁぁ！", "なんてこった！", "誰かがむせび泣く声が聞こえる...。", "店主が悔しげにわめいている！"},
    {"くそう！", "この悪魔め！", "店主が恨めしそうに見ている。", "店主が睨んでいる。"},
    {"すばらしい！", "君が天使に見えるよ！", "店主がクスクス笑っている。", "店主が大声で笑っている。"},
    {"やっほぅ！", "こんなおいしい思いをしたら、真面目に働けなくなるなぁ。", "店主は嬉しくて跳ね回っている。",
     "店主は満面に笑みをたたえている。"},
};

template <std::size_t N>
const char* pick(const char* const (&phrases)[N])
{
    // N is deduced from the array, so a phrase added to a table passed here joins the draw by
    // itself.
    return phrases[random_below(N)];
}

const shop_own_def& shop_owner()
{
    return shop_own_defs[current_store.owner];
}

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads the digits at text into a count held to PRICE_CAP; the end of the
// digits in *end.  False when no digit starts the text.
bool read_capped_number(const char* text, std::int64_t* value, const char** end)
{
    if (*text < '0' || *text > '9') return false;
    std::int64_t number = 0;
    while (*text >= '0' && *text <= '9') {
        // Holding the number to the cap after each digit keeps a long entry from overflowing while
        // its digits are still read to the end.
        number = std::min<std::int64_t>(number * 10 + (*text - '0'), PRICE_CAP);
        ++text;
    }
    *value = number;
    *end = text;
    return true;
}

bool only_blanks(const char* text)
{
    while (is_blank(*text)) ++text;
    return *text == '\0';
}

// The phrase with the price written as "%ld" in place of its "%s".
void say_price_phrase(const char* phrase, std::int32_t price)
{
    char number[24];
    format_text(number, sizeof number, "%ld", static_cast<long>(price));
    show_message_format(phrase, number);
}

void show_asked_price(const char* label, std::int32_t asked)
{
    put_text_at(format_text_static("%s :  %ld", label, static_cast<long>(asked)), PRICE_ROW, 0);
}

void show_last_offer(const char* format, std::int32_t offer)
{
    erase_terminal_cells(0, PRICE_ROW, 255);
    put_text_at(format_text_static(format, static_cast<long>(offer)), PRICE_ROW, LAST_OFFER_COLUMN);
}

// The step toward the offer as a percentage of the distance left.
std::int64_t step_percent(std::int64_t moved, std::int64_t distance)
{
    // Moving 60 over a distance of 300 gives 20. With no distance left the step counts as
    // complete, which also avoids a division by zero.
    return distance > 0 ? 100 * moved / distance : 100;
}

// A percentage below the owner's step is an insult; one above three steps is
// softened.  False when the owner threw the player out.
bool weigh_step(std::int64_t* percent, int min_percent, int max_percent)
{
    // A small step that the owner tolerates keeps its percentage, so he concedes little in return.
    if (*percent < min_percent) return !complain_on_offer();
    // With limits of 10 and 30, a step of 60 becomes 45, while 36 becomes 27 and is raised back to
    // 30.
    if (*percent > max_percent) *percent = std::max<std::int64_t>(*percent * 3 / 4, max_percent);
    return true;
}

std::int64_t concession(std::int64_t gap, std::int64_t percent)
{
    // The draw shifts the percentage by -2 to +2: a gap of 200 at 10 percent gives 17 to 25. The
    // added 1 keeps small gaps from stalling, and the maximum below stops a percentage near zero
    // from moving the price backward.
    std::int64_t moved = gap * (static_cast<std::int64_t>(random_below(5)) + percent - 2) / 100 + 1;
    return std::max<std::int64_t>(moved, 0);
}

}  // namespace

std::int32_t cap_price(std::int64_t value)
{
    // The clamp runs on the wide value before the cast, so a negative result becomes 0 and a huge
    // one PRICE_CAP instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, PRICE_CAP));
}

void say_deal_accepted()
{
    show_message(pick(deal_phrases));
}

void say_counter_ask(std::int32_t price, int final_hits)
{
    // Once the final price has been reached, entry 0 or 1 is drawn; before that, one of 2 to 13.
    int n = final_hits > 0 ? static_cast<int>(random_below(FIRST_ANGRY_PHRASE))
                           : FIRST_ANGRY_PHRASE + static_cast<int>(random_below(12));
    say_price_phrase(ask_phrases[n], price);
}

void say_counter_bid(std::int32_t price, int final_hits)
{
    int n = final_hits > 0 ? static_cast<int>(random_below(FIRST_ANGRY_PHRASE))
                           : FIRST_ANGRY_PHRASE + static_cast<int>(random_below(12));
    say_price_phrase(bid_phrases[n], price);
}

void say_kicked_out()
{
    show_message(pick(kicked_out_first));
    show_message(pick(kicked_out_second));
}

void say_reconsider()
{
    show_message(pick(reconsider_phrases));
}

void say_misheard()
{
    show_message(pick(misheard_phrases));
}

// Picks the owner's reaction from the price paid, the item's value and the guess at it. With price
// 100 and guess 80, a value of 0 gives group 1, 50 gives group 2, 200 gives group 3 and 400 gives
// group 4. Group 3 must be tested before group 4, whose condition covers it as well. A value equal
// to the guess, here 80, shows nothing.
void react_to_sale(std::int32_t price, std::int64_t value, std::int64_t guess)
{
    int group = 0;
    if (value < 1 && value < price)
        group = 1;
    else if (value < guess && value < price)
        group = 2;
    else if (value > guess && value < 4 * guess && value > price)
        group = 3;
    else if (value > guess && value > price)
        group = 4;
    if (group == 0) return;
    show_message_with_sound(FIRST_SALE_MESSAGE_TYPE + group - 1,
                            sale_reactions[group - 1][random_below(4)]);
}

// Returns true when this insult goes beyond the owner's limit: with a limit of 3, the fourth one
// does. The player is then thrown out, the insult and purchase counters restart at 0 and a
// reopening turn is set.
bool add_insult()
{
    store_record& store = *current_store.record;
    // Stops at the largest 16-bit signed value rather than going past it.
    if (store.insults < 32767) store.insults++;
    if (store.insults <= shop_owner().insult_limit) return false;
    say_kicked_out();
    store.insults = 0;
    store.good_buys = 0;
    store.bad_buys = 0;
    // Adds a delay of 25001 to 50000 turns, summed in 64 bits before it is narrowed.
    std::int64_t reopening = static_cast<std::int64_t>(game_turn) + 25001 + random_below(25000);
    store.reopening_turn = cap_price(reopening);
    return true;
}

// True means the player was thrown out and the caller must end the bargain; false means he was
// only rebuked and may go on.
bool complain_on_offer()
{
    if (add_insult()) return true;
    say_reconsider();
    return false;
}

void forgive_insult()
{
    if (current_store.record->insults != 0) current_store.record->insults--;
}

// *offer is input as well as output: a relative reply is counted from it, so the caller must leave
// the previous offer there. final_price is the amount an empty reply accepts while at_final is
// set. Invalid text asks again; false comes only from an abandoned prompt.
bool read_offer(const char* prompt, std::int32_t* offer, std::int32_t final_price, bool at_final)
{
    // Drops a step left from an earlier bargain before it can be offered as the default.
    if (!increments_allowed) last_increment = 0;
    const char* question;
    if (at_final)
        question = format_text_static("%s [承諾] ", prompt);
    else if (last_increment < 0)
        question = format_text_static("%s [-$%ld] ", prompt, -static_cast<long>(last_increment));
    else if (last_increment > 0)
        question = format_text_static("%s [+$%ld] ", prompt, static_cast<long>(last_increment));
    else
        question = format_text_static("%s ", prompt);
    // The shared format buffer is reused by the prompt's own drawing.
    char asked[160];
    std::strncpy(asked, question, sizeof asked - 1);
    // strncpy writes no terminator when the question fills the space.
    asked[sizeof asked - 1] = '\0';

    for (;;) {
        char text[OFFER_TEXT_SIZE] = "";
        if (!prompt_for_text(asked, text, OFFER_TEXT_SIZE)) return false;
        const char* at = text;
        while (is_blank(*at)) ++at;

        std::int64_t number = 0;
        const char* end = nullptr;
        if (*at == '\0') {
            // Acceptance of the final price takes precedence over repeating the last step. If
            // neither applies, an empty reply is refused like other invalid text.
            if (at_final) {
                *offer = final_price;
                return true;
            }
            if (increments_allowed && last_increment != 0) {
                *offer = cap_price(static_cast<std::int64_t>(*offer) + last_increment);
                return true;
            }
        } else if (*at == '+' || *at == '-') {
            // From an offer of 100, "+50" gives 150, and an empty reply in the next round gives
            // 200. While increments are not allowed, a signed reply ends in the error message.
            if (increments_allowed && read_capped_number(at + 1, &number, &end) && only_blanks(end)) {
                std::int64_t step = *at == '-' ? -number : number;
                last_increment = static_cast<std::int32_t>(step);
                *offer = cap_price(static_cast<std::int64_t>(*offer) + step);
                return true;
            }
        } else if (read_capped_number(at, &number, &end) && only_blanks(end)) {
            *offer = static_cast<std::int32_t>(number);
            last_increment = 0;
            return true;
        }
        show_message("値がおかしいです。");
        flush_message_line();
    }
}

// Reads offers until one does not retreat from last_offer. direction is 1 for a buyer, whose
// offers may not fall, and -1 for a seller, whose offers may not rise: after 1000, a seller's 900
// passes because -900 >= -1000. False means the player gave up or was thrown out.
bool take_offer(const char* prompt, std::int32_t* offer, std::int32_t last_offer, int direction,
                std::int32_t asked_price, bool at_final)
{
    for (;;) {
        if (!read_offer(prompt, offer, asked_price, at_final)) return false;
        if (static_cast<std::int64_t>(direction) * *offer >=
            static_cast<std::int64_t>(direction) * last_offer)
            return true;
        if (complain_on_offer()) return false;
        *offer = last_offer;
    }
}

// The asked price starts at the quote for max_inflation and sinks toward the one for
// min_inflation, below which the owner does not go.
bool haggle_to_buy(item& object, std::int32_t* price)
{
    const shop_own_def& owner = shop_owner();
    std::int64_t asked = quote_store_price(object, owner.max_inflation, false);
    std::int64_t final_price = quote_store_price(object, owner.min_inflation, false);
    bool automatic = false;
    bool at_final = false;
    const char* label = "提示価格";

    // These cases skip straight to the final price, though the player must still accept it at the
    // prompt. Only the option's own case adds a tenth, so 200 becomes 220, and sets automatic,
    // which keeps the deal out of the bargain record.
    if (option_on(OPT_auto_haggle) || price_needs_no_haggle(cap_price(final_price)) ||
        (object.ident & IDENT_FIXED)) {
        if (object.ident & IDENT_FIXED) {
            show_message("即座にこの金額にまとまった。");
        } else if (price_needs_no_haggle(cap_price(final_price))) {
            show_message("結局この金額にまとまった。");
        } else {
            show_message("すんなりとこの金額にまとまった。");
            final_price += final_price / 10;
            automatic = true;
        }
        flush_message_line();
        asked = final_price;
        at_final = true;
        label = "最終提示価格";
    }

    // The quotes are for one item up to here; from now on prices and offers cover the whole stack.
    asked = cap_price(asked * object.number);
    final_price = cap_price(final_price * object.number);
    const int min_percent = owner.haggle;
    const int max_percent = 3 * min_percent;
    // The lowest first offer the owner tolerates: two items worth 100 each at a max_inflation of
    // 150 give 100 * 50 * 2 / 100 = 100.
    std::int64_t start = static_cast<std::int64_t>(get_known_item_value(object)) *
                         (200 - owner.max_inflation) * object.number / 100;
    // An owner who asks less than his opening bid would never close.
    std::int32_t last_offer = cap_price(std::clamp<std::int64_t>(start, 1, asked));
    increments_allowed = false;
    int final_hits = 0;
    std::int32_t offer = 0;

    for (;;) {
        show_asked_price(label, cap_price(asked));
        if (!take_offer("提示する金額? ", &offer, last_offer, 1, cap_price(asked), at_final))
            return true;
        // A price above the one asked is not taken. The offer is put back so that a relative reply
        // counts from the last one the owner heard.
        if (offer > asked) {
            say_misheard();
            offer = last_offer;
            continue;
        }
        if (offer == asked) break;

        // With 500 asked and a last offer of 200, an offer of 260 is a step of 20 percent. If that
        // lies within the owner's limits, the remaining gap of 240 shrinks by 44 to 53.
        std::int64_t percent = step_percent(offer - last_offer, asked - last_offer);
        if (!weigh_step(&percent, min_percent, max_percent)) return true;
        asked -= concession(asked - offer, percent);

        if (asked < final_price) {
            asked = final_price;
            label = "最終提示価格";
            at_final = true;
            if (++final_hits > FINAL_HITS_ALLOWED) {
                add_insult();
                return true;
            }
        } else if (offer >= asked) {
            // The concession met the offer, and the deal closes at the player's offer, not at the
            // lowered price.
            break;
        }
        increments_allowed = true;
        show_last_offer("前回の提示金額: $%ld", offer);
        say_counter_ask(cap_price(asked), final_hits);
        // Becomes the floor for the next offer and the start of its step.
        last_offer = offer;
    }

    *price = offer;
    if (!automatic) {
        // Paying exactly the final price marks the item, so a later bargain over it goes straight
        // to that price through the test at the top.
        if (offer == final_price) object.ident |= IDENT_FIXED;
        record_bargain_result(offer, cap_price(final_price));
    }
    return false;
}

// Mirrors haggle_to_buy with the directions reversed: asked is the owner's bid, which climbs
// toward final_price while the player's offers come down.
bool haggle_to_sell(item& object, std::int32_t* price)
{
    const shop_own_def& owner = shop_owner();
    std::int64_t asked = quote_store_price(object, owner.max_inflation, true);
    std::int64_t final_price = quote_store_price(object, owner.min_inflation, true);
    const std::int64_t purse = owner.purse;
    bool automatic = false;
    bool at_final = false;
    const char* label = "提示金額";

    const bool easy = price_needs_no_haggle(cap_price(final_price));
    if (easy || option_on(OPT_auto_haggle) || final_price >= purse) {
        // The tenth comes off before the purse is compared: with a purse of 190, a final price of
        // 200 drops to 180 and is no longer limited by it.
        if (option_on(OPT_auto_haggle) && !easy) final_price -= final_price / 10;
        // The purse caps the price of a single item, as the stack size is multiplied in further
        // down.
        if (final_price >= purse) {
            show_message("即座にこの金額にまとまった。");
            final_price = purse;
            automatic = true;
        } else if (easy) {
            show_message("結局この金額にまとまった。");
        } else {
            show_message("すんなりとこの金額にまとまった。");
            automatic = true;
        }
        flush_message_line();
        at_final = true;
        label = "最終提示金額";
        asked = final_price;
    }

    asked = cap_price(asked * object.number);
    final_price = cap_price(final_price * object.number);
    const int min_percent = owner.haggle;
    const int max_percent = 3 * min_percent;
    // The highest first price the owner tolerates, found from the item's known value and
    // max_inflation.
    std::int64_t start = static_cast<std::int64_t>(get_known_item_value(object)) *
                         owner.max_inflation * object.number / 100;
    // An owner who bids more than the player's opening would never close.
    std::int32_t last_offer = cap_price(std::max(start, asked));
    increments_allowed = false;
    int final_hits = 0;
    std::int32_t offer = 0;

    for (;;) {
        show_asked_price(label, cap_price(asked));
        if (!take_offer("提示する価格? ", &offer, last_offer, -1, cap_price(asked), at_final))
            return true;
        if (offer < asked) {
            say_misheard();
            offer = last_offer;
            continue;
        }
        if (offer == asked) break;

        // With a bid of 300 and a last offer of 500, asking 440 is a step of 30 percent. If that
        // is within the limits, the bid rises by 40 to 45 over the gap of 140.
        std::int64_t percent = step_percent(last_offer - offer, last_offer - asked);
        if (!weigh_step(&percent, min_percent, max_percent)) return true;
        asked += concession(offer - asked, percent);

        if (asked > final_price) {
            asked = final_price;
            label = "最終提示金額";
            at_final = true;
            if (++final_hits > FINAL_HITS_ALLOWED) {
                add_insult();
                return true;
            }
        } else if (offer <= asked) {
            break;
        }
        last_offer = offer;
        increments_allowed = true;
        show_last_offer("前回の提示価格 $%ld", offer);
        say_counter_bid(cap_price(asked), final_hits);
    }

    *price = offer;
    // Unlike a purchase, a sale leaves the item unmarked; a price set by the purse or the option
    // is not recorded.
    if (!automatic) record_bargain_result(offer, cap_price(final_price));
    return false;
}
