// The reference files against golden copies on a small fixture: empty
// groups, equal sort keys, a kind made only as an artifact, the race marks,
// speeds and hit points, the last race record, the menu's file names and
// the three ending messages.

#include "screens/spoiler_files.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "data/object_flag_bits.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/spell_description.h"
#include "game/player_record.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/name_world.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

// Runs the five spoiler writers over a small table of kinds, artifacts and races built in memory,
// and compares the file each one leaves in a temporary directory with a golden copy. SetUp points
// the global user_dir at that directory, a test adds its records, the writer runs, and the result
// is read back from disk and from the message log. The remaining tests check the short info text
// of a kind, the messages for files that cannot be created or closed, and the menu that starts the
// writers.
constexpr char ESC = '\x1b';

// The golden copies lie in the source tree named by TEST_SOURCE_DIR, so a deliberate change to a
// writer's output needs the matching file there changed with it.
std::string golden(const char* name)
{
    return read_file_text(std::filesystem::path(TEST_SOURCE_DIR) / "tests/screens/fixtures/spoilers" /
                     name);
}

class SpoilerFilesTest : public ::testing::Test {
protected:
    recording_terminal screen;
    name_world world;
    temp_directory temp{"spoilers"};

    void SetUp() override
    {
        world.set_up();
        // Sized by race_slots and not by the current race count, because the tests add their races
        // only after SetUp has run.
        allocate_lore_table(name_world::race_slots);
        user_dir = temp.path.string();
    }

    void TearDown() override
    {
        // user_dir is a global that outlives the fixture, so it must not go on naming this test's
        // directory.
        user_dir.clear();
        free_lore_table();
        world.tear_down();
    }

    std::string written(const char* name) const { return read_file_text(temp.path / name); }

    static std::string last_message()
    {
        // Entry 0 is the newest message. An empty log gives an empty string, so a missing message
        // fails the comparison and no absent entry is read.
        return count_logged_messages() > 0 ? get_logged_message_text(0) : "";
    }

    // Returns the index of the new kind, through which callers fill in dice, weight or armour
    // directly in the kind table.
    int kind(int tval, int sval, const char* name, int level, int cost, std::uint32_t f3 = 0)
    {
        int k = world.add_kind(tval, sval, name, 0, 0, f3);
        world.objects.kinds[k].level = static_cast<std::uint8_t>(level);
        world.objects.kinds[k].cost = cost;
        return k;
    }

    // Ammunition, two weapons of equal value and level in two tval rows
    // (the later row's kind has the lower index), an armour, a kind only
    // ever made as an artifact; every other group stays empty.
    void add_kinds()
    {
        int bolt = kind(18, 1, "& 太矢~", 2, 3);
        world.objects.kinds[bolt].dice_count = 1;
        world.objects.kinds[bolt].dice_sides = 5;
        world.objects.kinds[bolt].weight = 2;
        // Spear and dagger tie at level 5 and cost 40. The spear has the lower index, yet the
        // brief file must list the dagger first, so a sort that broke ties by index would be
        // caught.
        int spear = kind(22, 1, "& 槍~", 5, 40);
        world.objects.kinds[spear].dice_count = 1;
        world.objects.kinds[spear].dice_sides = 6;
        world.objects.kinds[spear].weight = 50;
        int dagger = kind(23, 1, "& 短剣~", 5, 40);
        world.objects.kinds[dagger].dice_count = 1;
        world.objects.kinds[dagger].dice_sides = 4;
        world.objects.kinds[dagger].weight = 12;
        int cheap = kind(23, 2, "& 木刀~", 1, 5);
        world.objects.kinds[cheap].weight = 30;
        int robe = kind(36, 1, "& ローブ~", 1, 4);
        world.objects.kinds[robe].ac = 2;
        world.objects.kinds[robe].weight = 20;
        // It shares tval 23 with the dagger, whose group is listed, so its absence from the item
        // files can only come from the flag.
        kind(23, 3, "& 光の剣~", 40, 5000, FLAG3_INSTA_ART);
    }

    monster_def& race(const char* name, int level, int experience, int speed, int dice, int sides,
                      std::uint32_t flags1, char symbol, int colour)
    {
        int r = world.add_race(name, false);
        monster_def& record = world.races[r];
        record.level = static_cast<std::uint8_t>(level);
        record.experience = experience;
        record.speed = static_cast<std::uint8_t>(speed);
        record.hit_dice = static_cast<std::uint8_t>(dice);
        record.hit_sides = static_cast<std::uint8_t>(sides);
        record.flags1 = flags1;
        // Default and current glyph are set alike, so the expected text does not depend on which
        // of the two a writer reads.
        record.default_symbol = record.symbol = static_cast<std::uint8_t>(symbol);
        record.default_colour = record.colour = static_cast<std::uint8_t>(colour);
        record.ac = 12;
        record.rarity = 1;
        // The table ends with this race.
        world.objects.limits.race_count = static_cast<std::uint16_t>(r + 1);
        return record;
    }

