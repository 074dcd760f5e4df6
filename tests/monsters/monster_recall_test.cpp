// The recall text of a race, composed from a copy of its lore: golden texts
// for a race never met, one past the armour and blow thresholds and one with
// full knowledge, the sections' edge cases, the title row, and the lore
// lessons of probing and drops.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/pending_change_bits.h"
#include "level/display_modes.h"
#include "monsters/monster_recall.h"
#include "monsters/monster_world.h"
#include "monsters/race_spell_flags.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

using namespace monster_world;

// The output hook is handed no context of its own, so the pieces are gathered in a variable of the
// whole file.
std::string captured;

// Appends each piece and ignores the first argument, so a test sees the finished text and not how
// it was cut up.
void capture(std::uint8_t, const char* text)
{
    captured += text;
}

// What a section or the whole recall writes.
template <typename Writer>
std::string written(Writer writer)
{
    // Starts empty each time and puts the previous hook back afterwards, so screen output still
    // works in the same test. A nested call would wipe the outer one's text.
    captured.clear();
    const text_output_function_type saved = text_output_function;
    text_output_function = capture;
    writer();
    text_output_function = saved;
    return captured;
}

std::string recall_text(int race, bool spoilers = false)
{
    return written([&] { compose_monster_recall(race, spoilers); });
}

// The race's lore as compose sees it: a copy that knows the race's UNIQUE.
race_lore copy_of(int race)
{
    race_lore copy = *lore_of(race);
    // The mask lets just the UNIQUE bit through. Compose adds it by itself, so only tests that
    // call a section directly need this copy, and the real lore stays untouched.
    copy.known_flags[LORE_FLAGS1] |= monster_defs[race].flags1 & RF1_UNIQUE;
    return copy;
}

// A race with round numbers, from which the golden texts can be worked out by hand, such as 110
// for ordinary speed and level 10 for the thresholds.
class MonsterRecall : public ::testing::Test {
protected:
    world w;

    void SetUp() override
    {
        monster_def& orc = w.races[ORC_WOMAN];
        orc.level = 10;
        orc.speed = 110;
        orc.experience = 10;
        orc.ac = 20;
        orc.hit_dice = 5;
        orc.hit_sides = 10;
        orc.sleep = 30;
        orc.vision = 20;
        orc.blows[0] = {1, 61, 2, 5};  // HIT, HURT
        orc.blows[1] = {6, 20, 1, 4};  // BITE, POISON
        orc.blows[2] = {2, 0, 0, 0};   // TOUCH
        // A level that does not divide the reward evenly: 10 x 10 / 3 has to be printed as 33.33.
        player.level = 3;
    }
};

TEST_F(MonsterRecall, ARaceNeverMetShowsOnlyWhatEveryoneKnows)
{
    const race_lore before = *lore_of(ORC_WOMAN);
    // With empty lore there is no level, no experience and no race word, just the general word for
    // a monster, its speed and the pronoun.
    EXPECT_EQ(recall_text(ORC_WOMAN),
              "このモンスターは普通の速さで動いている。彼女の攻撃については何も知らない。\n");
    EXPECT_EQ(std::memcmp(&before, lore_of(ORC_WOMAN), sizeof before), 0);
}

TEST_F(MonsterRecall, KillsAndSeenBlowsTeachArmourAndDamage)
{
    // A reference to the live record, not a copy: what is written here is what compose reads.
    race_lore& lore = *lore_of(ORC_WOMAN);
    lore.kills_all_lives = 22;  // 304 / 14 = 21
    lore.kills_this_life = 3;
    // The factor 14 is the level 10 plus 4. So 840 > 800 reveals 2d5 for the first blow, while 70
    // < 320 leaves the second with its method and effect only.
    lore.blow_counts[0] = 60;  // 14 x 60 > 80 x 2 x 5
    lore.blow_counts[1] = 5;   // 14 x 5 < 80 x 1 x 4
    lore.blow_counts[2] = 1;
    // Taken after the edits above, so that the comparison below concerns composing alone.
    const race_lore before = lore;

    EXPECT_EQ(recall_text(ORC_WOMAN),
              "このオークは通常地下 10 階で出現し、普通の速さで動いている。"
              "このモンスターを倒すことは 3 レベルのキャラクタにとって 33.33 ポイントの経験となる。"
              "彼女は AC20 の防御力と 5d10 の体力がある。"
              "彼女は 2d5 のダメージで殴って攻撃し、噛んで毒をくらわし、触る。\n");
    EXPECT_EQ(std::memcmp(&before, &lore, sizeof before), 0);

    // The count has to exceed 21, not just reach it, so one kill fewer takes the whole armour
    // sentence away.
    lore.kills_all_lives = 21;
    EXPECT_EQ(recall_text(ORC_WOMAN).find("防御力"), std::string::npos);
}

