#include "support/key_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

std::string decode(const std::string& text, int size = 256)
{
    char out[256];
    decode_key_text(out, size, text.c_str());
    return out;
}

std::string encode(const std::string& keys, int size = 256)
{
    char out[256];
    encode_key_text(out, size, keys.c_str());
    return out;
}

struct decode_case {
    const char* text;
    const char* keys;
};

TEST(KeyTextDecode, TranslatesEscapesAndCarets)
{
    // clang-format off
    const decode_case cases[] = {
        {"^a", "\x01"},
        {"^A", "\x01"},
        {"\\x41", "A"},
        {"\\x4a\\x4A", "JJ"},
        {"\\q", ""},
        {"a\\qb", "ab"},
        {"\\e\\s\\b\\n\\r\\t\\a", "\x1b \b\n\r\t\a"},
        {"\\\\\\^", "\\^"},
        {"^[", "\x1b"},
        {"^\\", "\x1c"},
        {"\\x", ""},            // the missing digits make a 0, which ends the keys
        {"\\x4", "@"},          // the missing low digit counts as 0
        {"ab\\", "ab"},         // a trailing backslash or caret stops decoding
        {"ab^", "ab"},
        {"\\x82\\xA0", "\x82\xA0"},
        {"plain text", "plain text"},
        // A raw Japanese character keeps its second byte, even a "\\" or a "^".
        {"表s", "表s"},
        {"ソ^a", "ソ\x01"},
    };
    // clang-format on
    for (const decode_case& c : cases) EXPECT_EQ(decode(c.text), c.keys) << c.text;
}

TEST(KeyTextDecode, StopsOneShortOfTheBufferAndTerminates)
{
    char out[8];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(decode_key_text(out, 4, "\\e\\e\\e\\e\\e"), 3);
    EXPECT_EQ(std::string(out), "\x1b\x1b\x1b");
    EXPECT_EQ(out[4], 'Z');
    EXPECT_EQ(decode_key_text(out, 1, "abc"), 0);
    EXPECT_EQ(out[0], '\0');
    // A double-byte character goes in whole or not at all.
    EXPECT_EQ(decode_key_text(out, 3, "a表"), 1);
    EXPECT_EQ(std::string(out), "a");
}

TEST(KeyTextEncode, WritesTheShortestFormOfEachKey)
{
    const decode_case cases[] = {
        {"\x82", "\\x82"},
        {"\x01", "^A"},
        {"\x1b \b\n\r\t\a\\^", "\\e\\s\\b\\n\\r\\t\\a\\\\\\^"},
        {"\x7f\xff", "\\x7F\\xFF"},
        {"\x1f", "^_"},
        {"~a}", "~a}"},
    };
    for (const decode_case& c : cases) EXPECT_EQ(encode(c.text), c.keys) << c.keys;
}

TEST(KeyTextEncode, NeverWritesPastTheBuffer)
{
    char out[16];
    std::memset(out, 'Z', sizeof out);
    // A form is started only while more than five bytes are left.
    encode_key_text(out, 10, "\xff\xff\xff");
    EXPECT_EQ(std::string(out), "\\xFF\\xFF");
    std::memset(out, 'Z', sizeof out);
    encode_key_text(out, 5, "\xff\xff");
    EXPECT_EQ(std::string(out), "");
    EXPECT_EQ(out[1], 'Z');
}

TEST(KeyText, EveryByteValueSurvivesARoundTrip)
{
    char keys[256];
    for (int i = 0; i < 256; ++i) keys[i] = static_cast<char>(i);
    char text[4 * 256 + 8];
    encode_key_bytes(text, sizeof text, keys, 256);
    char back[300];
    ASSERT_EQ(decode_key_bytes(back, sizeof back, text), 256);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(static_cast<unsigned char>(back[i]), i) << i;

    // Each byte alone through the terminated forms (0 cannot be a key there).
    for (int i = 1; i < 256; ++i) {
        std::string one(1, static_cast<char>(i));
        EXPECT_EQ(decode(encode(one)), one) << i;
    }
}

TEST(KeyText, HexDigits)
{
    EXPECT_EQ(hex_digit_char(0x0A), 'A');
    EXPECT_EQ(hex_digit_char(0x39), '9');
    EXPECT_EQ(hex_digit_char(-1), 'F');
    const std::pair<int, int> values[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15},
                                          {'g', 0}, {'z', 0}, {' ', 0}};
    for (auto [character, value] : values)
        EXPECT_EQ(hex_char_value(character), value) << char(character);
}

}  // namespace
