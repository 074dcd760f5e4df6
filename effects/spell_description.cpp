/*
 * Builds the Japanese sentence that tells what a spell does, the short dice note shown beside its
 * name, and two menus that list spells. describe_spell_effects passes one sentence object through
 * the describe_ helpers in reading order; a helper with something to say opens a clause, writes
 * its text and leaves its last verb pending. The verb has to wait because it closes a Japanese
 * clause and its form depends on whether another clause follows. Text is emitted as soon as it is
 * known, so nothing written can be taken back. The sentence and the short note take their blow
 * numbers from the same two helpers, bonus_with_level and grow_blow_numbers.
 */
#include "effects/spell_description.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "effects/spell_flags.h"
#include "game/player_record.h"
#include "objects/item_class_names.h"
#include "objects/item_names.h"
#include "player/spell_levels.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/screen_text.h"
#include "support/strings.h"

namespace {

// Forms asked of conjugate_verb: the continuative ends a verb that another one follows, the te
// form ties the shape phrase of a blow to the rest of its own clause.
constexpr int FORM_CONTINUATIVE = 1;
constexpr int FORM_TE = 2;
// The two numbers are of different kinds: this one is a base added to the family to pick a feeling
// text (family 3 asks for text 117), while POWER_FAMILY_LAST is a limit on the family itself.
constexpr int POWER_FAMILY_FEELING = 114;
constexpr int POWER_FAMILY_LAST = 14;

// Row colours of the menus. In the spell table a colour stands for the player's state with the
// spell, so it must agree with the word chosen beside it.
constexpr int COLOUR_WHITE = 1;
constexpr int COLOUR_RED = 4;
constexpr int COLOUR_LIGHT_DARK = 8;
constexpr int COLOUR_YELLOW = 11;
constexpr int COLOUR_LIGHT_GREEN = 13;
constexpr int COLOUR_LIGHT_BLUE = 14;

using text_list = std::vector<std::string>;

// The text as far as it ends on a character boundary: a lead byte whose
// partner is the terminator is left out, so no half pair is ever written.
std::string whole_characters(const char* text)
{
    std::string out;
    // A null text becomes an empty string, so callers may pass on a name without testing it.
    if (!text) return out;
    for (const char* s = text; *s != '\0';) {
        if (is_sjis_lead_byte(static_cast<unsigned char>(*s))) {
            if (s[1] == '\0') break;
            // Both bytes are taken together: the second byte of a pair can equal an ASCII
            // character such as the backslash and must not be looked at as a character of its own.
            out.append(s, 2);
            s += 2;
        } else {
            out += *s++;
        }
    }
    return out;
}

std::string conjugated(const std::string& verb, int form)
{
    // A conjugated verb can be longer than its plain form, so the buffer gets 32 bytes of slack,
    // and its real size goes to conjugate_verb.
    std::vector<char> out(verb.size() + 32);
    conjugate_verb(verb.c_str(), out.data(), out.size(), form);
    return out.data();
}

std::string joined(const text_list& items, const char* separator)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

// The format must hold exactly one %ld, because the value is passed as a long; int arguments are
// widened by the parameter.
std::string formatted_number(const char* format, long value)
{
    char text[64];
    format_text(text, sizeof text, format, value);
    return text;
}

// "%dd%d+%d"-style dice text of the first shape that fits the non-zero parts.
std::string dice_text(const char* full, const char* dice, const char* bonus, int n, int s, int b)
{
    // The shapes are tried from fullest to barest: 3, 6, 2 takes the full one, 3, 6, 0 the dice
    // one, and 0, 6, 2 the bonus one. Dice without sides and without a bonus fit none, and the
    // text stays empty.
    char text[96];
    text[0] = '\0';
    if (n && s && b)
        format_text(text, sizeof text, full, n, s, b);
    else if (n && s)
        format_text(text, sizeof text, dice, n, s);
    else if (b)
        format_text(text, sizeof text, bonus, b);
    return text;
}

// Pool names of the records that the actions and FEATURE name; "" with
// false when the index names no record.
bool race_display_name(int race, std::string* out)
{
    // Race 0 counts as no race here, whereas terrain_display_name accepts terrain 0. On false the
    // string behind out keeps its old value, so it may be read only after a true result.
    if (!monster_defs || !monster_names || !limits_record || race <= 0 ||
        race >= limits_record->race_count)
        return false;
    // Both names are offsets into the shared name pool. A display offset of 0 means that none is
    // set, and the plain name is used.
    const monster_def& def = monster_defs[race];
    *out = whole_characters(monster_names + (def.display_name ? def.display_name : def.name));
    return true;
}

bool terrain_display_name(int terrain, std::string* out)
{
    // The index is checked against the table size before the record is touched; describe_blow
    // relies on this check before it indexes terrain_defs itself.
    if (!terrain_defs || !terrain_names || !limits_record || terrain < 0 ||
        terrain >= limits_record->terrain_count)
        return false;
    const terrain_def& def = terrain_defs[terrain];
    *out = whole_characters(terrain_names + (def.display_name ? def.display_name : def.name));
    return true;
}

// The sentence being written: what is written so far and the verb that
// waits for the next clause (or the end) to decide its form.
struct sentence {
    // Borrowed, not copied: the caller's text must stay alive until the first clause is opened.
    const char* lead_in = "";
    // Set by the first open_clause; it separates the lead-in from the later commas and is the
    // result of describe_spell_effects.
    bool started = false;
    // Kept in its plain form. Either open_clause turns it into the continuative, or
    // describe_spell_effects writes it unchanged as the end of the sentence.
    std::string pending_verb;
    bool enchant_targets_written = false;

    void write(const std::string& text) const { emit_text(text.c_str()); }

    // Must be called before a clause writes any text of its own. The first call writes the
    // lead-in; a later one first finishes the waiting verb, so a pending を感知する is written in its
    // continuative form with a comma before the new clause starts.
    void open_clause()
    {
        if (!started) {
            started = true;
            write(whole_characters(lead_in));
        } else {
            std::string text;
            if (!pending_verb.empty()) text = conjugated(pending_verb, FORM_CONTINUATIVE);
            write(text + "、");
        }
        // Cleared so that a verb already written cannot appear a second time if the new clause
        // sets none.
        pending_verb.clear();
    }

