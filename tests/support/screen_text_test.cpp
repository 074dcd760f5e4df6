/*
 * Tests text output with line wrapping, once onto the terminal grid and once into a file.
 * emit_text and emit_coloured_text pass their text to whatever text_output_function holds, and
 * each fixture installs the wrap it tests there. Wrap column, indent, output stream and the
 * pending file line are globals that outlive a test, so the fixtures reset them in SetUp. The
 * screen tests read the grid, which needs no refresh; the file tests read back what reached a
 * temporary stream.
 */
#include "support/screen_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/japanese.h"
#include "support/recording_terminal.h"
#include "support/terminal.h"

namespace {

class ScreenTextTest : public ::testing::Test {
protected:
    recording_terminal screen;

    void SetUp() override
    {
        text_output_function = wrap_text_to_screen;
        text_wrap_column = 0;
        text_indent = 0;
        move_terminal_cursor(0, 0);
    }

    std::vector<std::string> rows(int count) const
    {
        std::vector<std::string> texts;
        for (int y = 0; y < count; y++) texts.push_back(screen.grid_row_text(y));
        return texts;
    }
};

using rows_t = std::vector<std::string>;

TEST_F(ScreenTextTest, PutTextAndLine)
{
    put_text_at("XXXXXXXXXX", 2, 0);
    put_coloured_text_at(4, "abc", 2, 3);
    EXPECT_EQ(screen.grid_row_text(2), "XXXabcXXXX");
    EXPECT_EQ(screen.grid_attribute_at(3, 2), 4);
    EXPECT_EQ(screen.grid_attribute_at(0, 2), 1);

    // The line variants also erase from the end of the text to the end of the row: "de" at column
    // 3 leaves "XXXde", and an empty text at column 1 leaves only the first X.
    put_coloured_line_at(6, "de", 2, 3);
    EXPECT_EQ(screen.grid_row_text(2), "XXXde");
    EXPECT_EQ(screen.grid_attribute_at(4, 2), 6);
    put_line_at("", 2, 1);
    EXPECT_EQ(screen.grid_row_text(2), "X");
}

TEST_F(ScreenTextTest, ClearRowsFromErasesToTheBottom)
{
    for (int y = 0; y < 24; y++) put_text_at("row", y, 0);
    clear_rows_from(20);
    EXPECT_EQ(screen.grid_row_text(19), "row");
    for (int y = 20; y < 24; y++) EXPECT_EQ(screen.grid_row_text(y), "") << y;
}

TEST_F(ScreenTextTest, EnglishWrapsAtTheLastSpaceAndIndents)
{
    // Single bytes stop before the last of the 20 columns, so 19 fit: "The quick brown fox" fills
    // them exactly. The indent counts towards the width; "  jumps over the" takes 16 and " lazy"
    // would make 21.
    text_wrap_column = 20;
    text_indent = 2;
    emit_text("The quick brown fox jumps over the lazy dog");
    EXPECT_EQ(rows(4), (rows_t{"The quick brown fox", "  jumps over the", "  lazy dog", ""}));
    int column = 0;
    int row = 0;
    get_cursor_position(&column, &row);
    EXPECT_EQ(column, 10);
    EXPECT_EQ(row, 2);

    // A later call goes on from the cursor.
    emit_text(" again");
    EXPECT_EQ(screen.grid_row_text(2), "  lazy dog again");
}

TEST_F(ScreenTextTest, NoSingleByteLandsInTheLastColumn)
{
    text_wrap_column = 30;
    // Ten two-letter words with the spaces between them take 29 cells, columns 0 to 28, so the
    // first two rows come right up to column 29 without using it.
    emit_text("aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp qq rr ss tt uu vv ww xx yy zz");
    ASSERT_NE(screen.grid_row_text(2), "");
    for (int y = 0; y < 3; y++) {
        unsigned char attribute = 0;
        char character = 0;
        read_cell(29, y, &attribute, &character);
        EXPECT_EQ(character, ' ') << y;
    }
}

TEST_F(ScreenTextTest, WrapCases)
{
    // At wrap column 20 the long words are cut to 19 usable columns: 40 bytes at indent 2 split
    // into 19, 17 and 4. Nine double-byte characters fill columns 0 to 17 and a tenth moves down;
    // when that tenth is a full stop, which may not start a line, it takes the character before it
    // along. The first line has no indent because the cursor starts at column 0.
    struct {
        const char* name;
        int wrap;
        int indent;
        // The last case splits its literal after \x7f because a hex escape takes in every hex
        // digit that follows, and c is one.
        std::string text;
        rows_t expected;
    } cases[] = {
        {"word longer than the line is cut",
         20,
         0,
         std::string(30, 'x'),
         {std::string(19, 'x'), std::string(11, 'x')}},
        {"long word at the indent is cut",
         20,
         2,
         std::string(40, 'x'),
         {std::string(19, 'x'), "  " + std::string(17, 'x'), "  " + std::string(4, 'x')}},
        {"parenthesis starts the moved part",
         20,
         0,
         "abcdefghijklm(nopqrstu",
         {"abcdefghijklm", "(nopqrstu"}},
        {"japanese breaks between characters",
         20,
         0,
         "あいうえおかきくけこさしすせそ",
         {"あいうえおかきくけ", "こさしすせそ"}},
        {"full stop pulls the character before it",
         20,
         0,
         "あいうえおかきくけ。こさし",
         {"あいうえおかきく", "け。こさし"}},
        {"english after japanese moves alone",
         20,
         0,
         "あいうえおかきabcdefg",
         {"あいうえおかき", "abcdefg"}},
        {"line feed goes to the indent",
         40,
         3,
         "one\ntwo\n\nthree",
         {"one", "   two", "", "   three"}},
        {"unprintable bytes become spaces",
         40,
         0,
         "a\tb\x7f"
         "c",
         {"a b c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen.reset();
        move_terminal_cursor(0, 0);
        text_wrap_column = c.wrap;
        text_indent = c.indent;
        emit_text(c.text.c_str());
        rows_t expected = c.expected;
        // The row after the last expected one must be empty, which catches text spilling further
        // down.
        expected.push_back("");
        EXPECT_EQ(rows(static_cast<int>(expected.size())), expected);
    }
}

TEST_F(ScreenTextTest, LineFeedErasesTheNewRow)
{
    put_text_at("old text here", 1, 0);
    move_terminal_cursor(0, 0);
    emit_text("top\nnew");
    EXPECT_EQ(screen.grid_row_text(1), "new");
}

TEST_F(ScreenTextTest, DoubleByteCellsCarryTheirHalvesAndColour)
{
    text_wrap_column = 10;
    emit_coloured_text(3, "aあいうえお");
    // "お" would start in the next-to-last column, so it starts the next row.
    EXPECT_EQ(rows(2), (rows_t{"aあいうえ", "お"}));
    EXPECT_EQ(screen.grid_attribute_at(0, 0), 3);
    EXPECT_EQ(screen.grid_attribute_at(1, 0), 3 | SJIS_FIRST_HALF);
    EXPECT_EQ(screen.grid_attribute_at(2, 0), 3 | SJIS_SECOND_HALF);
    EXPECT_EQ(screen.grid_attribute_at(0, 1), 3 | SJIS_FIRST_HALF);
}

TEST_F(ScreenTextTest, NoLineStartsWithAForbiddenCharacter)
{
    // Both alignments: Japanese after one single byte meets the edge one
    // column later than a run that starts at column 0.
    for (std::string text : {std::string(), std::string("a")}) {
        SCOPED_TRACE(text);
        screen.reset();
        move_terminal_cursor(0, 0);
        text_wrap_column = 24;
        // The repeated piece is 12 characters, 24 bytes, while a row holds at most 23, so the
        // breaks fall at changing places in it. Without the leading "a", the first row would
        // already break right before the final "ー".
        for (int i = 0; i < 12; i++) text += "ことばは、ちいさい。ョー";
        emit_text(text.c_str());
        std::string joined;
        for (int y = 0; y < 24; y++) {
            std::string row = screen.grid_row_text(y);
            if (row.empty()) break;
            EXPECT_LE(row.size(), 23u) << y;
            EXPECT_FALSE(is_no_line_start_char(row.c_str())) << y;
            joined += row;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST_F(ScreenTextTest, OutputFunctionIsExchangeable)
{
    // The lambda captures nothing, so the variables it fills have to be static.
    static std::string seen;
    static int seen_colour = -1;
    text_output_function = [](std::uint8_t colour, const char* text) {
        seen += text;
        seen_colour = colour;
    };
    emit_text("plain ");
    EXPECT_EQ(seen_colour, 1);
    emit_coloured_text(9, "red");
    EXPECT_EQ(seen, "plain red");
    EXPECT_EQ(seen_colour, 9);
    EXPECT_EQ(screen.grid_row_text(0), "");
}

// The file wrap writes into a temporary stream that the tests read back.
class FileWrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stream = std::tmpfile();
        ASSERT_NE(stream, nullptr);
        text_output_stream = stream;
        text_output_function = wrap_text_to_file;
        text_indent = 0;
        // A line without its line feed stays pending in this global, so text left by one test
        // would open the next test's output.
        file_wrap_line = file_wrap_line_record{{}, 0, -1, false};
    }
    void TearDown() override
    {
        text_output_stream = nullptr;
        text_output_function = wrap_text_to_screen;
        std::fclose(stream);
    }

    std::vector<std::string> written_lines()
    {
        std::fflush(stream);
        // The position after the last write is taken as the size, not the file length, so older
        // output beyond it is left out when a test has rewound the stream.
        long size = std::ftell(stream);
        std::string all(static_cast<std::size_t>(size), '\0');
        std::rewind(stream);
        std::size_t got = std::fread(all.data(), 1, all.size(), stream);
        all.resize(got);
        // Later output has to be appended, and C also requires a reposition between reading and
        // writing on one stream.
        std::fseek(stream, 0, SEEK_END);
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t at; (at = all.find('\n', start)) != std::string::npos; start = at + 1)
            lines.push_back(all.substr(start, at - start));
        EXPECT_EQ(start, all.size()) << "unterminated line";
        return lines;
    }

    std::FILE* stream = nullptr;
};

std::string english_paragraph()
{
    std::string text;
    // Word lengths run through 1 to 11 in mixed order, starting 1, 8, 4, and the letter changes
    // with each word, so lost or swapped words show. The result is 420 bytes.
    for (int i = 0; i < 60; i++)
        text += (i ? " " : "") + std::string(1 + (i * 7) % 11, 'a' + i % 26);
    return text;
}

TEST_F(FileWrapTest, EnglishLinesBreakAtSpacesWithinTheWidth)
{
    for (int indent : {0, 2}) {
        SCOPED_TRACE(indent);
        std::rewind(stream);
        text_indent = indent;
        std::string text = english_paragraph();
        emit_text(text.c_str());
        emit_text("\n");
        std::vector<std::string> lines = written_lines();
        ASSERT_GE(lines.size(), 5u);
        std::string joined;
        for (const std::string& line : lines) {
            ASSERT_EQ(line.compare(0, indent, std::string(indent, ' ')), 0) << line;
            std::string body = line.substr(indent);
            // The width of 76 includes the indent, which leaves 74 bytes of text at indent 2.
            EXPECT_LE(body.size(), 76u - indent) << line;
            EXPECT_NE(body[0], ' ') << line;
            joined += (joined.empty() ? "" : " ") + body;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST_F(FileWrapTest, PendingLineWaitsForItsLineFeed)
{
    emit_text("no line feed yet");
    EXPECT_TRUE(written_lines().empty());
    emit_text(" and more");
    emit_text("\n");
    EXPECT_EQ(written_lines(), (std::vector<std::string>{"no line feed yet and more"}));
}

TEST_F(FileWrapTest, JapaneseBreaksBetweenCharactersButNotBeforeForbiddenOnes)
{
    std::string text;
    for (int i = 0; i < 20; i++) text += "ことばは、ちいさい。";
    emit_text(text.c_str());
    emit_text("\n");
    std::vector<std::string> lines = written_lines();
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 76u) << line;
        EXPECT_FALSE(is_no_line_start_char(line.c_str())) << line;
        joined += line;
    }
    EXPECT_EQ(joined, text);
}

TEST_F(FileWrapTest, ColourIsIgnoredAndControlBytesBecomeSpaces)
{
    emit_coloured_text(5, "tab\there\n");
    EXPECT_EQ(written_lines(), (std::vector<std::string>{"tab here"}));
}

}  // namespace
