/*
 * Turns what the player has learnt of a monster race into Japanese prose and puts it on the screen
 * or in a window. compose_monster_recall works on a local copy of the race's lore, widens that
 * copy with what counts as known, then calls the recall_print functions in reading order. Each of
 * them selects words from the tables by the known bits and emits short pieces, so a sentence may
 * be opened in one step and closed several steps later. The show functions clear the rows, place
 * the cursor and set text_output_function before composing, and print the title last.
 */
#include "monsters/monster_recall.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "game/player_record.h"
#include "level/display_modes.h"
#include "monsters/monster_damage.h"
#include "monsters/race_flags.h"
#include "monsters/race_spell_flags.h"
#include "support/format.h"
#include "support/japanese.h"
#include "support/option_words.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

constexpr int WHITE = 1;
constexpr std::size_t PIECE_SIZE = 256;

// Checks the race number for the functions below: race 0, negative numbers and numbers past the
// table give null, as does a table that is not loaded. Callers return early on null.
const monster_def* race_record(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr || race <= 0 ||
        race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[race];
}

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Reads the race's own flags, not the lore, so the gender shows even for a race the player knows
// nothing about. With both bits set the female form wins.
const char* subject_pronoun(const monster_def& race)
{
    if (race.flags1 & RF1_FEMALE) return "彼女";
    if (race.flags1 & RF1_MALE) return "彼";
    return "それ";
}

const char* possessive_pronoun(const monster_def& race)
{
    if (race.flags1 & RF1_FEMALE) return "彼女の";
    if (race.flags1 & RF1_MALE) return "彼の";
    return "それの";
}

void say(const char* text)
{
    emit_text(text);
}

// The formatted piece has to fit in PIECE_SIZE bytes, terminator included, so text of unbounded
// length goes through say or say_whole_text. Formats may use %^s, which standard printf does not
// define, so they cannot be handed to printf instead.
void sayf(const char* format, ...)
{
    char piece[PIECE_SIZE];
    std::va_list args;
    va_start(args, format);
    format_text_args(piece, sizeof piece, format, args);
    va_end(args);
    emit_text(piece);
}

// The verb in its continuative form.
void say_continuative(const char* verb)
{
    char piece[PIECE_SIZE];
    conjugate_continuative(verb, piece, sizeof piece);
    emit_text(piece);
}

// Words joined by the joiner.
void say_joined(const char* const* words, int count, const char* joiner)
{
    // The joiner goes before every word but the first, so one word gets none and a count of 0
    // prints nothing.
    for (int i = 0; i < count; i++) {
        if (i > 0) say(joiner);
        say(words[i]);
    }
}

// Verbs: each but the last in continuative form followed by the joiner.
void say_verb_list(const char* const* verbs, int count, const char* joiner)
{
    // The last verb stays as the table has it, because the caller's next piece attaches to it. Two
    // verbs with the joiner "、" give the first in continuative form, the joiner, then the second
    // unchanged.
    for (int i = 0; i < count; i++) {
        if (i + 1 < count) {
            say_continuative(verbs[i]);
            say(joiner);
        } else {
            say(verbs[i]);
        }
    }
}

// One row of a word table: the text is told when the bit is set in known_flags[word]. The order of
// rows is the order in the sentence.
struct flag_word {
    int word;  // LORE_ word number
    std::uint32_t bit;
    const char* text;
};

// The texts of the rows whose bit the lore knows.
int collect_known(const race_lore& lore, const flag_word* rows, int row_count, const char** out)
{
    // The output array must have room for all the rows, since nothing here checks its size. Row
    // order is kept.
    int count = 0;
    for (int i = 0; i < row_count; i++) {
        if (lore.known_flags[rows[i].word] & rows[i].bit) out[count++] = rows[i].text;
    }
    return count;
}

// Takes the row count from the array's type, so a table can grow without a separate count to
// update. The caller's output array must still be large enough.
template <int N>
int collect_known(const race_lore& lore, const flag_word (&rows)[N], const char** out)
{
    return collect_known(lore, rows, N, out);
}

// Indexed directly by a blow's method number, so entries may not be reordered or removed. Entry 0
// is null because method 0 marks an empty blow slot.
const char* const METHOD_WORDS[] = {
    nullptr,
    "殴る",
    "触る",
    "パンチする",
    "蹴る",
    "ひっかく",
    "噛む",
    "刺す",
    "吐く",
    "角で突く",
    "体当たりする",
    "飲み込む",
    "つつく",
    "体の上を這い回る",
    "よだれをたらす",
    "slimed you",
    "つばを吐く",
    "にらむ",
    "泣き叫ぶ",
    "胞子を飛ばす",
    "ムチで打つ",
    "金をせがむ",
    "侮辱する",
    "うめく",
    "投げる",
    "トラップをしかける",
    "矢を撃つ",
    "オーラを放つ",
    "affect itself",
    "affect all adjacent",
    "affect an adjacent target",
    "fires a missile",
    "create a bolt",
    "create a powerful bolt",
    "create a beam",
    "create an adjacent blast",
    "create a wall",
    "create a ball",
    "create a cloud",
    "create a storm",
    "breathes",
    "affect an area",
    "affect all in line of sight",
    "creats a line",
    "affect a target",
    "create an orb",
    "create a star",
    "create a sphere",
    "affect the current panel",
    "affect the current level",
    "create a cross",
};
// Bounds the index in recall_print_blows; a method at or above it gets the fallback phrase.
constexpr int METHOD_WORD_COUNT = sizeof METHOD_WORDS / sizeof METHOD_WORDS[0];

