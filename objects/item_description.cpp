/*
 * Composes the Japanese text that tells what is known of an item, from its weight and flags to its
 * curses and powers. write_item_description sets the order and the mode decides what may be told;
 * describe_flag_words turns a set of flag words into sentences, worded and coloured by certainty.
 * Text leaves through text_output_function, which the screen functions point at the wrapping
 * screen writer and put back afterwards, while the dump uses the one already set.
 * make_artifact_item stands apart and builds an item from an artifact record.
 */
#include "objects/item_description.h"

#include <cstdio>

#include "data/object_defs.h"
#include "data/record_lookup.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/spell_description.h"
#include "objects/equipment_slots.h"
#include "objects/item_class_names.h"
#include "objects/item_names.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "player/spell_levels.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr std::uint8_t COLOUR_WHITE = 1;
constexpr std::uint8_t COLOUR_RED = 4;
constexpr std::uint8_t COLOUR_VIOLET = 10;
constexpr std::uint8_t COLOUR_HEADER = 14;

constexpr int TV_SHOT = 16;
constexpr int TV_BOLT = 18;
constexpr int TV_LITE = 39;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;
constexpr int TV_SCROLL = 70;
constexpr int TV_POTION = 75;
constexpr int TV_FLASK = 77;
constexpr int TV_FOOD = 80;

// Indexed by certainty - 1, in the order has, maybe, lacks; the closing texts below follow the
// same order.
constexpr std::uint8_t certainty_colours[3] = {1, 9, 2};

constexpr std::uint32_t ALL_STATS1 =
    FLAG1_STR | FLAG1_INT | FLAG1_WIS | FLAG1_DEX | FLAG1_CON | FLAG1_CHR;
constexpr std::uint32_t ALL_SUSTAINS2 = FLAG2_SUST_STR | FLAG2_SUST_INT | FLAG2_SUST_WIS |
                                        FLAG2_SUST_DEX | FLAG2_SUST_CON | FLAG2_SUST_CHR;

