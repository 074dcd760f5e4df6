/*
 * Checks the name the game prints for a monster, from its race, whether it is seen, its place on
 * the screen and a set of mode bits. Records are built directly and passed to name_monster,
 * without being put in the monster list or on a grid. The later tests cover the suffixes for
 * hidden and off-screen monsters and names cut to fit a short buffer.
 */
#include "monsters/monster_names.h"

#include <gtest/gtest.h>

#include <string>

#include "monster_world.h"

namespace {

using namespace monster_world;

class MonsterNames : public ::testing::Test {
protected:
    world w;

    // Fills the buffer with 'x' first, so a missing terminator or a stray byte shows up in the
    // result. A size of 0 must not be passed here, as nothing would then end the string.
    static std::string name_of(const monster& m, int mode, std::size_t size = MONSTER_NAME_SIZE)
    {
        char buffer[MONSTER_NAME_SIZE];
        std::memset(buffer, 'x', sizeof buffer);
        name_monster(buffer, size, m, mode);
        return buffer;
    }
    static monster creature(int race, bool visible, int y = 12, int x = 12)
    {
        monster m{};
        m.race = static_cast<std::int16_t>(race);
        m.visible = visible ? 1 : 0;
        m.y = static_cast<std::uint8_t>(y);
        m.x = static_cast<std::uint8_t>(x);
        return m;
    }
};

// Modes are bits that combine. 0x14 gives the indefinite word alone and 0x16 adds the particle, so
// 0x02 is the possessive; with the objective bit it makes 0x03, the reflexive. The pronoun bits
// for seen and unseen are separate: the seen one does nothing for an unseen monster.
TEST_F(MonsterNames, EveryModeOfSeenAndUnseenMonsters)
{
    struct case_ {
        const char* what;
        int race;
        bool visible;
        int mode;
        const char* name;
    };
    // clang-format off
    const case_ cases[] = {
        {"seen, plain", ORC_WOMAN, true, NAME_PLAIN, "オーク"},
        {"seen, possessive", ORC_WOMAN, true, NAME_POSSESSIVE, "オークの"},
        {"seen, objective", ORC_WOMAN, true, NAME_OBJECTIVE, "オーク"},
        {"seen, indefinite prefix is empty", ORC_WOMAN, true, NAME_INDEFINITE_SEEN, "オーク"},
        {"seen female, reflexive", ORC_WOMAN, true, NAME_POSSESSIVE | NAME_OBJECTIVE, "彼女自身"},
        {"seen male, reflexive", SHARP_WIT, true, 0x03, "彼自身"},
        {"seen neuter, reflexive", HOUND, true, 0x03, "それ自身"},
        {"seen female, pronoun possessive", ORC_WOMAN, true, NAME_POSSESSIVE_PRONOUN, "彼女の"},
        {"seen neuter, pronoun possessive", HOUND, true, NAME_POSSESSIVE_PRONOUN, "何かの"},
        {"unseen, plain", ORC_WOMAN, false, NAME_PLAIN, "何か"},
        {"unseen, possessive", ORC_WOMAN, false, NAME_POSSESSIVE, "何かの"},
        {"unseen, reflexive", ORC_WOMAN, false, 0x03, "何か自身"},
        {"unseen, indefinite reflexive", HOUND, false, 0x07, "それ自身"},
        {"unseen, pronoun of a male", SHARP_WIT, false, NAME_PRONOUN_UNSEEN | NAME_POSSESSIVE, "彼の"},
        {"unseen, indefinite pronoun of a female", ORC_WOMAN, false, 0x16, "誰かの"},
        {"unseen, indefinite male", SHARP_WIT, false, 0x14, "誰か"},
        {"unseen, pronoun on seen only", SHARP_WIT, false, NAME_PRONOUN_SEEN, "何か"},
        {"killer name, though unseen", ORC_WOMAN, false, NAME_KILLER, "オーク"},
        {"assumed unseen", ORC_WOMAN, true, NAME_ASSUME_UNSEEN, "何か"},
    };
    // clang-format on
    for (const case_& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(name_of(creature(c.race, c.visible), c.mode), c.name);
    }
}

TEST_F(MonsterNames, HiddenAndOffPanelMonstersSaySo)
{
    monster hidden = creature(SWIMMER, true);
    hidden.marks = MARK_HIDDEN;
    EXPECT_EQ(name_of(hidden, NAME_POSSESSIVE), "ワニの(潜伏)");
    // The 80 x 24 main terminal shows rows 0..20 without the sidebar.
    EXPECT_EQ(name_of(creature(SWIMMER, true, 20, 79), NAME_PLAIN), "ワニ");
    EXPECT_EQ(name_of(creature(SWIMMER, true, 21, 12), NAME_PLAIN), "ワニ(画面外)");
    EXPECT_EQ(name_of(creature(SWIMMER, true, 12, 80), NAME_PLAIN), "ワニ(画面外)");
    // 80 columns less 13 leave 67, numbered 0 to 66, so column 67 is now off the screen while row
    // 21 has come onto it.
    player_options.options[OPT_show_sidebar] = 1;  // one more row, 13 fewer columns
    EXPECT_EQ(name_of(creature(SWIMMER, true, 21, 12), NAME_PLAIN), "ワニ");
    EXPECT_EQ(name_of(creature(SWIMMER, true, 12, 67), NAME_PLAIN), "ワニ(画面外)");
}

// Characters here take two bytes and the terminator one. Size 6 leaves five bytes, room for two
// whole characters, with the odd byte dropped. The possessive needs nine bytes, so size 8 loses
// its particle.
TEST_F(MonsterNames, AShortBufferCutsOnACharacterBoundary)
{
    monster m = creature(ORC_WOMAN, true);  // "オーク" is six bytes
    EXPECT_EQ(name_of(m, NAME_PLAIN, 7), "オーク");
    EXPECT_EQ(name_of(m, NAME_PLAIN, 6), "オー");
    EXPECT_EQ(name_of(m, NAME_PLAIN, 5), "オー");
    EXPECT_EQ(name_of(m, NAME_PLAIN, 4), "オ");
    EXPECT_EQ(name_of(m, NAME_PLAIN, 1), "");
    EXPECT_EQ(name_of(m, NAME_POSSESSIVE, 8), "オーク");

    // Size 0 allows not even a terminator, so the call must write nothing. name_of cannot test
    // this.
    char untouched = 'x';
    name_monster(&untouched, 0, m, NAME_PLAIN);
    EXPECT_EQ(untouched, 'x');
}

}  // namespace
