// The condition language of preference files: words, variables, the six
// operators, malformed expressions, and where the cursor is left.

#include "screens/pref_conditions.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"

namespace {

// The text lives in a buffer of exactly its own size, so the sanitizer
// catches any step past the terminator.
struct evaluated {
    std::string value;
    char delimiter;
    std::string rest;  // what the cursor points at afterwards
};

evaluated evaluate(const std::string& text)
{
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    char* cursor = buffer.get();
    char delimiter = 'Z';
    const char* value = eval_pref_expression(&cursor, &delimiter);
    EXPECT_GE(cursor, buffer.get());
    EXPECT_LE(cursor, buffer.get() + text.size()) << text;
    return {value, delimiter, cursor};
}

struct condition_case {
    const char* text;
    const char* value;
};

class PrefConditionsTest : public ::testing::Test {
protected:
    limits_def limits{};
    p_race_def races[2]{};
    p_class_def classes[2]{};
    char race_pool[32] = "\0Human\0Elf";
    char class_pool[32] = "\0Warrior\0Mage";

    void SetUp() override
    {
        system_name = "win";
        graphics_name = "old";
        limits.player_race_count = 2;
        limits.class_count = 2;
        races[0].name = 1;
        races[1].name = 7;
        classes[0].name = 1;
        classes[1].name = 9;
        limits_record = &limits;
        p_race_defs = races;
        p_race_names = race_pool;
        p_class_defs = classes;
        p_class_names = class_pool;
        player.race = 1;
        player.class_ = 0;
        player.level = 7;
        std::strcpy(player_options.base_name, "Bilbo");
    }

    void TearDown() override
    {
        limits_record = nullptr;
        p_race_defs = nullptr;
        p_race_names = nullptr;
        p_class_defs = nullptr;
        p_class_names = nullptr;
    }
};

TEST_F(PrefConditionsTest, EvaluatesWordsVariablesAndOperators)
{
    const condition_case cases[] = {
        {"1", "1"},
        {"   \tword", "word"},
        {"$SYS", "win"},
        {"$GRAF", "old"},
        {"$RACE", "Elf"},
        {"$CLASS", "Warrior"},
        {"$PLAYER", "Bilbo"},
        {"$LEVEL", "07"},
        {"$HOME", "?o?o?"},
        {"$", "?o?o?"},
        {"[EQU $SYS win]", "1"},
        {"[EQU $SYS mac]", "0"},
        {"[EQU a a a]", "1"},
        {"[EQU a a b]", "0"},
        {"[EQU]", "1"},
        {"[EQU x]", "1"},
        {"[IOR 0 0]", "0"},
        {"[IOR 0 x]", "1"},
        {"[IOR]", "0"},
        {"[AND 1 x]", "1"},
        {"[AND 1 0 1]", "0"},
        {"[NOT 0]", "1"},
        {"[NOT 1]", "0"},
        {"[NOT 0 0 1]", "0"},
        // Comparisons are strict, between each term and the one before it.
        {"[LEQ a b c]", "1"},
        {"[LEQ a a]", "0"},
        {"[LEQ b a]", "0"},
        {"[LEQ $LEVEL 10]", "1"},
        {"[GEQ c b a]", "1"},
        {"[GEQ a a]", "0"},
        {"[GEQ a b]", "0"},
        {"[GEQ 30 $LEVEL]", "1"},
        // Nested expressions are terms like any other.
        {"[AND [EQU $SYS win] [NOT [EQU $RACE Human]]]", "1"},
        {"[IOR [EQU $CLASS Mage] [EQU $CLASS Priest]]", "0"},
        // Empty terms are passed over.
        {"[AND 1 [NOT 1] ]", "0"},
        {"[NOT [IOR] ]", "1"},
        // An empty or unknown operator still reads its terms.
        {"[]", "?o?o?"},
        {"[ ]", "?o?o?"},
        {"[XOR 1 0]", "?o?o?"},
        {"[[EQU a a] b]", "?o?o?"},
        // Unclosed expressions, however they end.
        {"[EQU a a", "?x?x?"},
        {"[", "?x?x?"},
        {"[AND [NOT 0]", "?x?x?"},
        {"[XOR 1", "?x?x?"},
    };
    for (const condition_case& c : cases) EXPECT_EQ(evaluate(c.text).value, c.value) << c.text;
}

TEST_F(PrefConditionsTest, LeavesTheCursorAfterTheTermAndReportsItsDelimiter)
{
    struct cursor_case {
        const char* text;
        const char* value;
        char delimiter;
        const char* rest;
    };
    // clang-format off
    const cursor_case cases[] = {
        {"abc def", "abc", ' ', "def"},
        {"abc", "abc", '\0', ""},
        {"ab]cd", "ab", ']', "cd"},
        {"ab[cd", "ab", '[', "cd"},
        {"[EQU a a] next", "1", ' ', "next"},
        {"[EQU a a]", "1", '\0', ""},
        // Both closing brackets are used up, and nothing past the end is read.
        {"[AND [NOT 0]]", "1", '\0', ""},
        {"[NOT 0]]", "1", ']', ""},
        {"]]", "", ']', "]"},
        // A byte with the high bit ends a word, so only ASCII words can be spelt.
        {"ab\x82\xA0x", "ab", '\x82', "\xA0x"},
        {"\x90l", "", '\x90', "l"},
        {"a\x01" "b", "a", '\x01', "b"},
    };
    // clang-format on
    for (const cursor_case& c : cases) {
        evaluated e = evaluate(c.text);
        EXPECT_EQ(e.value, c.value) << c.text;
        EXPECT_EQ(e.delimiter, c.delimiter) << c.text;
        EXPECT_EQ(e.rest, c.rest) << c.text;
    }
}

TEST_F(PrefConditionsTest, SpellsTheLevelWithTwoDigitsSoWordsCompareInOrder)
{
    player.level = 50;
    EXPECT_EQ(evaluate("$LEVEL").value, "50");
    EXPECT_EQ(evaluate("[GEQ $LEVEL 09]").value, "1");
    player.level = 9;
    EXPECT_EQ(evaluate("[LEQ $LEVEL 10]").value, "1");
}

TEST_F(PrefConditionsTest, ComparesBytesUnsigned)
{
    // A Shift-JIS name sorts above every ASCII word.
    std::strcpy(player_options.base_name, "\x82\xA0");
    EXPECT_EQ(evaluate("[LEQ z $PLAYER]").value, "1");
    EXPECT_EQ(evaluate("[GEQ z $PLAYER]").value, "0");
}

TEST_F(PrefConditionsTest, FollowsTheFrontEndsNames)
{
    graphics_name = "tessalyiso";
    system_name = "x11";
    EXPECT_EQ(evaluate("[EQU $GRAF tessalyiso]").value, "1");
    EXPECT_EQ(evaluate("[EQU $SYS win]").value, "0");
}

TEST_F(PrefConditionsTest, GivesAnEmptyNameForARaceOrClassOutsideTheTables)
{
    player.race = 2;
    player.class_ = 200;
    EXPECT_EQ(evaluate("$RACE").value, "");
    EXPECT_EQ(evaluate("$CLASS").value, "");
    p_race_defs = nullptr;
    player.race = 0;
    EXPECT_EQ(evaluate("$RACE").value, "");
}

TEST_F(PrefConditionsTest, SurvivesDeepNesting)
{
    std::string text(900, '[');
    EXPECT_EQ(evaluate(text).value, "?x?x?");
    std::string closed = std::string(300, '[') + "EQU" + std::string(300, ']');
    EXPECT_EQ(evaluate(closed).value, "?o?o?");
}

}  // namespace