// Each row gives a word index, a bit in that word and the name to print, so the index must match
// the flag's prefix: FLAG1 is word 0, FLAG2 word 1, FLAG3 word 2. One table may mix words, as the
// earthquake row does here. Names appear in a sentence in table order.
constexpr flag_name brand_names[] = {
    {0, FLAG1_BRAND_POIS, "毒"},   {0, FLAG1_BRAND_ACID, "酸"}, {0, FLAG1_BRAND_ELEC, "電撃"},
    {0, FLAG1_BRAND_FIRE, "火炎"}, {0, FLAG1_BRAND_COLD, "冷気"}, {2, FLAG3_IMPACT, "地震"},
};
constexpr flag_name slay_names[] = {
    {0, FLAG1_SLAY_NATURAL, "自然界の動物"}, {0, FLAG1_SLAY_EVIL, "邪悪なる存在"},
    {0, FLAG1_SLAY_UNDEAD, "アンデッド"},    {0, FLAG1_SLAY_DEMON, "デーモン"},
    {0, FLAG1_SLAY_ORC, "オーク"},           {0, FLAG1_SLAY_TROLL, "トロル"},
    {0, FLAG1_SLAY_GIANT, "ジャイアント"},   {0, FLAG1_SLAY_DRAGON, "ドラゴン"},
};
constexpr flag_name kill_names[] = {
    {0, FLAG1_KILL_UNDEAD, "アンデッド"},
    {0, FLAG1_KILL_DEMON, "デーモン"},
    {0, FLAG1_KILL_DRAGON, "ドラゴン"},
};
constexpr flag_name stat_names[] = {
    {0, FLAG1_STR, "腕力"},       {0, FLAG1_INT, "知能"},          {0, FLAG1_WIS, "賢さ"},
    {0, FLAG1_DEX, "器用さ"},     {0, FLAG1_CON, "耐久力"},        {0, FLAG1_CHR, "魅力"},
};
constexpr flag_name ability_score_names[] = {
    {0, FLAG1_STEALTH, "隠密能力"}, {0, FLAG1_SEARCH, "探索能力"},
    {0, FLAG1_INFRA, "赤外線視力"}, {0, FLAG1_TUNNEL, "採掘能力"},
    {0, FLAG1_SPEED, "速度"},       {0, FLAG1_BLOWS, "打撃回数"},
    {0, FLAG1_SHOTS, "射撃回数"},   {0, FLAG1_MIGHT, "射撃の威力"},
};
constexpr flag_name sustain_names[] = {
    {1, FLAG2_SUST_STR, "腕力"},   {1, FLAG2_SUST_INT, "知能"},   {1, FLAG2_SUST_WIS, "賢さ"},
    {1, FLAG2_SUST_DEX, "器用さ"}, {1, FLAG2_SUST_CON, "耐久力"}, {1, FLAG2_SUST_CHR, "魅力"},
};
constexpr flag_name resistance_names[] = {
    {1, FLAG2_RES_ACID, "酸"},         {1, FLAG2_RES_ELEC, "電撃"},
    {1, FLAG2_RES_FIRE, "火炎"},       {1, FLAG2_RES_COLD, "冷気"},
    {1, FLAG2_RES_POIS, "毒"},         {1, FLAG2_RES_FEAR, "恐怖"},
    {1, FLAG2_RES_LITE, "強力な光"},   {1, FLAG2_RES_DARK, "強力な闇"},
    {1, FLAG2_RES_CONFU, "強力な混乱"}, {1, FLAG2_RES_SOUND, "轟音"},
    {1, FLAG2_RES_SHARD, "破片"},      {1, FLAG2_RES_NEXUS, "因果混乱"},
    {1, FLAG2_RES_NETHR, "地獄"},      {1, FLAG2_RES_CHAOS, "カオス"},
    {1, FLAG2_RES_DISEN, "劣化"},      {2, FLAG3_HOLD_LIFE, "経験値吸収"},
};
// Some resistances also stop a side effect outright, so they come again here.
constexpr flag_name immunity_names[] = {
    {1, FLAG2_IM_ACID, "酸"},          {1, FLAG2_IM_ELEC, "電撃"},
    {1, FLAG2_IM_FIRE, "火炎"},        {1, FLAG2_IM_COLD, "冷気"},
    {1, FLAG2_RES_BLIND, "盲目"},      {1, FLAG2_RES_SOUND, "朦朧"},
    {1, FLAG2_RES_SHARD, "負傷"},      {1, FLAG2_RES_CHAOS, "幻覚"},
    {1, FLAG2_RES_POIS, "毒の効果"},   {1, FLAG2_RES_CONFU, "混乱の効果"},
    {2, FLAG3_FREE_ACT, "麻痺"},       {2, FLAG3_FREE_ACT, "魔法による速度低下"},
};
constexpr flag_name power_names[] = {
    {2, FLAG3_SLOW_DIGEST, "遅消化"}, {2, FLAG3_FEATHER, "羽毛落下"},
    {2, FLAG3_LITE, "永久光源"},      {2, FLAG3_REGEN, "急速回復"},
    {2, FLAG3_TELEPATHY, "テレパシー"}, {2, FLAG3_SEE_INVIS, "透明視認"},
};
constexpr flag_name sensing_names[] = {
    {2, FLAG3_ESP_DEMON, "デーモン"},       {2, FLAG3_ESP_DRAGON, "ドラゴン"},
    {2, FLAG3_ESP_GIANT, "ジャイアント"},   {2, FLAG3_ESP_ORC, "オーク"},
    {2, FLAG3_ESP_TROLL, "トロル"},         {2, FLAG3_ESP_UNDEAD, "アンデッド"},
    {2, FLAG3_ESP_NATURE, "自然界の動物"},
};
constexpr flag_name ignore_names[] = {
    {1, FLAG2_IGNORE_ACID, "酸"},  {1, FLAG2_IGNORE_ELEC, "電撃"}, {1, FLAG2_IGNORE_FIRE, "火炎"},
    {1, FLAG2_IGNORE_COLD, "冷気"}, {1, FLAG2_IGNORE_WATER, "水"},
};
constexpr flag_name bad_power_names[] = {
    {2, FLAG3_TELEPORT, "ランダムなテレポート"}, {2, FLAG3_AGGRAVATE, "エキサイト・モンスター"},
    {2, FLAG3_DRAIN_HP, "ＨＰ吸収"},             {2, FLAG3_DRAIN_MANA, "ＭＰ吸収"},
    {2, FLAG3_DRAIN_EXP, "経験値吸収"},
};

