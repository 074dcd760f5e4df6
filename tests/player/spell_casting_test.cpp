/*
 * Checks the rules for learning and casting, from failure chances and book lists up to whole
 * commands driven by scripted keys. Tests add spells and books to casting_world, call a rule
 * function or a command, and read the outcome from the player record, the messages and the recall
 * window. Spells are attached to a book by its kind, sub-kind and place, and the place decides the
 * menu letter. The second fixture builds on the first and adds one learned spell with its book. A
 * learned spell is tracked by its position in the player's order, which indexes the bit arrays.
 */
#include "player/book_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/effect_types.h"
#include "effects/spell_flags.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_rooms.h"
#include "player/spell_levels.h"
#include "objects/item_description.h"
#include "objects/item_names.h"
#include "player/sub_windows.h"
#include "player/spell_menu.h"
#include "support/command_repeat.h"
#include "tests/player/casting_world.h"

namespace {

// Benefit numbers handed to add_style as its last argument.
constexpr int BENEFIT_POWER = 9;
constexpr int BENEFIT_HOLD_SONG = 13;

// Builds a blank spell with one flag. The number selects the word and its remainder by 32 the bit,
// so flag 40 becomes bit 8 of flags2.
spell_def with_flag(int flag)
{
    spell_def s{};
    std::uint32_t& word = flag < 32 ? s.flags1 : flag < 64 ? s.flags2 : s.flags3;
    word |= 1u << (flag % 32);
    s.duration_bonus = 10;
    return s;
}

// A bolt has to be aimed, which gives the casting command a direction prompt to cancel.
spell_def bolt()
{
    spell_def s{};
    s.blows[0] = {BLOW_BOLT, EFFECT_MISSILE, 0, 0, 10};
    return s;
}

class SpellCasting : public ::testing::Test {
protected:
    casting_world world;

    // A prompt the script did not foresee gets Escape and is cancelled.
    void SetUp() override { world.items.screen.set_out_of_keys_key('\x1b'); }

