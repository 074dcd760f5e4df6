/*
 * Checks the Japanese sentences and short figures built from a spell's flags, duration, action and
 * blows, and the spell lists that show them. Small builders fill a zeroed spell_def, and the
 * fixture puts its own race and terrain tables behind the globals and hooks the text output, so a
 * description ends up in one string. The first tests compare that string with whole sentences. The
 * later ones add spells to the casting world and read the recording terminal, cell by cell or as
 * the picture kept at each key press. A test that needs real screen output must first put the
 * normal output function back.
 */
#include "effects/spell_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "effects/spell_flags.h"
#include "game/player_record.h"
#include "player/book_commands.h"
#include "player/spell_levels.h"
#include "player/spell_menu.h"
#include "support/command_repeat.h"
#include "support/screen_text.h"
#include "tests/player/casting_world.h"

namespace {

// Kept outside the fixture because the output hook is a plain function and has no object to write
// to. Whoever reads it must clear it first, as describe does.
std::string captured;

void capture(std::uint8_t, const char* text)
{
    // Text is appended, so a sentence handed over in several pieces still reads as one. The first
    // argument is ignored, so these tests say nothing about it.
    captured += text;
}

// Numbers the flags straight through three 32-bit words. Flag 40, for example, goes to flags2,
// since it is not below 32 but is below 64, and sets bit 40 % 32 = 8 there.
spell_def with_flags(std::initializer_list<int> flags)
{
    spell_def s{};
    for (int flag : flags) {
        std::uint32_t& word = flag < 32 ? s.flags1 : flag < 64 ? s.flags2 : s.flags3;
        word |= 1u << (flag % 32);
    }
    return s;
}

// Fills the first blow alone. The others stay zero, and a blow with method 0 ends the list, so
// exactly one blow is described.
spell_def with_blow(int method, int effect, int dice, int sides, int bonus)
{
    spell_def s{};
    s.blows[0] = {static_cast<std::uint8_t>(method), static_cast<std::uint8_t>(effect),
                  static_cast<std::uint8_t>(dice), static_cast<std::uint8_t>(sides),
                  static_cast<std::uint16_t>(bonus)};
    return s;
}

// Leaves the flags and blows at zero, so whatever text comes out is owed to the action and its
// value.
spell_def with_action(int action, int value)
{
    spell_def s{};
    s.action = static_cast<std::int16_t>(action);
    s.action_value = static_cast<std::uint16_t>(value);
    return s;
}

// A few races and terrains for the actions and FEATURE that name them.
class SpellDescription : public ::testing::Test {
protected:
    casting_world world;
    // Entry 0 of both tables stays blank. The usable races are therefore 1 and 2, and the usable
    // terrains 1 to 3.
    std::vector<monster_def> races = std::vector<monster_def>(3);
    std::vector<terrain_def> terrains = std::vector<terrain_def>(4);
    // Each pool starts with a lone terminator, so offset 0 is the empty name and the first real
    // name lands at offset 1. A name field left at 0 thus reads as having no name.
    std::string race_pool = std::string(1, '\0');
    std::string terrain_pool = std::string(1, '\0');
    // These initialisers save the globals while the fixture is being built: after world, which is
    // declared above them, and before SetUp replaces the pointers and counts. Moving world below
    // them would change what is saved.
    monster_def* old_races = monster_defs;
    char* old_race_names = monster_names;
    terrain_def* old_terrains = terrain_defs;
    char* old_terrain_names = terrain_names;
    std::uint16_t old_race_count = limits_record->race_count;
    std::uint16_t old_terrain_count = limits_record->terrain_count;

    // Returns the offset at which the name starts, taken before the append. The explicit
    // terminator lets the table code read each name as a C string out of the shared pool.
    static std::uint32_t add_name(std::string& pool, const char* name)
    {
        const auto at = static_cast<std::uint32_t>(pool.size());
        pool += name;
        pool += '\0';
        return at;
    }