// A sentence is the opening, the names and one closing. The verb comes last in Japanese, so
// certainty changes the closing alone and the other parts serve all three cases.
struct flag_category {
    const flag_name* names;
    int count;
    const char* opening;
    const char* closings[3];
};

// The row count is deduced from the array, so a row added to a table is picked up without a second
// edit.
template <int N>
constexpr flag_category category(const flag_name (&names)[N], const char* opening,
                                 const char* has, const char* maybe, const char* lacks)
{
    return {names, N, opening, {has, maybe, lacks}};
}

constexpr const char* IT = "それは";
constexpr const char* WEARER = "それは装備する者に";

const flag_category brands = category(brand_names, IT, "によって大きなダメージを与える。",
                                      "によって大きなダメージを与えるかもしれない。",
                                      "によって大きなダメージを与えない。");
const flag_category slays = category(slay_names, IT, "に対して特に恐るべき力を発揮する。",
                                     "に対して特に恐るべき力を発揮するかもしれない。",
                                     "に対して特に恐るべき力を発揮しない。");
const flag_category kills = category(kill_names, IT, "にとっての天敵である。",
                                     "にとっての天敵かもしれない。", "にとっての天敵ではない。");
const flag_category ignores = category(ignore_names, IT, "によってダメージを受けない。",
                                       "によってダメージを受けるかもしれない。",
                                       "によってダメージを受ける。");
const flag_category categories_before_stats[] = {brands, slays, kills};

// Kept outside a flag_category because stats and sustains go through write_stat_group, which can
// shorten six names to one.
const char* const stat_closings[3] = {"に影響を与える。", "に影響を与えるかもしれない。",
                                      "に影響を与えない。"};
const char* const sustain_closings[3] = {"を維持する。", "を維持するかもしれない。",
                                         "を維持しない。"};

const flag_category resistances = category(resistance_names, IT, "への耐性を授ける。",
                                           "への耐性を授けるかもしれない。", "への耐性を授けない。");
// FREE_ACT has two rows in this table, so that single bit puts two names in the sentence.
const flag_category immunities =
    category(immunity_names, IT, "に対する完全な免疫を授ける。",
             "に対する完全な免疫を授けるかもしれない。", "に対する完全な免疫を授けない。");
const flag_category powers = category(power_names, WEARER, "の能力を与える。",
                                      "の能力を与えるかもしれない。", "の能力を与えない。");
const flag_category sensing = category(sensing_names, IT, "を感知する。",
                                       "を感知するかもしれない。", "を感知しない。");
const flag_category bad_powers =
    category(bad_power_names, WEARER, "を引き起こす。", "を引き起こすかもしれない。",
             "を引き起こすことはない。");

// For flags that need a whole sentence of their own rather than a name in a list.
struct lone_sentence {
    std::uint8_t word;
    std::uint32_t bit;
    const char* texts[3];
};

const lone_sentence blessed_sentence = {
    2, FLAG3_BLESSED,
    {"それは神に祝福されており、プリーストが装備することができる。",
     "それは神に祝福されているかもしれない。", "それは神に祝福されていない。"}};
const lone_sentence throwing_sentence = {
    2, FLAG3_THROWING,
    {"それは投げるためにバランスが取られている。",
     "それは投げるためにバランスが取られているかもしれない。",
     "それは投げるためにバランスが取られていない。"}};
const lone_sentence theft_sentence = {
    1, FLAG2_IGNORE_THEFT,
    {"それはザックから盗まれることはない。",
     "それはザックから盗まれる可能性があるかもしれない。",
     "それはザックから盗まれる可能性がある。"}};

// Must hold the longest list: 16 resistances, or 6 stats and 8 ability scores together. Names
// beyond it would be dropped without notice.
constexpr int NAME_CAPACITY = 24;

// Writes nothing, not even the opening, when no flag of the group is set, and reports which it
// was. certainty is used as an index less one, so it must already be checked, as
// describe_flag_words does.
bool write_category(const std::uint32_t flags[item_flag_words], const flag_category& group,
                    int certainty)
{
    const char* names[NAME_CAPACITY];
    const int count = collect_flag_names(flags, group.names, group.count, names, 0, NAME_CAPACITY);
    if (count == 0) return false;
    append_name_list(group.opening, names, count, certainty_colours[certainty - 1],
                     group.closings[certainty - 1]);
    return true;
}