    // Energy is cleared first, so its value afterwards is the cost of this command alone. The
    // repeat buffer is cleared too, or the choices of the previous command could be replayed
    // instead of reading keys. A key left over means that an expected prompt never came.
    void run(void (*command)(), const std::string& keys)
    {
        player.command_energy = 0;
        repeat_buffer = {};
        world.items.screen.script_keys(keys);
        command();
        EXPECT_EQ(world.items.screen.scripted_keys_left(), 0u) << keys;
    }
    // Looks through the collected messages, so a text from an earlier command in the same test
    // matches too.
    bool said(const std::string& text) const
    {
        return world.items.messages().find(text) != std::string::npos;
    }
    // The book goes to slot 0, which is why the scripts pick it with "a".
    item& carry_book(int tval, int sval, const char* name = "魔術書")
    {
        return world.items.carry(0, world.items.add_kind(tval, sval, name));
    }
};

TEST_F(SpellCasting, FailureChanceFollowsItsStepsInOrder)
{
    // Entry failure 30 from level 5, cost 10; the mage is at the level.
    const int spell = world.add_spell("魔法の矢", TV_MAGIC_BOOK, 1, 1, 5, 10, 30);
    struct row {
        int stat_row, level, stun, unsuited, mana, primary, chance;
    } rows[] = {
        {10, 5, 0, 0, 100, 1, 30},   // reduction 1 takes nothing
        {29, 20, 0, 0, 100, 1, 1},   // 30 - 45 - 33, raised to the minimum 1
        {29, 20, 0, 0, 100, 0, 5},   // a secondary caster never goes below 5
        {29, 20, 0, 1, 100, 1, 1},   // the weapon's 25 comes before the minimum
        {29, 20, 51, 0, 100, 1, 26}, // heavy stun after the minimum
        {29, 20, 10, 0, 100, 1, 16}, // light stun
        {10, 5, 0, 0, 3, 1, 65},     // 5 for each missing point of mana
        {10, 5, 60, 1, 3, 1, 95},    // at most 95
        {0, 5, 0, 0, 100, 1, 95},    // the worst row's minimum 99, cut to 95
    };
    // Each row sets all the inputs, so no row depends on the one before. In the second row 45 is 3
    // for each of the 15 levels from 5 to 20. With 3 mana against a cost of 10, 7 points are
    // missing and add 35 to the 30, which makes 65.
    for (const row& r : rows) {
        player.stat_table_row[STAT_INT] = static_cast<std::int16_t>(r.stat_row);
        player.level = static_cast<std::int16_t>(r.level);
        player.stun_level = static_cast<std::int16_t>(r.stun);
        player.unsuited_weapon = static_cast<std::uint8_t>(r.unsuited);
        player.mana = static_cast<std::int16_t>(r.mana);
        world.classes[1].magic_primary = static_cast<std::uint8_t>(r.primary);
        EXPECT_EQ(spell_fail_chance(spell), r.chance)
            << "row " << r.stat_row << " level " << r.level << " stun " << r.stun;
    }
}

TEST_F(SpellCasting, TheClassEntryIsTheLastOneOfTheClass)
{
    spell_def record{};
    // A second entry for class 1 at level 30. If the search stopped at the first match, the level
    // would be the 3 given to add_spell.
    record.casters[1] = {1, 30, 9, 50, 0};
    const int spell = world.add_spell("火球", TV_MAGIC_BOOK, 1, 1, 3, 2, 20, record);
    // add_spell filled entry 0 (level 3); entry 1 of the same class wins.
    EXPECT_EQ(class_level_for_spell(spell), 30);
    EXPECT_FALSE(spell_learnable(spell, SPELL_TO_LEARN));

    player.class_ = 0;  // casts nothing
    EXPECT_EQ(class_level_for_spell(spell), SPELL_NEVER_LEVEL);
    EXPECT_EQ(spell_fail_chance(spell), 100);
}

TEST_F(SpellCasting, BookPowerStyleLowersTheLevelAndRaisesTheCastingLevel)
{
    const int spell = world.add_spell("雷撃", TV_MAGIC_BOOK, 2, 1, 30);
    // The style's benefit starts at level 10, the figure subtracted in both results below.
    world.add_style(10, 0, BENEFIT_POWER);
    player.style = 14;  // magic book
    player.school_book = 2;
    player.level = 25;
    EXPECT_EQ(class_level_for_spell(spell), 26);  // 30 - (30 - 10) / 5
    EXPECT_EQ(spell_casting_level(spell), 40);    // 25 + (25 - 10)
    // The style helps only with the chosen book: the spell sits in sub-kind 2, so choosing 3
    // brings back the plain levels.
    player.school_book = 3;
    EXPECT_EQ(class_level_for_spell(spell), 30);
    EXPECT_EQ(spell_casting_level(spell), 25);
}

TEST_F(SpellCasting, LearnableAndCastableDependOnTheOrderAndItsBits)
{
    const int spell = world.add_spell("光", TV_MAGIC_BOOK, 1, 1, 10);
    EXPECT_TRUE(spell_learnable(spell, SPELL_TO_LEARN));
    EXPECT_FALSE(spell_learnable(spell, SPELL_TO_CAST));
    // learn returns the spell's position in the order. The position, not the spell number, picks
    // word p / 32 and bit p % 32 in the bit arrays.
    const int p = casting_world::learn(spell);
    EXPECT_FALSE(spell_learnable(spell, SPELL_TO_LEARN));
    EXPECT_TRUE(spell_learnable(spell, SPELL_TO_CAST));
    // A forgotten spell keeps its position in the order, so it can be neither learned again nor
    // cast.
    player.spells_forgotten[p / 32] |= 1u << (p % 32);
    player.spells_learned[p / 32] = 0;
    EXPECT_FALSE(spell_learnable(spell, SPELL_TO_LEARN));
    EXPECT_FALSE(spell_learnable(spell, SPELL_TO_CAST));
    player.level = 9;
    // A fresh spell is used so that only the level, 9 against 10, can be the reason for the
    // refusal.
    EXPECT_FALSE(spell_learnable(world.add_spell("闇", TV_MAGIC_BOOK, 1, 2, 10), SPELL_TO_LEARN));
}

TEST_F(SpellCasting, BookListsSkipPlacesOutsideTheMenu)
{
    const int first = world.add_spell("一", TV_MAGIC_BOOK, 1, 1);
    const int third = world.add_spell("三", TV_MAGIC_BOOK, 1, 3);
    world.add_spell("零", TV_MAGIC_BOOK, 1, 0);
    world.add_spell("二十七", TV_MAGIC_BOOK, 1, 27);
    world.add_spell("他の本", TV_MAGIC_BOOK, 2, 2);
    item book{};
    book.tval = TV_MAGIC_BOOK;
    book.sval = 1;
    std::int16_t list[BOOK_SPELL_SLOTS];
    // The count starts at a value no list can have, so the test sees that it is written. For a
    // book it is the number of spells found, 2 here, while the list itself is indexed by place and
    // keeps a gap at 1.
    int count = -1;
    list_book_spells(book, list, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(list[2], third);
    for (int i = 3; i < BOOK_SPELL_SLOTS; ++i) EXPECT_EQ(list[i], 0);
}

// The place modulo 20 gives the slot. 21 would go to slot 1, which is taken, so that spell moves
// to 19, the highest free one.
TEST_F(SpellCasting, RuneStoneSlotsWrapAndFallBackToTheHighestFree)
{
    const int one = world.add_spell("炎", TV_RUNE_STONE, 4, 1);
    const int three = world.add_spell("氷", TV_RUNE_STONE, 4, 3);
    const int clash = world.add_spell("風", TV_RUNE_STONE, 4, 21);  // 21 mod 20 = 1, taken
    item stone{};
    stone.tval = TV_RUNE_STONE;
    stone.sval = 4;
    std::int16_t list[BOOK_SPELL_SLOTS];
    int count = 0;
    list_book_spells(stone, list, &count);
    EXPECT_EQ(count, 0);  // no stone of the kind at hand

    // Bit 4 stands for the stone's sub-kind 4. With it set the list is filled, and the count is
    // the last used slot plus one, 19 + 1 = 20, not the number of spells.
    player.spell_source_bits = 1u << 4;
    list_book_spells(stone, list, &count);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], one);
    EXPECT_EQ(list[3], three);
    EXPECT_EQ(list[19], clash);

