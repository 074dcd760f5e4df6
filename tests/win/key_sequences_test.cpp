/*
 * Checks how a key press without a character becomes a queued sequence: byte 0x1F, letters for the
 * modifiers held, an x, a two-digit scan code and a carriage return. The fixture marks the special
 * keys and activates a terminal, whose queue push_special_key fills and take_queued_keys reads
 * back. The last test calls the builder directly and needs no terminal.
 */
#include "win/window_procs.h"

#include <gtest/gtest.h>

#include "support/key_queue.h"
#include "support/terminal.h"
#include "win/front_end_harness.h"

namespace {

class SpecialKeys : public testing::Test {
protected:
    void SetUp() override
    {
        mark_special_keys();
        ASSERT_EQ(init_terminal(&terminal, 80, 24, 64), 0);
        activate_terminal(&terminal);
    }
    void TearDown() override { destroy_terminal(&terminal); }
    terminal_record terminal{};
};

}  // namespace

// Some literals are split after \x1F because a hex escape takes in the hex digits that follow it,
// so a modifier letter A or C would be swallowed.
TEST_F(SpecialKeys, KeysWithoutACharacterBecomeSequencesWithModifiersInOrder)
{
    // clang-format off
    struct { unsigned key; unsigned modifiers; const char* sequence; } cases[] = {
        {GDK_KEY_F1, GDK_SHIFT_MASK, "\x1FSx3B\r"},
        {GDK_KEY_F1, 0, "\x1Fx3B\r"},
        {GDK_KEY_F10, 0, "\x1Fx44\r"},
        {GDK_KEY_F12, GDK_MOD1_MASK, "\x1F" "Ax58\r"},
        {GDK_KEY_Up, GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_CONTROL_MASK, "\x1F" "CSAx48\r"},
        {GDK_KEY_Left, GDK_CONTROL_MASK, "\x1F" "Cx4B\r"},
        {GDK_KEY_KP_Left, 0, "\x1Fx4B\r"},
        {GDK_KEY_Right, 0, "\x1Fx4D\r"},
        {GDK_KEY_Down, 0, "\x1Fx50\r"},
        {GDK_KEY_Home, 0, "\x1Fx47\r"},
        {GDK_KEY_End, 0, "\x1Fx4F\r"},
        {GDK_KEY_Page_Up, 0, "\x1Fx49\r"},
        {GDK_KEY_Page_Down, 0, "\x1Fx51\r"},
        {GDK_KEY_Insert, 0, "\x1Fx52\r"},
        {GDK_KEY_Delete, 0, "\x1Fx53\r"},
        {GDK_KEY_KP_Begin, 0, "\x1Fx4C\r"},
        {GDK_KEY_Pause, 0, "\x1Fx45\r"},
        {GDK_KEY_F24, 0, "\x1Fx76\r"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The + 1 keeps the control byte 0x1F out of the failure message.
        EXPECT_TRUE(push_special_key(c.key, c.modifiers)) << c.sequence + 1;
        EXPECT_EQ(take_queued_keys(), c.sequence) << c.sequence + 1;
    }
}

TEST_F(SpecialKeys, KeysWithACharacterOrAnUnmarkedCodeAreLeftToTheSystem)
{
    for (unsigned key : {unsigned(GDK_KEY_a), unsigned(GDK_KEY_KP_5), unsigned(GDK_KEY_Return),
                         unsigned(GDK_KEY_Escape), unsigned(GDK_KEY_Shift_L)}) {
        EXPECT_FALSE(push_special_key(key, 0)) << key;
    }
    // 0x70 is the code F1 is looked up by: with its mark gone, the key accepted in the table above
    // is refused.
    special_key_flags[0x70] = false;
    EXPECT_FALSE(push_special_key(GDK_KEY_F1, 0));
    EXPECT_EQ(take_queued_keys(), "");
}

TEST(SpecialKeySequence, ScanCodesAreTwoUpperCaseHexDigits)
{
    char sequence[special_key_sequence_max];
    // The result is 7 bytes long: 0x1F, C, A, x, 0, A and the carriage return.
    int n = build_special_key_sequence(0x0A, special_key_control | special_key_alt, sequence);
    EXPECT_EQ(std::string(sequence, n),
              "\x1F"
              "CAx0A\r");
    n = build_special_key_sequence(0xFF, 0, sequence);
    EXPECT_EQ(std::string(sequence, n), "\x1FxFF\r");
}