    void SetUp() override
    {
        races[1].display_name = add_name(race_pool, "オーク");
        // Only the plain name is set here, so display_name stays 0. The action that uses race 2
        // must then fall back to the plain name, and "cave bear" appears inside a Japanese
        // sentence.
        races[2].name = add_name(race_pool, "cave bear");  // no Japanese name
        terrains[1].display_name = add_name(terrain_pool, "溶岩");
        terrains[2].display_name = add_name(terrain_pool, "溶岩流");
        // Terrain 2 has a name of its own but mimics terrain 1, so a description that forgot to
        // follow the mimic would print 溶岩流 instead of 溶岩.
        terrains[2].mimic = 1;
        terrains[3].mimic = 200;  // mimics nothing in the table
        // The pointers are taken only after the last add_name, because a growing string may move
        // its buffer and leave an earlier pointer dangling.
        monster_defs = races.data();
        monster_names = race_pool.data();
        terrain_defs = terrains.data();
        terrain_names = terrain_pool.data();
        // The counts must match the vectors, since they mark where a lookup has to stop: with 3
        // races and 4 terrains, race 3 and terrain 4 are the first numbers outside.
        limits_record->race_count = static_cast<std::uint16_t>(races.size());
        limits_record->terrain_count = static_cast<std::uint16_t>(terrains.size());
        captured.clear();
        text_output_function = capture;
    }
    // Runs before the fixture's members are destroyed, so the globals stop pointing into the
    // vectors and pools while those still exist. The next test would otherwise start with dangling
    // tables.
    void TearDown() override
    {
        text_output_function = wrap_text_to_screen;
        monster_defs = old_races;
        monster_names = old_race_names;
        terrain_defs = old_terrains;
        terrain_names = old_terrain_names;
        limits_record->race_count = old_race_count;
        limits_record->terrain_count = old_terrain_count;
    }

