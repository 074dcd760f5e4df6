/*
 * Checks reading of text lines from Shift-JIS and EUC-JP files, along with the calls for opening,
 * copying, renaming and dating files. A typical test writes exact bytes into a directory of its
 * own, opens them with open_stream and calls read_text_line until it returns something other than
 * TEXT_LINE_READ. Lines come out in Shift-JIS whatever the file was in. Japanese characters in the
 * string literals stand for their Shift-JIS bytes, and the buffer sizes in the cases count on
 * that.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/paths.h"
#include "support/text_file.h"

namespace {

class TextFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/text-file-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        // The setting outlives a test, and the cache test points it at a directory that is removed
        // when that test ends.
        set_text_file_directory("");
    }

    void TearDown() override
    {
        // Removing a tree this way deletes the symbolic links some tests make without following
        // them to their targets.
        std::string command = "rm -rf '" + directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Binary mode and the explicit length keep NUL bytes and carriage returns as given. An
    // existing file of that name is overwritten, which the encoding test uses to change a file in
    // place.
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::string path = directory + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    // Every line read_text_line gives, and the result that ended the reading.
    std::vector<std::string> read_all(const std::string& bytes, int* last, std::size_t size = 1024)
    {
        std::FILE* stream = open_stream(write("lines.txt", bytes).c_str(), "r");
        EXPECT_NE(stream, nullptr);
        std::vector<std::string> lines;
        // The size includes the terminating zero, so a line may have at most size - 1 bytes after
        // its tabs are expanded.
        std::vector<char> buffer(size);
        int result;
        while ((result = read_text_line(stream, buffer.data(), size)) == TEXT_LINE_READ) {
            lines.push_back(buffer.data());
        }
        // The call that ends the reading, at the end of the file or on an error, must leave an
        // empty string and not the line before.
        EXPECT_STREQ(buffer.data(), "");
        *last = result;
        EXPECT_EQ(close_stream(stream), 0);
        return lines;
    }

    std::string directory;
};

using Lines = std::vector<std::string>;

// Tabs fill up to the next multiple of eight columns: after "a" that is seven spaces, after
// "1234567" one, at the line start eight. Control bytes, the carriage return and bytes such as
// 0x80 and 0xFD to 0xFF are dropped.
TEST_F(TextFiles, LinesAreCleanedAndExpanded)
{
    struct Case {
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"\n\n", {"", ""}},
        {"a\nb\n", {"a", "b"}},
        // The last line counts without a final newline.
        {"a\nlast", {"a", "last"}},
        {"a\tb\n", {"a       b"}},
        {"1234567\tx\n\t\n", {"1234567 x", "        "}},
        {"a\x01\x80"
         "b\xfd\xfe\xff\r\n",
         {"ab"}},
        // Half-width katakana and pairs whose trail is "\" or "|" stay whole.
        {"\xb1\xb2\xa0\n", {"\xb1\xb2\xa0"}},
        {"表示|ポ\\\n", {"表示|ポ\\"}},
    };
    for (const Case& c : cases) {
        int last = -1;
        EXPECT_EQ(read_all(c.bytes, &last), c.expected) << c.bytes;
        EXPECT_EQ(last, TEXT_LINE_END) << c.bytes;
    }
}

// A line that cannot be taken whole gives an error and is never cut short. Besides the buffer
// there is a fixed limit: 1024 bytes fail even with room for 2048. "abc" and a kanji need 6 bytes
// with the zero, so 5 are too few, and a tab after seven digits makes 8 characters, one too many
// for a buffer of 8. A lead byte without its trail and a NUL byte are errors too.
TEST_F(TextFiles, LinesThatCannotBeTakenAreErrorsNotEndOfFile)
{
    struct Case {
        std::string bytes;
        std::size_t size;
        Lines before;
    } cases[] = {
        {"ok\n" + std::string(1024, 'x') + "\nnext\n", 2048, {"ok"}},
        {std::string(1024, 'x'), 2048, {}},
        {"abcde\n", 5, {}},
        {"ab\nabc表\n", 5, {"ab"}},
        {"1234567\t\n", 8, {}},
        {"\x82\n", 16, {}},
        {"ab\x95", 16, {}},
        {"ok\n" + std::string("n\0ul", 4) + "\n", 16, {"ok"}},
        {std::string(100000, '\0'), 16, {}},
    };
    for (const Case& c : cases) {
        int last = -1;
        EXPECT_EQ(read_all(c.bytes, &last, c.size), c.before) << c.bytes.substr(0, 20);
        EXPECT_EQ(last, TEXT_LINE_ERROR) << c.bytes.substr(0, 20);
    }
}

TEST_F(TextFiles, ReadingGoesOnAfterALineWithANulByte)
{
    // The length is given because the text holds zeros. Its 11 bytes end right after "next", so
    // the last line has no newline and still counts.
    std::FILE* stream =
        open_stream(write("nul.txt", std::string("a\0b\0\0c\nnext\n", 11)).c_str(), "r");
    ASSERT_NE(stream, nullptr);
    char line[64];
    // The error uses up the whole line including the parts after each NUL, so the next call starts
    // at the following line.
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_ERROR);
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_READ);
    EXPECT_STREQ(line, "next");
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_END);
    close_stream(stream);
}

TEST_F(TextFiles, OnlyRegularFilesAreOpenedForReading)
{
    std::string fifo = directory + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string link = directory + "/zero";
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    // What a link points to decides, not the link itself: a link to a device is refused, while the
    // link to a plain file further down is accepted. Opening a FIFO that has no writer would
    // normally block, so the refusal also keeps the caller from hanging.
    for (const std::string& path : {fifo, link, directory}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(open_stream(path.c_str(), "r"), nullptr);
        EXPECT_EQ(open_binary_file(path.c_str(), 0), -1);
    }
    std::string plain = write("plain.txt", "x\n");
    std::string plain_link = directory + "/plain-link";
    ASSERT_EQ(symlink(plain.c_str(), plain_link.c_str()), 0);
    std::FILE* stream = open_stream(plain_link.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    close_stream(stream);
    int descriptor = open_binary_file(plain_link.c_str(), 0);
    EXPECT_GE(descriptor, 0);
    close_file(descriptor);
}

// The largest lines each limit allows: 1023 bytes, four bytes in a buffer of five whether or not
// two of them are a kanji, and one tab in nine.
TEST_F(TextFiles, LinesThatJustFitAreTaken)
{
    struct Case {
        std::string bytes;
        std::size_t size;
    } cases[] = {
        {std::string(1023, 'x') + "\n", 2048},
        {"abcd\n", 5},
        {"ab表\n", 5},
        {"\t\n", 9},
    };
    for (const Case& c : cases) {
        int last = -1;
        Lines lines = read_all(c.bytes, &last, c.size);
        ASSERT_EQ(lines.size(), 1u) << c.bytes.substr(0, 20);
        EXPECT_EQ(last, TEXT_LINE_END);
    }
}

TEST_F(TextFiles, ShiftJisFilesAreNeverTakenForEucJp)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        // "罠" is 0xE3 0xA9, a well-formed EUC-JP pair as well.
        {"level-2 kanji", "V:3.0.1\nN:1:罠\nD:trap\n"},
        {"odd half-width katakana", "D:ｱｲｳ\n"},
        // One EUC-JP line does not make a file EUC-JP when another line is not.
        {"mixed", "N:1:\xa4\xcc\xa4\xb7\nN:2:ぬる\n"},
    };
    for (const Case& c : cases) {
        int last = -1;
        Lines lines = read_all(c.bytes, &last);
        std::string joined;
        for (const std::string& line : lines) joined += line + "\n";
        // The samples end in a newline and hold no tabs or control bytes, so the joined lines
        // equal the file byte for byte only if nothing was converted.
        EXPECT_EQ(joined, c.bytes) << c.name;
    }
}

// The choice rests on whether the bytes can be read as EUC-JP at all. Three half-width katakana
// cannot pair up and stay; four can, so 0xB6 0xC0 0xB6 0xC5 is read as two kanji and comes out as
// 0x8B 0xBE 0x8B 0xC3. A character with no Shift-JIS form becomes a full-width question mark and
// the rest of the line is kept.
TEST_F(TextFiles, EachFileIsReadInTheEncodingItsBytesAllow)
{
    struct Case {
        const char* name;
        std::string bytes;
        Lines expected;
    } cases[] = {
        // iconv writes "～" of code page 932 as JIS X 0212 (0x8F 0xA2 0xB7).
        {"JIS X 0212 with a code page 932 form", "D:\xa4\xa2\x8f\xa2\xb7\n", {"D:あ～"}},
        {"JIS X 0212 without one", "D:\x8f\xb0\xa1\xa4\xa2\n", {"D:？あ"}},
        // Kanji alone are valid Shift-JIS too, but read so they fall apart
        // into half-width katakana.
        {"kanji-only EUC-JP lines",
         "N:1:\xb4\xc1\xbb\xfa\nD:\xca\xf5\xc0\xd0\n",
         {"N:1:漢字", "D:宝石"}},
        {"EUC-JP half-width katakana among kana",
         "D:\x8e\xb6\x8e\xc5\xa4\xab\xa4\xca\n",
         {"D:ｶﾅかな"}},
        // Shift-JIS kanji whose bytes also pair up as EUC-JP stay Shift-JIS.
        {"罠", "N:1:罠\nD:琥珀\n", {"N:1:罠", "D:琥珀"}},
        {"Shift-JIS half-width katakana that do not pair", "D:ｶﾀｶ\n", {"D:ｶﾀｶ"}},
        // An even run of half-width katakana alone reads both ways; it is
        // taken for the EUC-JP kanji it also spells.
        {"even half-width run", "D:ｶﾀｶﾅ\n", {"D:\x8b\xbe\x8b\xc3"}},
    };
    for (const Case& c : cases) {
        int last = -1;
        EXPECT_EQ(read_all(c.bytes, &last), c.expected) << c.name;
        EXPECT_EQ(last, TEXT_LINE_END) << c.name;
    }
}

// Kana and kanji stay two bytes long, while a half-width katakana shrinks from 0x8E and a byte to
// that byte alone. Lines of plain ASCII pass unchanged.
TEST_F(TextFiles, EucJpFilesAreConvertedLineByLine)
{
    std::string euc =
        "V:3.0.1\n"
        "N:1:\xa4\xcc\xa4\xeb\xa4\xcc\xa4\xeb\xa4\xb7\xa4\xbf\xe6\xab\n"
        "D:\x8e\xb6\x8e\xc0\x8e\xb6\x8e\xc5\n"
        "I:\xb4\xc1\xbb\xfa\xa1\xa2\xa4\xc7\xa4\xb9\xa1\xa3\n"
        "D:plain\n";
    int last = -1;
    Lines expected = {"V:3.0.1", "N:1:ぬるぬるした罠", "D:ｶﾀｶﾅ", "I:漢字、です。", "D:plain"};
    EXPECT_EQ(read_all(euc, &last), expected);
    EXPECT_EQ(last, TEXT_LINE_END);
}

TEST_F(TextFiles, EncodingIsDecidedForTheWholeFile)
{
    // A Shift-JIS line the caller skipped still makes the file Shift-JIS.
    std::string path = write("tail.txt", "ぬ\n\xa4\xcc\n");
    std::FILE* stream = open_stream(path.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    char skipped[8];
    ASSERT_NE(std::fgets(skipped, sizeof skipped, stream), nullptr);
    char line[64];
    // On their own these two bytes would be read as EUC-JP. They come back unconverted because the
    // skipped first line is not valid EUC-JP, so the whole file is looked at and not just the part
    // from the current position.
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_READ);
    EXPECT_STREQ(line, "\xa4\xcc");
    std::rewind(stream);
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_READ);
    EXPECT_STREQ(line, "ぬ");
    close_stream(stream);

    // A file rewritten in place is decided afresh when opened again.
    write("tail.txt", "\xa4\xcc\n");
    // Same path, but now only the EUC-JP line is left. A decision remembered for the path would
    // give the bytes back unconverted.
    stream = open_stream(path.c_str(), "r");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_READ);
    EXPECT_STREQ(line, "ぬ");
    close_stream(stream);
}

// A pipe cannot be read ahead and then rewound, so each line is judged alone. The EUC-JP line and
// the Shift-JIS line therefore both come out as the same character.
TEST_F(TextFiles, StreamsThatCannotSeekDecideEachLine)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string bytes = "\xa4\xcc\nぬ\n";
    // Written as ::write because the fixture's own write hides the system call.
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The reader meets the end of the file only once the writing end is closed; otherwise the last
    // read would wait for more.
    close(ends[1]);
    std::FILE* stream = fdopen(ends[0], "r");
    ASSERT_NE(stream, nullptr);
    char line[64];
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_READ);
    EXPECT_STREQ(line, "ぬ");
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_READ);
    EXPECT_STREQ(line, "ぬ");
    EXPECT_EQ(read_text_line(stream, line, sizeof line), TEXT_LINE_END);
    close_stream(stream);
}

TEST_F(TextFiles, StreamArguments)
{
    // Starts with other text to show that even a call without a stream empties the buffer.
    char line[8] = "junk";
    EXPECT_EQ(read_text_line(nullptr, line, sizeof line), TEXT_LINE_ERROR);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(close_stream(nullptr), -1);
    EXPECT_EQ(open_stream((directory + "/missing").c_str(), "r"), nullptr);
    std::FILE* appended = open_stream((directory + "/log").c_str(), "a");
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(close_stream(appended), 0);
}

TEST_F(TextFiles, BinaryBlocksRoundTripAcrossChunks)
{
    std::string path = directory + "/cache.raw";
    std::vector<unsigned char> data(40000);
    for (std::size_t i = 0; i < data.size(); i++) data[i] = static_cast<unsigned char>(i * 7);

    int out = create_binary_file(path.c_str(), 0644);
    ASSERT_GE(out, 0);
    // Creating never takes over an existing file: the second call fails and leaves the first one's
    // file alone.
    EXPECT_EQ(create_binary_file(path.c_str(), 0644), -1);
    EXPECT_EQ(lock_file(out, 1), 0);
    EXPECT_EQ(write_file_block(out, data.data(), data.size()), 0);
    EXPECT_EQ(close_file(out), 0);

    int in = open_binary_file(path.c_str(), 0);
    ASSERT_GE(in, 0);
    std::vector<unsigned char> back(data.size());
    EXPECT_EQ(read_file_block(in, back.data(), back.size()), 0);
    EXPECT_EQ(back, data);
    // Nothing is left: a further read is short.
    unsigned char extra[4];
    // 1 reports a read that found fewer bytes than asked for; -1 is the answer for a descriptor
    // that cannot be used.
    EXPECT_EQ(read_file_block(in, extra, sizeof extra), 1);

    // Leaves exactly two of the 40000 bytes, so the first read of two succeeds and the next one is
    // short.
    EXPECT_EQ(seek_file(in, 39998), 0);
    unsigned char two[2];
    EXPECT_EQ(read_file_block(in, two, 2), 0);
    EXPECT_EQ(two[0], data[39998]);
    EXPECT_EQ(read_file_block(in, two, 2), 1);
    EXPECT_EQ(seek_file(in, -5), 1);
    close_file(in);

    EXPECT_EQ(open_binary_file(path.c_str(), 3), -1);
    EXPECT_EQ(open_binary_file((directory + "/missing").c_str(), 0), -1);
}

TEST_F(TextFiles, NegativeDescriptorsAreRefused)
{
    char byte = 0;
    EXPECT_EQ(seek_file(-1, 0), -1);
    EXPECT_EQ(read_file_block(-1, &byte, 1), -1);
    EXPECT_EQ(write_file_block(-1, &byte, 1), -1);
    EXPECT_EQ(close_file(-1), -1);
    EXPECT_EQ(lock_file(-1, 0), -1);
}

TEST_F(TextFiles, DeleteAndRenameReportFailure)
{
    std::string old_path = write("save", "x");
    std::string new_path = directory + "/save.old";
    EXPECT_EQ(rename_file(old_path.c_str(), new_path.c_str()), 0);
    EXPECT_EQ(access(new_path.c_str(), F_OK), 0);
    // The first rename moved the file away, so the old name no longer exists.
    EXPECT_EQ(rename_file(old_path.c_str(), new_path.c_str()), -1);
    EXPECT_EQ(delete_file(new_path.c_str()), 0);
    EXPECT_EQ(delete_file(new_path.c_str()), -1);

    // As many characters as the path buffer has bytes, which leaves no room for the terminating
    // zero. Such a path is refused, not shortened to the name of some other file.
    std::string too_long(PATH_BUFFER_SIZE, 'p');
    EXPECT_EQ(delete_file(too_long.c_str()), -1);
    EXPECT_EQ(rename_file(too_long.c_str(), new_path.c_str()), -1);
}

TEST_F(TextFiles, CacheIsCurrentUnlessTheTextFileIsNewer)
{
    std::string cache = write("terrain.raw", "cache");
    int descriptor = open_binary_file(cache.c_str(), 0);
    ASSERT_GE(descriptor, 0);
    set_text_file_directory(directory.c_str());

    // Missing text file: the cache stands alone.
    EXPECT_EQ(check_file_newer(descriptor, "terrain.txt"), 0);

    std::string text = write("terrain.txt", "V:3.0.1\n");
    // Sets both file times outright, so the comparisons do not depend on the clock or on how fast
    // the test runs.
    auto set_time = [](const std::string& path, time_t seconds) {
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    set_time(cache, 2000);
    set_time(text, 1000);
    EXPECT_EQ(check_file_newer(descriptor, "terrain.txt"), 0);
    // Equal times count as current; only a text file that is strictly newer makes the cache stale.
    set_time(text, 2000);
    EXPECT_EQ(check_file_newer(descriptor, "terrain.txt"), 0);
    set_time(text, 3000);
    EXPECT_EQ(check_file_newer(descriptor, "terrain.txt"), -1);
    EXPECT_EQ(check_file_newer_in(descriptor, directory.c_str(), "terrain.txt"), -1);

    // Makes the cache current again, so that the -1 below can only come from the bad descriptor.
    set_time(text, 1000);
    EXPECT_EQ(check_file_newer(-1, "terrain.txt"), -1);
    close_file(descriptor);
}

}  // namespace