struct effect_word {
    int effect;
    const char* text;
};

// Effect numbers have gaps, so rows are searched by number instead of indexed. An effect without a
// row, such as 21, makes recall_print_blows tell the method alone.
const effect_word EFFECT_WORDS[] = {
    {0, "nothing"},
    {3, "blast with magic missiles"},
    {4, "blast with magic"},
    {5, "blast with holy magic"},
    {6, "明るくする"},
    {7, "暗くする"},
    {8, "soak with water"},
    {9, "プラズマによって打撃を与える"},
    {10, "隕石によって打撃を与える"},
    {11, "氷でおおう"},
    {12, "crush with gravity"},
    {13, "遅鈍の打撃によって動きを遅くする"},
    {14, "impact with force"},
    {15, "時間を戻す"},
    {16, "酸をとばす"},
    {17, "電撃をくらわす"},
    {18, "燃やす"},
    {19, "凍らせる"},
    {20, "毒をくらわす"},
    {22, "強力な光によって打撃を与える"},
    {23, "強力な闇によって打撃を与える"},
    {24, "水による打撃を与える"},
    {25, "混乱させる"},
    {26, "耳を聞こえなくさせる"},
    {27, "blast with shards"},
    {28, "因果混乱によって打撃を与える"},
    {29, "地獄によって打撃を与える"},
    {30, "カオスによって打撃を与える"},
    {31, "劣化によって打撃を与える"},
    {33, "remove rocks"},
    {34, "remove doors"},
    {35, "remove traps"},
    {36, "create walls"},
    {37, "create doors"},
    {38, "create traps"},
    {39, "create a stone bridge"},
    {41, "teleport away undead"},
    {42, "teleport away evil"},
    {43, "teleport away"},
    {44, "turn undead"},
    {45, "turn evil"},
    {46, "turn all"},
    {47, "dispel undead"},
    {48, "dispel evil"},
    {49, "dispel all"},
    {51, "clone"},
    {52, "polymorph"},
    {53, "heal"},
    {54, "動きを早くする"},
    {55, "動きを遅くする"},
    {56, "混乱させる"},
    {57, "send to sleep"},
    {58, "drain life"},
    {59, "scald with boiling water"},
    {60, "splash with boiling mud"},
    {61, "攻撃する"},
    {62, "burn with lava"},
    {63, "劣化させる"},
    {64, "魔力を吸い取る"},
    {65, "金を盗む"},
    {66, "アイテムを盗む"},
    {67, "あなたの食料を食べる"},
    {68, "明かりを吸収する"},
    {69, "落とし穴に落とす"},
    {70, "下の階に落とす"},
    {71, "スパイクの敷かれた落とし穴に落とす"},
    {72, "毒の塗られたスパイクの敷かれた落とし穴に落とす"},
    {73, "盲目にする"},
    {75, "恐怖させる"},
    {76, "麻痺させる"},
    {77, "腕力を減少させる"},
    {78, "知能を減少させる"},
    {79, "賢さを減少させる"},
    {80, "器用さを減少させる"},
    {81, "耐久力を減少させる"},
    {82, "魅力を減少させる"},
    {83, "全ステータスを減少させる"},
    {84, "粉砕する"},
    {85, "経験値を減少(10d6+)させる"},
    {86, "経験値を減少(20d6+)させる"},
    {87, "経験値を減少(40d6+)させる"},
    {88, "経験値を減少(80d6+)させる"},
    {89, "raise water"},
    {90, "lower water"},
    {92, "lock doors"},
    {94, "幻覚を引き起こす"},
    {95, "何かで取り囲む"},
    {96, "scald with steam"},
    {97, "dissolve with acidic vapour"},
    {98, "burn with smoke"},
    {99, "窒息させる"},
    {100, "starve"},
    {101, "infect with disease"},
    {102, "drain mana"},
    {103, "wound"},
    {104, "batter"},
};

// Null for an effect without a word.
const char* effect_word_for(int effect)
{
    for (const effect_word& row : EFFECT_WORDS) {
        if (row.effect == effect) return row.text;
    }
    return nullptr;
}

// Texts are verbs in plain form, as say_verb_list conjugates all but the last one.
const flag_word INNATE_POWERS[] = {
    {LORE_SPELLS1, RSF1_SHRIEK, "悲鳴で助けを求める"},
    {LORE_SPELLS1, RSF1_SPORE, "胞子を飛ばす"},
    {LORE_SPELLS1, RSF1_GAZE, "にらむ"},
    {LORE_SPELLS1, RSF1_WAIL, "泣き叫ぶ"},
    {LORE_SPELLS1, RSF1_SPIT, "つばを吐く"},
    {LORE_SPELLS1, RSF1_LASH, "ムチで打つ"},
    {LORE_SPELLS1, RSF1_SHOOT, "矢を撃つ"},
    {LORE_SPELLS1, RSF1_EXPLODE, "爆発する"},
    {LORE_SPELLS1, RSF1_AURA, "強力なオーラを放射する"},
    {LORE_SPELLS1, RSF1_THROW, "物を投げる"},
};

// From BR_ACID (bit 8) up, in bit order.
const char* const BREATH_WORDS[] = {
    "酸",     "稲妻", "火炎",     "冷気",     "毒",   "地獄",   "閃光",   "暗黒",
    "混乱",   "轟音", "カオス",   "劣化",     "因果混乱", "時間逆転", "遅鈍", "重力",
    "破片",   "プラズマ", "フォース", "魔力", "恐怖", "何か",
};
// Word i of BREATH_WORDS belongs to bit 8 + i, so its 22 words cover bits 8 to 29.
constexpr int FIRST_BREATH_BIT = 8;