    // Clearing the carrier's kind detaches the spell from the stone. Slot 3 is then the last one
    // used and the count drops to 4.
    world.spells[clash].carriers[0].tval = 0;
    list_book_spells(stone, list, &count);
    EXPECT_EQ(count, 4);  // entries "a" to "d", "a" and "c" empty
}

TEST_F(SpellCasting, ItemPowersAreChosenAtRandomWithoutAMenu)
{
    constexpr int TV_ARROW = 17;
    const int fire = world.add_spell("火", TV_ARROW, 1, 1);
    const int frost = world.add_spell("冷", TV_ARROW, 1, 2);
    item arrow{};
    arrow.tval = TV_ARROW;
    arrow.sval = 1;
    bool seen_fire = false, seen_frost = false;
    // Both powers must turn up within 40 draws. The buffer is cleared each time, or the first
    // choice could be repeated instead of a new one drawn.
    for (int i = 0; i < 40; ++i) {
        int spell = 0;
        repeat_buffer = {};
        ASSERT_EQ(choose_spell_or_power(&spell, "使う", arrow, 0), 1);
        seen_fire |= spell == fire;
        seen_frost |= spell == frost;
    }
    EXPECT_TRUE(seen_fire && seen_frost);
    // No power belongs to sub-kind 2. The call then returns 0 and reports -2 through the spell
    // pointer.
    arrow.sval = 2;
    int spell = 0;
    EXPECT_EQ(choose_spell_or_power(&spell, "使う", arrow, 0), 0);
    EXPECT_EQ(spell, -2);
}

TEST_F(SpellCasting, AClassWithoutMagicCannotReadAnyBook)
{
    carry_book(TV_MAGIC_BOOK, 1);
    world.add_spell("光", TV_MAGIC_BOOK, 1, 1);
    player.class_ = 0;
    // The empty script shows that the refusal comes before a book is asked for.
    for (void (*command)() : {browse_book, study_book, cast_from_book}) {
        run(command, "");
        EXPECT_EQ(world.items.last_message(), "本を読むことができない。");
        EXPECT_EQ(player.command_energy, 0);
    }
}

