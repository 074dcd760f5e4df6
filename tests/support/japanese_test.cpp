/*
 * Runs the Shift-JIS helpers from support/japanese.h on literals whose exact bytes matter, since a
 * trail byte can equal an ASCII letter or backslash. Most tests walk a table of inputs and
 * expected results, and the failing input is streamed into the message. Helpers that edit in place
 * are handed writable arrays or a string's own buffer, and the result is read back up to its
 * terminator. The EUC-JP conversion is measured against iconv instead of a table. No test depends
 * on another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <iconv.h>

#include "support/japanese.h"

namespace {

TEST(JapaneseText, SubstringSearchStartsOnCharacterBoundaries)
{
    // "表" is 0x95 0x5C: a pattern starting at its trail byte is no match.
    const char* text = "表x";
    EXPECT_EQ(find_substring_sjis(text, "\\x"), nullptr);
    const char* later = "表\\x";
    // The bytes are 95 5C 5C 78, so the search must step over the whole first character and still
    // find the real backslash at offset 2.
    EXPECT_EQ(find_substring_sjis(later, "\\x"), later + 2);
    const char* kana = "あいう";
    EXPECT_EQ(find_substring_sjis(kana, "いう"), kana + 2);
    EXPECT_EQ(find_substring_sjis(kana, kana), kana);
    EXPECT_EQ(find_substring_sjis("ab", "abc"), nullptr);
    EXPECT_EQ(find_substring_sjis("abc", "abd"), nullptr);
}

TEST(JapaneseText, LowerCaseLeavesDoubleByteCharactersAlone)
{
    // "ア" is 0x83 0x41: its trail byte is an ASCII "A".
    char text[] = "アBC表D";
    // Lowering byte by byte would turn the trail byte 0x41 into 0x61 and so change the katakana
    // into another character.
    lower_case_mb(text);
    EXPECT_STREQ(text, "アbc表d");
}

TEST(JapaneseText, CopiesAndCutsEndOnACharacterBoundary)
{
    // "表" is 0x95 0x5C; a lead byte before the terminator is one byte.
    struct row {
        // The limit counts text bytes without the terminator. In "a表b" a limit of 2 would keep "a"
        // and half of the kanji, so the result falls back to "a"; a limit of 3 keeps both.
        const char* text;
        int limit;
        const char* kept;
    } rows[] = {
        {"a表b", 2, "a"},   {"a表b", 3, "a表"}, {"a表b", 9, "a表b"}, {"表表", 3, "表"},
        {"ab\x95", 3, "ab\x95"}, {"abc", 0, ""},     {"abc", -4, ""},
    };
    for (const row& r : rows) {
        char cut[16];
        std::strcpy(cut, r.text);
        cut_whole_characters(cut, r.limit);
        EXPECT_STREQ(cut, r.kept) << r.text << " " << r.limit;
        // A negative limit is tried on the cut alone, because -4 converted to the unsigned size
        // would become a huge buffer length.
        if (r.limit < 0) continue;
        // The old contents show that a copy with limit 0, which is size 1, still writes a
        // terminator.
        char copy[16] = "untouched";
        // The copy's size includes the terminator, so one more than the limit allows the same
        // number of text bytes as the cut.
        const std::size_t size = static_cast<std::size_t>(r.limit) + 1;
        EXPECT_EQ(copy_whole_characters(copy, r.text, size), std::strlen(r.kept));
        EXPECT_STREQ(copy, r.kept) << r.text << " " << r.limit;
    }
    char untouched[] = "x";
    // With size 0 there is no room even for a terminator, so the buffer must stay as it was.
    EXPECT_EQ(copy_whole_characters(untouched, "abc", 0), 0u);
    EXPECT_STREQ(untouched, "x");
}

TEST(JapaneseText, LowercaseAsciiSjisStopsAtTheEndAndAfter255Bytes)
{
    char text[] = "ORCアBオーク";
    lowercase_ascii_sjis(text);
    EXPECT_STREQ(text, "orcアbオーク");

    // A lead byte just before the terminator: nothing past it is touched.
    char cut[] = {'A', '\x83', '\0', 'B', '\0'};
    lowercase_ascii_sjis(cut);
    EXPECT_EQ(cut[0], 'a');
    // Skipping two bytes at 0x83 without looking would jump over the terminator at index 2 and
    // lower this B.
    EXPECT_EQ(cut[3], 'B');

    std::string long_text(300, 'Q');
    lowercase_ascii_sjis(long_text.data());
    // Indexes 0 to 254 are lowered, so the first remaining Q sits at 255.
    EXPECT_EQ(long_text.find('Q'), 255u);
}

TEST(JapaneseText, NoLineStartCharacters)
{
    for (const char* c : {"、", "。", "ー", "）", "』", "ぁ", "ョ", "々", "～"}) {
        EXPECT_TRUE(is_no_line_start_char(c)) << c;
    }
    // The empty string is included because its first byte is the terminator and there is no
    // character to look up.
    for (const char* c : {"あ", "ア", "（", "「", "a", ""}) {
        EXPECT_FALSE(is_no_line_start_char(c)) << c;
    }
}

TEST(JapaneseText, LineBreaks)
{
    struct Case {
        const char* text;
        // Width is in cells and the result is a byte offset; the two agree here because a
        // double-byte character takes two of each. With rules on, "hello world" at width 8 breaks
        // at the space, offset 5, and "ab(cd" at width 4 breaks before the bracket, offset 2, so
        // that the bracket does not end a line.
        int width;
        bool rules;
        int expected;
    } cases[] = {
        {"あいうえおかきくけこ", 10, true, 10},
        // A closing mark may not begin the next line: the fifth character
        // moves down with it.
        {"あいうえお。きくけこ", 10, true, 8},
        {"あいうえお。きくけこ", 10, false, 10},
        {"hello world", 8, true, 5},
        {"hello world", 8, false, 8},
        {"helloworld", 8, true, 8},
        {"ab(cd", 4, true, 2},
        {"ab\ncd", 10, true, 2},
        // A double-byte character needs two cells.
        {"aあ", 2, false, 1},
        {"あa", 3, true, 3},
        {"", 5, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_line_break(c.text, c.width, c.rules), c.expected)
            << c.text << " width " << c.width << (c.rules ? " rules" : "");
    }
}

TEST(JapaneseText, EncodingDetection)
{
    struct Case {
        const char* text;
        // The expected value covers the whole text, so one pair can settle another: 8E B1 alone
        // counts as Shift-JIS, but followed by A4 A2 the text is EUC-JP.
        int expected;
    } cases[] = {
        {"plain", TEXT_ENCODING_ASCII},
        {"", TEXT_ENCODING_ASCII},
        {"\x81\x40", TEXT_ENCODING_SJIS},
        {"ぬる", TEXT_ENCODING_SJIS},
        {"N:\xa4\xcc\xa4\xeb", TEXT_ENCODING_EUC},
        // Alone, an EUC-JP half-width katakana is also a Shift-JIS kanji.
        {"\x8e\xb1", TEXT_ENCODING_SJIS},
        {"\x8e\xb1\xa4\xa2", TEXT_ENCODING_EUC},
        {"\xa4\xa2\x8f\xa2\xb7", TEXT_ENCODING_EUC},
        {"\xb4\xc1\xbb\xfa", TEXT_ENCODING_EUC},
        {"罠琥珀", TEXT_ENCODING_SJIS},
        // An unpaired byte cannot be EUC-JP.
        {"\xb1\xb2\xb3", TEXT_ENCODING_SJIS},
        {"\x8e\xe0", TEXT_ENCODING_SJIS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detect_text_encoding(c.text), c.expected) << c.text;
    }
}

// Every character of JIS X 0208 converts as the system's own converter does.
TEST(JapaneseText, EucToShiftJisCoversTheWholeCharacterSet)
{
    iconv_t converter = iconv_open("SHIFT_JIS", "EUC-JP");
    // iconv_open reports failure as -1 cast to iconv_t; a system without this converter skips the
    // test instead of failing it.
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no EUC-JP converter";
    int checked = 0;
    for (int lead = 0xA1; lead <= 0xFE; lead++) {
        for (int trail = 0xA1; trail <= 0xFE; trail++) {
            // The pair is rebuilt on each pass because the conversion under test overwrites it.
            char euc[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
            char expected[8] = {};
            char* in = euc;
            std::size_t in_left = 2;
            char* out = expected;
            // iconv adds no terminator, so one byte of the zeroed array is held back to end the
            // string.
            std::size_t out_left = sizeof expected - 1;
            // A call with null buffers returns the converter to its initial state, so a rejected
            // pair cannot affect the next one.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) {
                continue;  // not an assigned character
            }
            if (std::strlen(expected) != 2) continue;  // mapped outside the pair range
            convert_euc_to_sjis(euc);
            ASSERT_STREQ(euc, expected) << std::hex << lead << " " << trail;
            checked++;
        }
    }
    iconv_close(converter);
    // Skipped pairs prove nothing; this lower bound keeps the test from passing when the converter
    // refused nearly everything.
    EXPECT_GT(checked, 6000);
}

TEST(JapaneseText, EucConversionKeepsLongLinesWhole)
{
    std::string euc;
    std::string sjis;
    for (int i = 0; i < 200; i++) {
        euc += "\xa4\xa2";
        sjis += "あ";
    }
    euc +=
        "\x8e\xb1"
        "end";
    sjis +=
        "\xb1"
        "end";
    std::string buffer = euc;
    convert_euc_to_sjis(buffer.data());
    // The half-width katakana shrinks from two bytes to one, so 405 bytes become 404. The string
    // object still has its old size, which is why the comparison goes through c_str() and stops at
    // the new terminator.
    EXPECT_STREQ(buffer.c_str(), sjis.c_str());

    char line[] = "N:\xa4\xcc";
    // The return value tells whether the line was converted: 1 here, and 0 below for text that is
    // already Shift-JIS and must keep its bytes.
    EXPECT_EQ(normalize_line_encoding(line), 1);
    EXPECT_STREQ(line, "N:ぬ");
    char already[] = "N:ぬ";
    EXPECT_EQ(normalize_line_encoding(already), 0);
    EXPECT_STREQ(already, "N:ぬ");
}

TEST(JapaneseText, KatakanaFromRomanisedNames)
{
    // The cases pin separate spelling rules: the doubled t in "Kotto" becomes a small ッ, the first
    // n of "Anna" becomes ン, and the hyphen in "Jean-Luc" becomes ＝.
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"taro", "タロ"},
        {"Gimli", "ギムリ"},
        {"Anna", "アンナ"},
        {"Kotto", "コット"},
        {"Max", "マクス"},
        {"Ragnar", "ラグナール"},
        {"Jean-Luc", "ジェアン=ルク"},
        {"O'Brien", "オーブリエン"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(transliterate_to_katakana(c.name), c.expected) << c.name;
    }
}

TEST(JapaneseText, KatakanaOfALongNameStaysInItsBuffer)
{
    std::string name(400, 'a');
    const char* result = transliterate_to_katakana(name.c_str());
    std::size_t length = std::strlen(result);
    // In full, 400 letters would need 800 bytes, so the result has to be cut; the lower bound
    // below catches a cut made far too early.
    EXPECT_LT(length, 256u);
    EXPECT_GT(length, 200u);
    // Nothing is cut in half: the text is whole "ア" characters.
    EXPECT_EQ(length % 2, 0u);
    for (std::size_t i = 0; i < length; i += 2) ASSERT_EQ(std::string(result + i, 2), "ア");
}

TEST(JapaneseText, VerbConjugation)
{
    struct Case {
        const char* verb;
        // Form 1 is the continuative, 2 the te form and 3 the ta form, matching the three named
        // wrappers tried after the table. A word without a verb ending, such as 勇敢, gets a
        // connecting phrase appended instead.
        int form;
        const char* expected;
    } cases[] = {
        {"食べる", 2, "食べて"},
        {"歩く", 3, "歩いた"},
        {"勇敢", 1, "勇敢そして"},
        {"勇敢", 2, "勇敢ことにより"},
        {"勇敢", 3, "勇敢ことや"},
        {"できる", 1, "でき"},
        {"見る", 1, "見り"},
        {"遊ぶ", 2, "遊んで"},
        {"泳ぐ", 3, "泳いだ"},
        {"話す", 3, "話した"},
        {"燃やす", 1, "燃やし"},
        // 0x88 0x82 then a half-width "､" (0xA4): the last two bytes spell "う"
        // but do not start on a character boundary.
        {"\x88\x82\xa4", 1, "\x88\x82\xa4そして"},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_EQ(conjugate_verb(c.verb, out, sizeof out, c.form), 0);
        EXPECT_STREQ(out, c.expected) << c.verb << " form " << c.form;
    }
    char out[64];
    EXPECT_EQ(conjugate_te_form("走る", out, sizeof out), 0);
    EXPECT_STREQ(out, "走って");
    EXPECT_EQ(conjugate_ta_form("走る", out, sizeof out), 0);
    EXPECT_STREQ(out, "走った");
    EXPECT_EQ(conjugate_continuative("走る", out, sizeof out), 0);
    EXPECT_STREQ(out, "走り");
}

TEST(JapaneseText, VerbConjugationStaysInTheCallersBuffer)
{
    char out[8] = "keep";
    // Forms 0 and 4 lie just outside the range 1 to 3; they return -1 and leave the caller's text
    // alone.
    EXPECT_EQ(conjugate_verb("食べる", out, sizeof out, 0), -1);
    EXPECT_EQ(conjugate_verb("食べる", out, sizeof out, 4), -1);
    EXPECT_STREQ(out, "keep");

    // Room for three double-byte characters: the fourth is left out whole.
    char small[7];
    // Seven bytes hold three characters and the terminator. Shortening the result is not an error,
    // so the return value is still 0.
    EXPECT_EQ(conjugate_verb("勇敢", small, sizeof small, 1), 0);
    EXPECT_STREQ(small, "勇敢そ");
}

TEST(JapaneseText, NameForms)
{
    // "office" shows that "of" counts only as a separate word, and a lone quote has no partner to
    // pair with, so both come back unchanged.
    struct Case {
        const char* part;
        const char* expected;
    } cases[] = {
        {"of Power", "Powerの"}, {"'Sting'", "『Sting』"}, {"Ring", "Ring"}, {"'", "'"},
        {"office", "office"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(make_japanese_name_form(c.part), c.expected) << c.part;
    }
}

}  // namespace