TEST_F(MonsterRecall, CheatKnowShowsEverything)
{
    monster_def& sage = w.races[SHARP_WIT];
    sage.level = 30;
    sage.speed = 125;
    // Worth 100 x 30 / 10 = 300.00 points to the level-10 character set below.
    sage.experience = 100;
    sage.ac = 60;
    sage.hit_dice = 20;
    sage.hit_sides = 10;
    sage.sleep = 20;
    // Vision is shown in feet at ten to the grid, so 30 becomes 300.
    sage.vision = 30;
    // The printed chance uses the mean of the two frequencies: (10 + 20) / 2 = 15, and 100 / 15
    // gives 1/6.
    sage.innate_frequency = 10;
    sage.spell_frequency = 20;
    // Forced maximum hit points make the text give the product, 20 x 10 = 200, in place of 20d10.
    // The 2d2 drops appear as their upper limit of 4.
    sage.flags1 = RF1_MALE | RF1_FORCE_MAXHP | RF1_RAND_25 | RF1_DROP_2D2 | RF1_DROP_GOOD |
                  RF1_ONLY_ITEM | RF1_ESCORT;
    sage.flags2 = RF2_SMART | RF2_MAGE | RF2_OPEN_DOOR | RF2_INVISIBLE;
    sage.flags3 = RF3_EVIL | RF3_IM_FIRE | RF3_IM_COLD | RF3_NO_CONF | RF3_NO_SLEEP;
    sage.spells1 = RSF1_SHRIEK | RSF1_BR_FIRE | RSF1_BR_COLD;
    sage.spells2 = (1u << 18) | (1u << 28);               // BO_FIRE, BLIND
    // The text does not follow the order of the bits: dragon summoning, bit 29, is named ahead of
    // demon summoning, bit 17.
    sage.spells3 = (1u << 4) | (1u << 17) | (1u << 29);  // BLINK, S_HI_DEMON, S_HI_DRAGON
    sage.blows[0] = {1, 61, 3, 8};                         // HIT, HURT
    sage.blows[1] = {7, 2, 1, 6};                          // STING, ARROW
    player.level = 10;
    // The lore of this race is left as it was, so everything in the text below comes from the race
    // record by way of this option.
    player_options.options[OPT_cheat_know] = 1;
    const race_lore before = *lore_of(SHARP_WIT);

    EXPECT_EQ(recall_text(SHARP_WIT),
              "この邪悪なるメイジは通常地下 30 階で出現し、少々不規則に、かつ非常に素早く動いている。"
              "このモンスターを倒すことは 10 レベルのキャラクタにとって 300.00 ポイントの経験となる。"
              "彼は悲鳴で助けを求めることがある。"
              "彼は火炎や冷気のブレスを吐くことがあり、なおかつ的確に魔法を使うことができ、"
              "ファイア・ボルト、目くらまし、ショート・テレポート、古代ドラゴン召喚、強力なデーモン召喚"
              "の呪文を唱えることがある(確率:1/6)。"
              "彼は AC60 の防御力と 200 の体力がある。"
              "彼はドアを開けることができる。彼は透明で目に見えない。彼は火と冷気の耐性を持っている。"
              "彼は混乱しないし、眠らされない。"
              "彼は侵入者をしばらくは見ており、 300 フィート先から侵入者に気付くことがある。"
              "彼は通常護衛を伴って現れる。"
              "彼は 4 個までの上質なアイテムを持っていることがある。"
              "彼は 3d8 のダメージで殴って攻撃し、 1d6 のダメージで矢で攻撃する。\n");
    EXPECT_EQ(std::memcmp(&before, lore_of(SHARP_WIT), sizeof before), 0);

    // Spoiler mode knows as much but leaves out experience and armour.
    player_options.options[OPT_cheat_know] = 0;
    // The option is off again, so the spoiler argument alone has to supply the knowledge.
    const std::string spoiler = recall_text(SHARP_WIT, true);
    EXPECT_EQ(spoiler.find("経験"), std::string::npos);
    EXPECT_EQ(spoiler.find("防御力"), std::string::npos);
    EXPECT_NE(spoiler.find("古代ドラゴン召喚"), std::string::npos);
}