// The six stats (or sustains) read as one name when all are there.
int collect_with_all_stats(const std::uint32_t flags[item_flag_words], const flag_name* table,
                           int table_size, int word, std::uint32_t all, const char** names,
                           int count)
{
    // All bits of the mask are needed: five stats are listed by name, six become one phrase. This
    // write does not look at the capacity and relies on the caller starting with an empty list.
    if ((flags[word] & all) == all) {
        names[count++] = "全てのステータス";
        return count;
    }
    return collect_flag_names(flags, table, table_size, names, count, NAME_CAPACITY);
}

// The extra table continues the same sentence after the stats: all six stats and speed read
// "それは全てのステータス、速度に影響を与える。". With extra_size 0 the extra pointer is never read, so it may be null.
bool write_stat_group(const std::uint32_t flags[item_flag_words], int word, std::uint32_t all,
                      const flag_name* table, int table_size, const flag_name* extra,
                      int extra_size, const char* const closings[3], int certainty)
{
    const char* names[NAME_CAPACITY];
    int count = collect_with_all_stats(flags, table, table_size, word, all, names, 0);
    count = collect_flag_names(flags, extra, extra_size, names, count, NAME_CAPACITY);
    if (count == 0) return false;
    append_name_list(IT, names, count, certainty_colours[certainty - 1], closings[certainty - 1]);
    return true;
}

bool write_lone(const std::uint32_t flags[item_flag_words], const lone_sentence& sentence,
                int certainty)
{
    if (!(flags[sentence.word] & sentence.bit)) return false;
    emit_coloured_text(certainty_colours[certainty - 1], sentence.texts[certainty - 1]);
    return true;
}

// What the description has written so far, for the closing sentences.
struct description_writer {
    // Set by say, but the flag and spell writers print without going through it; their callers
    // must set this themselves when those report output.
    bool written = false;

    void say(std::uint8_t colour, const char* text)
    {
        emit_coloured_text(colour, text);
        written = true;
    }
};

// The opening fits the way the class is used. Null means that the class has no use of its own, and
// the caller may then fall back on the activation wording.
const char* use_opening(int tval)
{
    switch (tval) {
        case TV_ROD:
        case TV_STAFF:
        case TV_WAND:
            return "それを使えば";
        case TV_SCROLL:
            return "それを読めば";
        case TV_POTION:
            return "それを飲めば";
        case TV_FOOD:
            return "それを食べれば";
        case TV_LITE:
        case TV_FLASK:
            return "それを投げれば";
        default:
            // Ammunition is the range 16 to 18, so all three of its classes share the firing
            // phrase.
            return tval >= TV_SHOT && tval <= TV_BOLT ? "それを発射すれば" : nullptr;
    }
}

// How the item's powers reach their target, for the spell text.
int usage_context(int tval)
{
    if (tval == TV_POTION || tval == TV_FOOD) return SPELL_USE_SWALLOWED;
    if ((tval >= TV_SHOT && tval <= TV_BOLT) || tval == TV_LITE || tval == TV_FLASK)
        return SPELL_USE_LAUNCHED;
    return SPELL_USE_CAST;
}

