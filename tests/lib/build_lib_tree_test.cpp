/*
 * Runs the script that builds the library tree over a temporary source directory and checks its
 * result: text recoded from UTF-8 to Shift-JIS, other files copied, empty directories kept, and
 * failure on a character with no Shift-JIS form. The fixture makes the source tree, and teardown
 * removes it with the output.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the build step that writes the library tree; its exit status.
int build_tree(const fs::path& source, const fs::path& destination)
{
    const std::string command = "bash '" TEST_SOURCE_DIR "/scripts/build-lib-tree' '" +
                                source.string() + "' '" + destination.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // -1 marks a shell that did not exit normally, so it cannot pass for status 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BuildLibTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("lib-tree-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "src" / "save");
        // The output directory must be empty, so the script has to leave this placeholder out.
        std::ofstream(root / "src" / "save" / ".gitkeep");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(BuildLibTree, ConvertsTextCopiesTheRestAndKeepsEmptyDirectories)
{
    // Sources are UTF-8 while literals here are Shift-JIS, so spell the bytes.
    std::ofstream(root / "src" / "news.txt") << "\xE8\xA1\xA8\n";  // U+8868
    std::ofstream(root / "src" / "tile.bmp") << "\xE8\xA1\xA8";
    ASSERT_EQ(build_tree(root / "src", root / "out"), 0);

    std::ifstream text(root / "out" / "news.txt", std::ios::binary);
    std::string converted((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    // 0x5C is also the ASCII backslash, so a step that took it for an escape would show here.
    EXPECT_EQ(converted, "\x95\x5C\n");
    // Converted, the three bytes would shrink to two.
    EXPECT_EQ(fs::file_size(root / "out" / "tile.bmp"), 3u)
        << "binary files are copied as they are";
    EXPECT_TRUE(fs::is_directory(root / "out" / "save"));
    EXPECT_TRUE(fs::is_empty(root / "out" / "save"));
}

TEST_F(BuildLibTree, CharacterWithoutShiftJisFormFailsTheBuild)
{
    // U+1F600 has no code page 932 form.
    std::ofstream(root / "src" / "bad.txt") << "\xF0\x9F\x98\x80\n";
    EXPECT_NE(build_tree(root / "src", root / "out"), 0);
    EXPECT_FALSE(fs::exists(root / "out" / "bad.txt"));
}

}  // namespace