    // Level, experience, then index decide the order; the last record is
    // the level-0 race.
    void add_races()
    {
        // The rat is added after the slime but sorts before it, since both are level 1 and its
        // experience is 1 against 3. The two level 5 races tie at experience 90, so their index
        // decides.
        race("スライム", 1, 3, 110, 2, 6, 0, 'j', 2);
        race("ネズミ", 1, 1, 120, 1, 1, 0, 'r', 7);
        // Both uniques have 10d10 hit dice but only this one has RF1_FORCE_MAXHP, so the golden
        // text covers the same dice with and without the flag.
        race("ゴブリン王", 5, 90, 112, 10, 10, RF1_UNIQUE | RF1_FORCE_MAXHP, 'k', 4);
        // Unique and quest monster at once: the brief file is expected to mark it [Q], so the
        // quest mark wins over the unique one.
        race("影の番人", 5, 90, 100, 10, 10, RF1_UNIQUE | RF1_QUESTOR, 'G', 1);
        // Last by index but lowest by level, so a writer that leaves it out does so by its place
        // in the table and not by its place in the sorted list.
        race("最後の者", 0, 0, 110, 1, 2, 0, 'p', 1);
    }
};

TEST_F(SpoilerFilesTest, BriefItemFileSortsStablyAndHeadsEmptyGroups)
{
    add_kinds();
    write_brief_item_spoilers("obj-desc.spo");
    EXPECT_EQ(last_message(), "スポイラーファイルの作成に成功しました。");
    std::string text = written("obj-desc.spo");
    EXPECT_EQ(text, golden("obj-desc.spo"));
    // The golden comparison covers this already; the separate check keeps the rule in force if the
    // golden copy is ever regenerated.
    EXPECT_EQ(text.find("光の剣"), std::string::npos);
    // Equal value and level: the tval-23 row's kind before the tval-22 one.
    EXPECT_LT(text.find("短剣"), text.find("槍"));
}

TEST_F(SpoilerFilesTest, FullItemFileDescribesEveryKindByGroup)
{
    add_kinds();
    write_full_item_spoilers("obj-info.spo");
    // The full item writer reports in English, while the other four report in Japanese.
    EXPECT_EQ(last_message(), "Successfully created a spoiler file.");
    std::string text = written("obj-info.spo");
    EXPECT_EQ(text, golden("obj-info.spo"));
    EXPECT_EQ(text.find("光の剣"), std::string::npos);
}

TEST_F(SpoilerFilesTest, ArtifactFileListsMadeArtifactsInSlotOrder)
{
    add_kinds();
    int blade = world.add_artifact(23, 1, "『黄昏』");
    world.objects.artifacts[blade].weight = 123;
    world.objects.artifacts[blade].rarity = 9;
    // No kind of tval 19 exists: the slot cannot be made and is skipped.
    world.add_artifact(19, 1, "『無弓』");
    // This artifact follows the slot that cannot be made, so the golden text also shows that the
    // writer carries on after a skipped slot.
    world.add_artifact(36, 1, "『霧衣』");
    write_artifact_spoilers("art-info.spo");
    EXPECT_EQ(last_message(), "スポイラーファイルの作成に成功しました。");
    std::string text = written("art-info.spo");
    EXPECT_EQ(text, golden("art-info.spo"));
    EXPECT_EQ(text.find("無弓"), std::string::npos);
}

TEST_F(SpoilerFilesTest, BriefMonsterFileLeavesOutTheLastRecord)
{
    add_races();
    write_brief_monster_spoilers("mon-desc.spo");
    EXPECT_EQ(last_message(), "スポイラーファイルの作成に成功しました。");
    std::string text = written("mon-desc.spo");
    EXPECT_EQ(text, golden("mon-desc.spo"));
    EXPECT_EQ(text.find("最後の者"), std::string::npos);
    EXPECT_NE(text.find("[Q] 影の番人"), std::string::npos);
}

TEST_F(SpoilerFilesTest, FullMonsterFileTakesEveryRaceWithItsRecall)
{
    add_races();
    write_full_monster_spoilers("mon-info.spo");
    EXPECT_EQ(last_message(), "スポイラーファイルの作成に成功しました。");
    std::string text = written("mon-info.spo");
    EXPECT_EQ(text, golden("mon-info.spo"));
    // The same record that the brief file leaves out must appear here; the two writers cover
    // different ranges of the race table.
    EXPECT_NE(text.find("最後の者"), std::string::npos);
}