// real holds the item's actual flags, not just the learned ones, so this function itself must hold
// back what the player has not learned. Effects need an aware kind or DESCRIBE_ALL, and finer
// figures need enough uses, DESCRIBE_ALL or IDENT_ALL_FLAGS.
void write_use_effects(item& object, int mode, const std::uint32_t real[item_flag_words],
                       description_writer& out)
{
    const object_def* kind = lookup_kind(object.kind);
    if (kind == nullptr || !(kind->aware || mode == DESCRIBE_ALL)) return;
    if (is_book_tval(object.tval)) return;
    const bool all_learned = (object.ident & IDENT_ALL_FLAGS) != 0;
    const bool activates = (real[2] & FLAG3_ACTIVATE) != 0;
    const char* opening = use_opening(object.tval);
    // Only a class without its own verb takes the activation phrase; an activating item of tval 39
    // keeps the throwing one on this path.
    if (opening == nullptr && activates) opening = "それを始動すれば";
    // pval is the die of the recharge time here. With a pval of 20 the time is shown once the
    // kind's uses reach 21.
    const bool recharge_shown = (object.tval == TV_ROD || activates) &&
                                (object.pval < kind->uses || mode == DESCRIBE_ALL || all_learned);

    const artifact_def* artifact = lookup_artifact(object.name1);
    // An identified artifact is described by its own activation and returns before the powers of
    // its kind. One not yet identified falls through to the kind's text, which gives no hint of
    // the artifact.
    if (artifact != nullptr && activates && (item_known(object) || mode == DESCRIBE_ALL)) {
        const spell_def* spell = lookup_spell(artifact->activation);
        if (spell == nullptr) return;
        // The threshold grows with level: an artifact of level 10 needs more than 80 uses before
        // the details are given.
        const bool detail =
            artifact->level * 8 < artifact->uses || mode == DESCRIBE_ALL || all_learned;
        // The spell text comes without its full stop, which the recharge note or the bare "。"
        // supplies. When nothing was written, returning here avoids a stray one.
        if (!describe_spell_effects(*spell, "それを始動すれば", 0, detail, SPELL_USE_CAST)) return;
        out.written = true;
        // The more random the recharge, the more uses it takes to learn: d50 is shown from the
        // 51st use.
        if (artifact->recharge_random < artifact->uses || mode == DESCRIBE_ALL || all_learned) {
            char note[64];
            std::snprintf(note, sizeof note, "(%d + d%d ターン毎)。", artifact->recharge_time,
                          artifact->recharge_random);
            out.say(COLOUR_WHITE, note);
        } else {
            out.say(COLOUR_WHITE, "。");
        }
        return;
    }

    if (opening == nullptr) return;
    std::int16_t list[BOOK_SPELL_SLOTS];
    int count = 0;
    list_book_spells(object, list, &count);
    int spells = 0;
    // Slots are tested for 0 instead of trusting count, since the loops run over the whole list.
    for (int i = 0; i < BOOK_SPELL_SLOTS; ++i)
        if (list[i] != 0) spells++;
    // Several powers take longer to learn: a level 5 kind with 2 powers needs more than 5 * 4 * 2
    // = 40 uses.
    const bool detail =
        kind->level * 4 * spells < kind->uses || mode == DESCRIBE_ALL || all_learned;
    const int usage = usage_context(object.tval);
    bool any = false;
    for (int i = 0; i < BOOK_SPELL_SLOTS; ++i) {
        const spell_def* spell = lookup_spell(list[i]);
        if (spell == nullptr) continue;
        // Later powers join the first as alternatives.
        if (describe_spell_effects(*spell, any ? "か、" : opening, 0, detail, usage)) any = true;
    }
    if (!any) return;
    out.written = true;
    if (recharge_shown) {
        char note[48];
        std::snprintf(note, sizeof note, "(d%d ターン毎)。", object.pval);
        out.say(COLOUR_WHITE, note);
    } else {
        out.say(COLOUR_WHITE, "。");
    }
}

}  // namespace

// Appends from position count and returns the new count, so calls with different tables can fill
// one list in turn. Only pointers are stored; the names stay in the tables. A full list ends the
// search, and a row whose word index is out of range is skipped.
int collect_flag_names(const std::uint32_t flags[item_flag_words], const flag_name* table,
                       int table_size, const char** out, int count, int capacity)
{
    for (int i = 0; i < table_size && count < capacity; ++i)
        if (table[i].word < item_flag_words && (flags[table[i].word] & table[i].bit))
            out[count++] = table[i].name;
    return count;
}

// Names are joined by "、" with no mark before the first, so two brands read "それは酸、火炎によって" and so
// on. An empty list prints nothing, as an opening and closing alone would make no sense.
void append_name_list(const char* opening, const char* const* names, int count,
                      std::uint8_t colour, const char* closing)
{
    if (count <= 0) return;
    emit_coloured_text(colour, opening);
    for (int i = 0; i < count; ++i) {
        if (i > 0) emit_coloured_text(colour, "、");
        emit_coloured_text(colour, names[i]);
    }
    emit_coloured_text(colour, closing);
}