// The second spell word in bit order.
const char* const SPELL2_WORDS[32] = {
    "アシッド・ボール", "サンダー・ボール", "ファイア・ボール", "アイス・ボール",
    "悪臭雲",           "地獄球",           "ウォーター・ボール", "魔力の嵐",
    "暗黒の嵐",         "魔力吸収",         "精神攻撃",         "脳攻撃",
    "負傷",             "空腹",             "何かをする",       "何かをする",
    "アシッド・ボルト", "サンダー・ボルト", "ファイア・ボルト", "アイス・ボルト",
    "ポイズン・ボルト", "地獄の矢",         "ウォーター・ボルト", "魔力の矢",
    "プラズマ・ボルト", "極寒の矢",         "マジック・ミサイル", "恐怖",
    "目くらまし",       "混乱",             "減速",             "麻痺",
};

// The third spell word in bit order.
const char* const SPELL3_WORDS[32] = {
    "加速",           "魔力回復",       "治癒",           "回復",
    "ショート・テレポート", "テレポート", "何か",         "teleport-self to",
    "テレポート・バック", "テレポート・アウェイ", "レベル・テレポート", "何か",
    "暗闇",           "トラップ創造",   "記憶消去",       "何かをする",
    "救援召喚",       "強力なデーモン召喚", "モンスター一体召喚", "モンスター複数召喚",
    "動物召喚",       "クモ召喚",       "ハウンド召喚",   "ヒドラ召喚",
    "天使一体召喚",   "デーモン一体召喚", "アンデッド一体召喚", "ドラゴン一体召喚",
    "強力なアンデッド召喚", "古代ドラゴン召喚", "指輪の幽鬼召喚", "ユニーク・モンスター召喚",
};
// S_HI_DEMON (bit 17) is told after S_HI_DRAGON (bit 29).
constexpr int SPELL3_ORDER[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                  11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22,
                                  23, 24, 25, 26, 27, 28, 29, 17, 30, 31};

// Eight rows, exactly the size of the kinds array in recall_print_kind; a new row needs a larger
// array there.
const flag_word KIND_WORDS[] = {
    {LORE_FLAGS3, RF3_ANIMAL, "動物"},   {LORE_FLAGS3, RF3_ORC, "オーク"},
    {LORE_FLAGS3, RF3_TROLL, "トロル"},  {LORE_FLAGS3, RF3_GIANT, "ジャイアント"},
    {LORE_FLAGS3, RF3_DRAGON, "ドラゴン"}, {LORE_FLAGS3, RF3_DEMON, "デーモン"},
    {LORE_FLAGS3, RF3_PLANT, "植物"},    {LORE_FLAGS3, RF3_INSECT, "虫"},
};

// Each text is a complete format string with one slot for the subject, because
// recall_print_abilities passes it to sayf with just that argument.
const flag_word SENTENCES[] = {
    {LORE_FLAGS2, RF2_NEED_LITE, "%^sは光がないと目が見えない。"},
    {LORE_FLAGS2, RF2_MUST_SWIM, "%^sは水中からでることができない。"},
    {LORE_FLAGS2, RF2_MUST_FLY, "%^sは地上や水中を移動することはできない。"},
    {LORE_FLAGS2, RF2_INVISIBLE, "%^sは透明で目に見えない。"},
    {LORE_FLAGS2, RF2_COLD_BLOOD, "%^sは冷血動物である。"},
    {LORE_FLAGS2, RF2_EMPTY_MIND, "%^sはテレパシーでは感知できない。"},
    {LORE_FLAGS2, RF2_WEIRD_MIND, "%^sはまれにテレパシーで感知できる。"},
    {LORE_FLAGS2, RF2_MULTIPLY, "%^sは爆発的に増殖する。"},
    {LORE_FLAGS2, RF2_REGENERATE, "%^sは素早く体力を回復する。"},
};

const flag_word WEAKNESSES[] = {
    {LORE_FLAGS3, RF3_HURT_ROCK, "岩を除去するもの"},
    {LORE_FLAGS3, RF3_HURT_LITE, "明るい光"},
    {LORE_FLAGS3, RF3_HURT_WATER, "水を除去するもの"},
};

const flag_word IMMUNITIES[] = {
    {LORE_FLAGS3, RF3_IM_ACID, "酸"},  {LORE_FLAGS3, RF3_IM_ELEC, "電撃"},
    {LORE_FLAGS3, RF3_IM_FIRE, "火"},  {LORE_FLAGS3, RF3_IM_COLD, "冷気"},
    {LORE_FLAGS3, RF3_IM_POIS, "毒"},  {LORE_FLAGS3, RF3_IM_WATER, "水"},
};

const flag_word RESISTANCES[] = {
    {LORE_FLAGS3, RF3_RES_NETH, "地獄"},     {LORE_FLAGS3, RF3_RES_LAVA, "溶岩"},
    {LORE_FLAGS3, RF3_RES_PLAS, "プラズマ"}, {LORE_FLAGS3, RF3_RES_NEXU, "因果混乱"},
    {LORE_FLAGS3, RF3_RES_DISE, "劣化"},
};

// These are joined with "し、", so each must be a plain-form predicate that can stand before it.
const flag_word STATUS_WORDS[] = {
    {LORE_FLAGS3, RF3_NO_STUN, "朦朧としない"},
    {LORE_FLAGS3, RF3_NO_FEAR, "恐怖を感じない"},
    {LORE_FLAGS3, RF3_NO_CONF, "混乱しない"},
    {LORE_FLAGS3, RF3_NO_SLEEP, "眠らされない"},
};

