/*
 * Checks how sound.cfg becomes a list of files per event and when an event is refused a sound. The
 * fixture gives each test a directory named after it, where the test writes files and a
 * configuration, loads them, and reads the outcome from the global event_sound_files through
 * files_of. Because that table and the sound flags are globals, they are reset before each test.
 */
#include "win/sound.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "win/drawing_fixture.h"
#include "win/front_end.h"
#include "win/palette.h"
#include "win/tiles.h"

namespace {

// Null slots are skipped, so a list with gaps looks the same as one without.
std::vector<std::string> files_of(int event)
{
    std::vector<std::string> names;
    for (char* name : event_sound_files[event])
        if (name) names.emplace_back(name);
    return names;
}

class SoundConfig : public testing::Test {
protected:
    void SetUp() override
    {
        release_sound_files();
        record_warnings();
        sound_dir = fresh_test_directory(test_name());
        graphics_mode = graphics_mode_active = 0;
        sound_wanted = sound_active = false;
    }
    void TearDown() override { release_sound_files(); }
    static const char* test_name()
    {
        return testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void make_files(std::initializer_list<const char*> names)
    {
        // The stream is a temporary, so the file is closed before the next statement runs. Four
        // bytes are enough, as these tests never decode the contents.
        for (const char* name : names) std::ofstream(sound_dir + "/" + name) << "RIFF";
    }
    void write_config(const std::string& text) { std::ofstream(sound_dir + "/sound.cfg") << text; }
};

}  // namespace

TEST(SplitOnWhitespace, CutsAtBlanksTabsAndLineEndsUpToTheLimit)
{
    struct {
        const char* text;
        int most;
        std::vector<std::string> words;
    } cases[] = {
        {"", 8, {}},
        {"   \t ", 8, {}},
        {"a.wav", 8, {"a.wav"}},
        {"  a  b\tc\r\nd  ", 8, {"a", "b", "c", "d"}},
        {"1 2 3 4 5 6 7 8 9", 8, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"x y", 1, {"x"}},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // Room for eight pointers, so no case may set its limit above 8.
        char* words[8];
        int count = split_on_whitespace(text.data(), words, c.most);
        ASSERT_EQ(count, static_cast<int>(c.words.size())) << c.text;
        for (int i = 0; i < count; ++i) EXPECT_EQ(words[i], c.words[i]) << c.text;
    }
}

TEST_F(SoundConfig, MissingFilesAreSkippedAndAtMostEightAreKept)
{
    make_files({"a.wav", "b.wav", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    // "hit" fills list 1, and "MISS" fills list 2 despite its capitals and the blanks around the
    // equals sign.
    write_config(
        "[Sound]\n"
        "hit=gone.wav a.wav b.wav\n"
        "MISS = 1 2 3 4 5 6 7 8 9\n"
        "[Other]\n"
        "flee=a.wav\n");
    ASSERT_TRUE(load_sound_config());
    EXPECT_EQ(files_of(1), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(files_of(2), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_TRUE(files_of(3).empty());
    EXPECT_TRUE(files_of(0).empty());
}

TEST_F(SoundConfig, NamesThatLeaveTheSoundDirectoryAreRefused)
{
    make_files({"ok.wav"});
    // The file is really created, so the missing-file rule cannot explain its absence from the
    // list.
    std::string outside = fresh_test_directory("sound-outside") + "/x.wav";
    std::ofstream(outside) << "RIFF";
    write_config("[Sound]\nhit=../sound-outside/x.wav " + outside + " ok.wav\n");
    ASSERT_TRUE(load_sound_config());
    EXPECT_EQ(files_of(1), (std::vector<std::string>{"ok.wav"}));
}

TEST_F(SoundConfig, NothingIsPlayedWhenOffOutOfRangeOrWithoutFiles)
{
    make_files({"a.wav"});
    write_config("[Sound]\nhit=a.wav\n");
    ASSERT_TRUE(ensure_sound_loaded());
    EXPECT_EQ(play_event_sound(1), 1);  // sound is off
    // With sound on, the remaining results of 1 come from the event number or its empty list.
    sound_active = true;
    EXPECT_EQ(play_event_sound(-1), 1);
    EXPECT_EQ(play_event_sound(30), 1);
    EXPECT_EQ(play_event_sound(2), 1);  // no files for "miss"
}

TEST_F(SoundConfig, SwitchingOnWithoutAConfigurationWarnsAndStaysOff)
{
    sound_wanted = true;
    apply_changed_settings();
    EXPECT_FALSE(sound_wanted);
    EXPECT_FALSE(sound_active);
    ASSERT_EQ(recorded_warnings().size(), 1u);
    EXPECT_EQ(recorded_warnings()[0], "サウンドを初期化できません！");

    make_files({"a.wav"});
    write_config("[Sound]\nhit=a.wav\n");
    // The failed attempt cleared the wish, so it must be set again before the settings are applied
    // anew.
    sound_wanted = true;
    apply_changed_settings();
    EXPECT_TRUE(sound_active);
    EXPECT_EQ(files_of(1), (std::vector<std::string>{"a.wav"}));
}