TEST_F(MonsterRecall, Thresholds)
{
    struct {
        std::uint32_t flags1;
        int level;
        int kills;
        bool armour;
    } armour_cases[] = {
        {0, 10, 21, false}, {0, 10, 22, true},            // 304 / 14 = 21
        {RF1_UNIQUE, 10, 6, false}, {RF1_UNIQUE, 10, 7, true},  // 304 / 50 = 6
        {0, 0, 76, false}, {0, 0, 77, true},              // 304 / 4 = 76
    };
    // The cases come in pairs on either side of an edge: the whole-number quotient itself is not
    // enough, one more is. For an ordinary race the divisor is 4 plus the level, so 14 at level 10
    // and 4 at level 0.
    for (const auto& c : armour_cases) {
        w.races[PLAIN].flags1 = c.flags1;
        w.races[PLAIN].level = static_cast<std::uint8_t>(c.level);
        race_lore lore{};
        lore.kills_all_lives = static_cast<std::uint16_t>(c.kills);
        EXPECT_EQ(recall_knows_armour(PLAIN, lore), c.armour) << c.level << " " << c.kills;
    }

    struct {
        std::uint32_t flags1;
        int seen;
        bool known;
    } blow_cases[] = {
        {0, 16, false}, {0, 17, true},                   // 5 x 17 = 85 > 80
        {RF1_UNIQUE, 8, false}, {RF1_UNIQUE, 9, true},   // 5 x 2 x 9 = 90
    };
    for (const auto& c : blow_cases) {
        w.races[PLAIN].flags1 = c.flags1;
        // Level 1 makes the factor 4 + 1 = 5, and a 1d1 blow makes the other side 80 x 1, so the
        // edge lies just above 16 sightings. For a unique each sighting counts double, which moves
        // it to 8.
        w.races[PLAIN].level = 1;
        w.races[PLAIN].blows[0] = {1, 61, 1, 1};
        race_lore lore{};
        lore.blow_counts[0] = static_cast<std::uint8_t>(c.seen);
        EXPECT_EQ(recall_knows_blow_damage(PLAIN, lore, 0), c.known) << c.seen;
    }
    // A slot one past the last must be answered with no, and without a read beyond the arrays.
    EXPECT_FALSE(recall_knows_blow_damage(PLAIN, race_lore{}, LORE_BLOW_SLOTS));
}

TEST_F(MonsterRecall, KindWords)
{
    // Several cases set two flags to fix which one wins: warrior over archer, a word of its own
    // for priest with mage, and orc with troll, which drops the class word. The insect case shows
    // a kind flag winning over the symbol of a person.
    struct {
        std::uint32_t flags2;
        std::uint32_t flags3;
        char symbol;
        const char* opening;
    } cases[] = {
        {RF2_MAGE, RF3_ORC, 'o', "このオークメイジは"},
        {RF2_MAGE, RF3_ORC | RF3_TROLL, 'o', "このオークとトロルの混ざり合ったモンスターは"},
        {RF2_WARRIOR | RF2_ARCHER, 0, 'p', "このウォリアーは"},
        {RF2_ARCHER, 0, 'p', "このアーチャーは"},
        {RF2_PRIEST | RF2_MAGE, RF3_UNDEAD, 'p', "このアンデッドのシャーマンは"},
        {0, 0, 't', "この人物は"},
        {0, 0, 'q', "この人物は"},
        {0, RF3_INSECT, 'p', "この虫は"},
        {0, 0, 'j', "このモンスターは"},
    };
    for (const auto& c : cases) {
        w.races[PLAIN].default_symbol = static_cast<std::uint8_t>(c.symbol);
        w.races[PLAIN].speed = 110;
        race_lore lore{};
        // The flags go into the lore and not into the race, because the wording must depend on
        // what the player knows.
        lore.known_flags[LORE_FLAGS2] = c.flags2;
        lore.known_flags[LORE_FLAGS3] = c.flags3;
        const std::string text = written([&] { recall_print_kind(PLAIN, lore); });
        // A search limited to position 0 tests the beginning only; the rest of the sentence
        // belongs to another test.
        EXPECT_EQ(text.rfind(c.opening, 0), 0u) << text;
    }
}