// The first limit exceeded wins, so the tests must run from high to low. They are strict: 200
// falls to the second phrase, 201 gets the first, and 0 reaches the last. Each phrase starts with
// the particle that follows 侵入者 and ends in a form that the rest of the sentence continues.
const char* alertness_phrase(int sleep)
{
    if (sleep > 200) return "を無視しがちであるが";
    if (sleep > 95) return "に対してほとんど注意を払わないが";
    if (sleep > 75) return "に対してあまり注意を払わないが";
    if (sleep > 45) return "を見過ごしがちであるが";
    if (sleep > 25) return "をほんの少しは見ており";
    if (sleep > 10) return "をしばらくは見ており";
    if (sleep > 5) return "を幾分注意深く見ており";
    if (sleep > 3) return "を注意深く見ており";
    if (sleep > 1) return "をかなり注意深く見ており";
    if (sleep > 0) return "を警戒しており";
    return "をかなり警戒しており";
}

// A blow is told only if the slot is in use and the player has experienced it at least once.
bool blow_known(const monster_def& race, const race_lore& lore, int slot)
{
    return race.blows[slot].method != 0 && lore.blow_counts[slot] != 0;
}

// The race's text with a lone lead byte at its very end dropped, so no half
// of a pair is ever passed on.
void say_whole_text(const char* text)
{
    // The scan has to start at the front and step by whole characters, because a trail byte can
    // have the same value as a lead byte and cannot be judged on its own.
    std::size_t length = 0;
    while (text[length] != '\0') {
        if (is_sjis_lead_byte(static_cast<unsigned char>(text[length]))) {
            // Stops on the lone lead byte without stepping past it, which would skip the
            // terminator. The test after the loop then finds a byte other than the terminator and
            // cuts the text there.
            if (text[length + 1] == '\0') break;
            length += 2;
        } else {
            length++;
        }
    }
    if (text[length] == '\0') {
        say(text);
    } else {
        // The temporary string lives until the call ends, so the pointer is valid only during say.
        say(std::string(text, length).c_str());
    }
}

}  // namespace

// Armour and hit points become known after enough kills, fewer for deeper races. The division is
// whole and the test strict: an ordinary race of level 10 gives 304 / 14 = 21 and needs 22 kills,
// while a unique of level 10 gives 304 / (12 + 38) = 6 and needs 7. The level must not be
// negative, or the divisor could reach 0.
bool recall_knows_armour(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr) return false;
    const int level = r->level;
    if (r->flags1 & RF1_UNIQUE) return lore.kills_all_lives > 304 / (level * 5 / 4 + 38);
    return lore.kills_all_lives > 304 / (level + 4);
}

// The stronger the blow, the more often it must have been seen; depth lowers the number and a
// unique halves it. For 2d6 at level 20 the bar is 80 * 12 = 960: an ordinary race needs 24 * seen
// above that, so 41 blows, and a unique needs 48 * seen, so 21. A slot outside the blow table is
// never known.
bool recall_knows_blow_damage(int race, const race_lore& lore, int slot)
{
    const monster_def* r = race_record(race);
    if (r == nullptr || slot < 0 || slot >= LORE_BLOW_SLOTS) return false;
    // Wide integers keep the products from overflowing whatever dice the race has.
    const long long level = r->level;
    const long long seen = lore.blow_counts[slot];
    const long long damage = 80LL * r->blows[slot].dice * r->blows[slot].sides;
    if (r->flags1 & RF1_UNIQUE) return (level + 4) * 2 * seen > damage;
    return (level + 4) * seen > damage;
}

// Overwrites the lore as if everything had been learnt, so pass a copy unless the record itself
// should change. The player's deaths and the kills of this life are left as they were.
void fill_complete_lore(int race, race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr) return;
    lore.kills_all_lives = LORE_COUNT_MAX;
    // Either of these two counts is enough for recall_print_abilities to tell the alertness.
    lore.wake_count = 255;
    lore.ignore_count = 255;
    for (int slot = 0; slot < LORE_BLOW_SLOTS; slot++) {
        if (r->blows[slot].method != 0 || r->blows[slot].effect != 0) lore.blow_counts[slot] = 255;
    }
    // Adds the highest roll of each drop flag: 4d2 counts 8, and the two chance flags count 1
    // each. A race with DROP_2D2 and DROP_90 gets 4 + 1 = 5. All six together make 22, which fits
    // the byte.
    int drops = 0;
    if (r->flags1 & RF1_DROP_4D2) drops += 8;
    if (r->flags1 & RF1_DROP_3D2) drops += 6;
    if (r->flags1 & RF1_DROP_2D2) drops += 4;
    if (r->flags1 & RF1_DROP_1D2) drops += 2;
    if (r->flags1 & RF1_DROP_90) drops += 1;
    if (r->flags1 & RF1_DROP_60) drops += 1;
    lore.drop_gold = lore.drop_item = static_cast<std::uint8_t>(drops);
    // Must follow the line that sets both counts, because it takes one of them back to 0.
    if (r->flags1 & RF1_ONLY_GOLD) lore.drop_item = 0;
    if (r->flags1 & RF1_ONLY_ITEM) lore.drop_gold = 0;
    // The two counts add up to 510, above the 100 from which recall_print_spells gives the exact
    // frequency.
    lore.cast_innate = 255;
    lore.cast_spell = 255;
    lore.known_flags[LORE_FLAGS1] = r->flags1;
    lore.known_flags[LORE_FLAGS2] = r->flags2;
    lore.known_flags[LORE_FLAGS3] = r->flags3;
    lore.known_flags[LORE_SPELLS1] = r->spells1;
    lore.known_flags[LORE_SPELLS2] = r->spells2;
    lore.known_flags[LORE_SPELLS3] = r->spells3;
}