bool describe_flag_words(const std::uint32_t flags[item_flag_words], int certainty)
{
    // Certainty less one indexes three-element arrays further down, so any other value stops here.
    if (certainty < CERTAINTY_HAS || certainty > CERTAINTY_LACKS) return false;
    bool any = false;
    // The |= matters: unlike ||, it still calls the writer after an earlier group has printed. The
    // order of the calls is the order of the sentences.
    for (const flag_category& group : categories_before_stats)
        any |= write_category(flags, group, certainty);
    // The sizes 6 and 8 are written out by hand and must follow the row counts of stat_names and
    // ability_score_names.
    any |= write_stat_group(flags, 0, ALL_STATS1, stat_names, 6, ability_score_names, 8,
                            stat_closings, certainty);
    any |= write_stat_group(flags, 1, ALL_SUSTAINS2, sustain_names, 6, nullptr, 0,
                            sustain_closings, certainty);
    any |= write_category(flags, resistances, certainty);
    any |= write_category(flags, immunities, certainty);
    any |= write_category(flags, powers, certainty);
    any |= write_lone(flags, blessed_sentence, certainty);
    any |= write_lone(flags, throwing_sentence, certainty);
    any |= write_category(flags, sensing, certainty);
    any |= write_category(flags, ignores, certainty);
    any |= write_lone(flags, theft_sentence, certainty);
    any |= write_category(flags, bad_powers, certainty);
    return any;
}

void show_flag_words_screen(const std::uint32_t flags[item_flag_words])
{
    // The output function is global, so it is put back before returning; otherwise later text
    // would still go to the screen.
    const text_output_function_type saved = text_output_function;
    text_output_function = wrap_text_to_screen;
    push_screen();
    clear_rows_from(1);
    place_cursor(1, 0);
    describe_flag_words(flags, CERTAINTY_HAS);
    // Holds the text on view until a key is pressed, after which the saved screen comes back.
    read_key();
    pop_screen();
    text_output_function = saved;
}

// DESCRIBE_KNOWN adds what the item may have or lacks, DESCRIBE_ALL tells everything, and
// DESCRIBE_DUMP keeps to the flag sentences. object is not const because helpers called from here
// take it by non-const reference.
void write_item_description(item& object, int mode)
{
    description_writer out;
    const bool dump = mode == DESCRIBE_DUMP;

    if (!dump) {
        if (const char* class_name = item_class_name(object.tval)) {
            const bool stack = object.number > 1;
            char sentence[160];
            // One unit of wgt is 0.05 kg: a wgt of 25 gives 125, printed as 1.25, and the
            // two-digit field turns a wgt of 1 into 0.05 rather than 0.5. The weight is per piece,
            // also for a stack.
            std::snprintf(sentence, sizeof sentence, "%s%sの%s%d.%02d kg だ。",
                          stack ? "これらの" : "この", class_name,
                          stack ? "重さはそれぞれ " : "重さは ", object.wgt * 5 / 100,
                          object.wgt * 5 % 100);
            out.say(COLOUR_WHITE, sentence);
        }
    }

    std::uint32_t flags[item_flag_words];
    extract_item_flags(mode, object, flags);
    if (describe_flag_words(flags, CERTAINTY_HAS)) out.written = true;

    // The strongest curse wins and only one sentence is printed. The test uses the flags extracted
    // for this mode, so a grade that they do not show falls to the plain sentence, which has its
    // own condition.
    if (!dump && (object.ident & IDENT_CURSED)) {
        if (flags[2] & FLAG3_PERMA_CURSE)
            out.say(COLOUR_RED, "それは永遠の呪いがかけられている。");
        else if (flags[2] & FLAG3_HEAVY_CURSE)
            out.say(COLOUR_RED, "それは強力な呪いがかけられている。");
        else if (item_known(object) || object.discount_code == 103)
            out.say(COLOUR_RED, "それは呪われている。");
    }

    if (!dump) {
        // Fetched apart from flags, which depend on the mode: the use text has to see an
        // activation even where the learned flags leave it out.
        std::uint32_t real[item_flag_words];
        get_item_flags(object, real);
        write_use_effects(object, mode, real, out);
    }

    // The hint needs an identified item with a power or artifact number, and disappears once all
    // its flags are learned.
    if (mode == DESCRIBE_KNOWN && item_known(object) &&
        (object.power_kind != 0 || object.name1 != 0) && !(object.ident & IDENT_ALL_FLAGS))
        out.say(COLOUR_VIOLET, "それは隠された力を秘めているかもしれない。");

    if (mode == DESCRIBE_KNOWN) {
        if (describe_flag_words(object.maybe_flags, CERTAINTY_MAYBE)) out.written = true;
        // What an item lacks is told only for things that can be worn; for others the slot is -1
        // and the second call is not made.
        if (find_equip_slot_for_item(object) >= INVEN_WIELD &&
            describe_flag_words(object.lacks_flags, CERTAINTY_LACKS))
            out.written = true;
    } else if (mode == DESCRIBE_ALL) {
        out.say(COLOUR_WHITE, "このアイテムについて知らないことはない。");
    }

    // The weight sentence already counts as written, so this remark is left for an item whose
    // class has no name and of which nothing else was said.
    if (!dump && !out.written) out.say(COLOUR_WHITE, "このアイテムについて特に知っていることはない。");
    // A dump entry without any text gets no line break, which keeps empty lines out of the dump.
    if (!dump || out.written) emit_text("\n");
}

