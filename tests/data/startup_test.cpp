/*
 * Runs the whole start-up on a private copy of a library tree and checks what it publishes, draws
 * and writes, and how it ends when a file is missing or bad. Paths have to be set before
 * initialize_game_data, and release_game_data forgets them along with the data, so a test that
 * starts twice sets them again. A recording terminal keeps the screen for comparison. Fatal
 * endings leave the process, so they run in a child whose exit status and error output are
 * compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>
#include <vector>

#include "data/allocation_tables.h"
#include "data/character_parsers.h"
#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "data/startup.h"
#include "data/store_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "support/colours.h"
#include "support/interned_strings.h"
#include "support/keymaps.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/runtime.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// clang-format off
const char* const data_file_names[] = {
    "limits", "room",  "terrain", "object", "artifact", "ego_item", "flavor",
    "monster", "vault", "p_hist",  "p_race", "p_class",  "style",    "spell",
    "rune",   "dungeon", "store", "shop_own", "cost_adj",
};
// clang-format on

const char* const lib_help =
    "'lib'ディレクトリが存在しないか壊れているようです。\n"
    "ひょっとするとアーカイブが正しく解凍されていないのかもしれません。\n"
    "'README'ファイルを読んで確認してみて下さい。";

// Snapshots the bottom row at every finished refresh, so the order of the
// progress notes can be read back.
class note_watch {
public:
    // Steps in between the terminal and its request handler. The handler gets no context argument,
    // so the object is reached through the static watched pointer, which allows one live watch at
    // a time.
    explicit note_watch(recording_terminal& screen) : screen_(screen)
    {
        watched = this;
        // Must be saved before the slot is overwritten, or on_request would forward to itself.
        forward = screen.term.handle_request;
        screen.term.handle_request = on_request;
    }
    // Puts the old handler back, so the terminal has to outlive the watch. In the tests the screen
    // is a fixture member and the watch a local, which gives that order.
    ~note_watch()
    {
        screen_.term.handle_request = forward;
        watched = nullptr;
    }

    // Distinct successive texts of the bottom row.
    std::vector<std::string> notes;

private:
    recording_terminal& screen_;
    static inline note_watch* watched = nullptr;
    static inline handle_request_slot forward = nullptr;

    // Reads the row when a frame is done, so half-drawn text is not recorded. A row equal to the
    // last recorded one is dropped, but a text that returns after a different one is recorded
    // again. Requests of either kind go on to the terminal's own handler, whose result is
    // returned.
    static int on_request(int code, int value)
    {
        note_watch* w = watched;
        if (code == request_frame_done) {
            // Row 23 is the last of the 24 rows.
            std::string row = w->screen_.row_text(23);
            if (w->notes.empty() || w->notes.back() != row) w->notes.push_back(row);
        }
        return forward(code, value);
    }
};

// A copy of a library tree in a fresh directory, with the directories the
// start-up writes into.
class StartupTest : public testing::Test {
protected:
    fs::path root;
    recording_terminal screen;

    void SetUp() override
    {
        // Fixes the permission bits of new files whatever mask the caller had: 022 turns 0666 into
        // 0644, the mode the score file test expects.
        umask(022);
        // mkdtemp writes the directory's real name over the X characters, so the pattern must be a
        // writable array.
        char pattern[] = "/tmp/startup_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The tree lies one level below the temporary directory, which is why TearDown removes the
        // parent of root.
        root = fs::path(pattern) / "lib";
        copy_tree(fs::path(TEST_SOURCE_DIR) / "tests/data/fixtures/startup/lib");
    }

    // Some tests have already released the data themselves, so the release must bear being
    // repeated. The error code form of remove_all keeps a failed removal from throwing here.
    void TearDown() override
    {
        release_game_data();
        std::error_code ignored;
        fs::remove_all(root.parent_path(), ignored);
    }

    // Lays a tree over root: files of the same name are replaced and others stay. A test that
    // needs a clean tree has to remove root first.
    void copy_tree(const fs::path& source)
    {
        fs::create_directories(root);
        fs::copy(source, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // create_directories accepts a directory that is already there, so those that came with
        // the copy keep their files.
        for (const char* dir : {"apex", "bone", "data/jp", "edit/jp", "file/jp", "help/jp", "info",
                                "save", "pref", "user", "xtra"})
            fs::create_directories(root / dir);
        set_lib_directories((root.string() + "/").c_str());
    }

    fs::path edit(const std::string& name) const { return root / "edit/jp" / (name + ".txt"); }
    fs::path cache(const std::string& name) const { return root / "data/jp" / (name + ".raw"); }

    static void write_file(const fs::path& path, const std::string& text)
    {
        // The unnamed stream is closed at the end of this statement, so the text is written out
        // before the next step reads the file.
        std::ofstream(path, std::ios::binary) << text;
    }

    // A file that cannot be opened reads as an empty string.
    static std::string read_file(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Replaces the first line starting with prefix in a data file.
    void replace_line(const std::string& name, const std::string& prefix, const std::string& line)
    {
        std::string text = read_file(edit(name));
        // The newline in front ties the prefix to the start of a line. The very first line of a
        // file is therefore out of reach.
        std::size_t at = text.find("\n" + prefix);
        ASSERT_NE(at, std::string::npos) << prefix;
        std::size_t end = text.find('\n', at + 1);
        // Covers the text from at + 1 up to the next newline, so the line breaks on both sides
        // stay in place.
        text.replace(at + 1, end - at - 1, line);
        write_file(edit(name), text);
    }

    // Counts back from now in whole seconds: 3600 makes a file an hour old, 0 gives it the present
    // time.
    static void set_time(const fs::path& path, int seconds_ago)
    {
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds_ago;
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }

    // Modification time in nanoseconds.
    static long long modified_at(const fs::path& path)
    {
        struct stat info;
        // A missing file gives -1, which differs from the time it had before, so a vanished cache
        // counts as changed.
        if (stat(path.c_str(), &info) != 0) return -1;
        // Seconds alone would miss a file rewritten within the same second. 2 seconds and 5
        // nanoseconds become 2000000005.
        return info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    }

    // Fatal library errors put one blank line between their own text and the general help.
    static std::string help_message(const std::string& text) { return text + "\n\n" + lib_help; }
};

// A plain copy of the row fields that the tables are compared by. Equality and a printer let
// EXPECT_EQ compare whole tables and show a row as {1, 5, 100}.
struct row_expectation {
    int index;
    int level;
    int chance;
    bool operator==(const row_expectation&) const = default;
    friend void PrintTo(const row_expectation& row, std::ostream* out)
    {
        *out << "{" << row.index << ", " << row.level << ", " << row.chance << "}";
    }
};

// Copies a table for comparison. On the way it checks that the filtered and the current chance
// still equal the base chance, as they must right after start-up, before a filter has been
// applied.
std::vector<row_expectation> rows_of(const allocation_row* table, int count)
{
    std::vector<row_expectation> rows;
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(table[i].filtered_chance, table[i].base_chance);
        EXPECT_EQ(table[i].chance, table[i].base_chance);
        rows.push_back({table[i].index, table[i].level, table[i].base_chance});
    }
    return rows;
}

// A quit hook that also tells which note the bottom row showed.
recording_terminal* quitting_screen = nullptr;

// The hook receives nothing but the text, so quitting_screen must be set before start-up can quit.
// Row and message go out as one line, which lets a test match both with one string.
void report_quit_with_note(const char* text)
{
    std::fprintf(stderr, "[%s] %s\n", quitting_screen->grid_row_text(23).c_str(), text);
    std::fflush(stderr);
    // Leaves at once, so control does not return into the unfinished start-up and no destructors
    // run.
    std::_Exit(1);
}

}  // namespace

// A root with or without its last slash must give the same paths. lib_dir keeps one slash at its
// end, the others have none, and the return value is the xtra path.
TEST(LibDirectoriesTest, BuildsEveryPathFromTheRoot)
{
    for (const char* root : {"/games/lib/", "/games/lib"}) {
        const char* xtra = set_lib_directories(root);
        EXPECT_STREQ(xtra, "/games/lib/xtra");
        // clang-format off
        const std::pair<const std::string*, const char*> expected[] = {
            {&lib_dir, "/games/lib/"},          {&apex_dir, "/games/lib/apex"},
            {&bone_dir, "/games/lib/bone"},     {&data_dir, "/games/lib/data/jp"},
            {&edit_dir, "/games/lib/edit/jp"},  {&file_dir, "/games/lib/file/jp"},
            {&help_dir, "/games/lib/help/jp"},  {&info_dir, "/games/lib/info"},
            {&save_dir, "/games/lib/save"},     {&pref_dir, "/games/lib/pref"},
            {&user_dir, "/games/lib/user"},     {&autopick_dir, "/games/lib/user/autopick"},
            {&xtra_dir, "/games/lib/xtra"},
        };
        // clang-format on
        for (const auto& [path, value] : expected) EXPECT_EQ(*path, value) << root;
    }

    // A root longer than any fixed path buffer is kept whole.
    std::string deep = "/" + std::string(3000, 'd') + "/";
    // The root is 3002 characters long with its two slashes, and autopick_dir must hold it in full
    // with the tail added.
    set_lib_directories(deep.c_str());
    EXPECT_EQ(autopick_dir, deep + "user/autopick");
    release_lib_directories();
    EXPECT_TRUE(lib_dir.empty() && xtra_dir.empty() && autopick_dir.empty());
}

TEST_F(StartupTest, StartsUpWithNotesInOrderAndPublishesEverything)
{
    // Must be in place before start-up draws the news, since that frame is expected as the first
    // entry.
    note_watch watch(screen);
    initialize_game_data();

    const std::vector<std::string> notes = {
        "[データサイズの初期化中... ]",
        "[データの初期化中... (部屋)]",
        "[データの初期化中... (地形)]",
        "[データの初期化中... (アイテム)]",
        "[データの初期化中... (伝説のアイテム)]",
        "[データの初期化中... (名のあるアイテム)]",
        "[データの初期化中... (外見)]",
        "[データの初期化中... (モンスター)]",
        "[データの初期化中... (建築物)]",
        "[データの初期化中... (生い立ち)]",
        "[データの初期化中... (種族)]",
        "[データの初期化中... (職業)]",
        "[データの初期化中... (武器スタイル)]",
        "[データの初期化中... (呪文)]",
        "[データの初期化中... (ルーン)]",
        "[データの初期化中... (ダンジョン)]",
        "[データの初期化中... (店)]",
        "[データの初期化中... (店主)]",
        "[データの初期化中... (価格)]",
        "[データの初期化中... (その他)]",
        "[データの初期化中... (アロケーション)]",
        "[ユーザ定義ファイルの読込中...]",
        "[初期化終了]",
    };
    std::vector<std::string> shown = watch.notes;
    ASSERT_FALSE(shown.empty());
    shown.erase(shown.begin());  // the news frame: its row 23 is empty
    std::vector<std::string> expected;
    // Notes begin at column 20, so the text of the row starts with twenty blanks.
    for (const std::string& note : notes) expected.push_back(std::string(20, ' ') + note);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(screen.colour_at(20, 23), 1);

    EXPECT_EQ(screen.row_text(0), "Welcome to the deep.");
    EXPECT_EQ(screen.row_text(1), "A small world for start-up tests.");

    ASSERT_NE(limits_record, nullptr);
    EXPECT_EQ(limits_record->terrain_count, 4);
    EXPECT_EQ(limits_record->monster_list_size, 50);
    EXPECT_NE(room_defs, nullptr);
    EXPECT_NE(terrain_defs, nullptr);
    EXPECT_NE(object_defs, nullptr);
    EXPECT_NE(artifact_defs, nullptr);
    EXPECT_NE(ego_item_defs, nullptr);
    EXPECT_NE(flavor_defs, nullptr);
    EXPECT_NE(monster_defs, nullptr);
    EXPECT_NE(vault_defs, nullptr);
    EXPECT_NE(p_hist_defs, nullptr);
    EXPECT_NE(p_race_defs, nullptr);
    EXPECT_NE(p_class_defs, nullptr);
    EXPECT_NE(style_defs, nullptr);
    EXPECT_NE(spell_defs, nullptr);
    EXPECT_NE(rune_defs, nullptr);
    EXPECT_NE(dungeon_defs, nullptr);
    EXPECT_NE(store_defs, nullptr);
    EXPECT_NE(shop_own_defs, nullptr);
    ASSERT_NE(cost_adj_table, nullptr);
    // The table is flat with two columns to a row, so row 1, column 0 lies at 1 * 2 + 0 = 2.
    EXPECT_EQ(cost_adj_table[1 * 2 + 0], 110);
    // Records hold offsets into a shared block of names, and adding the offset to the block gives
    // the C string.
    EXPECT_STREQ(monster_names + monster_defs[2].name, "cave spider");
    EXPECT_STREQ(p_hist_texts + p_hist_defs[1].text, "You have brown eyes.");
    EXPECT_STREQ(terrain_names + terrain_defs[3].name, "rubble");
    // The tree is fresh, so this start parses the text files and has to leave a cache for each.
    for (const char* name : data_file_names) EXPECT_TRUE(fs::exists(cache(name))) << name;

    EXPECT_NE(message_log, nullptr);
    EXPECT_NE(interned_strings.slots, nullptr);
    EXPECT_NE(grid_info, nullptr);
    EXPECT_NE(scent_map, nullptr);
    EXPECT_NE(temp_grid_list, nullptr);
    EXPECT_EQ(item_list_capacity, 100);
    // The capacity follows the limits file: 50 is the monster_list_size checked above.
    EXPECT_EQ(monster_list_capacity, 50);
}

// Rows are ordered by level and, within a level, by record number. The chance is 100 divided by
// the rarity, cut to a whole number, so rarity 3 gives 33. Kind 1 shows up twice, at level 0 with
// 50 and at level 5 with 100, because a kind can carry several depth and rarity pairs.
TEST_F(StartupTest, AllocationTablesKeepLevelBlocksAndRecordOrder)
{
    initialize_game_data();

    // Record 0 carries an allocation entry in every file and is never taken;
    // the last race is reserved; rarity 0 gives no row.
    using rows = std::vector<row_expectation>;
    EXPECT_EQ(rows_of(kind_allocation, kind_allocation_count),
              (rows{{1, 0, 50}, {2, 0, 25}, {5, 0, 100}, {1, 5, 100}, {3, 5, 20}}));
    EXPECT_EQ(rows_of(terrain_allocation, terrain_allocation_count),
              (rows{{1, 0, 100}, {3, 0, 33}, {2, 10, 50}}));
    EXPECT_EQ(rows_of(race_allocation, race_allocation_count), (rows{{1, 0, 100}, {2, 3, 50}}));
    EXPECT_EQ(rows_of(ego_allocation, ego_allocation_count), (rows{{1, 10, 50}, {3, 10, 100}}));
}

TEST_F(StartupTest, AppliesPrefFileOverTheOptionDefaults)
{
    // Both defaults must be the opposite of what the pref file sets, or the loop below could not
    // tell its effect from a default.
    ASSERT_EQ(option_defaults[OPT_use_old_target], 0);
    ASSERT_EQ(option_defaults[OPT_ring_bell], 1);
    initialize_game_data();

    EXPECT_STREQ(get_keymap_action(KEY_SET_ORIGINAL, 'z'), "h");
    EXPECT_EQ(get_message_type_colour(5), colour_from_letter('r'));
    EXPECT_EQ(object_defs[1].colour, 2);
    EXPECT_EQ(object_defs[1].symbol, 0x21);
    // Goes through the whole table to show that the two options changed and the others kept their
    // defaults.
    for (int option = 0; option < OPTION_COUNT; option++) {
        int expected = option == OPT_use_old_target ? 1
                       : option == OPT_ring_bell    ? 0
                                                    : option_defaults[option];
        EXPECT_EQ(player_options.options[option], expected) << option;
    }
}

TEST_F(StartupTest, StartsWithoutAnyPrefFile)
{
    fs::remove(root / "pref/pref.prf");
    // Spoils two settings first. The default here is 1, so a match afterwards shows that start-up
    // resets the options and did not just find them right.
    player_options.options[OPT_ring_bell] = 0;
    player_options.window_flags[3] = 0x10;
    initialize_game_data();
    EXPECT_EQ(std::vector<std::uint8_t>(std::begin(player_options.options),
                                        std::end(player_options.options)),
              std::vector<std::uint8_t>(option_defaults.begin(), option_defaults.end()));
    EXPECT_EQ(player_options.window_flags[3], 0u);
    EXPECT_EQ(get_keymap_action(KEY_SET_ORIGINAL, 'z'), nullptr);
}

// The first start must create an empty file; the second must leave a file that already has content
// as it is.
TEST_F(StartupTest, CreatesAMissingScoreFileAndKeepsAnExistingOne)
{
    const fs::path scores = root / "apex/scores.raw";
    initialize_game_data();
    ASSERT_TRUE(fs::exists(scores));
    EXPECT_EQ(fs::file_size(scores), 0u);
    struct stat info;
    ASSERT_EQ(stat(scores.c_str(), &info), 0);
    // The mask strips the file type, leaving the permission bits. The result depends on the umask
    // set in SetUp.
    EXPECT_EQ(info.st_mode & 07777, 0644u);

    release_game_data();
    write_file(scores, "an old score");
    // The release has emptied the paths, so they are set again before the second start.
    set_lib_directories((root.string() + "/").c_str());
    initialize_game_data();
    EXPECT_EQ(read_file(scores), "an old score");
}

// Goes through the reasons for rebuilding a cache: none at first, then a newer text file, then a
// changed record count. In each round the modification times are taken before the start and
// compared after it.
TEST_F(StartupTest, CachesAreReusedAndRebuiltWhenTheirTextChanges)
{
    initialize_game_data();
    release_game_data();

    // Text files an hour old, caches a minute old: all current.
    for (const char* name : data_file_names) {
        set_time(edit(name), 3600);
        // An age of a minute lies clearly after the text files, whatever the clock's resolution,
        // and a cache written now will differ from it.
        set_time(cache(name), 60);
    }
    auto cache_times = [&] {
        std::vector<long long> times;
        for (const char* name : data_file_names) times.push_back(modified_at(cache(name)));
        return times;
    };
    // Lists the caches whose time changed, in the order of data_file_names, which is the order
    // ElementsAre expects.
    auto rebuilt_since = [&](const std::vector<long long>& before) {
        std::vector<std::string> rebuilt;
        for (std::size_t i = 0; i < std::size(data_file_names); i++)
            if (modified_at(cache(data_file_names[i])) != before[i])
                rebuilt.push_back(data_file_names[i]);
        return rebuilt;
    };
    // One full round from paths to release. What it leaves behind for the comparison is in the
    // files, not in memory.
    auto start_again = [&] {
        set_lib_directories((root.string() + "/").c_str());
        initialize_game_data();
        release_game_data();
    };

    auto before = cache_times();
    start_again();
    EXPECT_THAT(rebuilt_since(before), testing::IsEmpty());

    // A text file newer than its cache is parsed again.
    set_time(edit("monster"), 0);
    // Taken anew in each round, so a cache rebuilt earlier does not count again.
    before = cache_times();
    start_again();
    EXPECT_THAT(rebuilt_since(before), testing::ElementsAre("monster"));

    // A new record count in the limits file invalidates the cache it sizes.
    replace_line("limits", "M:F:", "M:F:5");
    before = cache_times();
    start_again();
    // Writing the limits file made it newer than its cache. The terrain text is still an hour old,
    // but the limits now ask for 5 terrains where the cache was made for 4.
    EXPECT_THAT(rebuilt_since(before), testing::ElementsAre("limits", "terrain"));
    set_lib_directories((root.string() + "/").c_str());
    // start_again has released the data, so one more start is needed before the count can be read.
    initialize_game_data();
    EXPECT_EQ(limits_record->terrain_count, 5);
}

TEST_F(StartupTest, NewsShowsAsManyLinesAsTheTerminalHas)
{
    std::string news;
    for (int line = 1; line <= 30; line++) news += "ニュース " + std::to_string(line) + "\n";
    write_file(root / "file/jp/news.txt", news);

    note_watch watch(screen);
    initialize_game_data();

    ASSERT_FALSE(watch.notes.empty());
    EXPECT_EQ(watch.notes.front(), "ニュース 24");
    for (int row = 0; row < 23; row++)
        EXPECT_EQ(screen.row_text(row), "ニュース " + std::to_string(row + 1));
    EXPECT_EQ(screen.colour_at(0, 0), 1);
}

// Pointers and counts must be reset as well as freed, or a later start or a second release would
// work on stale addresses. TearDown releases once more right after this test.
TEST_F(StartupTest, ReleaseForgetsEverythingItFreed)
{
    initialize_game_data();
    release_game_data();

    EXPECT_EQ(limits_record, nullptr);
    EXPECT_EQ(object_defs, nullptr);
    EXPECT_EQ(object_names, nullptr);
    EXPECT_EQ(monster_texts, nullptr);
    EXPECT_EQ(cost_adj_table, nullptr);
    EXPECT_EQ(kind_allocation, nullptr);
    EXPECT_EQ(race_allocation_count, 0);
    EXPECT_EQ(message_log, nullptr);
    EXPECT_EQ(interned_strings.slots, nullptr);
    EXPECT_EQ(grid_info, nullptr);
    EXPECT_EQ(item_list, nullptr);
    EXPECT_EQ(monster_list, nullptr);
    EXPECT_EQ(get_keymap_action(KEY_SET_ORIGINAL, 'z'), nullptr);
    EXPECT_TRUE(lib_dir.empty());
}

TEST_F(StartupTest, MissingNewsEndsWithTheLibraryHelp)
{
    const fs::path news = root / "file/jp/news.txt";
    fs::remove(news);
    // The statement runs in a child process, so its exit does not end the test program and its
    // changes to memory do not reach this one.
    EXPECT_EXIT(initialize_game_data(), testing::ExitedWithCode(1),
                HasSubstr(help_message("'" + news.string() + "'ファイルにアクセスできません!")));
}

TEST_F(StartupTest, UncreatableScoreFileEndsWithTheLibraryHelp)
{
    // Without its directory the file cannot be created, whatever rights the user running the test
    // has.
    fs::remove_all(root / "apex");
    const std::string scores = (root / "apex/scores.raw").string();
    EXPECT_EXIT(initialize_game_data(), testing::ExitedWithCode(1),
                HasSubstr(help_message("'" + scores + "'ファイルを作成できません!")));
}

TEST_F(StartupTest, AStepThatCannotBeSizedEndsWithItsFatalText)
{
    // Counts whose products do not fit a data file's 16-bit record count.
    const struct {
        const char* limits_line_prefix;
        const char* limits_line;
        const char* fatal_text;
    } cases[] = {
        {"M:B:", "M:B:9000", "店主初期化不能"},
        {"M:P:", "M:P:300", "価格初期化不能"},
    };
    for (const auto& c : cases) {
        // Copying the tree again restores the limits file that the previous case changed.
        copy_tree(fs::path(TEST_SOURCE_DIR) / "tests/data/fixtures/startup/lib");
        replace_line("limits", c.limits_line_prefix, c.limits_line);
        EXPECT_EXIT(initialize_game_data(), testing::ExitedWithCode(1),
                    HasSubstr(std::string("?: ") + c.fatal_text + "\n"))
            << c.limits_line;
    }
}

// The note on the screen must belong to the step that failed, so a step has to draw its note
// before it opens its file. The files tried stand at the start, in the middle and at the end of
// the loading order.
TEST_F(StartupTest, MissingDataFileEndsWhileItsNoteIsShown)
{
    const struct {
        const char* file;
        const char* note;
    } cases[] = {
        {"limits", "[データサイズの初期化中... ]"},
        {"vault", "[データの初期化中... (建築物)]"},
        {"cost_adj", "[データの初期化中... (価格)]"},
    };
    quitting_screen = &screen;
    // Set in the parent before the loop, so that each child starts with the hook in place.
    runtime_hooks.quit_function = report_quit_with_note;
    for (const auto& c : cases) {
        copy_tree(fs::path(TEST_SOURCE_DIR) / "tests/data/fixtures/startup/lib");
        fs::remove(edit(c.file));
        EXPECT_EXIT(initialize_game_data(), testing::ExitedWithCode(1),
                    HasSubstr("[" + std::string(20, ' ') + c.note + "] '" + c.file +
                              ".txt'ファイルをオープンできません。"))
            << c.file;
    }
    // The hook is global and would otherwise stay in force for the tests that follow.
    runtime_hooks.quit_function = nullptr;
}

namespace {

// Every row of a table: ascending levels, an allocatable record and the
// chance its rarity gives.
template <class Entry>
void expect_sound_table(const char* what, const allocation_row* table, int count,
                        int first_excluded, Entry entry)
{
    // The index must lie between 1 and first_excluded - 1, which keeps out record 0 and whatever
    // the caller reserves at the end. The entry function looks up the level and rarity in the
    // definitions, so the table is compared with its source and not with fixed numbers.
    for (int i = 0; i < count; i++) {
        const allocation_row& row = table[i];
        ASSERT_GT(row.index, 0) << what << " row " << i;
        ASSERT_LT(row.index, first_excluded) << what << " row " << i;
        // Equal levels may follow one another; just a drop in level is wrong.
        if (i > 0) {
            EXPECT_LE(table[i - 1].level, row.level) << what << " row " << i;
        }
        auto [level, rarity] = entry(row);
        EXPECT_EQ(row.level, level) << what << " row " << i;
        EXPECT_EQ(row.base_chance, 100 / rarity) << what << " row " << i;
    }
}

}  // namespace

// Checks rules and not fixed numbers, because the contents of this library are not set by the
// test.
TEST_F(StartupTest, StartsUpOnTheShippedLibrary)
{
    const fs::path shipped = fs::path(TEST_BINARY_DIR) / "lib";
    std::vector<fs::path> needed = {shipped / "file/jp/news.txt"};
    for (const char* name : data_file_names)
        needed.push_back(shipped / "edit/jp" / (std::string(name) + ".txt"));
    // The macro returns from the test at the first missing file, before the fixture tree is
    // touched.
    for (const fs::path& path : needed)
        if (!fs::exists(path)) GTEST_SKIP() << "the shipped library has no " << path;

    // copy_tree leaves files it does not replace, so fixture files that the shipped library lacks
    // would otherwise be mixed in.
    fs::remove_all(root);
    copy_tree(shipped);
    initialize_game_data();

    // The shipped "pref.prf" and what it includes are read to the end: a
    // faulty line would stop them silently at start-up but for its report.
    for (int age = 0; age < count_logged_messages(); age++)
        ADD_FAILURE() << get_logged_message_text(age);
    // Applies the file a second time to get its result code directly.
    EXPECT_EQ(apply_pref_file("pref.prf"), 0);

    ASSERT_NE(limits_record, nullptr);
    EXPECT_GT(kind_allocation_count, 0);
    EXPECT_GT(terrain_allocation_count, 0);
    EXPECT_GT(race_allocation_count, 0);
    expect_sound_table(
        "kinds", kind_allocation, kind_allocation_count, limits_record->kind_count,
        [](const allocation_row& row) {
            const object_def& kind = object_defs[row.index];
            // A kind can have several pairs, so the one whose depth matches the row is looked up.
            // A rarity of 0 marks a pair that gives no row.
            for (int pair = 0; pair < kind_allocation_slots; pair++)
                if (kind.alloc_rarity[pair] != 0 && kind.alloc_depth[pair] == row.level)
                    return std::pair<int, int>(row.level, kind.alloc_rarity[pair]);
            // No pair fits this row: level -1 makes the comparison fail, while rarity 1 keeps the
            // division defined.
            return std::pair<int, int>(-1, 1);
        });
    expect_sound_table("terrain", terrain_allocation, terrain_allocation_count,
                       limits_record->terrain_count, [](const allocation_row& row) {
                           return std::pair<int, int>(terrain_defs[row.index].level,
                                                      terrain_defs[row.index].rarity);
                       });
    // The last race is reserved, so the bound is one less than the count.
    expect_sound_table("races", race_allocation, race_allocation_count,
                       limits_record->race_count - 1, [](const allocation_row& row) {
                           return std::pair<int, int>(monster_defs[row.index].level,
                                                      monster_defs[row.index].rarity);
                       });
    expect_sound_table("egos", ego_allocation, ego_allocation_count, limits_record->ego_count,
                       [](const allocation_row& row) {
                           return std::pair<int, int>(ego_item_defs[row.index].level,
                                                      ego_item_defs[row.index].rarity);
                       });
}

namespace {

// Runs the start-up in this (death-test) process with a guard against a
// hang: an alarm would kill the process by a signal, which no exit status
// expected here matches.
void start_up_with_hang_guard()
{
    alarm(10);
    initialize_game_data();
    // Start-up came through. Status 0 tells this apart from the quit hook, which leaves with 1.
    std::_Exit(0);
}

}  // namespace

// Bad news or limits files must end with an error, while an odd pref or cache file must not stop
// the start. /dev/zero delivers bytes without end and no newline, and opening a FIFO for reading
// normally waits for a writer, so either could block a reader that does not check what it opens.
TEST_F(StartupTest, InputsThatUsedToHangEndPromptlyWithAnErrorOrAreSkipped)
{
    const struct {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing and get the root
        // as an argument.
        void (*prepare)(const fs::path& root);
        int status;
        std::string message;  // on stderr
    } cases[] = {
        {"news linked to /dev/zero",
         [](const fs::path& root) {
             // create_symlink fails if the name is taken, so the regular file has to go first.
             fs::remove(root / "file/jp/news.txt");
             fs::create_symlink("/dev/zero", root / "file/jp/news.txt");
         },
         1, "ファイルにアクセスできません!"},
        {"data file linked to /dev/zero",
         [](const fs::path& root) {
             fs::remove(root / "edit/jp/limits.txt");
             fs::create_symlink("/dev/zero", root / "edit/jp/limits.txt");
         },
         1, "'limits.txt'ファイルをオープンできません。"},
        {"data file of NUL bytes without a newline",
         [](const fs::path& root) {
             // 1 << 20 is 1048576 bytes, with no line end for a reader to stop at.
             write_file(root / "edit/jp/limits.txt", std::string(1 << 20, '\0'));
         },
         1, "'limits.txt'ファイルにエラー。"},
        {"include of /dev/zero",
         [](const fs::path& root) {
             // Appending keeps the fixture's own settings, so the include comes after them.
             std::ofstream(root / "pref/pref.prf", std::ios::app) << "%:/dev/zero\n";
         },
         0, ""},
        {"pref.prf linked to /dev/zero",
         [](const fs::path& root) {
             fs::remove(root / "pref/pref.prf");
             fs::create_symlink("/dev/zero", root / "pref/pref.prf");
         },
         0, ""},
        {"cache that is a FIFO",
         [](const fs::path& root) { mkfifo((root / "data/jp/terrain.raw").c_str(), 0644); }, 0, ""},
    };
    runtime_hooks.quit_function = [](const char* text) {
        // Passing a null pointer to %s is undefined, so a quit without text prints an empty line.
        std::fprintf(stderr, "%s\n", text ? text : "");
        std::_Exit(1);
    };
    player_options.options[OPT_auto_more] = 1;  // the error report waits for no key
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Links and FIFOs from the previous case must be gone before the copy, which would
        // otherwise meet them in place of regular files.
        fs::remove_all(root);
        copy_tree(fs::path(TEST_SOURCE_DIR) / "tests/data/fixtures/startup/lib");
        // Runs in the parent after the copy, or the copy would undo it. The child sees the change
        // through the file system.
        c.prepare(root);
        EXPECT_EXIT(start_up_with_hang_guard(), testing::ExitedWithCode(c.status),
                    HasSubstr(c.message));
    }
    runtime_hooks.quit_function = nullptr;
}
