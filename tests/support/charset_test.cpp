#include <gtest/gtest.h>

#include <string>

// The build must turn narrow literals into Shift-JIS; these characters carry a
// second byte that is also an ASCII backslash or bar, which is where a build
// without the flag (or code that scans bytes naively) goes wrong.
TEST(Charset, NarrowLiteralsAreShiftJis)
{
    struct Case {
        const char* literal;
        std::string bytes;
    } cases[] = {
        {"表", "\x95\x5C"},
        {"ソ", "\x83\x5C"},
        {"知能", "\x92\x6D\x94\x5C"},
        {"ポ", "\x83\x7C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(c.literal), c.bytes);
    }
}