    // Phrases joined by "、", each but the last continuative; the last waits.
    void write_verb_list(const text_list& phrases)
    {
        std::string text;
        for (std::size_t i = 0; i + 1 < phrases.size(); ++i)
            text += conjugated(phrases[i], FORM_CONTINUATIVE) + "、";
        write(text);
        // The list must not be empty, since back() has no meaning then; both callers return early
        // when they have no phrases.
        pending_verb = phrases.back();
    }

    // One clause of a list and the verb it waits with.
    void write_list_clause(const text_list& items, const char* verb)
    {
        // An empty list must leave the sentence alone: opening a clause for it would write a stray
        // comma and use up the verb of the clause before.
        if (items.empty()) return;
        open_clause();
        write(joined(items, "、"));
        pending_verb = verb;
    }
};

// One row of a word table. The order of the rows is the order in which the words appear in the
// sentence.
struct flag_word {
    int flag;
    const char* word;
};

text_list words_of(const spell_def& spell, const flag_word* rows, std::size_t count)
{
    text_list out;
    for (std::size_t i = 0; i < count; ++i) {
        if (spell_has_flag(spell, rows[i].flag)) out.push_back(rows[i].word);
    }
    return out;
}

// Takes the row count from the array type, so a table can gain or lose rows without a separate
// count to keep in step.
template <std::size_t N>
text_list words_of(const spell_def& spell, const flag_word (&rows)[N])
{
    return words_of(spell, rows, N);
}

// The rows for curses and magic use flags that describe_identification reads too, so a spell with
// one of them gets a clause about the panel and another about the pack.
const flag_word DETECTIONS[] = {
    {SF_DETECT_DOORS, "ドア"},
    {SF_DETECT_TRAPS, "トラップ"},
    {SF_DETECT_STAIRS, "階段"},
    {SF_DETECT_WATER, "流れる水"},
    {SF_DETECT_GOLD, "金、隠された財宝"},
    {SF_DETECT_OBJECT, "アイテム、隠されたアイテム"},
    {SF_DETECT_MAGIC, "魔法のアイテム"},
    {SF_DETECT_CURSE, "呪われたアイテム"},
    {SF_DETECT_MONSTER, "可視のモンスター"},
    {SF_DETECT_EVIL, "邪悪なモンスター"},
    {SF_DETECT_INVIS, "透明なモンスター"},
    {SF_DETECT_ANIMAL, "自然界の生き物"},
    {SF_DETECT_UNDEAD, "アンデッド"},
    {SF_DETECT_DEMON, "デーモン"},
};

const flag_word TEMPORARY_RESISTANCES[] = {
    {SF_OPP_FIRE, "火炎"}, {SF_OPP_COLD, "冷気"}, {SF_OPP_ACID, "酸"},
    {SF_OPP_ELEC, "電撃"}, {SF_OPP_POIS, "毒"},
};

// These are whole verb phrases, not nouns like those in the cure tables, because write_verb_list
// conjugates them one by one. Each must therefore end in a verb in its plain form.
const flag_word TIMED_EFFECTS[] = {
    {SF_INFRA, "赤外線視力の範囲を50フィート伸ばす"},
    {SF_HERO, "あなたを勇敢にする"},
    {SF_SHERO, "あなたをバーサークさせる"},
    {SF_BLESS, "あなたを祝福する"},
    {SF_SHIELD, "あなたを攻撃から守る"},
    {SF_INVULN, "あなたがダメージを受けないようにする"},
    {SF_SEE_INVIS, "あなたが透明なモンスターを見ることを可能にする"},
    {SF_PROT_EVIL, "あなたを邪悪なモンスターから守る"},
    {SF_HASTE, "あなたを加速する"},
    {SF_SLOW, "あなたを減速させる"},
    {SF_CUT, "あなたを出血させる"},
    {SF_STUN, "あなたを気絶させる"},
    {SF_POISON, "あなたを毒する"},
    {SF_BLIND, "あなたを盲目にする"},
    {SF_FEAR, "あなたを恐怖させる"},
    {SF_CONFUSE, "あなたを混乱させる"},
    {SF_HALLUC, "あなたに幻覚を見せる"},
    {SF_PARALYZE, "あなたを麻痺させる"},
};

const flag_word CURES[] = {
    {SF_CURE_CUTS, "負傷"}, {SF_CURE_STUN, "朦朧状態"}, {SF_CURE_POIS, "毒"},
    {SF_CURE_FOOD, "空腹"}, {SF_CURE_BLIND, "盲目"},   {SF_CURE_IMAGE, "幻覚"},
    {SF_CURE_CONF, "混乱"}, {SF_CURE_FEAR, "恐怖"},
};

const flag_word SLIGHT_CURES[] = {{SF_SLOW_POIS, "毒"}, {SF_SLOW_CUTS, "負傷"}};

// The order is fixed by the flags: the tables below pair word i with SF_INC_STR + i and
// SF_CURE_STR + i, so both groups of six flags must be consecutive and in this order.
const char* const STAT_WORDS[] = {"腕力", "知能", "賢さ", "器用さ", "耐久力", "魅力"};

const flag_word GAINS[] = {
    {SF_INC_STR, STAT_WORDS[0]},     {SF_INC_STR + 1, STAT_WORDS[1]},
    {SF_INC_STR + 2, STAT_WORDS[2]}, {SF_INC_STR + 3, STAT_WORDS[3]},
    {SF_INC_STR + 4, STAT_WORDS[4]}, {SF_INC_STR + 5, STAT_WORDS[5]},
    {SF_INC_EXP, "経験値"},
};

const flag_word RESTORATIONS[] = {
    {SF_CURE_STR, STAT_WORDS[0]},     {SF_CURE_STR + 1, STAT_WORDS[1]},
    {SF_CURE_STR + 2, STAT_WORDS[2]}, {SF_CURE_STR + 3, STAT_WORDS[3]},
    {SF_CURE_STR + 4, STAT_WORDS[4]}, {SF_CURE_STR + 5, STAT_WORDS[5]},
    {SF_CURE_EXP, "経験値"},          {SF_CURE_MANA, "ＭＰ"},
};

// Actions of the spell records (their keyword positions).
enum spell_action : int {
    ACTION_RECHARGE = 1,
    ACTION_IDENT_TVAL = 2,
    ACTION_ENCHANT_TVAL = 3,
    // The four brand actions must stay adjacent, from weapon to ammunition, because
    // describe_enchantment recognises them with a range test.
    ACTION_BRAND_WEAPON = 4,
    ACTION_BRAND_ARMOR = 5,
    ACTION_BRAND_ITEM = 6,
    ACTION_BRAND_AMMO = 7,
    ACTION_WARD = 8,
    ACTION_TERRAIN_NEXT = 9,
    ACTION_SUMMON_KIND = 10,
    ACTION_SUMMON_RACE = 11,
    ACTION_CREATE_RACE = 12,
    ACTION_CREATE_GOLD = 13,
    ACTION_EARTHQUAKE = 14,
    ACTION_DESTRUCTION = 15,
};

// The conjured items of actions 24 to 36.
const char* const CONJURED[] = {
    "魔法の武器を作り出す",     "魔法の弓を作り出す",       "魔法の指輪を作り出す",
    "魔法の指輪を作り出す",     "魔法のアミュレットを作り出す", "魔法の光源を作り出す",
    "魔法の鎧を作り出す",       "魔法のクロークを作り出す", "魔法の盾を作り出す",
    "魔法の兜を作り出す",       "魔法のグローブを作り出す", "魔法のブーツを作り出す",
    "魔法のベルトを作り出す",
};
// The phrase index is the action minus this value, so the range of 24 to 36 needs exactly thirteen
// phrases. Actions 26 and 27 both read as a ring, which is why that phrase stands twice in the
// table.
constexpr int CONJURE_FIRST = 24;
constexpr int CONJURE_LAST = 36;

bool has(const spell_def& spell, int flag)
{
    return spell_has_flag(spell, flag);
}

void describe_detection(const spell_def& spell, sentence& out)
{
    const text_list items = words_of(spell, DETECTIONS);
    if (items.empty()) return;
    out.open_clause();
    out.write("現在のパネルの全ての" + joined(items, "、"));
    out.pending_verb = "を感知する";
}

// Groups 2 and 3: which items are identified and what is learned of them.
void describe_identification(const spell_def& spell, sentence& out)
{
    const bool forget = has(spell, SF_FORGET);
    const bool fully = has(spell, SF_IDENT_FULLY);
    const bool rumor = has(spell, SF_IDENT_RUMOR);
    const bool bonus = has(spell, SF_IDENT_BONUS);
    const bool curse = has(spell, SF_DETECT_CURSE);
    const bool magic = has(spell, SF_DETECT_MAGIC);
    const bool by_tval = spell.action == ACTION_IDENT_TVAL;
    // Full identification and identification of the pack both include the ordinary kind, so either
    // one also names the unknown items and the basic facts learned.
    const bool ident = has(spell, SF_IDENT) || fully || has(spell, SF_IDENT_PACK);
    // Decides between everything in the pack and a single item, and further down also whether the
    // sentence ends with ことができる.
    const bool pack = has(spell, SF_IDENT_PACK) || curse || magic || forget;
    const bool sense = has(spell, SF_IDENT_SENSE) || curse || magic;

    text_list items;
    if (bonus) items.insert(items.end(), {"武器", "装備可能なアイテム", "魔法棒", "杖"});
    if (ident) items.push_back("未知のアイテム");
    if (forget || rumor || fully) items.push_back("既知のアイテム");
    if (curse) items.push_back("呪われたアイテム");
    if (magic) items.push_back("魔法のアイテム");
    if (by_tval) {
        // A class without a name adds no item; what is learned then opens the clause further down.
        if (const char* name = item_class_name(spell.action_value)) items.push_back(name);
    }
    if (!items.empty()) {
        out.open_clause();
        // Items and scope are put together here: a spell with SF_DETECT_CURSE alone gives
        // ザックの中の呪われたアイテム全ての, while one with SF_IDENT alone gives 未知のアイテム一つの.
        std::string text = pack ? "ザックの中の" : "";
        text += joined(items, "、");
        // With several kinds listed, an item need match just one of them, and the added words say
        // so; a single kind needs no such remark.
        if (items.size() > 1) text += "のいずれかに該当するもの";
        text += pack ? "全て" : "一つ";
        text += forget ? "が完全に鑑定されていない限りその" : "の";
        out.write(text);
    }

    text_list learned;
    if (sense) learned.push_back("一般的なパワーレベル");
    if (bonus) learned.insert(learned.end(), {"命中、打撃、AC修正", "魔力の量"});
    if (ident || by_tval) learned.insert(learned.end(), {"種類、名のあるアイテム、伝説のアイテム", "全てのボーナス"});
    if (rumor) learned.push_back("いくつかの隠された力");
    if (fully) learned.push_back("全ての隠された力");
    if (forget) learned.push_back("全ての情報");
    // Whatever puts an entry in items also puts one in learned, so this return cannot leave an
    // opened clause without a verb.
    if (learned.empty()) return;
    // Without items of its own (IDENT_SENSE alone, or a class with no name)
    // what is learned opens the clause, so the lead-in is never lost.
    if (items.empty()) out.open_clause();
    out.write(joined(learned, "、"));
    // Sensing takes precedence over forgetting, and identifying is what remains when neither
    // applies.
    out.pending_verb = sense ? "を感知する" : forget ? "を忘れさせる" : "を識別する";
    // Full identification has two verbs. The first is written at once in its continuative form,
    // and the second takes its place as the one that waits.
    if (fully) {
        out.write(conjugated(out.pending_verb, FORM_CONTINUATIVE));
        out.pending_verb = "魔法によってその情報を忘れないようにする";
    }
    // For a single item the verb is written in its plain form and ことができる waits instead, so a
    // following clause conjugates that ending and not the verb. SF_IDENT alone thus ends in
    // を識別することができる.
    if (!pack) {
        out.write(out.pending_verb);
        out.pending_verb = "ことができる";
    }
}

// Groups 4 and 5: what is enchanted and with what.
void describe_enchantment(const spell_def& spell, sentence& out)
{
    const bool hit = has(spell, SF_ENCHANT_TOH);
    const bool damage = has(spell, SF_ENCHANT_TOD);
    const bool armour = has(spell, SF_ENCHANT_TOA);
    const int action = spell.action;
    // For the brand actions action_value holds a power family; for ACTION_ENCHANT_TVAL the same
    // field holds an item class.
    const bool branding = action >= ACTION_BRAND_WEAPON && action <= ACTION_BRAND_AMMO;

    text_list targets;
    // A bonus to hit or to damage names both weapons and ammunition, while a brand names just the
    // kind it works on.
    if (hit || damage || action == ACTION_BRAND_WEAPON) targets.push_back("武器");
    if (hit || damage || action == ACTION_BRAND_AMMO) targets.push_back("矢玉");
    if (armour || action == ACTION_BRAND_ARMOR) targets.push_back("防具");
    if (action == ACTION_BRAND_ITEM) targets.push_back("アイテム");
    if (action == ACTION_ENCHANT_TVAL) {
        if (const char* name = item_class_name(spell.action_value)) targets.push_back(name);
    }
    if (!targets.empty()) {
        out.open_clause();
        out.write(joined(targets, "や") + "に");
        // Remembered for the end of this function, where a target without any named effect still
        // needs a verb.
        out.enchant_targets_written = true;
    }

    text_list given;
    if (hit) given.push_back("命中率向上");
    if (damage) given.push_back("ダメージ増加");
    if (armour) given.push_back("AC上昇");
    // A family beyond the named ones has no name to give.
    if (branding && spell.action_value <= POWER_FAMILY_LAST)
        given.push_back(feeling_text(POWER_FAMILY_FEELING + spell.action_value));
    if (action == ACTION_ENCHANT_TVAL) given.push_back("種別変更");
    if (!given.empty()) {
        // The word for a strong enchantment is written once, before the first effect, and covers
        // the whole list.
        out.write((has(spell, SF_ENCHANT_HIGH) ? "強力に" : "") + joined(given, "、"));
        out.pending_verb = "の効果を付与する";
    } else if (out.enchant_targets_written) {
        // Reached when a brand's family has no name and no bonus is given: family 15 on ammunition
        // reads 矢玉に魔法効果を付与する.
        out.pending_verb = "魔法効果を付与する";
    }
}

void describe_timed_effects(const spell_def& spell, bool show_numbers, sentence& out)
{
    text_list phrases = words_of(spell, TIMED_EFFECTS);
    // The conjured item joins the list of timed effects, so when numbers are shown the spell's
    // duration stands before it as well.
    if (spell.action >= CONJURE_FIRST && spell.action <= CONJURE_LAST)
        phrases.push_back(CONJURED[spell.action - CONJURE_FIRST]);
    if (phrases.empty()) return;
    out.open_clause();
    if (show_numbers) {
        // Written once before the list and so valid for all its phrases. A spell whose duration
        // fields are all 0 gets an empty text here and names no time.
        out.write(dice_text("%dd%d+%d ターンの間", "%dd%d ターンの間", "%d ターンの間",
                            spell.duration_dice, spell.duration_sides, spell.duration_bonus));
    }
    out.write_verb_list(phrases);
}

void describe_other_effects(const spell_def& spell, sentence& out)
{
    const int action = spell.action;
    const int value = spell.action_value;
    text_list phrases;
    // Adds the phrase when the spell has the flag. The order of the calls below is the order of
    // the phrases in the sentence, so moving a line changes the text.
    auto add_flag = [&](int flag, const char* phrase) {
        if (has(spell, flag)) phrases.push_back(phrase);
    };
    add_flag(SF_SLOW_MANA, "あなたのＭＰをわずかに回復させる");
    add_flag(SF_DEC_FOOD, "あなたを空腹にする");
    add_flag(SF_CURSE_WEAPON, "あなたの武器に呪いをかける");
    add_flag(SF_CURSE_ARMOR, "あなたの防具に呪いをかける");
    add_flag(SF_AGGRAVATE, "近くのモンスターを起こし視界内のモンスターを加速する");
    // Shared by the lookups below; each reads it right after its own lookup succeeded. A summons,
    // a creation or a terrain whose index names no record is left out of the sentence.
    std::string name;
    if (action == ACTION_SUMMON_KIND) phrases.push_back("モンスターを召喚する");
    if (action == ACTION_SUMMON_RACE && race_display_name(value, &name))
        phrases.push_back(name + "を召喚する");
    if (action == ACTION_CREATE_RACE && race_display_name(value, &name))
        phrases.push_back(name + "を創り出す");
    if (action == ACTION_CREATE_GOLD) phrases.push_back("金を作り出す");
    add_flag(SF_CREATE_STAIR, "足元に階段を創り出す");
    if (action == ACTION_WARD) phrases.push_back("足元に守護の紋章を創り出す");
    if (action == ACTION_TERRAIN_NEXT && terrain_display_name(value, &name))
        phrases.push_back("隣に" + name + "を創り出す");
    // The stronger flag replaces the weaker one, so a spell with both does not promise items
    // twice.
    if (has(spell, SF_STAR_ACQUIREMENT))
        phrases.push_back("複数の高級あるいは特別なアイテムを創り出す");
    else
        add_flag(SF_ACQUIREMENT, "高級あるいは特別なアイテムを創り出す");
    add_flag(SF_TELE_LEVEL, "あなたを上下のいずれかの階にテレポートさせる");
    add_flag(SF_RECALL, "あなたを地上に戻すか地下へテレポートさせる");
    add_flag(SF_ALTER_LEVEL, "現在いる階を変化させる");
    if (action == ACTION_EARTHQUAKE)
        phrases.push_back(formatted_number("半径 %ld の地震を発生させる", value));
    if (action == ACTION_DESTRUCTION)
        phrases.push_back(formatted_number("半径 %ld の範囲を破壊する", value));
    add_flag(SF_BANISHMENT, "一種類のモンスターを現在の階から除去(一体につき1d4 のダメージ)する");
    add_flag(SF_MASS_BANISHMENT, "近くの全てのモンスターを除去する");
    add_flag(SF_SLOW_CURSE, "通常の呪いを一つのアイテムから取り除く");
    add_flag(SF_CURE_CURSE, "通常および強力な呪いを全ての装備しているアイテムから取り除く");
    if (action == ACTION_RECHARGE)
        phrases.push_back(formatted_number("一つの杖あるいは魔法棒の魔力を %ld 充填する", value));
    add_flag(SF_MAP_AREA, "周囲の地形を明らかにする");
    add_flag(SF_WIZ_LITE, "階全体を明るくし、地形を明らかにする");
    add_flag(SF_LITE_ROOM, "今いる部屋を明るくする");
    add_flag(SF_DARK_ROOM, "今いる部屋を暗くする");
    // The same flag also gives the clause on forgotten items in describe_identification; this
    // phrase covers the level's map.
    add_flag(SF_FORGET, "今いる階の知識をあなたの記憶から消去する");
    add_flag(SF_SELF_KNOW, "あなた自身に関する知識を明らかにする");
    if (phrases.empty()) return;
    out.open_clause();
    out.write_verb_list(phrases);
}

// What a blow's shape adds: the phrase, the target, the radius and the
// changes to its numbers at the casting level.
struct blow_shape {
    // Null when the shape has no phrase of its own and the clause begins with the numbers or the
    // target.
    const char* phrase = nullptr;
    // Null when no target is named; the words of the effect then follow the numbers directly.
    const char* target = nullptr;
    // 0 means that no radius is mentioned, not that the blow has a radius of 0.
    int radius = 0;
};

// Dice and bonus changes by shape that the short info shares.
void grow_blow_numbers(int method, int level, int* n, int sides, int* b)
{
    switch (method) {
    case BLOW_HANDS:
    case BLOW_MISSILE:
    case BLOW_STRIKE:
        // One more die at level 6 and another every five levels: level 6 gives 5 / 5 = 1 and level
        // 11 gives 2. A blow without sides is left out, since its dice count as points per level.
        if (level > 5 && sides) *n += (level - 1) / 5;
        break;
    case BLOW_BOLT_10:
    case BLOW_BOLT:
    case BLOW_BEAM:
    case BLOW_WALL:
        // One more die at level 9 and another every four levels: level 9 gives 4 / 4 = 1, level 13
        // gives 2, and at level 29 a 3d8 bolt has become 9d8.
        if (level > 8 && sides) *n += (level - 5) / 4;
        break;
    case BLOW_BLAST:
        *b += level;
        break;
    case BLOW_CLOUD:
    case BLOW_ORB:
        *b += level / 2;
        break;
    default:
        break;
    }
}

// The description gives AREA and SPHERE one more than the interpreter's
// radius; players have read it so, and the short info never shows it.
blow_shape shape_of(int method, int level)
{
    switch (method) {
    case BLOW_AURA: return {"オーラであなたを包む", "敵", 2};
    case BLOW_SELF: return {nullptr, "あなた", 0};
    case BLOW_ADJACENT: return {nullptr, "隣接する全ての敵", 0};
    case BLOW_HANDS: return {nullptr, "隣接するターゲット", 0};
    case BLOW_MISSILE: return {nullptr, "敵", 0};
    case BLOW_BOLT_10: return {"ボルトを作り出す", "敵", 0};
    case BLOW_BOLT: return {"強力なボルトを作り出す", "敵", 0};
    case BLOW_BEAM: return {"ビームを作り出す", "敵", 0};
    case BLOW_BLAST: return {"creates an adjacent blast", "敵", 0};
    case BLOW_WALL: return {"壁を創り出す", "敵", 0};
    case BLOW_BALL: return {"ボールを作り出す", "敵", 2};
    case BLOW_CLOUD: return {"雲を作り出す", "敵", 2};
    case BLOW_STORM: return {"嵐を作り出す", "敵", 3};
    case BLOW_BREATH: return {"ブレスを吐く", "敵", 0};
    // The radius grows by one every ten levels: level 25 gives 25 / 10 + 2 = 4.
    case BLOW_AREA: return {"魔法であなたを包む", nullptr, level / 10 + 2};
    case BLOW_LOS: return {nullptr, "視界内の全ての敵", 0};
    case BLOW_LINE: return {nullptr, "一方向", 0};
    case BLOW_AIM: return {nullptr, "一つのターゲット", 0};
    case BLOW_ORB: return {"オーブを作り出す", "敵", level >= 30 ? 3 : 2};
    case BLOW_STAR: return {"あなたを星で包む", "敵", 0};
    case BLOW_SPHERE: return {"スフィアを作り出す", "敵", level / 10 + 2};
    case BLOW_PANEL: return {nullptr, "現在のパネル", 0};
    case BLOW_LEVEL: return {nullptr, "現在の階", 0};
    case BLOW_CROSS: return {"あなたを十字架で包む", "敵", 0};
    case BLOW_STRIKE: return {"打撃を与える", "一体の敵", 0};
    // A shape without a row adds no phrase, target or radius, so the clause consists of the
    // numbers and the words of the effect.
    default: return {};
    }
}

// What the effect says: the means before the target, the words after it
// and the verb.
struct effect_words {
    // The parts are written in the order means, target, after, verb. A beam of EFFECT_KILL_WALL
    // ends in 敵の岩を取り除く: the target comes from the shape, の岩 is after, and the verb brings its own
    // particle.
    const char* means = nullptr;
    const char* after = nullptr;
    const char* verb = nullptr;
};

effect_words words_of_effect(int effect)
{
    switch (effect) {
    case EFFECT_NONE: return {nullptr, nullptr, "に何もしない"};
    case EFFECT_ARROW: return {"矢で", nullptr, "にダメージを与える"};
    case EFFECT_MISSILE: return {"魔法のミサイルで", nullptr, "を吹き飛ばす"};
    case EFFECT_MANA: return {"魔法で", nullptr, "を吹き飛ばす"};
    case EFFECT_HOLY_ORB: return {"聖なる魔法で", nullptr, "を吹き飛ばす"};
    case EFFECT_PLASMA: return {"プラズマで", nullptr, "を吹き飛ばす"};
    case EFFECT_METEOR: return {"隕石で", nullptr, "を吹き飛ばす"};
    case EFFECT_LITE: return {"強力な閃光で", nullptr, "を吹き飛ばす"};
    case EFFECT_DARK: return {"強力な暗闇で", nullptr, "を吹き飛ばす"};
    case EFFECT_WATER: return {"with water", nullptr, "を吹き飛ばす"};
    case EFFECT_SHARD: return {"破片で", nullptr, "を吹き飛ばす"};
    case EFFECT_NEXUS: return {"因果混乱で", nullptr, "を吹き飛ばす"};
    case EFFECT_NETHER: return {"地獄で", nullptr, "を吹き飛ばす"};
    case EFFECT_CHAOS: return {"カオスで", nullptr, "を吹き飛ばす"};
    case EFFECT_DISENCHANT: return {"劣化で", nullptr, "を吹き飛ばす"};
    case EFFECT_LITE_WEAK: return {nullptr, nullptr, "を明るくする"};
    case EFFECT_DARK_WEAK: return {"暗闇で", nullptr, "を包む"};
    case EFFECT_WATER_WEAK: return {"水で", nullptr, "を濡らす"};
    case EFFECT_ICE: return {"氷で", nullptr, "を覆う"};
    case EFFECT_GRAVITY: return {"重力で", nullptr, "を押しつぶす"};
    case EFFECT_INERTIA: return {"遅鈍で", nullptr, "を遅くする"};
    case EFFECT_FORCE: return {"フォースで", nullptr, "に衝撃を与える"};
    case EFFECT_TIME: return {nullptr, nullptr, "の時間を戻す"};
    case EFFECT_ACID: return {nullptr, nullptr, "を溶かす"};
    case EFFECT_ELEC: return {nullptr, nullptr, "に電気を流す"};
    case EFFECT_FIRE: return {nullptr, nullptr, "を燃やす"};
    case EFFECT_COLD: return {nullptr, nullptr, "を凍らせる"};
    case EFFECT_POISON: return {nullptr, nullptr, "を毒で冒す"};
    case EFFECT_CONFUSE: return {nullptr, nullptr, "を混乱させる"};
    case EFFECT_SOUND: return {nullptr, nullptr, "の耳を聞こえなくさせる"};
    case EFFECT_KILL_WALL: return {nullptr, "の岩", "を取り除く"};
    case EFFECT_KILL_DOOR: return {nullptr, "のドア", "を取り除く"};
    case EFFECT_KILL_TRAP: return {nullptr, "のトラップ", "を取り除く"};
    case EFFECT_MAKE_WALL: return {nullptr, "の周囲に壁", "を創り出す"};
    case EFFECT_MAKE_DOOR: return {nullptr, "の周囲にドア", "を創り出す"};
    case EFFECT_MAKE_TRAP: return {nullptr, "の周囲にトラップ", "を創り出す"};
    case EFFECT_BRIDGE: return {nullptr, "の下に石橋", "を創り出す"};
    case EFFECT_AWAY_UNDEAD: return {"アンデッドなら遠くへ", nullptr, "をテレポートさせる"};
    case EFFECT_AWAY_EVIL: return {"邪悪なモンスターなら遠くへ", nullptr, "をテレポートさせる"};
    case EFFECT_AWAY_ALL: return {"遠くへ", nullptr, "をテレポートさせる"};
    case EFFECT_TURN_UNDEAD: return {"アンデッドなら", nullptr, "を恐怖させる"};
    case EFFECT_TURN_EVIL: return {"邪悪なモンスターなら", nullptr, "を恐怖させる"};
    case EFFECT_TURN_ALL: return {nullptr, nullptr, "を恐怖させる"};
    case EFFECT_DISPEL_UNDEAD: return {"アンデッドなら", nullptr, "を退散させる"};
    case EFFECT_DISPEL_EVIL: return {"邪悪なモンスターなら", nullptr, "を退散させる"};
    case EFFECT_DISPEL_ALL: return {nullptr, nullptr, "を退散させる"};
    case EFFECT_CLONE: return {nullptr, nullptr, "を複製する"};
    case EFFECT_POLYMORPH: return {nullptr, nullptr, "を変化させる"};
    case EFFECT_HEAL: return {nullptr, nullptr, "を回復させる"};
    case EFFECT_HASTE: return {nullptr, nullptr, "を加速する"};
    case EFFECT_SLOW_WEAK: return {nullptr, nullptr, "を遅くする"};
    case EFFECT_CONFUSE_WEAK: return {nullptr, nullptr, "を混乱させる"};
    case EFFECT_SLEEP: return {nullptr, nullptr, "を眠らせる"};
    case EFFECT_DRAIN_LIFE: return {nullptr, "から生命力", "を吸収する"};
    case EFFECT_BWATER: return {"沸騰した水で", nullptr, "を火傷させる"};
    case EFFECT_BMUD: return {"沸き立つ泥を", nullptr, "に跳ねかける"};
    case EFFECT_HURT: return {nullptr, nullptr, "を攻撃する"};
    case EFFECT_LAVA: return {"溶岩で", nullptr, "を燃やす"};
    case EFFECT_UN_BONUS: return {nullptr, nullptr, "を劣化させる"};
    case EFFECT_UN_POWER: return {nullptr, nullptr, "から魔力を吸収する"};
    case EFFECT_EAT_GOLD: return {nullptr, nullptr, "から金を盗む"};
    case EFFECT_EAT_ITEM: return {nullptr, nullptr, "からアイテムを盗む"};
    case EFFECT_EAT_FOOD: return {nullptr, nullptr, "の食料を食べる"};
    case EFFECT_EAT_LITE: return {nullptr, nullptr, "から光を吸収する"};
    case EFFECT_FALL: return {"落とし穴に", nullptr, "を落とす"};
    case EFFECT_FALL_MORE: return {"下の階に", nullptr, "を落とす"};
    case EFFECT_FALL_SPIKE: return {"スパイクが敷かれた落とし穴に", nullptr, "を落とす"};
    case EFFECT_FALL_POISON: return {"毒のついたスパイクが敷かれた落とし穴に", nullptr, "を落とす"};
    case EFFECT_BLIND: return {nullptr, nullptr, "を盲目にする"};
    case EFFECT_TERRIFY: return {nullptr, nullptr, "を恐怖させる"};
    case EFFECT_PARALYZE: return {nullptr, nullptr, "を麻痺させる"};
    case EFFECT_LOSE_STR: return {nullptr, "の腕力", "を減少させる"};
    case EFFECT_LOSE_INT: return {nullptr, "の知能", "を減少させる"};
    case EFFECT_LOSE_WIS: return {nullptr, "の賢さ", "を減少させる"};
    case EFFECT_LOSE_DEX: return {nullptr, "の器用さ", "を減少させる"};
    case EFFECT_LOSE_CON: return {nullptr, "の耐久力", "を減少させる"};
    case EFFECT_LOSE_CHR: return {nullptr, "の魅力", "を減少させる"};
    case EFFECT_LOSE_ALL: return {nullptr, "の全てのステータス", "を減少させる"};
    case EFFECT_SHATTER: return {nullptr, nullptr, "を砕く"};
    case EFFECT_EXP_10: return {nullptr, "から経験値(10d6+)", "を吸収する"};
    case EFFECT_EXP_20: return {nullptr, "から経験値(20d6+)", "を吸収する"};
    case EFFECT_EXP_40: return {nullptr, "から経験値(40d6+)", "を吸収する"};
    case EFFECT_EXP_80: return {nullptr, "から経験値(80d6+)", "を吸収する"};
    case EFFECT_RAISE: return {nullptr, "の周囲の水位", "を上昇させる"};
    case EFFECT_LOWER: return {nullptr, "の周囲の水位", "を低下させる"};
    case EFFECT_LOCK_DOOR: return {nullptr, "のドア", "に魔法で鍵をかける"};
    case EFFECT_HALLU: return {nullptr, nullptr, "に幻覚を見せる"};
    // This verb has no particle, unlike its neighbours, because describe_blow builds the words
    // before it and ends them with を.
    case EFFECT_FEATURE: return {nullptr, nullptr, "創り出す"};
    // An effect without a row has no verb, and describe_blow puts a general one in its place.
    default: return {};
    }
}

const char* quantity_phrase(int effect)
{
    switch (effect) {
    case EFFECT_HOLY_ORB: return "のダメージ(邪悪なモンスターには倍ダメージ)で";
    case EFFECT_LITE_WEAK: return "のダメージ(光に弱いモンスターには倍ダメージ)で";
    case EFFECT_KILL_WALL: return "のダメージ(岩を取り除くものに弱いモンスターには倍ダメージ)で";
    case EFFECT_BLIND: return "のダメージ(目のモンスターには倍ダメージ)で";
    case EFFECT_AWAY_ALL: return "の平均距離で";
    case EFFECT_TURN_UNDEAD:
    case EFFECT_TURN_EVIL:
    case EFFECT_TURN_ALL:
    case EFFECT_CLONE:
    case EFFECT_POLYMORPH:
    case EFFECT_HASTE:
    case EFFECT_SLOW_WEAK:
    case EFFECT_CONFUSE_WEAK:
    // format_spell_info compares against this exact text to choose the label pow, so a change here
    // must be made there too.
    case EFFECT_SLEEP: return "のパワーで";
    // Joins the number to the hit points that describe_blow puts in place of the target: a bonus
    // of 20 reads 20 のヒットポイントを回復させる.
    case EFFECT_HEAL: return "の";
    default: return "のダメージで";
    }
}

// The blow's bonus after a diceless blow takes its share of the level.
int bonus_with_level(const spell_blow& blow, int level)
{
    // Without sides the dice count as points per level: dice 3 at level 10 adds 30 to the bonus.
    // Level 0 stands for no known level and counts as 25, so the same blow then adds 75.
    int b = blow.bonus;
    if (blow.sides == 0) b += level == 0 ? blow.dice * 25 : level * blow.dice;
    return b;
}

void describe_blow(const spell_blow& blow, int level, bool show_numbers, int usage, sentence& out)
{
    // A copy, because grow_blow_numbers raises it; the bonus below is worked out from the blow's
    // own dice, before that growth.
    int n = blow.dice;
    const int s = blow.sides;
    int b = bonus_with_level(blow, level);
    int method = blow.method;
    if (usage == SPELL_USE_SWALLOWED) {
        // When swallowed, the effect falls on the player himself, except for the three shapes that
        // still leave his mouth.
        if (method != BLOW_VOMIT && method != BLOW_SPIT && method != BLOW_BREATH) method = BLOW_SELF;
    } else if (usage == SPELL_USE_LAUNCHED) {
        // A launched item strikes one target whatever the shape in the record. Since the replaced
        // method also goes to grow_blow_numbers, a bolt used this way gains no bolt dice.
        method = BLOW_AIM;
    }
    const blow_shape shape = shape_of(method, level);
    grow_blow_numbers(method, level, &n, s, &b);

    const effect_words words = words_of_effect(blow.effect);
    std::string after = words.after ? words.after : "";
    const char* target = shape.target;
    if (blow.effect == EFFECT_HEAL) target = "ヒットポイント";
    // Here the blow's bonus is a terrain index and not an amount, so it is turned into a name and
    // kept out of the numbers.
    if (blow.effect == EFFECT_FEATURE) {
        // A terrain out of the table (or mimicking one out of it) is left unnamed.
        std::string name;
        // The order matters: the first call proves that b lies within the table before
        // terrain_defs[b] is read, and the second overwrites the name with that of the terrain it
        // mimics, which is the one shown.
        if (terrain_display_name(b, &name) && terrain_display_name(terrain_defs[b].mimic, &name))
            after = "の周囲に" + name + "を";
        // Cleared so that the index is not printed as an amount of damage; the sides are dropped
        // below for the same reason.
        n = b = 0;
    }
    const int sides = blow.effect == EFFECT_FEATURE ? 0 : s;

    out.open_clause();
    // The clause runs radius, shape, numbers, means, target, after. A fire ball with a bonus of 50
    // and no dice reads 半径 2 のボールを作り出して 50 のダメージで敵, with を燃やす left waiting.
    std::string text;
    if (shape.radius) text += formatted_number("半径 %ld の", shape.radius);
    if (shape.phrase) text += conjugated(shape.phrase, FORM_TE);
    if (show_numbers) {
        text += dice_text(" %dd%d+%d ", " %dd%d ", " %d ", n, sides, b);
        if (n || sides || b) text += quantity_phrase(blow.effect);
    }
    if (words.means) text += words.means;
    if (target) text += target;
    text += after;
    out.write(text);
    out.pending_verb = words.verb ? words.verb : "に影響を与える";
}

}  // namespace