void show_item_name_header(const item& object)
{
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, object, true, 1);
    put_coloured_line_at(COLOUR_HEADER, name, 0, 0);
}

// Knowledge is refreshed before the mode is chosen and the text written, as both read the item's
// knowledge fields. Text starts on row 1, leaving row 0 for the name.
void show_item_info(item& object)
{
    flush_message_line();
    const text_output_function_type saved = text_output_function;
    text_output_function = wrap_text_to_screen;
    // The callers save the screen; what was under it must not show through.
    clear_rows_from(1);
    place_cursor(1, 0);
    refresh_item_knowledge(object);
    write_item_description(object, (object.ident & IDENT_ALL_FLAGS) ? DESCRIBE_ALL : DESCRIBE_KNOWN);
    show_item_name_header(object);
    text_output_function = saved;
}

// Differs from show_item_info in staying with DESCRIBE_KNOWN even for a fully learned item and in
// not refreshing its knowledge. An empty item leaves the area blank; that return comes before the
// output function is changed, so nothing needs restoring.
void show_item_recall(item& object)
{
    clear_rows_from(0);
    if (object.kind == 0) return;
    const text_output_function_type saved = text_output_function;
    text_output_function = wrap_text_to_screen;
    place_cursor(0, 0);
    // Moves the text down a row, since the name header is put on row 0 later.
    emit_text("\n");
    write_item_description(object, DESCRIBE_KNOWN);
    text_output_function = saved;
    // The spell table goes below the text; the header moves the cursor up.
    int column = 0;
    int row = 0;
    // Read before the header is drawn, while the cursor still marks the end of the text.
    get_cursor_position(&column, &row);
    show_item_name_header(object);
    if (!test_book_for_class(object) || !player_casts_spells()) return;
    std::int16_t list[BOOK_SPELL_SLOTS];
    int count = 0;
    list_book_spells(object, list, &count);
    print_spell_table(list, count, row, 0);
}

// Indent and wrap column are shared settings, so they go back to 0 afterwards, not to their
// earlier values. The output function is left alone: the caller has to direct it to the dump
// first.
void write_item_info_to_dump(item& object)
{
    text_indent = 3;
    text_wrap_column = 75;
    write_item_description(object, DESCRIBE_DUMP);
    text_indent = 0;
    text_wrap_column = 0;
}

// Fails with the item untouched when the slot is unknown or empty, or when no kind matches the
// record's tval and sval. The kind's values are laid down first, then the artifact's number and
// stats on top; in the other order the initialisation could overwrite them.
bool make_artifact_item(item& object, int artifact)
{
    const artifact_def* record = lookup_artifact(artifact);
    if (record == nullptr || record->name == 0) return false;
    const int kind = find_kind(record->tval, record->sval);
    if (kind == 0) return false;
    init_item_from_kind(object, kind);
    // The number is stored in 8 bits, which is enough for the 256 artifact slots.
    object.name1 = static_cast<std::uint8_t>(artifact);
    copy_artifact_stats(object, *record);
    return true;
}