// Chooses between a unique's feud and an ordinary race's tally. The unique bit is read from the
// lore, so a caller must have put it there, as compose_monster_recall may do through its mask.
void recall_print_kills(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr) return;
    const char* subject = subject_pronoun(*r);
    if (lore.known_flags[LORE_FLAGS1] & RF1_UNIQUE) {
        // A unique with no place left in the world counts as slain.
        const bool dead = r->max_alive == 0;
        if (lore.deaths != 0) {
            sayf("%^sはあなたの先祖を %d 人葬っている", subject, lore.deaths);
            say(dead ? "が、すでに仇討ちは果たしている！" : "のに、まだ仇討ちを果たしていない。");
        } else if (dead) {
            say("あなたはこの仇敵をすでに葬り去っている。");
        }
        // A living unique that has killed nobody gets no sentence at all.
        return;
    }
    if (lore.deaths != 0) {
        sayf("このモンスターはあなたの先祖を %d 人葬っている", lore.deaths);
        // Completes the sentence opened above. Kills of this life take precedence; the ancestors'
        // total is told only when there are none.
        if (lore.kills_this_life != 0)
            sayf("が、あなたはこのモンスターを少なくとも %d 体は倒している。", lore.kills_this_life);
        else if (lore.kills_all_lives != 0)
            sayf("が、%sはこのモンスターを少なくとも %d 体は倒している。", "あなたの先祖",
                 lore.kills_all_lives);
        else
            sayf("が、まだ%sを倒したことはない。", subject);
        return;
    }
    if (lore.kills_this_life != 0)
        sayf("あなたはこのモンスターを少なくとも %d 体は殺している。", lore.kills_this_life);
    else if (lore.kills_all_lives != 0)
        sayf("あなたの先祖はこのモンスターを少なくとも %d 体は殺している。", lore.kills_all_lives);
    else
        say("このモンスターを倒したことはない。");
}

void recall_print_description(int race)
{
    const monster_def* r = race_record(race);
    // A text offset of 0 means the race has no description.
    if (r == nullptr || monster_texts == nullptr || r->text == 0) return;
    // Emitted whole, however long: the wrap keeps its pairs together.
    say_whole_text(monster_texts + r->text);
}

// Builds one long sentence: adjectives, kinds, calling, where the race lives, and how it moves.
// The pieces depend on each other's endings, so their order cannot be changed freely.
void recall_print_kind(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr) return;
    const std::uint32_t f1 = lore.known_flags[LORE_FLAGS1];
    const std::uint32_t f2 = lore.known_flags[LORE_FLAGS2];
    const std::uint32_t f3 = lore.known_flags[LORE_FLAGS3];

    say("この");
    if (f3 & RF3_EVIL) say("邪悪なる");
    if (f3 & RF3_UNDEAD) say("アンデッドの");
    const char* kinds[8];
    const int kind_count = collect_known(lore, KIND_WORDS, kinds);
    say_joined(kinds, kind_count, "と");
    // With two or more kinds the closing phrase completes the noun, and callings are left out.
    // With one kind or none a calling may follow.
    if (kind_count >= 2) {
        say("の混ざり合ったモンスター");
    } else {
        const bool warrior = (f2 & RF2_WARRIOR) != 0;
        if (warrior) say("ウォリアー");
        // Priest with mage must be tested before either alone. The warrior word can stand before a
        // caster's or thief's word but shuts out the archer. The general noun is used only when
        // there is neither kind nor calling, since a single kind serves as the noun itself. In
        // that branch strchr would also match a symbol of 0 at the string's terminator, hence the
        // extra test.
        if ((f2 & RF2_PRIEST) && (f2 & RF2_MAGE))
            say("シャーマン");
        else if (f2 & RF2_PRIEST)
            say("プリースト");
        else if (f2 & RF2_MAGE)
            say("メイジ");
        else if (f2 & RF2_SNEAKY)
            say("シーフ");
        else if (!warrior && (f2 & RF2_ARCHER))
            say("アーチャー");
        else if (!warrior && kind_count == 0)
            say(std::strchr("pqt", r->default_symbol) != nullptr && r->default_symbol != 0 ? "人物"
                                                                                         : "モンスター");
    }
    say("は");

    bool placed = false;
    // Town dwellers are told without a kill; a dungeon level needs at least one. In feet a level
    // counts 50, so level 12 reads as 600.
    if (r->level == 0) {
        say("町に住み");
        placed = true;
    } else if (lore.kills_all_lives != 0) {
        say((f1 & RF1_FORCE_DEPTH) ? "地下" : "通常地下");
        if (option_on(OPT_depth_in_feet))
            sayf(" %d フィート", r->level * 50);
        else
            sayf(" %d 階", r->level);
        say("で出現し");
        placed = true;
    }
    if (placed) say("、");

    // Both bits together give the strongest adverb, then RAND_50, then RAND_25 alone.
    const bool rand25 = (f1 & RF1_RAND_25) != 0;
    const bool rand50 = (f1 & RF1_RAND_50) != 0;
    if (rand25 || rand50) {
        if (rand25 && rand50)
            say("かなり");
        else if (rand50)
            say("幾分");
        else
            say("少々");
        say("不規則に");
        if (r->speed != 110) say("、かつ");
    }
    // 110 is normal speed. The limits are strict: 111 to 120 is plainly fast, 121 to 130 very
    // fast, and 131 up beyond belief; downwards, 100 to 109 is plainly slow, 90 to 99 very slow,
    // and 89 or less beyond belief.
    if (r->speed > 110) {
        if (r->speed > 130)
            say("信じ難いほど");
        else if (r->speed > 120)
            say("非常に");
        say("素早く");
    } else if (r->speed < 110) {
        if (r->speed < 90)
            say("信じ難いほど");
        else if (r->speed < 100)
            say("非常に");
        say("ゆっくりと");
    } else {
        say("普通の速さで");
    }
    say("動いている");
    if (f1 & RF1_NEVER_MOVE) say("、しかし侵入者を追跡しない");
    say("。");
}