// The order of the calls is the order of the sentence. The result is false when no clause was
// opened, and the lead-in is then not written either.
bool describe_spell_effects(const spell_def& spell, const char* lead_in, int level,
                            bool show_numbers, int usage)
{
    // Bounds the level before bonus_with_level multiplies it by the dice.
    level = std::clamp(level, -32768, 32767);
    sentence out;
    out.lead_in = lead_in ? lead_in : "";
    describe_detection(spell, out);
    describe_identification(spell, out);
    describe_enchantment(spell, out);
    const text_list resistances = words_of(spell, TEMPORARY_RESISTANCES);
    if (!resistances.empty()) {
        // Opened by hand and not through write_list_clause, because a word for temporary stands
        // before the list.
        out.open_clause();
        out.write("一時的に" + joined(resistances, "、"));
        out.pending_verb = "の耐性を与える";
    }
    describe_timed_effects(spell, show_numbers, out);
    out.write_list_clause(words_of(spell, CURES), "を癒す");
    out.write_list_clause(words_of(spell, SLIGHT_CURES), "をわずかに癒す");
    out.write_list_clause(words_of(spell, GAINS), "を上昇させる");
    out.write_list_clause(words_of(spell, RESTORATIONS), "を回復させる");
    describe_other_effects(spell, out);
    for (const spell_blow& blow : spell.blows) {
        // The first blow without a method ends the list, even if later entries are filled.
        if (blow.method == 0) break;
        describe_blow(blow, level, show_numbers, usage, out);
    }
    // No clause follows any more, so the last verb is written in its plain form, which ends the
    // sentence.
    if (!out.pending_verb.empty()) out.write(out.pending_verb);
    return out.started;
}

