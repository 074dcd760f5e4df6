/*
 * Runs the check-layers shell script on a small source tree in the temporary directory and checks
 * its exit status and printed text. SetUp writes sources that keep to the layering. Each test then
 * adds a docs/architecture.md, with or without exceptions, plus any sources of its own before it
 * calls check(). Since check() replaces `output`, expectations about one run must come before the
 * next.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A checkout of three layers in miniature, with the exceptions given.
class CheckLayers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's tree.
        root = fs::temp_directory_path() / ("check-layers-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* folder : {"docs", "support", "data", "game", "level"})
            fs::create_directories(root / folder);
        write("support/strings.h", "#pragma once\n");
        write("data/parser.cpp", "#include \"support/strings.h\"\n#include \"parser.h\"\n");
        // `game/` and `level/` share item 3 of the list in write_doc, so these two may include
        // each other.
        write("game/loop.cpp", "#include \"level/grids.h\"\n#include \"data/parser.h\"\n");
        write("level/grids.cpp", "#include \"game/loop.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(root / name) << text;
    }

    void write_doc(const std::string& exceptions)
    {
        // The bullet under Next must be ignored. Read as an exception, it would excuse the upward
        // include planted in `support/`, and fail the first test as an exception nothing uses.
        write("docs/architecture.md",
              "# Architecture\n\n## Layers\n\n"
              "1. `support/`: text.\n2. `data/`: parsers.\n3. `level/`, `game/`: the game.\n\n" +
                  exceptions + "\n## Next\n\n- `support/` includes `game/`: not in the section\n");
    }

    // The script's exit status; its output goes to `output`.
    int check()
    {
        // 2>&1 puts error messages into `output` as well.
        const std::string command =
            "bash '" TEST_SOURCE_DIR "/scripts/check-layers' '" + root.string() + "' 2>&1";
        output.clear();
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        const int status = ::pclose(pipe);
        // A script ended by a signal gives -1, which matches neither expected status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root;
    std::string output;
};

TEST_F(CheckLayers, IncludesOfPeersAndOfLowerLayersPass)
{
    write_doc("");
    EXPECT_EQ(check(), 0) << output;
}

TEST_F(CheckLayers, PlantedUpwardIncludeFailsAndNamesTheLine)
{
    write_doc("");
    write("support/strings.cpp", "#include \"support/strings.h\"\n#include \"game/loop.h\"\n");
    // Blanks around the # are legal, so the script must still see this include.
    write("data/table.h", "#pragma once\n  #  include \"level/grids.h\"\n");
    EXPECT_EQ(check(), 1);
    EXPECT_NE(output.find("support/strings.cpp:2: includes game/loop.h"), std::string::npos)
        << output;
    EXPECT_NE(output.find("data/table.h:2: includes level/grids.h"), std::string::npos) << output;
}

TEST_F(CheckLayers, ListedExceptionsPassByFileOrByFolder)
{
    write("support/strings.cpp", "#include \"game/loop.h\"\n");
    write("data/table.cpp", "#include \"level/grids.h\"\n#include \"game/loop.h\"\n");
    write_doc(
        "- `support/strings.cpp` includes `game/loop.h`: a reason.\n"
        "- `data/` includes `level/`, `game/loop.h`: another.\n");
    EXPECT_EQ(check(), 0) << output;

    // An exception covers only what it names.
    write("data/table.cpp",
          "#include \"level/grids.h\"\n#include \"game/loop.h\"\n#include \"game/other.h\"\n");
    EXPECT_EQ(check(), 1);
    EXPECT_NE(output.find("data/table.cpp:3: includes game/other.h"), std::string::npos) << output;
}

TEST_F(CheckLayers, ExceptionNoSourceMakesFails)
{
    // SetUp writes no support/strings.cpp, so this exception matches no include.
    write_doc("- `support/strings.cpp` includes `game/loop.h`: once true.\n");
    EXPECT_EQ(check(), 1);
    EXPECT_NE(output.find("support/strings.cpp includes game/loop.h is no longer made"),
              std::string::npos)
        << output;
}

}  // namespace