TEST_F(SpellCasting, BrowsingTakesNoTimeAndQueuesTheNextKey)
{
    world.add_spell("光", TV_MAGIC_BOOK, 1, 1);
    spell_def foreign{};
    const int other = world.add_spell("異国の術", TV_MAGIC_BOOK, 1, 2, 1, 2, 30, foreign);
    // add_spell fills entry 0 for the reader's class, so the class is changed afterwards. The
    // spell keeps its place in the book but cannot be read.
    world.spells[other].casters[0].class_ = 2;  // another class's spell
    carry_book(TV_MAGIC_BOOK, 1);
    // The first "a" picks the book, the second a readable spell and "b" the foreign one. Escape
    // closes the menu, and the key after it becomes the next command. In the second script that
    // key is Escape, which queues nothing.
    run(browse_book, "aab\x1bx");
    EXPECT_EQ(player.queued_command, 'x');
    EXPECT_EQ(player.command_energy, 0);
    EXPECT_TRUE(said("その呪文は読めない。"));
    // The book's kind went to the object-recall window.
    EXPECT_EQ(recall_object.kind, carried_items[0].kind);
    EXPECT_EQ(recall_object_is_item, 0);

    run(browse_book, "a\x1b\x1b");
    EXPECT_EQ(player.queued_command, 0);
}

// The heading 名前 belongs to the spell table, so finding it tells whether the list was drawn at
// all. The first line of the window must equal the built item name, so the table may not overwrite
// it.
TEST_F(SpellCasting, TheRecallWindowListsABooksSpellsForItsReader)
{
    world.add_spell("光", TV_MAGIC_BOOK, 1, 1);
    const item& book = carry_book(TV_MAGIC_BOOK, 1);
    show_item_recall(const_cast<item&>(book));
    const std::string shown = world.items.screen.grid_screen_text();
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, book, true, 1);
    EXPECT_EQ(shown.substr(0, shown.find('\n')), name) << "the header stays on top";
    EXPECT_NE(shown.find("名前"), std::string::npos) << shown;
    EXPECT_NE(shown.find("光"), std::string::npos) << shown;

    player.class_ = 0;  // a class without magic sees the description alone
    show_item_recall(const_cast<item&>(book));
    EXPECT_EQ(world.items.screen.grid_screen_text().find("名前"), std::string::npos);
}

