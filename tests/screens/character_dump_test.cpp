// The character dump: what it writes for a dead character with a full home,
// what a living one leaves out, and the refusals.

#include "screens/character_dump.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "data/cache_file.h"
#include "data/data_file.h"
#include "data/player_defs.h"
#include "data/lib_paths.h"
#include "data/object_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "monsters/soak_turns.h"
#include "objects/item_record.h"
#include "objects/object_knowledge.h"
#include "objects/store_record.h"
#include "screens/character_screen.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// Index of the home in the stores table.
constexpr int HOME = 7;

// Dumps go to a temporary directory through the global user_dir, while the recording terminal
// answers the questions and keeps the screens. Player, pack and home are globals that outlive a
// test, so TearDown empties what the tests fill.
class CharacterDump : public ::testing::Test {
protected:
    temp_directory temp{"character_dump"};
    recording_terminal screen;

    void SetUp() override
    {
        load_generation_data();
        // The definitions stay loaded between tests, so race, class and style are read just once,
        // by the first test that finds no classes.
        if (p_class_defs == nullptr) {
            const std::string edit = std::string(TEST_BINARY_DIR) + "/lib/edit/jp";
            set_data_file_directories(edit.c_str(), temp.sub("data").c_str());
            for (int (*load)() : {load_p_race, load_p_class, load_style}) ASSERT_EQ(load(), 0);
        }
        init_message_log();
        build_soak_player(1);
        std::strcpy(player_options.full_name, "ダンプ");
        std::strcpy(player_options.base_name, "dump");
        user_dir = temp.sub("user");
        stores[HOME] = {};
    }

    void TearDown() override
    {
        free_message_log();
        // Without this the weapon and pack of one test would turn up in the dump of the next.
        for (item& object : carried_items) object = {};
        stores[HOME] = {};
        user_dir.clear();
    }

    // The first kind of the tval, made known.
    static item known_item(int tval)
    {
        item object{};
        // Kind 0 is skipped. When no kind has the tval, the item comes back blank.
        for (int k = 1; k < limits_record->kind_count; k++) {
            if (object_defs[k].tval != tval) continue;
            init_item_from_kind(object, k);
            make_kind_aware(object);
            make_item_known(object);
            learn_all_item_flags(object);
            break;
        }
        return object;
    }

    std::string dump_text(const char* name) const
    {
        return read_file_text(temp.path / "user" / name);
    }
};

TEST_F(CharacterDump, DeadCharacterWithThirteenHomeItems)
{
    player.is_dead = 1;
    for (int i = 0; i < 20; i++) log_message(("message " + std::to_string(i)).c_str(), 0);
    carried_items[INVEN_WIELD] = known_item(23);
    // The weapon was written straight into its slot, so the count has to be set by hand.
    player.equipment_count = 1;
    carried_items[0] = known_item(75);
    carried_items[0].number = 3;
    carried_items[1] = known_item(45);
    carried_items[2] = known_item(39);
    store_record& home = stores[HOME];
    const int tvals[3] = {23, 75, 80};
    // The three tvals repeat in turn: 23 comes five times, at j = 0, 3, 6, 9 and 12, the other two
    // four times each.
    for (int j = 0; j < 13; j++) home.stock[j] = known_item(tvals[j % 3]);
    home.stock_count = 13;

    ASSERT_EQ(write_character_dump("dump.txt"), 0);
    std::string text = dump_text("dump.txt");

    // The sheet part is what the screen showed; the dump leaves page 1 up.
    std::string page_one;
    for (int row = 11; row < 23; row++) {
        std::string line = screen.grid_row_text(row).substr(0, 79);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        page_one += line + "\n";
    }
    // Joining the sheet and the next heading in one search also proves that nothing stands between
    // them.
    EXPECT_NE(text.find(page_one + "\n\n  [ 死ぬ直前のメッセージ ]\n\n"), std::string::npos);

    // From the messages on, the golden file.
    std::string tail = text.substr(text.find("  [ 死ぬ直前のメッセージ ]"));
    EXPECT_EQ(tail, read_file_text(std::string(TEST_SOURCE_DIR) +
                                   "/tests/screens/fixtures/dump_tail.txt"));
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(text.rfind("  [ 日本語版Gloamdeep 0.5.5-J0.1.4 キャラクタ情報 ]\n\n", 0), 0u);
}

TEST_F(CharacterDump, LivingCharacterWithNothingCarried)
{
    ASSERT_EQ(write_character_dump("alive.txt"), 0);
    std::string text = dump_text("alive.txt");
    EXPECT_EQ(text.find("死ぬ直前のメッセージ"), std::string::npos);
    EXPECT_EQ(text.find("キャラクタの装備"), std::string::npos);
    EXPECT_EQ(text.find("我が家のアイテム"), std::string::npos);
    // The pack heading is written even with nothing under it, while the empty equipment and home
    // sections are left out entirely.
    EXPECT_NE(text.find("  [ キャラクタの持ち物 ]\n\n\n\n  [ オプション ]\n\n"), std::string::npos);
    EXPECT_NE(text.find(": no  (adult_maximize)\n"), std::string::npos);
}

TEST_F(CharacterDump, ExistingFileIsKeptUnlessTheAnswerIsYes)
{
    {
        // The inner block closes the stream, so the text is on disk before the dump looks for the
        // file.
        std::ofstream old(temp.path / "user" / "old.txt");
        old << "keep";
    }
    // A refusal returns -1, the same value as a failed write, and must leave the old contents
    // untouched.
    screen.script_keys("n");
    EXPECT_EQ(write_character_dump("old.txt"), -1);
    EXPECT_EQ(dump_text("old.txt"), "keep");
    // The question names the path (cut at the screen's edge here).
    EXPECT_EQ(screen_row(screen.grid_screens_at_keys.at(0), 0).rfind("現存するファイル /tmp/", 0),
              0u);
    screen.script_keys("y");
    EXPECT_EQ(write_character_dump("old.txt"), 0);
    EXPECT_NE(dump_text("old.txt"), "keep");

    // The directory does not exist, so the file cannot be opened. No key is scripted because there
    // is no old file to ask about.
    user_dir = (temp.path / "missing").string();
    EXPECT_EQ(write_character_dump("new.txt"), -1);
}

TEST_F(CharacterDump, CharacterScreenKeyWritesTheProposedName)
{
    // "f", the proposed "dump.txt" taken, then escape (messages go on
    // without a key: auto_more).
    screen.script_keys("f\r\x1b");
    // The proposed name is base_name from SetUp with .txt added.
    open_character_screen();
    EXPECT_TRUE(fs::exists(temp.path / "user" / "dump.txt"));
    EXPECT_STREQ(get_logged_message_text(0), "キャラクタ情報のファイルへの書き出しに成功しました。");
}

}  // namespace
