/*
 * Checks the path helpers: joining a directory and a name, copying path text into a bounded
 * buffer, and making temporary files. The helpers answer with 0 or -1 and fill a caller's buffer,
 * so the tests look at both. Tests that create files remove them with unlink.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "support/paths.h"
#include "support/text_file.h"

namespace {

// An empty directory adds no slash, and a name that starts with ~ or / replaces the directory.
TEST(Paths, JoinPath)
{
    struct Case {
        const char* directory;
        const char* name;
        const char* expected;
    } cases[] = {
        {"lib/edit", "monster.txt", "lib/edit/monster.txt"},
        {"", "monster.txt", "monster.txt"},
        {"lib/edit", "~/games/x.prf", "~/games/x.prf"},
        {"", "~x", "~x"},
        {"lib/user", "/tmp/whole", "/tmp/whole"},
    };
    for (const Case& c : cases) {
        char out[PATH_BUFFER_SIZE];
        EXPECT_EQ(join_path(out, sizeof out, c.directory, c.name), 0);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(Paths, ResultsThatDoNotFitFail)
{
    // Eight bytes hold seven characters and the terminator: "abc/defg" needs nine and fails,
    // "abc/def" needs exactly eight.
    char out[8];
    EXPECT_EQ(join_path(out, sizeof out, "abc", "defg"), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(join_path(out, sizeof out, "abc", "def"), 0);
    EXPECT_STREQ(out, "abc/def");
    EXPECT_EQ(copy_path_text(out, sizeof out, "12345678"), -1);
    EXPECT_EQ(copy_path_text(out, sizeof out, "1234567"), 0);
    EXPECT_STREQ(out, "1234567");
}

TEST(Paths, TemporaryNamesAreFreshAndReserved)
{
    char first[PATH_BUFFER_SIZE];
    char second[PATH_BUFFER_SIZE];
    ASSERT_EQ(make_temp_file_name(first, sizeof first), 0);
    ASSERT_EQ(make_temp_file_name(second, sizeof second), 0);
    EXPECT_STRNE(first, second);
    struct stat info;
    // stat succeeds only if the file already exists, so the name comes with its file created.
    EXPECT_EQ(stat(first, &info), 0);
    unlink(first);
    unlink(second);

    char tiny[4];
    EXPECT_EQ(make_temp_file_name(tiny, sizeof tiny), -1);
}

TEST(Paths, TemporaryStreamIsOpenForWriting)
{
    char name[PATH_BUFFER_SIZE];
    std::FILE* stream = open_temp_stream(name, sizeof name);
    ASSERT_NE(stream, nullptr);
    std::fputs("home\n", stream);
    // Closing flushes the buffered text, so it has to happen before the file is read back.
    EXPECT_EQ(close_stream(stream), 0);

    std::FILE* back = open_stream(name, "r");
    ASSERT_NE(back, nullptr);
    char line[16];
    EXPECT_EQ(read_text_line(back, line, sizeof line), TEXT_LINE_READ);
    EXPECT_STREQ(line, "home");
    close_stream(back);
    unlink(name);
}

}  // namespace