TEST_F(MonsterRecall, PlaceSpeedAndMovement)
{
    // The place is told for a town race at once, but for level 5 only after a kill. In feet a
    // level counts 50, so 5 becomes 250. Both random-move flags together give a stronger word than
    // either one alone.
    struct {
        int level;
        int speed;
        std::uint32_t flags1;
        bool killed;
        bool feet;
        const char* text;
    } cases[] = {
        {0, 110, 0, false, false, "このモンスターは町に住み、普通の速さで動いている。"},
        {5, 110, 0, false, false, "このモンスターは普通の速さで動いている。"},
        {5, 140, RF1_FORCE_DEPTH, true, true,
         "このモンスターは地下 250 フィートで出現し、信じ難いほど素早く動いている。"},
        {5, 95, RF1_RAND_25 | RF1_RAND_50 | RF1_NEVER_MOVE, false, false,
         "このモンスターはかなり不規則に、かつ非常にゆっくりと動いている、しかし侵入者を追跡しない。"},
        {5, 110, RF1_RAND_50, false, false, "このモンスターは幾分不規則に普通の速さで動いている。"},
        {5, 80, 0, false, false, "このモンスターは信じ難いほどゆっくりと動いている。"},
    };
    for (const auto& c : cases) {
        w.races[PLAIN].level = static_cast<std::uint8_t>(c.level);
        w.races[PLAIN].speed = static_cast<std::uint8_t>(c.speed);
        // Set in every round, so the one case in feet does not carry over to those after it.
        player_options.options[OPT_depth_in_feet] = c.feet;
        race_lore lore{};
        lore.known_flags[LORE_FLAGS1] = c.flags1;
        lore.kills_all_lives = c.killed ? 1 : 0;
        EXPECT_EQ(written([&] { recall_print_kind(PLAIN, lore); }), c.text);
    }
}

TEST_F(MonsterRecall, KillHistoryWithShowDetails)
{
    player_options.options[OPT_show_details] = 1;
    monster_def& orc = w.races[ORC_WOMAN];
    race_lore& lore = *lore_of(ORC_WOMAN);

    // A unique: the mask always makes it known.
    orc.flags1 |= RF1_UNIQUE;
    // For a unique, a limit of zero alive means that it has been slain for good; this field, not a
    // kill count, decides between avenged and not.
    orc.max_alive = 0;
    // Matching at position 0 up to the first word of the next section shows that the kill history
    // comes first and runs straight on.
    EXPECT_EQ(recall_text(ORC_WOMAN).rfind("あなたはこの仇敵をすでに葬り去っている。この", 0), 0u);
    orc.max_alive = 1;
    lore.deaths = 2;
    // The section is called directly, so the lore must already hold the UNIQUE bit; without it the
    // wording for ordinary races would appear.
    EXPECT_EQ(written([&] { recall_print_kills(ORC_WOMAN, copy_of(ORC_WOMAN)); }),
              "彼女はあなたの先祖を 2 人葬っているのに、まだ仇討ちを果たしていない。");
    orc.max_alive = 0;
    EXPECT_EQ(written([&] { recall_print_kills(ORC_WOMAN, copy_of(ORC_WOMAN)); }),
              "彼女はあなたの先祖を 2 人葬っているが、すでに仇討ちは果たしている！");

    // Kills in this life take precedence: with 2 now and 4 over all lives the text says 2, and the
    // ancestors' 4 is used only when this life has none.
    struct {
        int deaths, this_life, all_lives;
        const char* text;
    } cases[] = {
        {1, 2, 4, "このモンスターはあなたの先祖を 1 人葬っているが、あなたはこのモンスターを少なくとも 2 体は倒している。"},
        {1, 0, 4, "このモンスターはあなたの先祖を 1 人葬っているが、あなたの先祖はこのモンスターを少なくとも 4 体は倒している。"},
        {1, 0, 0, "このモンスターはあなたの先祖を 1 人葬っているが、まだそれを倒したことはない。"},
        {0, 2, 4, "あなたはこのモンスターを少なくとも 2 体は殺している。"},
        {0, 0, 4, "あなたの先祖はこのモンスターを少なくとも 4 体は殺している。"},
        {0, 0, 0, "このモンスターを倒したことはない。"},
    };
    for (const auto& c : cases) {
        race_lore other{};
        other.deaths = static_cast<std::uint16_t>(c.deaths);
        other.kills_this_life = static_cast<std::uint16_t>(c.this_life);
        other.kills_all_lives = static_cast<std::uint16_t>(c.all_lives);
        EXPECT_EQ(written([&] { recall_print_kills(PLAIN, other); }), c.text);
    }
}

