#pragma once

// A fresh directory under /tmp for one test, removed with everything in it
// when the test ends.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class temp_directory {
public:
    explicit temp_directory(const char* prefix = "game_test")
    {
        std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~temp_directory()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    temp_directory(const temp_directory&) = delete;
    temp_directory& operator=(const temp_directory&) = delete;

    // Makes (when missing) and names a sub-directory.
    std::string sub(const char* name) const
    {
        std::filesystem::create_directories(path / name);
        return (path / name).string();
    }

    std::filesystem::path path;
};

// The whole file, byte for byte; empty when it cannot be read.
inline std::string read_file_text(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Row `row` of a screen text made of rows ended by '\n', as
// recording_terminal::grid_screen_text gives it.
inline std::string screen_row(const std::string& screen, int row)
{
    std::size_t start = 0;
    for (int i = 0; i < row; i++) {
        start = screen.find('\n', start);
        if (start == std::string::npos) return "";
        ++start;
    }
    return screen.substr(start, screen.find('\n', start) - start);
}
