/*
 * Exercises replace_file against a real directory: a successful call swaps in the whole new
 * content and mode, and a failed one returns -1 with the old file untouched. The entry count shows
 * whether a temporary file stayed behind.
 */
#include "support/replace_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // directory; a leftover one is removed first.
        directory = fs::temp_directory_path() / ("replace-file-" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory);
        target = (directory / "file").string();
    }
    void TearDown() override { fs::remove_all(directory); }

    std::string contents() const
    {
        std::ifstream in(target, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(directory), {}));
    }

    fs::path directory;
    std::string target;
};

TEST_F(ReplaceFile, WritesTheWholeFileWithTheModeAskedFor)
{
    ASSERT_EQ(replace_file(target, 0640, "first", 5), 0);
    ASSERT_EQ(replace_file(target, 0600, "second", 6), 0);
    EXPECT_EQ(contents(), "second");
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(), 1u) << "no temporary file is left";
}

TEST_F(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    ASSERT_EQ(replace_file(target, 0644, "old", 3), 0);
    EXPECT_EQ(replace_file(target, 0644,
                           [](int descriptor) {
                               // Part of the content is written before the callback returns false,
                               // so a write straight into the target would have destroyed "old".
                               write_all(descriptor, "half", 4);
                               return false;
                           }),
              -1);
    EXPECT_EQ(contents(), "old");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFile, ATargetWhoseDirectoryIsMissingFails)
{
    EXPECT_EQ(replace_file((directory / "missing" / "file").string(), 0644, "new", 3), -1);
    EXPECT_EQ(entries(), 0u);
}

TEST_F(ReplaceFile, NewFilesTakeTheUmask)
{
    // The umask belongs to the whole process, so it is put back afterwards; 0666 without the bits
    // of 027 gives 0640.
    const mode_t previous = umask(027);
    EXPECT_EQ(mode_for_new_file(0666), 0640u);
    umask(previous);
}

}  // namespace