TEST_F(MonsterRecall, TheDescriptionComesWholeWhateverItsLength)
{
    // Longer than any fixed buffer, and ending in a lone lead byte.
    std::string texts(1, '\0');
    std::string body;
    for (int i = 0; i < 1500; i++) body += "あ";
    texts += body + "\x82";
    texts += '\0';
    // Points into a local string, which must not change from here on; the pointer is cleared at
    // the end, before the string is destroyed.
    monster_texts = texts.data();
    // Offset 1 skips the NUL at the start of the pool, so the text starts at the first real
    // character.
    w.races[PLAIN].text = 1;
    // The lone lead byte at the end is missing from the expected text: half a character must not
    // reach the output.
    EXPECT_EQ(written([&] { recall_print_description(PLAIN); }), body);

    player_options.options[OPT_show_details] = 0;
    EXPECT_EQ(recall_text(PLAIN).find("あああ"), std::string::npos);
    player_options.options[OPT_show_details] = 1;
    // Nothing stands between the description and the next section, so the body is directly
    // followed by its first word.
    EXPECT_NE(recall_text(PLAIN).find(body + "この"), std::string::npos);
    monster_texts = nullptr;
}

TEST_F(MonsterRecall, SpellFrequency)
{
    // Spells known by probing and never seen cast show no frequency.
    struct {
        // With both frequencies at 25, few casts give just an approximate 1/3, and 101 casts the
        // exact 100 / 25 = 4. A frequency of zero shows no figure however many casts were seen, as
        // 100 / 0 has no value.
        int innate_frequency, spell_frequency, cast;
        const char* tail;
    } cases[] = {
        {25, 25, 0, "の呪文を唱えることがある。"},
        {25, 25, 5, "の呪文を唱えることがある(確率:約1/3)。"},
        {25, 25, 101, "の呪文を唱えることがある(確率:1/4)。"},
        {0, 0, 200, "の呪文を唱えることがある。"},
    };
    for (const auto& c : cases) {
        w.races[PLAIN].innate_frequency = static_cast<std::uint8_t>(c.innate_frequency);
        w.races[PLAIN].spell_frequency = static_cast<std::uint8_t>(c.spell_frequency);
        race_lore lore{};
        // Marked as known in the lore without any cast, which is the state that probing leaves for
        // the first case.
        lore.known_flags[LORE_SPELLS2] = 1u << 0;  // BA_ACID
        lore.cast_spell = static_cast<std::uint8_t>(c.cast);
        EXPECT_EQ(written([&] { recall_print_spells(PLAIN, lore); }),
                  std::string("それは魔法を使うことができ、アシッド・ボール") + c.tail);
    }

    race_lore innate{};
    innate.known_flags[LORE_SPELLS1] = RSF1_SPIT | RSF1_LASH | RSF1_THROW;
    EXPECT_EQ(written([&] { recall_print_spells(PLAIN, innate); }),
              "それはつばを吐きたり、ムチで打ちたり、物を投げることがある。");
}

TEST_F(MonsterRecall, DropsAndBlowsWithoutKnowledge)
{
    // The larger count sets the number: gold 2 and items 1 read as one or two, not as their sum of
    // 3. Since both kinds were seen, both are named.
    race_lore lore{};
    lore.drop_gold = 2;
    lore.drop_item = 1;
    lore.known_flags[LORE_FLAGS1] = RF1_DROP_GREAT;
    EXPECT_EQ(written([&] { recall_print_drops(PLAIN, lore); }),
              "それは一つか二つの特別なアイテムや財宝を持っていることがある。");
    // Started afresh so that neither the quality flag nor the item count carries over; with gold
    // alone, only treasure is named.
    lore = race_lore{};
    lore.drop_gold = 1;
    EXPECT_EQ(written([&] { recall_print_drops(PLAIN, lore); }),
              "それは一つの財宝を持っていることがある。");

    lore = race_lore{};
    lore.known_flags[LORE_FLAGS1] = RF1_NEVER_BLOW;
    EXPECT_EQ(written([&] { recall_print_blows(PLAIN, lore); }),
              "それは物理的な攻撃方法を持たない。");
    // A method without a word.
    w.races[PLAIN].blows[0] = {51, 0, 0, 0};
    // The lore still carries the never-blow bit from above, yet a blow that has been seen is
    // described all the same.
    lore.blow_counts[0] = 1;
    EXPECT_EQ(written([&] { recall_print_blows(PLAIN, lore); }),
              "それは何か奇妙なことをする。");
}