TEST_F(SpellCasting, StudyTeachesByBookKind)
{
    // Prayer book: a random learnable prayer, no menu; over many tries both.
    const int bless = world.add_spell("祝福", TV_PRAYER_BOOK, 1, 1);
    const int heal = world.add_spell("治癒", TV_PRAYER_BOOK, 1, 2);
    world.add_spell("高位", TV_PRAYER_BOOK, 1, 3, 40);  // above the level
    carry_book(TV_PRAYER_BOOK, 1, "祈祷書");
    bool seen[2] = {false, false};
    // Each round takes back what was learned and restores the 5 lessons, so every try starts equal
    // and the last one leaves 4. The single key picks the book; a menu would need another. The
    // level 40 prayer must not come up.
    for (int i = 0; i < 30; ++i) {
        player.spell_order[0] = 0;
        player.spells_learned[0] = 0;
        player.spells_to_learn = 5;
        run(study_book, "a");
        ASSERT_EQ(player.command_energy, 100);
        seen[0] |= player.spell_order[0] == bless;
        seen[1] |= player.spell_order[0] == heal;
        ASSERT_TRUE(player.spell_order[0] == bless || player.spell_order[0] == heal);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_EQ(player.spells_to_learn, 4);
    EXPECT_TRUE(said("まだ 4 つの祈りを学べる。"));
    EXPECT_TRUE(player.pending_redraw & REDRAW_STUDY);
}

TEST_F(SpellCasting, SongBooksTeachTheFirstAndMagicBooksAsk)
{
    world.add_spell("高音", TV_SONG_BOOK, 1, 1, 40);
    const int second = world.add_spell("子守唄", TV_SONG_BOOK, 1, 2);
    world.add_spell("行進曲", TV_SONG_BOOK, 1, 3);
    carry_book(TV_SONG_BOOK, 1, "歌集");
    // The first song needs level 40, so the one at place 2 is the first within reach. One key is
    // enough because a song book shows no menu.
    run(study_book, "a");
    EXPECT_EQ(player.spell_order[0], second);
    EXPECT_TRUE(said("子守唄の歌を学んだ。"));

    world.items.carry(0, world.items.add_kind(TV_MAGIC_BOOK, 1, "魔術書"));
    world.add_spell("一", TV_MAGIC_BOOK, 1, 1);
    const int two = world.add_spell("二", TV_MAGIC_BOOK, 1, 2);
    // The second key is the menu choice, "b" for place 2. The song took position 0, so this spell
    // goes to position 1, and the cancelled menu afterwards must leave position 2 empty.
    run(study_book, "ab");
    EXPECT_EQ(player.spell_order[1], two);

    run(study_book, "a\x1b");  // a cancelled menu ends silently
    EXPECT_EQ(player.command_energy, 0);
    EXPECT_EQ(player.spell_order[2], 0);
}

TEST_F(SpellCasting, StudyRefusalsSpendNoTimeButAFullOrderDoes)
{
    world.add_spell("光", TV_MAGIC_BOOK, 1, 1);
    carry_book(TV_MAGIC_BOOK, 1);
    player.blind_timer = 3;
    run(study_book, "");
    EXPECT_EQ(world.items.last_message(), "目が見えない！");
    player.blind_timer = 0;
    player.confusion_timer = 3;
    run(study_book, "");
    EXPECT_EQ(world.items.last_message(), "混乱して読めない！");
    player.confusion_timer = 0;
    EXPECT_EQ(player.command_energy, 0);

    // Any number but 0 marks a position as taken. With all 64 filled, both the book and the spell
    // are still asked for, and only then does the command refuse, at the price of a full turn.
    for (int p = 0; p < 64; ++p) player.spell_order[p] = 99;
    run(study_book, "aa");
    EXPECT_EQ(world.items.last_message(), "これ以上呪文を学べない。");
    EXPECT_EQ(player.command_energy, 100);
}

// Adds a blessing of level 7 and cost 10 with no failure of its own, already learned and in the
// book at slot 0. The base SetUp has to be called here, or the Escape for unforeseen prompts would
// not be set.
class SpellCast : public SpellCasting {
protected:
    int spell = 0;
    int position = 0;

    void SetUp() override
    {
        SpellCasting::SetUp();
        spell = world.add_spell("祝福", TV_MAGIC_BOOK, 1, 1, 7, 10, 0, with_flag(SF_BLESS));
        position = casting_world::learn(spell);
        carry_book(TV_MAGIC_BOOK, 1);
        casting_world::set_spell_stat(240);   // row 37, minimum 0: a primary caster fails 1 %...
        world.classes[1].magic_primary = 0;    // ...but a secondary one 5 %
    }
};

TEST_F(SpellCast, TheFirstSuccessGrantsTheLevelSquaredOnce)
{
    const int before = player.experience;
    int successes = 0;
    // At 5 % failure six tries are almost sure to bring a success. The timer is cleared after each
    // so that an old blessing is not counted again. However many succeed, only the first pays, 7 *
    // 7 = 49. Mana is refilled every round, so it ends at 100 - 10 = 90.
    for (int i = 0; i < 6; ++i) {
        player.mana = 100;
        run(cast_from_book, "aa");
        EXPECT_EQ(player.command_energy, 100);
        if (player.bless_timer) successes++;
        player.bless_timer = 0;
    }
    ASSERT_GT(successes, 0);
    EXPECT_EQ(player.experience, before + 49);
    EXPECT_TRUE(player.spells_worked[position / 32] & (1u << (position % 32)));
    EXPECT_EQ(player.mana, 90);
    EXPECT_TRUE(player.pending_redraw & REDRAW_MANA);
}

TEST_F(SpellCast, ASilentRoomAlmostAlwaysFails)
{
    // The room's flag, the map entry naming room 1 and the grid's own room bit together place the
    // player in a silent room. The rooms outlive the test, so they are cleared at the end.
    level_rooms[1].flags = ROOM_SILENT;
    room_map[0][0] = 1;
    grid_info[player.grid_y][player.grid_x] |= GRID_IN_ROOM;
    run(cast_from_book, "aa");
    EXPECT_TRUE(said("魔法の静寂に飲み込まれた。"));
    EXPECT_EQ(player.mana, 90);  // a failure still costs the mana
    clear_level_rooms();
}

TEST_F(SpellCast, CastingWithTooLittleManaFaints)
{
    // 3 mana against a cost of 10 brings up a warning, answered by the third key. Going on empties
    // the mana and paralyses the player.
    player.mana = 3;
    run(cast_from_book, "aay");
    EXPECT_TRUE(said("精神を集中しすぎて気を失ってしまった！"));
    EXPECT_EQ(player.mana, 0);
    EXPECT_GE(player.paralysis_timer, 1);
    EXPECT_LE(player.paralysis_timer, 36);

    player.paralysis_timer = 0;
    player.mana = 3;
    run(cast_from_book, "aan");  // declined: the time goes, the mana stays
    EXPECT_EQ(player.mana, 3);
    EXPECT_EQ(player.paralysis_timer, 0);
    EXPECT_EQ(player.command_energy, 100);
}

TEST_F(SpellCast, ACancelledDirectionCostsTheTurnOnly)
{
    const int missile = world.add_spell("魔法の矢", TV_MAGIC_BOOK, 1, 2, 5, 10, 0, bolt());
    const int p = casting_world::learn(missile);
    // A failed cast would charge the mana, so the failure chance is kept at its lowest to reach
    // the direction prompt.
    world.classes[1].magic_primary = 1;  // fails 1 %
    player.mana = 50;
    run(cast_from_book, "ab\x1b");
    EXPECT_EQ(player.command_energy, 100);
    EXPECT_EQ(player.mana, 50);
    // A cancelled cast does not count as the first success, so the bit stays clear.
    EXPECT_FALSE(player.spells_worked[p / 32] & (1u << (p % 32)));
}

TEST_F(SpellCast, StudyAndCastShowTheChosenBooksKindInTheRecallWindow)
{
    player.spells_to_learn = 1;
    const struct {
        void (*command)();
        const char* keys;
    } commands[] = {{study_book, "a"}, {cast_from_book, "aa"}};
    for (const auto& c : commands) {
        player.mana = 100;
        // Both recall values start out wrong, so each command has to set them itself. The only
        // spell is already learned, which is why study asks for the book and nothing more.
        recall_object = item{};
        recall_object_is_item = 1;
        run(c.command, c.keys);
        EXPECT_EQ(recall_object.kind, carried_items[0].kind) << c.keys;
        EXPECT_NE(recall_object.ident & IDENT_KNOWN, 0);
        EXPECT_EQ(recall_object_is_item, 0);
    }
}

TEST_F(SpellCast, UnknownBooksAndRefusalsSpendNoTime)
{
    // Without its position in the order the spell counts as unlearned and the book is not offered,
    // so no key is read. The position is put back so that confusion alone causes the second
    // refusal.
    player.spell_order[position] = 0;
    run(cast_from_book, "");
    EXPECT_EQ(world.items.last_message(), "既に学習した本を持っていない！");
    player.spell_order[position] = static_cast<std::int16_t>(spell);
    player.confusion_timer = 2;
    run(cast_from_book, "");
    EXPECT_EQ(world.items.last_message(), "混乱して唱えられない！");
    EXPECT_EQ(player.command_energy, 0);
}

TEST_F(SpellCast, AHeldSongIsLeftToTheTurnLoopAndEndsOnFailure)
{
    const int song = world.add_spell("勇気の歌", TV_MAGIC_BOOK, 1, 2, 5, 1, 0,
                                     with_flag(SF_HOLD_SONG));
    // Only the first flag word is replaced; the other words keep what with_flag gave them.
    world.spells[song].flags1 = with_flag(SF_BLESS).flags1;
    const int p = casting_world::learn(song);
    // Marked as already cast once, so the first-success reward plays no part here.
    player.spells_worked[p / 32] |= 1u << (p % 32);
    world.add_style(1, 0, BENEFIT_HOLD_SONG);
    player.searching_mode = 1;
    // The keys pick the book, the spell at place 2 and "y" to hold the song. The command just
    // records the song and ends searching mode.
    run(cast_from_book, "aby");
    EXPECT_EQ(player.current_song, song);
    EXPECT_EQ(player.searching_mode, 0);
    EXPECT_EQ(player.mana, 100);  // not cast yet
    EXPECT_EQ(player.bless_timer, 0);

    world.items.screen.script_keys("");
    // The song is cast here, without reading a key, and its cost of 1 takes the mana from 100 to
    // 99.
    sustain_current_song();
    EXPECT_EQ(player.mana, 99);

    // A declined mana warning ends the song.
    player.mana = 0;
    world.items.screen.script_keys("n");
    sustain_current_song();
    EXPECT_EQ(player.current_song, 0);
}

}  // namespace