TEST_F(SpoilerFilesTest, InfoTextCountsSpellsOfBooksAndPowersOfOtherKinds)
{
    // Spell 1 lasts 10 turns: its short info is what a single-spell kind shows.
    spell_def spells[5]{};
    spells[1].duration_bonus = 10;
    // Matches the size of the local array, which bounds any walk over the spells by this count.
    world.objects.limits.spell_count = 5;
    spell_defs = spells;
    int book = kind(90, 1, "[初級魔術]", 1, 25);
    int rod = kind(66, 1, "光のロッド", 1, 25);
    int staff = kind(55, 1, "闇の杖", 1, 25);
    int plain = kind(80, 1, "パン", 1, 25);
    // Enters a kind as a carrier of a spell, by tval, sval and its place among that kind's spells.
    // The slot is the position in the spell's own carrier list.
    auto carry = [&](int spell, int slot, int k, int place) {
        spells[spell].carriers[slot] = {world.objects.kinds[k].tval, world.objects.kinds[k].sval,
                                        static_cast<std::uint8_t>(place)};
    };
    // The book's places are 1, 2 and 4, and the expected count is 3, so spells are counted and the
    // highest place is not used. Rod and staff sit in slot 1, so looking at slot 0 alone would
    // miss them.
    carry(1, 0, book, 1);
    carry(2, 0, book, 2);
    carry(3, 0, book, 4);
    carry(2, 1, rod, 1);
    carry(3, 1, rod, 2);
    carry(1, 1, staff, 3);
    char expected_single[SPOILER_TEXT_SIZE];
    format_spell_info(expected_single, sizeof expected_single, 1, false);
    // If this text were empty, the staff's case could not be told from the bread's, which carries
    // no spell and shows nothing.
    ASSERT_STRNE(expected_single, "");

    struct info_case {
        int kind;
        std::string info;
    };
    const info_case cases[] = {
        {book, " 3 spells"}, {rod, " 2 powers"}, {staff, expected_single}, {plain, ""}};
    for (const info_case& c : cases) {
        char name[SPOILER_TEXT_SIZE], damage[SPOILER_TEXT_SIZE], weight[SPOILER_TEXT_SIZE],
            info[SPOILER_TEXT_SIZE];
        int level = 0;
        std::int32_t value = 0;
        describe_item_kind_brief(name, damage, weight, info, &level, &value, c.kind);
        EXPECT_EQ(info, c.info) << name;
    }
    // The global pointed at an array on this test's stack, so it is cleared before the array goes
    // away.
    spell_defs = nullptr;
}

TEST_F(SpoilerFilesTest, EndingMessagesForAFileNotMadeAndAWriteError)
{
    add_races();
    struct writer_case {
        void (*write)(const char*);
        const char* cannot_create;
        const char* cannot_close;
    };
    const writer_case cases[] = {
        {write_brief_item_spoilers, "スポイラーファイルを作成できません。",
         "スポイラーファイルをクローズできません。"},
        {write_full_item_spoilers, "Cannot create spoiler file.", "Cannot close spoiler file."},
        {write_artifact_spoilers, "スポイラーファイルを作成できません。",
         "スポイラーファイルをクローズできません。"},
        {write_brief_monster_spoilers, "スポイラーファイルを作成できません。",
         "スポイラーファイルをクローズできません。"},
        {write_full_monster_spoilers, "スポイラーファイルを作成できません。",
         "スポイラーファイルをクローズできません。"},
    };
    for (const writer_case& c : cases) {
        user_dir = (temp.path / "missing").string();
        c.write("x.spo");
        EXPECT_EQ(last_message(), c.cannot_create);
        // A writer must not create the missing directory on its own.
        EXPECT_FALSE(std::filesystem::exists(temp.path / "missing"));
        // With the file name "full" this gives /dev/full, a Linux device that can be opened but
        // refuses written data for lack of space. The failure therefore comes after the file was
        // created, which calls for the second message.
        user_dir = "/dev";
        c.write("full");
        EXPECT_EQ(last_message(), c.cannot_close);
        // The stream is a global shared by the writers, so it must be null again even after a
        // failed write.
        EXPECT_EQ(spoiler_stream, nullptr);
    }
}

TEST_F(SpoilerFilesTest, MenuWritesTheArtifactFileUnderItsOldNameAndRingsOnOtherKeys)
{
    player_options.options[OPT_ring_bell] = 1;
    // "3" writes the artifact file, "x" is no menu entry and causes the bell and the refusal, and
    // escape leaves the menu.
    screen.script_keys(std::string("3x") + ESC);
    run_spoiler_menu();
    EXPECT_TRUE(std::filesystem::exists(temp.path / "art-info.spo"));
    EXPECT_FALSE(std::filesystem::exists(temp.path / "artifact.spo"));
    EXPECT_EQ(last_message(), "無効なコマンドです！!");
    EXPECT_EQ(screen.count_requests(request_bell), 1);
    // Screen 0 is the one recorded while the first key was awaited, so it shows the menu before
    // any command ran.
    std::string menu = screen.grid_screens_at_keys.at(0);
    EXPECT_EQ(screen_row(menu, 2), "スポイラーファイル作成");
    EXPECT_EQ(screen_row(menu, 7), "     (3) 完全な伝説のアイテム情報 (artifact.spo)");
    EXPECT_EQ(screen_row(menu, 18), "コマンド:");
}

}  // namespace