    // Runs one description and returns a copy of the text, so a later call cannot change an
    // earlier result. The started pointer is optional and receives the function's return value,
    // which is false when nothing was written.
    std::string describe(const spell_def& spell, const char* lead_in = "唱えると", int level = 0,
                         bool numbers = true, int usage = SPELL_USE_CAST, bool* started = nullptr)
    {
        captured.clear();
        const bool result = describe_spell_effects(spell, lead_in, level, numbers, usage);
        if (started) *started = result;
        return captured;
    }
};

TEST_F(SpellDescription, NothingToSayWritesNothing)
{
    // Starts as true, so the false expected below can only come from the call.
    bool started = true;
    EXPECT_EQ(describe(spell_def{}, "唱えると", 10, true, SPELL_USE_CAST, &started), "");
    EXPECT_FALSE(started);
    // DEC_EXP, HOLD_SONG and EVIL are never described.
    EXPECT_EQ(describe(with_flags({SF_DEC_EXP, SF_HOLD_SONG, SF_EVIL}), "唱えると", 0, true,
                       SPELL_USE_CAST, &started),
              "");
    EXPECT_FALSE(started);
}

TEST_F(SpellDescription, FlagGroupsMakeOneSentence)
{
    // One flag from each of several groups, to show that they are joined into a single sentence.
    // The duration is said once, as 1d25+25, ahead of the first clause.
    spell_def lasting = with_flags({SF_HERO, SF_BLESS, SF_CURE_FEAR, SF_INC_STR, SF_CURE_EXP});
    lasting.duration_dice = 1;
    lasting.duration_sides = 25;
    lasting.duration_bonus = 25;
    spell_def brief = with_flags({SF_HERO});
    // With no dice, the bonus stands alone as 12, without a "d" or a plus sign.
    brief.duration_bonus = 12;
    // The numbers field decides whether the duration is shown. The lasting spell appears with both
    // settings, and its two texts differ by nothing but the 1d25+25 piece.
    struct row {
        spell_def spell;
        bool numbers;
        const char* text;
    } rows[] = {
        {with_flags({SF_DETECT_DOORS, SF_DETECT_TRAPS}), true,
         "唱えると現在のパネルの全てのドア、トラップを感知する"},
        // Every clause after the first opens with the waiting verb, continuative.
        {lasting, true,
         "唱えると1d25+25 ターンの間あなたを勇敢にし、あなたを祝福し、恐怖を癒し、"
         "腕力を上昇させ、経験値を回復させる"},
        {lasting, false,
         "唱えるとあなたを勇敢にし、あなたを祝福し、恐怖を癒し、腕力を上昇させ、"
         "経験値を回復させる"},
        {brief, true, "唱えると12 ターンの間あなたを勇敢にする"},
        {with_flags({SF_OPP_FIRE, SF_OPP_COLD, SF_SLOW_POIS}), true,
         "唱えると一時的に火炎、冷気の耐性を与え、毒をわずかに癒す"},
        {with_flags({SF_IDENT_FULLY}), true,
         "唱えると未知のアイテム、既知のアイテムのいずれかに該当するもの一つの種類、"
         "名のあるアイテム、伝説のアイテム、全てのボーナス、全ての隠された力を識別し"
         "魔法によってその情報を忘れないようにすることができる"},
        {with_flags({SF_FORGET}), true,
         "唱えるとザックの中の既知のアイテム全てが完全に鑑定されていない限りその"
         "全ての情報を忘れさせ、今いる階の知識をあなたの記憶から消去する"},
        {with_flags({SF_IDENT}), true,
         "唱えると未知のアイテム一つの種類、名のあるアイテム、伝説のアイテム、"
         "全てのボーナスを識別することができる"},
        // DETECT_CURSE detects before it senses.
        {with_flags({SF_DETECT_CURSE}), true,
         "唱えると現在のパネルの全ての呪われたアイテムを感知し、ザックの中の呪われたアイテム"
         "全ての一般的なパワーレベルを感知する"},
        // Nothing of group 2 to name: what is learned still opens with the lead-in.
        {with_flags({SF_IDENT_SENSE}), true,
         "唱えると一般的なパワーレベルを感知することができる"},
        {with_flags({SF_STAR_ACQUIREMENT, SF_ACQUIREMENT, SF_RECALL}), true,
         "唱えると複数の高級あるいは特別なアイテムを創り出し、"
         "あなたを地上に戻すか地下へテレポートさせる"},
    };
    for (const row& r : rows) EXPECT_EQ(describe(r.spell, "唱えると", 0, r.numbers), r.text);
}

TEST_F(SpellDescription, EnchantmentsNameTargetsAndPowers)
{
    // The second flag names no enchantment of its own; it adds 強力に to the one named by the first.
    spell_def high = with_flags({SF_ENCHANT_TOH, SF_ENCHANT_HIGH});
    // This action takes its value as an item type, so 23 is printed as a sword, where the actions
    // just around it in the table take a kind of enchantment.
    spell_def tval = with_action(3, 23);
    struct row {
        spell_def spell;
        const char* text;
    } rows[] = {
        {high, "読むと武器や矢玉に強力に命中率向上の効果を付与する"},
        {with_flags({SF_ENCHANT_TOA}), "読むと防具にAC上昇の効果を付与する"},
        {with_action(4, 8), "読むと武器に属性付与の効果を付与する"},
        {with_action(7, 14), "読むと矢玉に防犯の効果を付与する"},
        // A power family past the named ones gives no name.
        {with_action(6, 15), "読むとアイテムに魔法効果を付与する"},
        {tval, "読むと剣に種別変更の効果を付与する"},
        {with_action(2, 75), "読むと薬一つの種類、名のあるアイテム、伝説のアイテム、"
                             "全てのボーナスを識別することができる"},
    };
    for (const row& r : rows) EXPECT_EQ(describe(r.spell, "読むと"), r.text);
}

TEST_F(SpellDescription, ActionsNameTheirRacesAndTerrains)
{
    // Each bad value sits right at an edge: race 0 is the blank entry, race 3 equals the race
    // count and terrain 4 equals the terrain count. In those cases not even the lead-in is
    // written.
    struct row {
        spell_def spell;
        const char* text;
    } rows[] = {
        {with_action(11, 1), "唱えるとオークを召喚する"},
        {with_action(12, 2), "唱えるとcave bearを創り出す"},
        {with_action(9, 1), "唱えると隣に溶岩を創り出す"},
        {with_action(14, 7), "唱えると半径 7 の地震を発生させる"},
        {with_action(1, 12), "唱えると一つの杖あるいは魔法棒の魔力を 12 充填する"},
        {with_action(24, 0), "唱えると魔法の武器を作り出す"},
        // Out of the tables: the piece is left out.
        {with_action(11, 0), ""},
        {with_action(12, 3), ""},
        {with_action(9, 4), ""},
    };
    for (const row& r : rows) EXPECT_EQ(describe(r.spell), r.text);
}

TEST_F(SpellDescription, BlowsTakeShapeNumbersAndEffect)
{
    spell_def two = with_blow(BLOW_BOLT, EFFECT_FIRE, 2, 6, 0);
    two.blows[1] = {BLOW_SELF, EFFECT_HEAL, 0, 0, 15};
    // The filled dice and the valid cold bolt after it are there to be ignored: the method of 0
    // alone ends the list, so the sentence closes after the healing.
    two.blows[2] = {0, EFFECT_FIRE, 9, 9, 9};  // stops here
    two.blows[3] = {BLOW_BOLT, EFFECT_COLD, 1, 1, 0};
    // Level changes the figures by effect. The fire bolt of 6d8 gains three dice at level 20 and
    // none at level 8, while the holy orb at level 30 keeps 3d6 and adds half the level, 15. For
    // the diceless dispel, 2 dice and bonus 5 give 2 * 25 + 5 = 55 at level 0 but 2 * 10 + 5 = 25
    // at level 10.
    struct row {
        spell_def spell;
        const char* lead_in;
        int level;
        bool numbers;
        int usage;
        const char* text;
    } rows[] = {
        // Three dice added by level 20.
        {with_blow(BLOW_BOLT, EFFECT_FIRE, 6, 8, 0), "唱えると", 20, true, SPELL_USE_CAST,
         "唱えると強力なボルトを作り出して 9d8 のダメージで敵を燃やす"},
        {with_blow(BLOW_BOLT, EFFECT_FIRE, 6, 8, 0), "唱えると", 20, false, SPELL_USE_CAST,
         "唱えると強力なボルトを作り出して敵を燃やす"},
        {with_blow(BLOW_BOLT, EFFECT_FIRE, 6, 8, 0), "唱えると", 8, true, SPELL_USE_CAST,
         "唱えると強力なボルトを作り出して 6d8 のダメージで敵を燃やす"},
        // Swallowed: SELF, so the ball's radius and shape go.
        {with_blow(BLOW_BALL, EFFECT_HEAL, 0, 0, 30), "それを飲めば", 0, true,
         SPELL_USE_SWALLOWED, "それを飲めば 30 のヒットポイントを回復させる"},
        {with_blow(BLOW_BREATH, EFFECT_FIRE, 0, 0, 20), "それを飲めば", 0, true,
         SPELL_USE_SWALLOWED, "それを飲めばブレスを吐いて 20 のダメージで敵を燃やす"},
        // Launched: always aimed at one target.
        {with_blow(BLOW_BALL, EFFECT_ACID, 2, 6, 3), "それを投げれば", 0, true,
         SPELL_USE_LAUNCHED, "それを投げれば 2d6+3 のダメージで一つのターゲットを溶かす"},
        // A diceless blow: 25 a die at level 0, the level a die above it.
        {with_blow(BLOW_LOS, EFFECT_DISPEL_EVIL, 2, 0, 5), "唱えると", 0, true, SPELL_USE_CAST,
         "唱えると 55 のダメージで邪悪なモンスターなら視界内の全ての敵を退散させる"},
        {with_blow(BLOW_LOS, EFFECT_DISPEL_EVIL, 2, 0, 5), "唱えると", 10, true, SPELL_USE_CAST,
         "唱えると 25 のダメージで邪悪なモンスターなら視界内の全ての敵を退散させる"},
        {with_blow(BLOW_SPHERE, EFFECT_LITE_WEAK, 2, 8, 0), "唱えると", 25, true, SPELL_USE_CAST,
         "唱えると半径 4 のスフィアを作り出して 2d8 のダメージ(光に弱いモンスターには倍ダメ"
         "ージ)で敵を明るくする"},
        {with_blow(BLOW_ORB, EFFECT_HOLY_ORB, 3, 6, 0), "唱えると", 30, true, SPELL_USE_CAST,
         "唱えると半径 3 のオーブを作り出して 3d6+15 のダメージ(邪悪なモンスターには倍ダメ"
         "ージ)で聖なる魔法で敵を吹き飛ばす"},
        {with_blow(BLOW_HANDS, EFFECT_KILL_WALL, 1, 4, 0), "唱えると", 11, true,
         SPELL_USE_CAST,
         "唱えると 3d4 のダメージ(岩を取り除くものに弱いモンスターには倍ダメージ)で隣接する"
         "ターゲットの岩を取り除く"},
        {with_blow(BLOW_AIM, EFFECT_SLEEP, 0, 0, 40), "唱えると", 0, true, SPELL_USE_CAST,
         "唱えると 40 のパワーで一つのターゲットを眠らせる"},
        {with_blow(BLOW_LINE, EFFECT_AWAY_ALL, 0, 0, 40), "唱えると", 0, true, SPELL_USE_CAST,
         "唱えると 40 の平均距離で遠くへ一方向をテレポートさせる"},
        // No verb of its own.
        {with_blow(BLOW_AIM, EFFECT_PROBE, 0, 0, 0), "唱えると", 0, true, SPELL_USE_CAST,
         "唱えると一つのターゲットに影響を与える"},
        // FEATURE names what the terrain mimics and shows no numbers.
        {with_blow(BLOW_BALL, EFFECT_FEATURE, 0, 0, 2), "唱えると", 0, true, SPELL_USE_CAST,
         "唱えると半径 2 のボールを作り出して敵の周囲に溶岩を創り出す"},
        {with_blow(BLOW_BALL, EFFECT_FEATURE, 0, 0, 3), "唱えると", 0, true, SPELL_USE_CAST,
         "唱えると半径 2 のボールを作り出して敵創り出す"},
        {two, "唱えると", 0, true, SPELL_USE_CAST,
         "唱えると強力なボルトを作り出して 2d6 のダメージで敵を燃やし、 15 のヒットポイントを"
         "回復させる"},
    };
    // Usage is passed along with the level because it can override the blow's own shape: a healing
    // ball that is swallowed loses its radius, yet a breath keeps its shape.
    for (const row& r : rows)
        EXPECT_EQ(describe(r.spell, r.lead_in, r.level, r.numbers, r.usage), r.text);
}

TEST_F(SpellDescription, ShortInfoShowsTheLastPiece)
{
    // The level matters only to rows with use_level set. There the 3d8 bolt becomes 6d8 and the
    // cloud of 10 becomes 10 + 20 / 2 = 20.
    player.level = 20;
    spell_def bolt = with_blow(BLOW_BOLT, EFFECT_FIRE, 3, 8, 0);
    // A duration next to a damaging blow: the damage is what shows. In heal_while_lasting the
    // duration wins over the healing instead, so the later piece replaces the earlier one in the
    // order healing, duration, damage.
    bolt.duration_bonus = 10;
    spell_def lasting{};
    lasting.duration_bonus = 10;
    spell_def dice{};
    dice.duration_dice = 2;
    dice.duration_sides = 10;
    spell_def healing = with_blow(BLOW_SELF, EFFECT_HEAL, 0, 0, 30);
    spell_def heal_while_lasting = healing;
    heal_while_lasting.duration_bonus = 5;
    spell_def cloud = with_blow(BLOW_CLOUD, EFFECT_POISON, 0, 0, 10);
    spell_def empty_blow = bolt;
    // A later blow with no figure must not wipe out what an earlier one put there, so the bolt's
    // 3d8 has to survive.
    empty_blow.blows[1] = {BLOW_AIM, EFFECT_SLEEP, 0, 1, 0};  // nothing to show
    struct row {
        spell_def spell;
        bool use_level;
        const char* info;
    } rows[] = {
        {bolt, false, " dam 3d8 "},
        {bolt, true, " dam 6d8 "},
        {lasting, false, " dur 10"},
        {dice, false, " dur 2d10"},
        {healing, false, " heal 30 "},
        {heal_while_lasting, false, " dur 5"},
        {cloud, true, " dam 20 "},  // half the level added
        {empty_blow, false, " dam 3d8 "},
        {spell_def{}, false, ""},
    };
    for (const row& r : rows) {
        const int spell = world.add_spell("術", TV_MAGIC_BOOK, 1, 1, 1, 2, 30, r.spell);
        // Filled with a character beforehand, so the empty result expected for a blank spell
        // proves that the function wrote the terminator itself.
        char info[80] = "x";
        format_spell_info(info, sizeof info, spell, r.use_level);
        EXPECT_STREQ(info, r.info);
    }
    char info[80] = "x";
    // No spell was added under this number, and the answer must be an empty string, not leftover
    // text.
    format_spell_info(info, sizeof info, 999, true);
    EXPECT_STREQ(info, "");
}

TEST_F(SpellDescription, TableShowsEachStateInItsColour)
{
    spell_def fire = with_blow(BLOW_BOLT, EFFECT_FIRE, 3, 8, 0);
    // The numbers 5 and 4 come back in the table as the Lv and MP columns. The spells below vary
    // in level so that some lie within the player's reach and others, at 30 and 40, above it.
    const int worked = world.add_spell("火炎の矢", TV_MAGIC_BOOK, 1, 1, 5, 4, 30, fire);
    const int fresh = world.add_spell("光", TV_MAGIC_BOOK, 1, 2, 3, 2, 30);
    const int forgotten = world.add_spell("忘れた術", TV_MAGIC_BOOK, 1, 3, 3, 2, 30);
    const int unknown = world.add_spell("未修得", TV_MAGIC_BOOK, 1, 4, 10, 2, 30);
    const int hard = world.add_spell("大魔術", TV_MAGIC_BOOK, 1, 5, 40, 50, 30);
    const int foreign = world.add_spell("異国の術", TV_MAGIC_BOOK, 1, 6, 1, 2, 30);
    const int learned_too_low = world.add_spell("高位", TV_MAGIC_BOOK, 1, 7, 30, 2, 30);
    // Without a caster entry for the player's class the row is cut down to letter and name, with
    // no level, cost or state.
    world.spells[foreign].casters[0].class_ = 0;
    // learn returns the position the bitmaps are indexed by, which is not the spell's own number.
    // Position 33, for instance, would be bit 1 of word 1. Using the spell number here would mark
    // the wrong spell.
    int p = casting_world::learn(worked);
    player.spells_worked[p / 32] |= 1u << (p % 32);
    casting_world::learn(fresh);
    p = casting_world::learn(forgotten);
    player.spells_forgotten[p / 32] |= 1u << (p % 32);
    p = casting_world::learn(learned_too_low);
    player.spells_learned[p / 32] &= ~(1u << (p % 32));  // in the order, never learned

    // The order of this list sets letters and rows: the heading is on row 1, so entry 0 is "a" on
    // row 2 and entry 6 is "g" on row 8.
    const std::int16_t list[] = {static_cast<std::int16_t>(worked), static_cast<std::int16_t>(fresh),
                                 static_cast<std::int16_t>(forgotten), static_cast<std::int16_t>(unknown),
                                 static_cast<std::int16_t>(hard), static_cast<std::int16_t>(foreign),
                                 static_cast<std::int16_t>(learned_too_low)};
    recording_terminal& screen = world.items.screen;
    // Thirteen double-width characters cover columns 0 to 25 of the row just below the list.
    // Clearing from column 20 leaves the first ten, which shows both that the row is cleared and
    // that the text left of the table survives.
    put_text_at("残り物の文字が並ぶ行の続き", 9, 0);
    print_spell_table(list, 7, 1, 20);

    auto row_at = [&](int row) { return screen.grid_text_at(20, row, 60); };
    // grid_text_at gives back all the cells asked for, blanks included, so the expected text needs
    // its trailing blanks. grid_row_text, used further down, drops them.
    auto padded = [](std::string text) {
        text.resize(60, ' ');
        return text;
    };
    // The name starts at column 25, after the five-column letter label, in a field of 30. The
    // heading 名前 takes 4 columns, and 25 + 4 + 26 = 55 puts Lv right behind that field.
    EXPECT_EQ(screen.grid_row_text(1),
              std::string(25, ' ') + "名前" + std::string(26, ' ') + "Lv   MP 失率 効果");
    // The chance is asked of the game's own function, so this test checks how the figure is laid
    // out and does not depend on how it is worked out.
    const int failure = spell_fail_chance(worked);
    char line[128];
    std::snprintf(line, sizeof line, "  a) %-30s 5    4 %3d%% dam 6d8 ", "火炎の矢", failure);
    EXPECT_EQ(row_at(2), padded(line));
    // Column 22 is the letter of the label, two cells in from the table's left edge at 20.
    EXPECT_EQ(screen.grid_attribute_at(22, 2), 1);
    // Row 2 was compared in full above and row 7 has no state text, so both are absent. Row 8
    // shows that a spell whose learned bit is clear is judged by its level, even though it has a
    // place in the learning order.
    struct state_row {
        int row;
        const char* state;
        int colour;
    } states[] = {
        {3, " 未経験", 13}, {4, " 忘却", 11}, {5, " 未知", 14}, {6, " 困難", 4}, {8, " 困難", 4},
    };
    for (const state_row& s : states) {
        const std::string text = screen.grid_row_text(s.row);
        // Only the end of the row is compared, because the state is the last thing printed on it
        // and the name and numbers before it differ.
        EXPECT_EQ(text.substr(text.size() - std::string(s.state).size()), s.state) << s.row;
        EXPECT_EQ(screen.grid_attribute_at(22, s.row), s.colour) << s.row;
    }
    // A spell the class cannot cast: its name alone, in light dark.
    EXPECT_EQ(screen.grid_row_text(7), std::string(20, ' ') + "  f) 異国の術");
    EXPECT_EQ(screen.grid_attribute_at(22, 7), 8);
    // The row after the list is cleared from the column on.
    EXPECT_EQ(screen.grid_row_text(9), "残り物の文字が並ぶ行");
    // Drawn again one spell shorter and from column 0, so row 8, which held the seventh spell, is
    // now the row after the list and must be blank across its whole width.
    print_spell_table(list, 6, 1, 0);
    EXPECT_EQ(screen.grid_row_text(8), "");
}

TEST_F(SpellDescription, NameListShowsNamesAndInfo)
{
    const int bolt = world.add_spell("火炎の矢", 65, 1, 1, 1, 2, 30,
                                     with_blow(BLOW_BOLT, EFFECT_FIRE, 3, 8, 0));
    spell_def lasting{};
    lasting.duration_bonus = 10;
    const int light = world.add_spell("光", 65, 1, 2, 1, 2, 30, lasting);
    // At this level the bolt would gain dice in the full table, so the plain 3d8 expected below
    // shows that the level was left out.
    player.level = 30;  // the name list never uses the level
    const std::int16_t list[] = {static_cast<std::int16_t>(bolt), static_cast<std::int16_t>(light)};
    recording_terminal& screen = world.items.screen;
    print_spell_names(list, 2, 1, 13);
    EXPECT_EQ(screen.grid_row_text(1), std::string(13, ' ') + "     名前");
    char line[128];
    // The empty string printed in a field of 13 makes the left margin. The info text brings its
    // own leading blank, hence two blanks before "dam", and its trailing blank is lost when the
    // row is read back.
    std::snprintf(line, sizeof line, "%13s  a) %-30s  dam 3d8", "", "火炎の矢");
    EXPECT_EQ(screen.grid_row_text(2), line);
    std::snprintf(line, sizeof line, "%13s  b) %-30s  dur 10", "", "光");
    EXPECT_EQ(screen.grid_row_text(3), line);
    EXPECT_EQ(screen.grid_attribute_at(15, 2), 1);
}

TEST_F(SpellDescription, BrowsingShowsTheTableAndDescribesBelowIt)
{
    // SetUp installed the capturing function, which would swallow the sentence before it reached
    // the screen that this test reads.
    text_output_function = wrap_text_to_screen;
    world.add_spell("火炎の矢", TV_MAGIC_BOOK, 1, 1, 5, 4, 30,
                    with_blow(BLOW_BOLT, EFFECT_FIRE, 6, 8, 0));
    world.add_spell("光", TV_MAGIC_BOOK, 1, 2, 3, 2, 30);
    world.items.carry(0, world.items.add_kind(TV_MAGIC_BOOK, 1, "魔術書"));
    recording_terminal& screen = world.items.screen;
    // The first letter picks the book and the second the spell; one escape then leaves the
    // description and the other the menu. A picture is kept at each key, so index 1 is the table
    // before the spell is chosen and index 2 the table with its description.
    screen.script_keys("aa\x1b\x1b");
    browse_book();
    // Fatal on purpose, since the indexing below relies on all four pictures being there.
    ASSERT_EQ(screen.grid_screens_at_keys.size(), 4u);
    // As the spell letter is typed the table stands alone; after it, the
    // sentence at level 20 lies on the row below the two spells.
    auto rows_of = [](const std::string& screen_text) {
        // Splits at line ends and keeps empty rows, so that the index of an entry is the screen
        // row. Text after the last line end would be dropped.
        std::vector<std::string> rows;
        std::size_t start = 0;
        for (std::size_t end; (end = screen_text.find('\n', start)) != std::string::npos;
             start = end + 1)
            rows.push_back(screen_text.substr(start, end - start));
        return rows;
    };
    const std::vector<std::string> before = rows_of(screen.grid_screens_at_keys[1]);
    EXPECT_NE(before[1].find("Lv   MP 失率 効果"), std::string::npos);
    EXPECT_NE(before[2].find("a) 火炎の矢"), std::string::npos);
    EXPECT_EQ(before[4], "");
    const std::vector<std::string> after = rows_of(screen.grid_screens_at_keys[2]);
    EXPECT_NE(after[1].find("Lv   MP 失率 効果"), std::string::npos);
    EXPECT_NE(after[3].find("b) 光"), std::string::npos);
    // The dice are raised from 6d8 to 9d8 by the level. The closing full stop is added by the
    // browsing command, as the sentences taken straight from describe_spell_effects end without
    // one.
    EXPECT_EQ(after[4], "唱えると強力なボルトを作り出して 9d8 のダメージで敵を燃やす.");
    EXPECT_EQ(screen.grid_row_text(4), "");  // the screen comes back afterwards
}

TEST_F(SpellDescription, MenuListOfAnItemShowsNamesEachTimeItOpens)
{
    const int bolt = world.add_spell("火炎の矢", 65, 1, 1, 1, 2, 30,
                                     with_blow(BLOW_BOLT, EFFECT_FIRE, 3, 8, 0));
    world.add_spell("冷気の矢", 65, 1, 2, 1, 2, 30, with_blow(BLOW_BOLT, EFFECT_COLD, 2, 8, 0));
    const item& wand = world.items.carry(0, world.items.add_kind(65, 1, "魔法棒"));
    recording_terminal& screen = world.items.screen;
    // Emptied so that no choice left from an earlier command can answer in place of the scripted
    // keys.
    repeat_buffer = {};
    // The list is already open at the first key. The first star closes it and the second opens it
    // again, so pictures 0 and 2 show the names and picture 1 does not; the letter then picks the
    // first spell.
    screen.script_keys("**a");
    int spell = 0;
    ASSERT_EQ(choose_spell_or_power(&spell, "使う", wand, 1), 1);
    EXPECT_EQ(spell, bolt);
    ASSERT_EQ(screen.grid_screens_at_keys.size(), 3u);
    // The line end directly after 名前 is part of the search, so a heading that went on with further
    // columns would not match.
    const std::string names_row = std::string(25, ' ') + "名前\n";
    for (int shown : {0, 2}) {
        const std::string& picture = screen.grid_screens_at_keys[shown];
        EXPECT_NE(picture.find(names_row), std::string::npos) << shown;
        EXPECT_NE(picture.find("b) 冷気の矢"), std::string::npos) << shown;
        EXPECT_EQ(picture.find("Lv"), std::string::npos) << shown;
    }
    EXPECT_EQ(screen.grid_screens_at_keys[1].find("名前"), std::string::npos);
}

}  // namespace
