/*
 * Checks a printf-like formatter, first writing to a caller's buffer and then to a shared one that
 * grows. Most tests go through fmt(), and the tables of cases through check_cases(), which
 * compares both the text and the returned length. The FormatStatic tests share the global
 * `format_buffer` and `runtime_hooks`, so their fixture resets both before each test. The last
 * tests cover the functions that pass the formatted text on to the log or end the program with it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "support/format.h"
#include "support/runtime.h"

namespace {

// Formats into a roomy buffer and hands back the text together with the
// returned length, so that a table row can check both.
struct formatted {
    std::string text;
    std::size_t length;
};

template <typename... Args>
formatted fmt(const char* format, Args... args)
{
    char out[4096];
    // The filler makes a misplaced terminator visible, as stray Z characters in the text.
    std::memset(out, 'Z', sizeof out);
    const std::size_t length = format_text(out, sizeof out, format, args...);
    return {out, length};
}

// `got` is computed while the table is being built, so the formatting is over before check_cases
// runs.
struct format_case {
    const char* what;
    formatted got;
    std::string want;
};

void check_cases(const format_case* cases, std::size_t count)
{
    for (std::size_t k = 0; k < count; k++) {
        SCOPED_TRACE(cases[k].what);
        EXPECT_EQ(cases[k].got.text, cases[k].want);
        // The returned length leaves out the terminator.
        EXPECT_EQ(cases[k].got.length, cases[k].want.size());
    }
}

// The text of %p differs between C libraries, so the expected value comes from the library in use.
std::string plain_printf(const char* format, const void* pointer)
{
    char out[64];
    std::snprintf(out, sizeof out, format, pointer);
    return out;
}

TEST(FormatText, ConversionsFollowTheStandardConventions)
{
    int x = 0;
    // clang-format off
    const format_case cases[] = {
        {"plain text", fmt("hello"), "hello"},
        {"percent", fmt("100%% sure"), "100% sure"},
        {"integers", fmt("%d %i %u %x %X %o", -5, 7, 3000000000u, 255, 255, 8), "-5 7 3000000000 ff FF 10"},
        {"flags and widths", fmt("[%+d][% d][%05d][%-4d][%#x]", 3, 3, 42, 7, 255), "[+3][ 3][00042][7   ][0xff]"},
        {"weight", fmt("%3d.%02d kg", 12, 5), " 12.05 kg"},
        {"character", fmt("<%c>", 'q'), "<q>"},
        {"doubles", fmt("%5.2f %e %g %E %G", 3.14159, 1.5, 0.25, 1.5, 1e-10),
         " 3.14 1.500000e+00 0.25 1.500000E+00 1E-10"},
        {"long", fmt("%ld %lu", LONG_MIN, ULONG_MAX),
         std::to_string(LONG_MIN) + " " + std::to_string(ULONG_MAX)},
        {"long long", fmt("%lld %08llx", LLONG_MAX, 0xabcULL), std::to_string(LLONG_MAX) + " 00000abc"},
        {"text", fmt("[%s] [%5s] [%-5s] [%.2s]", "ab", "ab", "ab", "abc"), "[ab] [   ab] [ab   ] [ab]"},
        {"null text is empty", fmt("[%s]", static_cast<const char*>(nullptr)), "[]"},
        {"narrow text under a long marker", fmt("%ls|%lc", "ab", 'c'), "ab|c"},
        {"pointer", fmt("%p", static_cast<void*>(&x)), plain_printf("%p", &x)},
        {"null format", fmt(nullptr), ""},
    };
    // clang-format on
    check_cases(cases, std::size(cases));
}

// A star takes its argument before the value it applies to. In the last row 3 is the width, "a"
// the text and 9 is left for %d; a star that took nothing would shift every later argument.
TEST(FormatText, StarTakesWidthAndPrecisionFromTheArguments)
{
    const format_case cases[] = {
        {"left-aligned width", fmt("%-*s|", 10, "ab"), "ab        |"},
        {"right-aligned width", fmt("%*d|", 5, 42), "   42|"},
        {"negative width aligns left", fmt("%*d|", -5, 42), "42   |"},
        {"precision", fmt("%.*s|", 2, "abcdef"), "ab|"},
        {"width and precision", fmt("%*.*f|", 8, 3, 2.5), "   2.500|"},
        {"negative precision is none", fmt("%.*s|", -1, "abcdef"), "abcdef|"},
        {"later arguments stay in step", fmt("%*s%d", 3, "a", 9), "  a9"},
    };
    check_cases(cases, std::size(cases));
}

// The capital is applied to the converted text, padding included: "%^8s" turns "axe" into five
// blanks and "Axe". If the first non-blank character has no upper case, nothing later is changed,
// so the 'a' after a Shift-JIS character stays small.
TEST(FormatText, CaretCapitalisesTheFirstNonBlankCharacter)
{
    const format_case cases[] = {
        {"word", fmt("%^s", "sword"), "Sword"},
        {"leading blanks kept", fmt("%^s", "  sword"), "  Sword"},
        {"padding counts as blank", fmt("%^8s", "axe"), "     Axe"},
        {"only the first letter", fmt("%^s of %s", "ring", "power"), "Ring of power"},
        {"already upper case", fmt("%^s", "Sword"), "Sword"},
        {"Shift-JIS left alone", fmt("%^s", "剣a"), "剣a"},
        {"digits left alone", fmt("%^s", "3 arrows"), "3 arrows"},
        {"any conversion", fmt("%^x", 255), "Ff"},
        {"caret with star", fmt("%^-*s|", 6, "bow"), "Bow   |"},
    };
    check_cases(cases, std::size(cases));
}

TEST(FormatText, UnsupportedOrMalformedDirectivesEmptyTheWholeResult)
{
    // 100 characters is the longest directive accepted and one more fails. The zeros add no
    // padding because the minus flag overrides them, so the result is just "7".
    const std::string just_long = "%-" + std::string(97, '0') + "d";  // 100 characters
    const std::string too_long = "%-" + std::string(98, '0') + "d";
    ASSERT_EQ(just_long.size(), 100u);
    EXPECT_EQ(fmt(just_long.c_str(), 7).text, "7");

    // clang-format off
    const char* formats[] = {
        "%hd",        "abc %Ld",   "already written %Lf", "%F",     "%a",     "text%",
        "%5",         "%-",        too_long.c_str(),      "%5%d",   "%'d",    "%1$d",
        "%llld",      "%5n",       "%ln",                 "%l5d",   "%.3.2f", "%d then %h",
    };
    // clang-format on
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        char out[64];
        std::memset(out, 'Z', sizeof out);
        // Failure gives length 0 and an empty string, even when valid text came before the bad
        // directive.
        EXPECT_EQ(format_text(out, sizeof out, format, 1, 2, 3), 0u);
        EXPECT_STREQ(out, "");
    }
}

TEST(FormatText, NoPartOfAFailedResultIsLeftBehind)
{
    char out[32];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(format_text(out, sizeof out, "written %d then %hd", 5, 6), 0u);
    // The bytes already written, "written 5 th" in these twelve places, must be cleared, not just
    // hidden behind a terminator at the start.
    for (int i = 0; i < 12; i++) EXPECT_EQ(out[i], '\0') << i;
}

TEST(FormatText, OutputIsCutToTheBufferAndNeverOverrun)
{
    char out[8];
    std::memset(out, 'Z', sizeof out);
    // Size 5 leaves room for four characters and the terminator; byte 5 is the first one past the
    // end and must keep its Z.
    EXPECT_EQ(format_text(out, 5, "abcdefg"), 4u);
    EXPECT_STREQ(out, "abcd");
    EXPECT_EQ(out[5], 'Z');

    // Here the cut falls inside the argument, after "cd", and the z behind it is lost too.
    EXPECT_EQ(format_text(out, 5, "ab%sz", "cdef"), 4u);
    EXPECT_STREQ(out, "abcd");

    EXPECT_EQ(format_text(out, 1, "abc"), 0u);
    EXPECT_STREQ(out, "");

    // A text argument is cut to 1023 bytes before it is converted.
    const std::string long_text(2000, 'a');
    EXPECT_EQ(fmt("%s", long_text.c_str()).length, 1023u);
    // The limit applies to the argument and not to the result, so the exclamation mark still
    // follows.
    EXPECT_EQ(fmt("%s!", long_text.c_str()).text, std::string(1023, 'a') + "!");
}

TEST(FormatText, SizeZeroMeans32767)
{
    const std::string format(40000, 'x');
    std::string out(40000, 'Z');
    // 32767 bytes hold 32766 characters and the terminator at index 32766; the next byte stays
    // untouched.
    EXPECT_EQ(format_text(out.data(), 0, format.c_str()), 32766u);
    EXPECT_EQ(out[32766], '\0');
    EXPECT_EQ(out[32767], 'Z');
}

TEST(FormatText, ArgumentsAreStillConsumedAfterTheCut)
{
    char out[4];
    int position = -1;
    // The arguments behind the cut must still be taken in turn for %n to get its own pointer. It
    // stores 3, the bytes kept, not the 8 of the uncut text.
    EXPECT_EQ(format_text(out, sizeof out, "abcdef%d%s%n", 1, "x", &position), 3u);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(position, 3);

    // The format is still parsed after the cut, so a bad directive there empties the result.
    EXPECT_EQ(format_text(out, sizeof out, "abcdef%d%h", 1), 0u);
    EXPECT_STREQ(out, "");
}

TEST(FormatText, NStoresTheBytesWrittenSoFar)
{
    int first = -1;
    int second = -1;
    const formatted got = fmt("ab%ncd%s%n", &first, "xyz", &second);
    EXPECT_EQ(got.text, "abcdxyz");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 7);
    // A null pointer for %n stores nothing and does not spoil the result.
    EXPECT_EQ(fmt("a%nb", static_cast<int*>(nullptr)).text, "ab");
}

// "剣" is two bytes in Shift-JIS; a cut must never keep only its first.
TEST(FormatText, ACutNeverSplitsADoubleByteCharacter)
{
    // The counts below hold only if the compiler turned the literal into Shift-JIS.
    ASSERT_EQ(std::strlen("剣"), 2u);
    char out[8];
    EXPECT_EQ(format_text(out, 4, "a剣"), 3u);
    EXPECT_STREQ(out, "a剣");
    // Three bytes are free, but the third would be a lone lead byte, so the result stops at two.
    EXPECT_EQ(format_text(out, 4, "aa剣"), 2u);
    EXPECT_STREQ(out, "aa");
    EXPECT_EQ(format_text(out, 4, "aa%sb", "剣"), 2u);
    EXPECT_STREQ(out, "aa");

    // Two halves given one at a time still make one character.
    const char* sword = "剣";
    // Each %c yields half a character, so a lone lead byte may be dropped only once the whole
    // result is known.
    EXPECT_EQ(fmt("%c%c", sword[0], sword[1]).text, "剣");
    // A lead byte left without its partner is dropped.
    EXPECT_EQ(fmt("x%c", sword[0]).text, "x");

    // The text is 1024 bytes long. Cutting it at 1023 would keep only the lead byte, so that goes
    // as well.
    std::string text(1022, 'a');
    text += "剣";
    EXPECT_EQ(fmt("%s", text.c_str()).length, 1022u);
}

class FormatStatic : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtime_hooks = {};
        // Starting without a buffer makes the sizes expected below independent of earlier tests.
        free_static_format_buffer();
    }
    void TearDown() override { free_static_format_buffer(); }
};

TEST_F(FormatStatic, FormatsIntoTheSharedBuffer)
{
    const char* text = format_text_static("%^s has %d hit points", "orc", 12);
    EXPECT_STREQ(text, "Orc has 12 hit points");
    // The result is the shared buffer itself, so the next successful call overwrites it.
    EXPECT_EQ(text, format_buffer.text);
    EXPECT_EQ(format_buffer.size, 1024u);
    // A null format returns the current text unchanged.
    EXPECT_STREQ(format_text_static(nullptr), "Orc has 12 hit points");
    EXPECT_STREQ(format_text_static("%hd", 1), "");
}

TEST_F(FormatStatic, BufferDoublesUntilTheResultFits)
{
    const std::string part(1000, 'a');
    const char* text = format_text_static("%s%s%s", part.c_str(), part.c_str(), part.c_str());
    EXPECT_EQ(std::string(text), part + part + part);
    // 3000 bytes fit neither 1024 nor 2048, so the size doubles twice.
    EXPECT_EQ(format_buffer.size, 4096u);

    // A result of size - 1 bytes has no byte to spare and also doubles.
    free_static_format_buffer();
    // 1023 bytes and a terminator would just fill 1024, but a cut result has that same length, so
    // the two cannot be told apart by length.
    const std::string exact(1023, 'b');
    EXPECT_EQ(std::string(format_text_static("%s", exact.c_str())), exact);
    EXPECT_EQ(format_buffer.size, 2048u);
}

TEST_F(FormatStatic, ThePreviousResultMayBeAnArgument)
{
    const std::string part(700, 'c');
    const char* first = format_text_static("%s", part.c_str());
    // The result needs 2 + 700 + 700 = 1402 bytes, so the buffer must grow while both arguments
    // still point into it. Their text has to survive until it has been read.
    const char* second = format_text_static("ab%s%s", first, first);
    EXPECT_EQ(std::string(second), "ab" + part + part);
    EXPECT_EQ(format_buffer.size, 2048u);
    EXPECT_STREQ(format_text_static("<%.3s>", format_buffer.text), "<abc>");
}

TEST_F(FormatStatic, ReleaseForgetsTheBuffer)
{
    format_text_static("x");
    free_static_format_buffer();
    EXPECT_EQ(format_buffer.text, nullptr);
    EXPECT_EQ(format_buffer.size, 0u);
    // With no earlier text, a null format gives an empty string in a new buffer of the starting
    // size.
    EXPECT_STREQ(format_text_static(nullptr), "");
    EXPECT_EQ(format_buffer.size, 1024u);
}

int logged_calls;
std::string logged_text;
int capture_log(const char* text)
{
    ++logged_calls;
    logged_text = text;
    // An unusual value, so that the test can tell that log_formatted returns the hook's own
    // result.
    return 42;
}

TEST_F(FormatStatic, LogFormattedHandsTheTextToTheLog)
{
    logged_calls = 0;
    runtime_hooks.log_function = capture_log;
    EXPECT_EQ(log_formatted("file [%s] line %d", "a.txt", 3), 42);
    EXPECT_EQ(logged_calls, 1);
    EXPECT_EQ(logged_text, "file [a.txt] line 3");
}

TEST_F(FormatStatic, QuitAndAbortFormattedEndTheProgram)
{
    // A text that is a number becomes the exit status and nothing is printed. The system keeps the
    // low eight bits, so -3 arrives as 253.
    EXPECT_EXIT(quit_formatted("%d", -3), ::testing::ExitedWithCode(253), "^$");
    // Any other text is printed, and the status is 1.
    EXPECT_EXIT(quit_formatted("missing [%s]", "lib"), ::testing::ExitedWithCode(1),
                "^\\?: missing \\[lib\\]\n$");
    EXPECT_EXIT(abort_formatted("Out of %s", "Memory!"), ::testing::ExitedWithCode(1),
                "\\?: Out of Memory!");
}

}  // namespace
