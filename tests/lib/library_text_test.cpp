/*
 * Walks the source lib directory, converts each text file line by line to CP932 with iconv, and
 * expects read_text_line to return the same lines from the file at the same relative path in the
 * built tree. as_read applies the reader's tab and control byte handling to the converted line, so
 * finished text is compared on both sides. The test is skipped when no file matches.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/text_file.h"

namespace fs = std::filesystem;

namespace {

bool is_library_text(const fs::path& p)
{
    const std::string ext = p.extension().string();
    return ext == ".txt" || ext == ".prf" || ext == ".cfg" || ext == ".hlp";
}

// The repository keeps the tree in UTF-8; the build converts it.  This is
// the conversion done independently, for comparison.
bool utf8_to_cp932(const std::string& in, std::string* out)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // CP932 needs at most two bytes a character, so twice the input length cannot run out of room;
    // the extra 4 keep the buffer non-empty for an empty line.
    std::string result(in.size() * 2 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    char* dst = result.data();
    std::size_t dst_left = result.size();
    const std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    // An invalid or unconvertible character ends here, with *out left untouched.
    if (rc == static_cast<std::size_t>(-1)) return false;
    result.resize(result.size() - dst_left);
    *out = result;
    return true;
}

// What the reader should hand back for one converted line: tabs to the next
// multiple of eight, other control bytes gone.
std::string as_read(const std::string& line)
{
    std::string out;
    // Unsigned, so that the bytes of double-byte characters from 0x80 up pass the range test
    // below.
    for (unsigned char c : line) {
        if (c == '\t') {
            // Runs at least once: a tab at column 3 adds five spaces, one at column 8 adds eight.
            do out += ' ';
            while (out.size() % 8 != 0);
        } else if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
        }
    }
    return out;
}

TEST(LibraryText, EveryShippedTextLineReadsBackAsItsShiftJisForm)
{
    const fs::path source_root = fs::path(TEST_SOURCE_DIR) / "lib";
    const fs::path built_root = fs::path(TEST_BINARY_DIR) / "lib";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(source_root)) {
        if (entry.is_regular_file() && is_library_text(entry.path())) files.push_back(entry.path());
    }
    if (files.empty()) GTEST_SKIP() << "the library tree holds no text files yet";

    for (const fs::path& source : files) {
        const fs::path relative = fs::relative(source, source_root);
        SCOPED_TRACE(relative.string());
        std::ifstream in(source, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        std::vector<std::string> expected;
        std::string line;
        std::istringstream lines(whole.str());
        while (std::getline(lines, line)) {
            std::string converted;
            ASSERT_TRUE(utf8_to_cp932(line, &converted)) << "no Shift-JIS form: " << line;
            expected.push_back(as_read(converted));
        }

        std::FILE* stream = open_stream((built_root / relative).c_str(), "r");
        ASSERT_NE(stream, nullptr) << "missing from the built tree";
        std::vector<char> buffer(1024);
        std::size_t index = 0;
        int result;
        while ((result = read_text_line(stream, buffer.data(), buffer.size())) == TEXT_LINE_READ) {
            ASSERT_LT(index, expected.size());
            EXPECT_EQ(std::string(buffer.data()), expected[index]) << "line " << index + 1;
            ++index;
        }
        close_stream(stream);
        // Any result other than TEXT_LINE_READ ends the loop, so a read error has to be told apart
        // from a normal end.
        EXPECT_EQ(result, TEXT_LINE_END) << "line " << index + 1 << " could not be read";
        EXPECT_EQ(index, expected.size());
    }
}

}  // namespace