void format_spell_info(char* out, std::size_t size, int spell, bool use_level)
{
    if (!out || size == 0) return;
    // Set before the checks, so an index that names no spell, or tables that are not loaded, leave
    // an empty text and not old bytes.
    out[0] = '\0';
    if (!spell_defs || !limits_record || spell <= 0 || spell >= limits_record->spell_count) return;
    const spell_def& record = spell_defs[spell];
    // Level 0 makes bonus_with_level count a diceless blow at 25 levels and adds no dice for the
    // shape.
    const int level = use_level ? spell_casting_level(spell) : 0;

    // The duration is the starting value: it stays when no blow below has numbers to show.
    std::string info = dice_text(" dur %dd%d+%d", " dur %dd%d", " dur %d", record.duration_dice,
                                 record.duration_sides, record.duration_bonus);
    const bool lasting = record.duration_dice || record.duration_sides || record.duration_bonus;
    for (const spell_blow& blow : record.blows) {
        if (blow.method == 0) break;
        // For a lasting spell the healing is passed over, so that the duration stays in the note
        // instead of being replaced.
        if (blow.effect == EFFECT_HEAL && lasting) continue;
        int n = blow.dice;
        int b = bonus_with_level(blow, level);
        // The shape from the record is used as it is; a swallowed or launched use is not
        // considered in the note.
        grow_blow_numbers(blow.method, level, &n, blow.sides, &b);
        const char* label = "dam";
        if (blow.effect == EFFECT_AWAY_ALL)
            label = "range";
        else if (blow.effect == EFFECT_HEAL)
            label = "heal";
        else if (std::strcmp(quantity_phrase(blow.effect), "のパワーで") == 0)
            label = "pow";
        char piece[96];
        piece[0] = '\0';
        if (n && blow.sides && b)
            format_text(piece, sizeof piece, " %s %dd%d+%d ", label, n, blow.sides, b);
        else if (n && blow.sides)
            format_text(piece, sizeof piece, " %s %dd%d ", label, n, blow.sides);
        else if (b)
            format_text(piece, sizeof piece, " %s %d ", label, b);
        // Each piece replaces the one before, so the last blow with numbers wins: a spell with a
        // duration and a 6d8 blow shows just the 6d8. An empty piece keeps what was there.
        if (piece[0] != '\0') info = piece;
    }
    // The pieces are ASCII, so a byte cut is a character cut.
    copy_text_bounded(out, info.c_str(), size);
}