// Tells what one kill is worth at the player's level, with two rounded decimals, and only once the
// race has been killed. Experience 30 at level 5 for a player of level 7 gives 150 / 7 = 21,
// remainder 3; then 3 * 1000 / 7 = 428 and (428 + 5) / 10 = 43, so 21.43. The decimals stay within
// two digits for player levels below 200.
void recall_print_experience(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr || lore.kills_all_lives == 0) return;
    // Held to at least 1 because it is the divisor below.
    const long long level = std::max<int>(player.level, 1);
    const long long value = static_cast<long long>(r->experience) * r->level;
    say("このモンスター");
    say("を倒すことは");
    sayf(" %lld レベルのキャラクタにとって", level);
    sayf(" %lld.%02lld ポイントの経験となる。", value / level,
         ((value % level) * 1000 / level + 5) / 10);
}

// Innate powers form a sentence of their own; breaths and spells share a second one. The breath
// part ends open, and either the spell part or the frequency step carries it on.
void recall_print_spells(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr) return;
    const char* subject = subject_pronoun(*r);
    // Used again for each of the three groups. The spells need the most room, 32 from each of two
    // flag words, which fills it exactly.
    const char* words[64];

    const int innate = collect_known(lore, INNATE_POWERS, words);
    if (innate > 0) {
        sayf("%^sは", subject);
        say_verb_list(words, innate, "たり、");
        say("ことがある。");
    }

    int breaths = 0;
    const std::uint32_t s1 = lore.known_flags[LORE_SPELLS1];
    for (int i = 0; i < static_cast<int>(sizeof BREATH_WORDS / sizeof BREATH_WORDS[0]); i++) {
        if (s1 & (1u << (FIRST_BREATH_BIT + i))) words[breaths++] = BREATH_WORDS[i];
    }
    if (breaths > 0) {
        sayf("%^sは", subject);
        say_joined(words, breaths, "や");
        say("のブレスを吐くことが");
    }

    int spells = 0;
    const std::uint32_t s2 = lore.known_flags[LORE_SPELLS2];
    const std::uint32_t s3 = lore.known_flags[LORE_SPELLS3];
    for (int bit = 0; bit < 32; bit++) {
        if (s2 & (1u << bit)) words[spells++] = SPELL2_WORDS[bit];
    }
    // SPELL3_ORDER names every bit from 0 to 31 once, so it changes the order of telling without
    // losing or repeating a spell.
    for (int bit : SPELL3_ORDER) {
        if (s3 & (1u << bit)) words[spells++] = SPELL3_WORDS[bit];
    }
    if (spells > 0) {
        if (breaths > 0)
            say("あり、なおかつ");
        else
            sayf("%^sは", subject);
        if (lore.known_flags[LORE_FLAGS2] & RF2_SMART) say("的確に");
        say("魔法を使うことができ、");
        say_joined(words, spells, "、");
        say("の呪文を唱えることが");
    }

    if (breaths > 0 || spells > 0) {
        say("ある");
        // Over 100 observed casts give the exact chance; fewer give one rounded up to the next
        // ten. A frequency of 15 shows as 100 / 15 = 1/6 when well known, and before that as 100 /
        // 20 = about 1/5. The rounding cannot yield 0, but the frequency itself can, hence the
        // test before dividing.
        const int seen = lore.cast_innate + lore.cast_spell;
        const int frequency = (r->innate_frequency + r->spell_frequency) / 2;
        if (frequency != 0) {
            if (seen > 100)
                sayf("(確率:1/%d)", 100 / frequency);
            else if (seen > 0)
                sayf("(確率:約1/%d)", 100 / (((frequency + 9) / 10) * 10));
        }
        say("。");
    }
}

void recall_print_armour(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr || !recall_knows_armour(race, lore)) return;
    sayf("%^sは AC%d の防御力と", subject_pronoun(*r), r->ac);
    // A race known to have full hit points gets the highest roll as one number, 100 for 10d10;
    // others show the dice.
    if (lore.known_flags[LORE_FLAGS1] & RF1_FORCE_MAXHP)
        sayf(" %d の体力がある。", r->hit_dice * r->hit_sides);
    else
        sayf(" %dd%d の体力がある。", r->hit_dice, r->hit_sides);
}

