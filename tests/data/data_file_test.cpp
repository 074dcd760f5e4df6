/*
 * Checks the reading of data files at two levels. The grammar tests send whole texts through
 * parse_data_text with a small parser of their own, while the others call the pool, token, number,
 * record and header helpers directly. The current line and record numbers are globals, so tests
 * set them before relying on them, or read them right after a parse. The last test lets the error
 * report end a child process and checks what it showed.
 */
#include "data/data_file.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data_file_harness.h"
#include "support/message_log.h"

namespace {

// A file kind whose parser takes "A:name" lines as names, "T:text" lines as
// one text field, and fails "X:" lines with error 6 after cutting them.
std::vector<std::string> lines_seen;
// Holds the offset of the latest "A:" name or the joined "T:" text, because the parser callback
// has no other argument to return it through.
std::uint32_t test_text_field;

int parse_test_line(char* line, data_file_header* header)
{
    // Copied before anything is cut, since cut_data_field below writes a zero into the line
    // itself.
    lines_seen.emplace_back(line);
    if (line[0] == 'A') return store_record_name(header, &test_text_field, line + 2);
    if (line[0] == 'T') return store_record_text(header, &test_text_field, line + 2);
    // Turns "X:cut:here" into "X:cut" in the reader's buffer, so a test can tell whether the line
    // kept for the report was copied before the parser ran.
    cut_data_field(line + 2);
    return data_error_undefined_line;
}

const data_file_descriptor test_file = {
    "test", parse_test_line, nullptr, 4, nullptr, data_count_rule::single,
};

class DataFileGrammar : public ::testing::Test {
protected:
    // The parser's globals outlive a test, so they are cleared here. The limits must be published
    // before a parse, which takes its pool sizes from them.
    void SetUp() override
    {
        lines_seen.clear();
        test_text_field = 0;
        install_test_limits();
    }
};

// The line number is where the parse stopped: the offending line on an error, the last line read
// otherwise, and 0 when there was none.
struct grammar_case {
    const char* what;
    std::string text;
    int code;
    int line_number;
};

TEST_F(DataFileGrammar, VersionCommentsAndLineNumbers)
{
    const std::string long_line = "A:" + std::string(1100, 'x') + "\n";
    const grammar_case cases[] = {
        {"a version line, then a record line", "V:3.0.1\nA:one\n", 0, 2},
        {"a record line before the version", "A:one\nV:3.0.1\n", 2, 1},
        {"comments only", "# one\n\n# two\n", 2, 3},
        {"an empty file", "", 2, 0},
        {"another version", "V:3.0.2\nA:one\n", 2, 1},
        {"a version of two numbers", "V:3.0\n", 2, 1},
        {"the version twice", "V:3.0.1\nV:3.0.1\nA:one\n", 0, 3},
        {"a blank before the comment mark", "V:3.0.1\n #note\n", 1, 2},
        {"no colon after the letter", "V:3.0.1\nA\n", 1, 2},
        {"comments and empty lines count", "#c\n\nV:3.0.1\n#\n\nX:bad\n", 6, 6},
        {"a line too long for the reader", "V:3.0.1\n" + long_line + "A:two\n", 1, 2},
    };
    for (const grammar_case& c : cases) {
        SCOPED_TRACE(c.what);
        auto parsed = parse_data_text(test_file, c.text);
        EXPECT_EQ(parsed->code, c.code);
        // The number is a global that the next parse resets, so it has to be compared inside the
        // loop.
        EXPECT_EQ(data_line_number, c.line_number);
    }
}

TEST_F(DataFileGrammar, ParserSeesEveryOtherLineAndTheReportSeesItWhole)
{
    auto parsed = parse_data_text(test_file, "V:3.0.1\n# skip\nA:one\n\nX:cut:here\nA:never\n");
    EXPECT_EQ(parsed->code, data_error_undefined_line);
    // Version, comment and empty lines do not reach the parser, and "A:never" is missing because
    // the error on the line before ends the parse.
    EXPECT_EQ(lines_seen, (std::vector<std::string>{"A:one", "X:cut:here"}));
    EXPECT_STREQ(parsed->line, "X:cut:here");
}

TEST_F(DataFileGrammar, ByteCountsIncludeTheFinalZero)
{
    auto parsed = parse_data_text(test_file, "V:3.0.1\nA:ab\nA:cde\n");
    ASSERT_EQ(parsed->code, 0);
    // "ab" at 1 (zero at 3), "cde" at 4 (zero at 7), plus the final zero.
    EXPECT_EQ(parsed->header.name_bytes, 8u);
    // A pool that took nothing counts 0 bytes; the final zero is added only once something is
    // stored.
    EXPECT_EQ(parsed->header.text_bytes, 0u);
    EXPECT_EQ(parsed->name(test_text_field), "cde");
    // Offset 0 stays an empty string, so 0 can mean "no name" and real names start at 1.
    EXPECT_EQ(parsed->header.name_pool[0], '\0');
}

TEST_F(DataFileGrammar, ParseStateResetsForEveryFile)
{
    // A stale index would make the next file's first records look out of order, as indexes must
    // rise.
    data_record_index = 7;
    auto parsed = parse_data_text(test_file, "V:3.0.1\n");
    EXPECT_EQ(parsed->code, 0);
    EXPECT_EQ(data_record_index, -1);
    EXPECT_EQ(data_line_number, 1);
}

class DataFilePools : public ::testing::Test {
protected:
    data_file_header header{};
    void SetUp() override { set_data_header(&header, 1, 4); }
    // Also runs when an ASSERT leaves a test early, and after tests that freed their buffers or
    // never allocated any.
    void TearDown() override { free_parse_buffers(&header); }
    void pools(std::uint32_t name_capacity, std::uint32_t text_capacity)
    {
        allocate_parse_buffers(&header, name_capacity, text_capacity);
    }
    std::string text(std::uint32_t offset) { return header.text_pool + offset; }
};

// After "abc" the count is 4. Adding "defgh" then needs 4 + 5 + 8 = 17 bytes of capacity, so 17 is
// accepted and 16 refused. A refusal returns 0 and leaves the count at 4.
TEST_F(DataFilePools, NameNeedsItsLengthAndEightBytesOfRoom)
{
    struct {
        std::uint32_t capacity;
        bool accepted;
    } cases[] = {{4 + 5 + 8, true}, {4 + 5 + 8 - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        pools(c.capacity, 0);
        // The new pool is empty, so the count from the last round must not carry over, or "abc"
        // would not start at 1.
        header.name_bytes = 0;
        ASSERT_EQ(append_record_name(&header, "abc"), 1u);
        ASSERT_EQ(header.name_bytes, 4u);  // the offset of its terminating zero
        std::uint32_t offset = append_record_name(&header, "defgh");
        EXPECT_EQ(offset, c.accepted ? 5u : 0u);
        EXPECT_EQ(header.name_bytes, c.accepted ? 10u : 4u);
        free_parse_buffers(&header);
    }
}

TEST_F(DataFilePools, NamesAndTextsGoToSeparatePools)
{
    pools(64, 64);
    EXPECT_EQ(append_record_name(&header, "name"), 1u);
    std::uint32_t field = 0;
    ASSERT_TRUE(append_record_text(&field, &header, "text"));
    EXPECT_EQ(field, 1u);
    EXPECT_STREQ(header.name_pool + 1, "name");
    EXPECT_STREQ(header.text_pool + 1, "text");
}

TEST_F(DataFilePools, TextLinesOfOneFieldJoin)
{
    pools(0, 64);
    std::uint32_t field = 0;
    ASSERT_TRUE(append_record_text(&field, &header, "abc"));
    ASSERT_TRUE(append_record_text(&field, &header, "def"));
    EXPECT_EQ(text(field), "abcdef");
    // The count is the offset of the terminating zero: "abcdef" lies at 1 to 6 and its zero at 7.
    // The second line replaced the first one's zero.
    EXPECT_EQ(header.text_bytes, field + 6);
}

TEST_F(DataFilePools, InterleavedTextFieldsStayIntact)
{
    pools(0, 64);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    ASSERT_TRUE(append_record_text(&first, &header, "abc"));
    ASSERT_TRUE(append_record_text(&second, &header, "xyz"));
    // "xyz" now lies behind "abc", so simply writing at the pool's end would give "xyzdef".
    ASSERT_TRUE(append_record_text(&first, &header, "def"));
    ASSERT_TRUE(append_record_text(&second, &header, "!"));
    EXPECT_EQ(text(first), "abcdef");
    EXPECT_EQ(text(second), "xyz!");
}

TEST_F(DataFilePools, FullTextPoolRefusesAndKeepsTheText)
{
    // "abc" brings the count to 4, leaving 10 of the 14 bytes. Another three letters need 3 + 8 =
    // 11, so both joining and starting a new text fail.
    pools(0, 1 + 3 + 8 + 2);
    std::uint32_t field = 0;
    ASSERT_TRUE(append_record_text(&field, &header, "abc"));
    EXPECT_FALSE(append_record_text(&field, &header, "def"));
    EXPECT_EQ(text(field), "abc");
    std::uint32_t other = 0;
    EXPECT_FALSE(append_record_text(&other, &header, "def"));
    EXPECT_EQ(other, 0u);
}

TEST_F(DataFilePools, NoPoolAcceptsNothing)
{
    // The header was set but no buffers were allocated; both calls must refuse instead of writing
    // through a null pool.
    EXPECT_EQ(append_record_name(&header, "x"), 0u);
    std::uint32_t field = 0;
    EXPECT_FALSE(append_record_text(&field, &header, "x"));
}

TEST(DataFileTokens, SplitAtBlanksAndBars)
{
    struct {
        std::string list;
        std::vector<std::string> tokens;
    } cases[] = {
        {"A | B  C", {"A", "B", "C"}},
        {"|A||B| ", {"A", "B"}},
        {"", {}},
        {" | ", {}},
        // The second byte of "ポ" is a bar.
        {"ポ|X", {"ポ", "X"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.list);
        // The tokens are cut in place, so the list is copied to a writable buffer with its own
        // terminating zero.
        std::vector<char> buffer(c.list.begin(), c.list.end());
        buffer.push_back('\0');
        char* cursor = buffer.data();
        std::vector<std::string> tokens;
        while (char* token = next_flag_token(&cursor)) tokens.emplace_back(token);
        EXPECT_EQ(tokens, c.tokens);
    }
}

TEST(DataFileFields, CutAtTheFirstColon)
{
    // A writable array, because the colon is overwritten with a zero; only the first one is, so
    // the rest keeps its own.
    char text[] = "12:name:more";
    char* rest = cut_data_field(text);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(text, "12");
    EXPECT_STREQ(rest, "name:more");
    char none[] = "no colon";
    EXPECT_EQ(cut_data_field(none), nullptr);
    EXPECT_STREQ(none, "no colon");
}

TEST(DataFileFields, GlyphLines)
{
    struct {
        const char* line;
        bool colour_names;
        int code;
        int colour;
        char symbol;
    } cases[] = {
        {"G:#:w", false, 0, 1, '#'},  {"G:.:U", false, 0, 15, '.'},
        {"G:#:wx", false, 0, 1, '#'}, {"G:#:x", false, 1, 0, 0},
        {"G:#:", false, 1, 0, 0},     {"G:#", false, 1, 0, 0},
        {"G:", false, 1, 0, 0},       {"G:~:LightBlue", true, 0, 14, '~'},
        {"G:~:B", true, 0, 14, '~'},  {"G:~:Nocolour", true, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Both start at 0 to show that a failed line stores nothing: "G:~:Nocolour" has a good
        // symbol, yet the symbol stays 0.
        std::uint8_t colour = 0;
        std::uint8_t symbol = 0;
        EXPECT_EQ(read_glyph_line(c.line, &colour, &symbol, c.colour_names), c.code);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(symbol, static_cast<std::uint8_t>(c.symbol));
    }
}

TEST(DataFileFields, NumbersAsTheFilesWriteThem)
{
    struct {
        const char* text;
        const char* pattern;
        std::vector<long> values;
    } cases[] = {
        {"1:-2:+3:4", "%d:%d:%d:%d", {1, -2, 3, 4}},
        {"1:2", "%d:%d:%d:%d", {1, 2}},
        {" 7: 8", "%d:%d", {7, 8}},
        {"5d6", "%dd%d", {5, 6}},
        {"3.0.1", "%d.%d.%d", {3, 0, 1}},
        {"2:100000", "%d:%ld", {2, 100000}},
        {"x:1", "%d:%d", {}},
        {"1;2", "%d:%d", {1}},
        {"99999999999999999999999", "%d", {LONG_MAX}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long values[8] = {};
        // Reading stops at the first mismatch and returns how many numbers came before it: "1;2"
        // against "%d:%d" gives 1. A number too large for a long becomes LONG_MAX.
        int read = scan_data_numbers(c.text, c.pattern, values, 8);
        EXPECT_EQ(std::vector<long>(values, values + read), c.values);
    }

    struct {
        const char* text;
        bool read;
        long value;
    } whole[] = {
        {"12", true, 12}, {" -4 ", true, -4}, {"12x", false, 0}, {"", false, 0}, {"-", false, 0}};
    for (const auto& c : whole) {
        SCOPED_TRACE(c.text);
        long value = 0;
        EXPECT_EQ(read_data_number(c.text, &value), c.read);
        // After a refusal the content of value is left open, so it is compared only on success.
        if (c.read) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(DataFileRecords, IndexMustRiseAndStayBelowTheCount)
{
    data_file_header header{};
    set_data_header(&header, 3, 4);
    allocate_parse_buffers(&header, 0, 0);
    data_record_index = -1;
    EXPECT_EQ(current_data_record(&header), nullptr);
    // Indexes may skip: going from -1 straight to 1 is allowed, and record 1 starts 4 bytes in.
    EXPECT_EQ(enter_data_record(&header, 1), 0);
    EXPECT_EQ(current_data_record(&header), static_cast<char*>(header.records) + 4);
    EXPECT_EQ(enter_data_record(&header, 1), data_error_record_order);
    EXPECT_EQ(enter_data_record(&header, 0), data_error_record_order);
    EXPECT_EQ(enter_data_record(&header, 3), data_error_too_many_entries);
    // The refused calls left the index at 1, so the next record is 2, the last that fits a count
    // of 3.
    EXPECT_EQ(begin_next_record(&header), 0);
    EXPECT_EQ(data_record_index, 2);
    EXPECT_EQ(begin_next_record(&header), data_error_too_many_entries);
    free_parse_buffers(&header);
}

TEST(DataFileHeader, SetFromCountAndSize)
{
    data_file_header header{};
    set_data_header(&header, 300, 84);
    EXPECT_EQ(header.version_major, 3);
    EXPECT_EQ(header.version_minor, 0);
    EXPECT_EQ(header.version_patch, 1);
    EXPECT_EQ(header.version_extra, 0);
    EXPECT_EQ(header.record_count, 300);
    EXPECT_EQ(header.record_size, 84);
    EXPECT_EQ(header.header_size, 40u);
    EXPECT_EQ(header.records_size, 300u * 84u);
    // A cache stores these 24 bytes as they lie, then 16 for the references.
    EXPECT_EQ(offsetof(data_file_header, records), data_header_value_bytes);
    EXPECT_EQ(data_header_value_bytes + data_header_reference_bytes, data_header_size);
}

TEST(DataFileErrors, TextOfEveryCode)
{
    // clang-format off
    const char* const texts[] = {
        "未知",         "文法エラー", "古いファイル",     "記録ヘッダがない",
        "不連続レコード", "おかしなフラグ存在", "未定義命令", "メモリ不足",
        "設定値範囲外", "引数不足",   "引数過剰",         "配置エントリ過剰",
        "不正な魔法頻度", "不正なアイテム数(0-99)", "エントリ過剰", "未知",
        "未知",
    };
    // clang-format on
    for (int code = -1; code <= 16; code++) {
        SCOPED_TRACE(code);
        // Code -1 shares entry 0, the unknown text, which 15 and 16 give as well.
        EXPECT_STREQ(data_file_error_text(code), texts[code < 0 ? 0 : code]);
    }
}

// The report's messages and quit text, checked in the dying process.
void report_bad_flag_line()
{
    log_messages_quietly();
    // Must come before the report, which ends the process and does not return here.
    expect_report_at_quit({
        "'terrain.txt'ファイルの 7 行目にエラー",
        "レコード 3 に 'おかしなフラグ存在' のエラーがあります。",
        "構文 'F:WALL|BOGUS'。",
        "'terrain.txt'ファイルにエラー。",
    });
    // The report takes the line and record numbers from these globals, not from its arguments.
    data_line_number = 7;
    data_record_index = 3;
    report_data_file_error("terrain", data_error_bad_flag, "F:WALL|BOGUS");
}

TEST(DataFileReportDeathTest, ThreeMessagesThenTheQuitText)
{
    // The messages also reach the console, in UTF-8, with the line number.
    const std::string console = reinterpret_cast<const char*>(
        u8"'terrain.txt'ファイルの 7 行目にエラー\n"
        u8"レコード 3 に 'おかしなフラグ存在' のエラーがあります。\n"
        u8"構文 'F:WALL|BOGUS'。\n");
    // Exit code 0 means the check at quit found the expected log; it exits with 2 otherwise.
    // EXPECT_EXIT matches the child's standard error, and the parent's globals stay unchanged.
    EXPECT_EXIT(report_bad_flag_line(), ::testing::ExitedWithCode(0),
                ::testing::HasSubstr(console));
}

}  // namespace