void print_spell_names(const std::int16_t* list, int count, int row, int column)
{
    put_line_at("", row, column);
    put_text_at("名前", row, column + 5);
    for (int i = 0; i < count; ++i) {
        char info[80];
        // Passes false, so the amounts do not depend on the player's level, unlike those in
        // print_spell_table.
        format_spell_info(info, sizeof info, list[i], false);
        const std::string name = whole_characters(spell_display_name(list[i]));
        char line[256];
        format_text(line, sizeof line, "  %c) %-30s %s", 'a' + i, name.c_str(), info);
        put_coloured_line_at(COLOUR_WHITE, line, row + i + 1, column);
    }
    // The menu takes count + 2 rows: the heading, one row for each spell, and this empty one below
    // them.
    put_line_at("", row + count + 1, column);
}

namespace {

// Position 37 is bit 5 of word 1. The position must not be negative; the callers test that first.
bool spell_bit(const std::uint32_t* words, int position)
{
    return (words[position / 32] >> (position % 32)) & 1u;
}

}  // namespace

void print_spell_table(const std::int16_t* list, int count, int row, int column)
{
    put_line_at("", row, column);
    put_text_at("名前", row, column + 5);
    // Column 35 is where the numbers start: five characters for the letter and its bracket, then
    // thirty for the name. The heading and the row format must change together.
    put_text_at("Lv   MP 失率 効果", row, column + 35);
    for (int i = 0; i < count; ++i) {
        const int spell = list[i];
        const std::string name = whole_characters(spell_display_name(spell));
        char line[256];
        const spell_caster* entry = class_spell_entry(spell);
        // A spell the class has no entry for keeps its row and its letter, so the letters still
        // match the positions in the list, but it shows no numbers.
        if (!entry) {
            format_text(line, sizeof line, "  %c) %-30s", 'a' + i, name.c_str());
            put_coloured_line_at(COLOUR_LIGHT_DARK, line, row + i + 1, column);
            continue;
        }
        const int spell_level = class_level_for_spell(spell);
        const int p = spell_order_position(spell);
        // A negative position means that the spell is not in the player's order. It then counts as
        // neither forgotten nor learned and is shown as too hard or unknown.
        const bool forgotten = p >= 0 && spell_bit(player.spells_forgotten, p);
        const bool learned = p >= 0 && spell_bit(player.spells_learned, p);
        // Declared outside the branches because state may point into it until the row is
        // formatted.
        char info[80];
        const char* state = nullptr;
        int colour = COLOUR_WHITE;
        // Tested before learned, so a forgotten spell is shown as forgotten whatever its learned
        // bit says.
        if (forgotten) {
            state = " 忘却";
            colour = COLOUR_YELLOW;
        } else if (!learned) {
            // Separates a spell that the player's level does not yet allow from one he could learn
            // now.
            const bool too_low = player.level < spell_level;
            state = too_low ? " 困難" : " 未知";
            colour = too_low ? COLOUR_RED : COLOUR_LIGHT_BLUE;
        } else if (!spell_bit(player.spells_worked, p)) {
            state = " 未経験";
            colour = COLOUR_LIGHT_GREEN;
        } else {
            // Passes true, so the note shows the dice and bonus at the player's present casting
            // level.
            format_spell_info(info, sizeof info, spell, true);
            state = info;
        }
        format_text(line, sizeof line, "  %c) %-30s%2d %4d %3d%%%s", 'a' + i, name.c_str(),
                    spell_level, entry->mana, spell_fail_chance(spell), state);
        put_coloured_line_at(static_cast<std::uint8_t>(colour), line, row + i + 1, column);
    }
    put_line_at("", row + count + 1, column);
}