void recall_print_abilities(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr) return;
    const char* subject = subject_pronoun(*r);
    const std::uint32_t f1 = lore.known_flags[LORE_FLAGS1];
    const std::uint32_t f2 = lore.known_flags[LORE_FLAGS2];
    // The largest group is the abilities: 12 rows of the table and 2 added by hand, 14 in all. New
    // rows must keep within 16.
    const char* words[16];

    static const flag_word ABILITIES[] = {
        {LORE_FLAGS2, RF2_HAS_LITE, "ダンジョンを照らす"},
        {LORE_FLAGS2, RF2_OPEN_DOOR, "ドアを開ける"},
        {LORE_FLAGS2, RF2_BASH_DOOR, "ドアを打ち破る"},
        {LORE_FLAGS2, RF2_PASS_WALL, "壁をすり抜ける"},
        {LORE_FLAGS2, RF2_KILL_WALL, "壁を掘り進む"},
        {LORE_FLAGS2, RF2_KILL_BODY, "弱いモンスターを倒す"},
        {LORE_FLAGS2, RF2_TAKE_ITEM, "アイテムを拾う"},
        {LORE_FLAGS2, RF2_KILL_ITEM, "アイテムを壊す"},
        {LORE_FLAGS3, RF3_OOZE, "小さな裂け目をすり抜ける"},
        {LORE_FLAGS2, RF2_CAN_CLIMB, "壁や天井を登る"},
        {LORE_FLAGS2, RF2_CAN_DIG, "土や岩を掘り抜く"},
        {LORE_FLAGS2, RF2_SNEAKY, "変わった場所に隠れる"},
    };
    int abilities = collect_known(lore, ABILITIES, words);
    // A race bound to water or air is left out here, because SENTENCES already says it cannot
    // leave.
    if ((f2 & RF2_CAN_SWIM) && !(f2 & RF2_MUST_SWIM)) words[abilities++] = "水中を泳ぐ";
    if ((f2 & RF2_CAN_FLY) && !(f2 & RF2_MUST_FLY)) words[abilities++] = "障害物を飛び越える";
    if (abilities > 0) {
        sayf("%^sは", subject);
        say_verb_list(words, abilities, "、");
        say("ことができる。");
    }

    for (const flag_word& row : SENTENCES) {
        if (lore.known_flags[row.word] & row.bit) sayf(row.text, subject);
    }

    const int weaknesses = collect_known(lore, WEAKNESSES, words);
    if (weaknesses > 0) {
        sayf("%^sには", subject);
        say_joined(words, weaknesses, "や");
        say("でダメージを与えられる。");
    }

    const int immunities = collect_known(lore, IMMUNITIES, words);
    if (immunities > 0) {
        sayf("%^sは", subject);
        say_joined(words, immunities, "と");
        say("の耐性を持っている。");
    }
    const int resistances = collect_known(lore, RESISTANCES, words);
    if (resistances > 0) {
        sayf("%^sは", subject);
        say_joined(words, resistances, "と");
        say("の耐性を持っている。");
    }

    const int status = collect_known(lore, STATUS_WORDS, words);
    if (status > 0) {
        sayf("%^sは", subject);
        say_joined(words, status, "し、");
        say("。");
    }

    const int sleep = r->sleep;
    // Alertness is learnt once the square of the wake count passes the sleep value: for 30, five
    // wakings give 25 and do not suffice, six give 36 and do. A sleep value of 0 with no wakings
    // fails that test, so ten kills also reveal it. Vision is told in feet, ten to a grid.
    if (sleep < lore.wake_count * lore.wake_count || lore.ignore_count == 255 ||
        (sleep == 0 && lore.kills_all_lives > 9)) {
        sayf("%^sは侵入者%s、 %d フィート先から侵入者に気付くことがある。", subject,
             alertness_phrase(sleep), r->vision * 10);
    }

    // Escorts take precedence, so a race with both kinds of flag is not also said to come in
    // groups.
    if (f1 & (RF1_ESCORT | RF1_ESCORTS))
        sayf("%^sは通常護衛を伴って現れる。", subject);
    else if (f1 & RF1_FRIENDS)
        sayf("%^sは通常集団で現れる。", subject);
}

void recall_print_drops(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    // Returns before the subject is emitted, so no sentence is left without an ending.
    if (r == nullptr || (lore.drop_gold == 0 && lore.drop_item == 0)) return;
    const std::uint32_t f1 = lore.known_flags[LORE_FLAGS1];
    sayf("%^sは", subject_pronoun(*r));
    // The larger of the two counts stands for the whole sentence, not their sum: 3 for gold and 5
    // for items reads as up to 5.
    const int most = std::max(lore.drop_gold, lore.drop_item);
    if (most == 1)
        say("一つの");
    else if (most == 2)
        say("一つか二つの");
    else
        sayf(" %d 個までの", most);

    // Holds whatever must precede the next noun. It starts as the quality word, with great before
    // good, and after the items becomes "や", which joins the treasure. Without items the quality
    // word goes before the treasure instead.
    const char* quality = "";
    if (f1 & RF1_DROP_GREAT)
        quality = "特別な";
    else if (f1 & RF1_DROP_GOOD)
        quality = "上質な";
    if (lore.drop_item != 0) {
        say(quality);
        // The test is for nonzero because -1 also means mushrooms.
        say(get_mushroom_drop_kind(race) != 0 ? "キノコ" : "アイテム");
        quality = "や";
    }
    if (lore.drop_gold != 0) {
        say(quality);
        if (get_coin_drop_kind(race) != 0) say("貴金属の");
        say("財宝");
    }
    say("を持っていることがある。");
}