TEST_F(MonsterRecall, TheRecallScreenAndWindow)
{
    w.races[ORC_WOMAN].colour = 4;
    // Fills all 24 rows with junk, so any row the recall fails to clear shows up as x's.
    for (int row = 0; row < 24; row++) put_text(0, row, -1, 1, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");

    show_race_recall(ORC_WOMAN);
    EXPECT_EQ(w.screen.grid_row_text(0), "オーク ('o')/('o'):");
    EXPECT_EQ(w.screen.grid_row_text(1),
              "このモンスターは普通の速さで動いている。彼女の攻撃については何も知らない。");
    // Well below the short text, so a blank row here means that the recall cleared more than the
    // rows it wrote.
    EXPECT_EQ(w.screen.grid_row_text(5), "");
    // The caller's tail goes after the title.
    emit_text("  [r思]");
    EXPECT_EQ(w.screen.grid_row_text(0), "オーク ('o')/('o'):  [r思]");

    // Only the title row is dirtied again; the longer junk would stick out behind a title that did
    // not clear the rest of its row.
    put_text(0, 0, -1, 1, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    show_race_recall_in_window(ORC_WOMAN);
    EXPECT_EQ(w.screen.grid_row_text(0), "オーク ('o')/('o'):");
    EXPECT_EQ(w.screen.grid_row_text(2), "");

    // In this mode the title leaves out the symbols. The flag is a global, so it goes back to
    // false straight after the call, ahead of the check.
    double_tile = true;
    print_recall_title(ORC_WOMAN);
    double_tile = false;
    EXPECT_EQ(w.screen.grid_row_text(0), "オーク");
}

TEST_F(MonsterRecall, ProbingRevealsTheFlagWords)
{
    monster_def& orc = w.races[ORC_WOMAN];
    orc.flags2 = RF2_OPEN_DOOR;
    // The race has this spell but the lore must not learn it: probing here teaches the flag words
    // and leaves the spell words alone.
    orc.spells2 = 1;
    race_lore& lore = *lore_of(ORC_WOMAN);
    lore.known_flags[LORE_FLAGS3] = RF3_EVIL;  // not the race's: replaced
    // The window is redrawn only if it shows the race being probed. The pending bits are cleared
    // first, so the bit found below can only come from this call.
    player.recall_race = ORC_WOMAN;
    player.pending_window = 0;

    reveal_race_flags(world::place(12, 12, ORC_WOMAN));
    EXPECT_EQ(lore.known_flags[LORE_FLAGS1], orc.flags1);
    EXPECT_EQ(lore.known_flags[LORE_FLAGS2], RF2_OPEN_DOOR);
    // Exactly the race's own word: the earlier EVIL bit is gone, so the words are assigned and not
    // merged.
    EXPECT_EQ(lore.known_flags[LORE_FLAGS3], RF3_ORC);
    EXPECT_EQ(lore.known_flags[LORE_SPELLS2], 0u);
    EXPECT_TRUE(player.pending_window & WINDOW_MONSTER_RECALL);
}

TEST_F(MonsterRecall, DropsKeepTheMostSeen)
{
    w.races[HOUND].flags1 = RF1_DROP_GOOD | RF1_DROP_1D2;
    const int index = world::place(12, 12, HOUND);
    // The window shows another race, so learning about the hound must not ask for a redraw.
    player.recall_race = PLAIN;
    player.pending_window = 0;
    // Each count keeps its own maximum: items max(3, 1) = 3 and gold max(0, 2) = 2, so the result
    // is a pair that no single kill produced.
    note_monster_drops(index, 3, 0);
    note_monster_drops(index, 1, 2);
    const race_lore& lore = *lore_of(HOUND);
    EXPECT_EQ(lore.drop_item, 3);
    EXPECT_EQ(lore.drop_gold, 2);
    // Of the two drop flags only the quality is learned; the 1d2 stays unknown.
    EXPECT_EQ(lore.known_flags[LORE_FLAGS1], RF1_DROP_GOOD);
    EXPECT_FALSE(player.pending_window & WINDOW_MONSTER_RECALL);
    note_monster_drops(0, 9, 9);  // no monster: nothing
    EXPECT_EQ(lore.drop_item, 3);
}

}  // namespace