void recall_print_blows(int race, const race_lore& lore)
{
    const monster_def* r = race_record(race);
    if (r == nullptr) return;
    // The known slots are gathered first because the wording of a blow depends on whether another
    // known one follows, not on whether the next slot is filled.
    int known[LORE_BLOW_SLOTS];
    int count = 0;
    for (int slot = 0; slot < LORE_BLOW_SLOTS; slot++) {
        if (blow_known(*r, lore, slot)) known[count++] = slot;
    }
    if (count == 0) {
        // Having no blows is stated only if the lore knows it; otherwise the player is told that
        // nothing is known.
        if (lore.known_flags[LORE_FLAGS1] & RF1_NEVER_BLOW)
            sayf("%^sは物理的な攻撃方法を持たない。", subject_pronoun(*r));
        else
            sayf("%s攻撃については何も知らない。", possessive_pronoun(*r));
        return;
    }

    sayf("%^sは", subject_pronoun(*r));
    for (int n = 0; n < count; n++) {
        const int slot = known[n];
        const monster_blow& blow = r->blows[slot];
        const bool more = n + 1 < count;
        // Unknown damage is simply left out, and so are blows without dice, which have nothing to
        // show.
        if (blow.dice != 0 && blow.sides != 0 && recall_knows_blow_damage(race, lore, slot)) {
            sayf(" %dd%d ", blow.dice, blow.sides);
            say("のダメージで");
        }
        const char* method = blow.method < METHOD_WORD_COUNT ? METHOD_WORDS[blow.method] : nullptr;
        if (method == nullptr) method = "何か奇妙なことをする";
        const char* effect = effect_word_for(blow.effect);
        // Replaces both words, so an arrow blow is told by its method alone even if the effect
        // table had a word for it.
        if (blow.effect == EFFECT_ARROW) {
            method = "矢で攻撃する";
            effect = nullptr;
        }
        // Without an effect the method is the final verb and takes the ending. Otherwise the
        // method goes into its te form and the effect takes the ending: continuative if another
        // blow follows, plain if it is the last.
        if (effect == nullptr || blow.effect == EFFECT_NONE) {
            if (more)
                say_continuative(method);
            else
                say(method);
        } else {
            char te_form[PIECE_SIZE];
            conjugate_te_form(method, te_form, sizeof te_form);
            say(te_form);
            if (more)
                say_continuative(effect);
            else
                say(effect);
        }
        say(more ? "、" : "。");
    }
}

// Tells all that is known of a race. With spoilers the lore is completed first, and the parts that
// rest on the player's own record or on kills (kill tally, experience, armour) are left out.
void compose_monster_recall(int race, bool spoilers)
{
    const monster_def* r = race_record(race);
    if (r == nullptr) return;
    // Starts as all zeros, so a race without kept lore reads as wholly unknown. Being a copy, it
    // can be widened below without the stored lore learning anything.
    race_lore lore{};
    if (const race_lore* kept = lore_of(race)) lore = *kept;

    // The race's flags under this mask are known from the start, without a kill.
    lore.known_flags[LORE_FLAGS1] |= r->flags1 & 0xe80fu;
    // One kill in any life reveals these further flags. This has to happen before printing, since
    // the printers mostly consult known_flags.
    if (lore.kills_all_lives != 0) {
        lore.known_flags[LORE_FLAGS3] |= r->flags3 & 0xffu;
        lore.known_flags[LORE_FLAGS1] |= r->flags1 & (RF1_FORCE_DEPTH | RF1_FORCE_MAXHP);
    }
    // Comes after the copy, which would otherwise overwrite the completed values.
    if (spoilers || option_on(OPT_cheat_know)) fill_complete_lore(race, lore);

    const bool details = option_on(OPT_show_details);
    if (!spoilers && details) recall_print_kills(race, lore);
    if (spoilers || details) recall_print_description(race);
    recall_print_kind(race, lore);
    if (!spoilers) recall_print_experience(race, lore);
    recall_print_spells(race, lore);
    if (!spoilers) recall_print_armour(race, lore);
    recall_print_abilities(race, lore);
    recall_print_drops(race, lore);
    recall_print_blows(race, lore);
    if (lore.known_flags[LORE_FLAGS1] & RF1_QUESTOR)
        say("あなたはこのモンスターを殺したいという強い欲望を感じている...");
    if (lore.known_flags[LORE_FLAGS1] & RF1_GUARDIAN)
        say("それはダンジョンの守護者であなたの冒険を妨害している。");
    say("\n");
}

// Row 0 is erased even for an invalid race, so no old title remains. The race's default symbol is
// shown first, then the one now in use.
void print_recall_title(int race)
{
    const monster_def* r = race_record(race);
    erase_terminal_cells(0, 0, 255);
    if (r == nullptr) return;
    char name[PIECE_SIZE];
    copy_whole_characters(name, monster_names != nullptr ? monster_names + r->display_name : "",
                          sizeof name);
    add_text(-1, WHITE, name);
    // In this display mode the title is the name alone, without either symbol.
    if (double_tile) return;
    add_text(-1, WHITE, " ('");
    add_char(r->default_colour, r->default_symbol);
    add_text(-1, WHITE, "')");
    add_text(-1, WHITE, "/('");
    add_char(r->colour, r->symbol);
    // With big tiles, a symbol whose colour has the high bit set is followed by a second cell.
    if (big_tile && (r->colour & 0x80)) add_char(255, 255);
    add_text(-1, WHITE, "'):");
}

// Clears from row 1 because print_recall_title erases row 0 itself. The cursor and output function
// must be set before composing, since the text is emitted as it is composed; the title comes last
// and leaves the text below it alone.
void show_race_recall(int race)
{
    clear_rows_from(1);
    move_terminal_cursor(0, 1);
    text_output_function = wrap_text_to_screen;
    compose_monster_recall(race, false);
    print_recall_title(race);
}

// Unlike show_race_recall, clears row 0 as well, so the window is blank before the text is
// written.
void show_race_recall_in_window(int race)
{
    clear_rows_from(0);
    move_terminal_cursor(0, 1);
    text_output_function = wrap_text_to_screen;
    compose_monster_recall(race, false);
    print_recall_title(race);
}
