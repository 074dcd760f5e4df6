/*
 * Tests the INI reader and writer, first on line lists held in memory and then on real files.
 * Lookups and edits work on the lines alone, so those tests need no disk. Loading and saving are
 * tested in a scratch directory, where scratch_path clears the leftovers of an earlier run. The
 * last tests cover paths that must be refused and what a save has to preserve: permissions, links
 * and neighbouring files.
 */
#include "win/ini_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Builds a profile as loading would leave it, one entry per line without line ends. It has no
// path, so it is not meant for saving until one is set.
ini_file profile_of(std::initializer_list<const char*> lines)
{
    ini_file file;
    for (const char* line : lines) file.lines.push_back(line);
    return file;
}

// Binary mode keeps the carriage returns visible to the comparison. A missing file reads as an
// empty string.
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns a path with nothing at it. If a link was left there, the link goes and its target stays.
std::string scratch_path(const char* name)
{
    fs::path dir = fs::path(TEST_BINARY_DIR) / "win-test-homes" / "ini";
    fs::create_directories(dir);
    fs::path path = dir / name;
    fs::remove(path);
    return path.string();
}

}  // namespace

TEST(IniFile, NamesCompareWithoutAsciiCaseButDoubleByteCharactersExactly)
{
    ini_file file =
        profile_of({"[term-0]", "numcols = 60", "[\x83\x41]", "k=upper", "[\x83\x61]", "k=lower"});
    EXPECT_EQ(read_ini_number(file, "Term-0", "NumCols", 0), 60);
    EXPECT_EQ(read_ini_number(file, "TERM-0", "NUMCOLS", 0), 60);
    // A trail byte that looks like "A" or "a" is part of a character, never a letter.
    EXPECT_EQ(read_ini_text(file, "\x83\x41", "k", ""), "upper");
    // The key "K" still matches "k", while folding the byte 0x61 to 0x41 would find the first
    // section and give "upper".
    EXPECT_EQ(read_ini_text(file, "\x83\x61", "K", ""), "lower");
}

TEST(IniFile, SectionNameMayEndInATrailByteThatLooksLikeABracket)
{
    // "ゾ" is 0x83 0x5D: its trail byte is "]".
    ini_file file = profile_of({"[ゾ]", "Font=ＭＳ ゴシック"});
    // The line is the bytes 5B 83 5D 5D; ending the name at the first 5D would leave half a
    // character.
    EXPECT_EQ(read_ini_text(file, "ゾ", "Font", "none"), "ＭＳ ゴシック");
}

TEST(IniFile, ValuesLoseSurroundingBlanksAndOnePairOfQuotes)
{
    // Blanks are trimmed before the quotes come off, so the blank inside "quoted " survives. A
    // single quote mark is no pair and stays.
    ini_file file = profile_of(
        {"[S]", "  a  =  two words  ", "b=\"quoted \"", "c=", "d=\"", "; e=comment", "junk line"});
    // clang-format off
    struct { const char* key; const char* expected; } cases[] = {
        {"a", "two words"}, {"b", "quoted "}, {"c", ""}, {"d", "\""},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(read_ini_text(file, "S", c.key, "missing"), c.expected) << c.key;
    // A comment line cannot be reached as a key, with or without its semicolon.
    EXPECT_EQ(read_ini_text(file, "S", "; e", "missing"), "missing");
    EXPECT_EQ(read_ini_text(file, "S", "e", "missing"), "missing");
}

TEST(IniFile, NumbersAreTheLeadingDecimalOfTheValue)
{
    // Numbers too big for an int stop at its limits. A key that is present but has no digits gives
    // 0; the default is used only when the key or section is missing.
    ini_file file = profile_of({"[S]", "neg=-5", "pos=+7", "junk=12abc", "word=abc",
                                "big=99999999999", "small=-99999999999"});
    // clang-format off
    struct { const char* key; int expected; } cases[] = {
        {"neg", -5}, {"pos", 7}, {"junk", 12}, {"word", 0}, {"missing", 42},
        {"big", 2147483647}, {"small", -2147483647 - 1},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(read_ini_number(file, "S", c.key, 42), c.expected) << c.key;
    EXPECT_EQ(read_ini_number(file, "Other", "neg", 3), 3);
}

TEST(IniFile, FirstSectionAndFirstKeyWin)
{
    ini_file file = profile_of({"[S]", "k=1", "k=2", "[S]", "k=3", "j=4"});
    EXPECT_EQ(read_ini_number(file, "S", "k", 0), 1);
    // The second [S] is not searched even for a key the first one lacks, so j gives the default.
    EXPECT_EQ(read_ini_number(file, "S", "j", 0), 0);
}

TEST(IniFile, WritingReplacesInPlaceAndAppendsWhatIsMissing)
{
    ini_file file =
        profile_of({"; settings", "[Durnhal]", "Graphics=2", "", "[Term-0]", "NumCols=80", ""});
    // The key is found without regard to case, but the line is rewritten in the caller's spelling.
    write_ini_text(&file, "durnhal", "GRAPHICS", "0");
    // A new key goes after the section's last filled line, so the blank line before the next
    // section stays where it is.
    write_ini_text(&file, "Durnhal", "Sound", "1");
    write_ini_number(&file, "Term-1", "Visible", 1);
    // The carriage return and the line feed each become a blank; kept as they are, they would
    // split the value into two lines.
    write_ini_text(&file, "Term-0", "Font", "line\r\nbreak");
    std::vector<std::string> expected = {
        "; settings", "[Durnhal]",        "GRAPHICS=0", "Sound=1",  "",         "[Term-0]",
        "NumCols=80", "Font=line  break", "",           "[Term-1]", "Visible=1"};
    EXPECT_EQ(file.lines, expected);
}

TEST(IniFile, SavedFileReadsBackWithWindowsLineEnds)
{
    std::string path = scratch_path("round.ini");
    ini_file file;
    // A missing file counts as success, as on a first start. Loading also records the path, which
    // is where save_ini_file writes later.
    ASSERT_EQ(load_ini_file(&file, path), 0);  // missing: empty
    EXPECT_TRUE(file.lines.empty());
    write_ini_text(&file, "Term-0", "Font", "ＭＳ ゴシック");
    write_ini_number(&file, "Term-0", "TileWid", 9);
    ASSERT_EQ(save_ini_file(file), 0);
    EXPECT_EQ(file_bytes(path), "[Term-0]\r\nFont=ＭＳ ゴシック\r\nTileWid=9\r\n");
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    ini_file again;
    ASSERT_EQ(load_ini_file(&again, path), 0);
    EXPECT_EQ(read_ini_text(again, "term-0", "font", ""), "ＭＳ ゴシック");
    EXPECT_EQ(read_ini_number(again, "Term-0", "TileWid", 0), 9);
}

TEST(IniFile, UnwritableOrUnreadablePathsFail)
{
    std::string dir = scratch_path("a-directory");
    fs::create_directories(dir);
    ini_file file;
    EXPECT_EQ(load_ini_file(&file, dir), -1);
    // Saving does not create missing directories.
    file.path = dir + "/missing/sub/x.ini";
    file.lines = {"[S]"};
    EXPECT_EQ(save_ini_file(file), -1);
}

namespace {

void put_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Follows links, so for a linked INI this is the mode of the real file.
mode_t mode_of(const std::string& path)
{
    return fs::status(path).permissions() == fs::perms::unknown
               ? 0
               : static_cast<mode_t>(fs::status(path).permissions()) & 07777;
}

}  // namespace

TEST(IniFile, FilesThatAreNotPlainOrTooLargeAreRefusedUnread)
{
    std::string zero = scratch_path("zero.ini");
    // Reading this device never ends, and opening a pipe without a writer blocks. A loader that
    // did not look at the file type first would hang here instead of failing.
    fs::create_symlink("/dev/zero", zero);
    std::string fifo = scratch_path("fifo.ini");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::string large = scratch_path("large.ini");
    put_bytes(large, "[S]\nk=1\n" + std::string(ini_file_size_limit, ';'));
    std::string just_fits = scratch_path("fits.ini");
    // The settings take 8 bytes, so this file is exactly at the limit and the one above 8 bytes
    // over it.
    put_bytes(just_fits, "[S]\nk=1\n" + std::string(ini_file_size_limit - 8, ';'));

    for (const std::string& path : {zero, fifo, large}) {
        SCOPED_TRACE(path);
        ini_file file;
        EXPECT_EQ(load_ini_file(&file, path), -1);
        EXPECT_TRUE(file.lines.empty());
    }
    ini_file file;
    EXPECT_EQ(load_ini_file(&file, just_fits), 0);
    EXPECT_EQ(read_ini_number(file, "S", "k", 0), 1);
}

TEST(IniFile, SavingGoesThroughAFreshTemporaryAndKeepsWhatTheFileIs)
{
    // Shared by the cases; only the path changes.
    ini_file profile = profile_of({"[S]", "k=new"});
    struct Case {
        const char* name;
        // Prepares the scene at the INI path; the victim must come out intact.
        void (*prepare)(const std::string& path, const std::string& victim);
        int result;
        std::string content;  // what the INI reads afterwards
        mode_t mode;
    } cases[] = {
        {"temporary name planted as a link",
         [](const std::string& path, const std::string& victim) {
             // The link sits where a temporary file would go. Writing through it would overwrite
             // the victim.
             put_bytes(path, "[S]\r\nk=old\r\n");
             fs::create_symlink(victim, path + ".tmp");
         },
         0, "[S]\r\nk=new\r\n", 0644},
        {"private file",
         [](const std::string& path, const std::string&) {
             put_bytes(path, "[S]\r\nk=old\r\n");
             // The new contents must not become readable to others, so the mode has to carry over
             // to the saved file.
             fs::permissions(path, fs::perms(0600));
         },
         0, "[S]\r\nk=new\r\n", 0600},
        {"read-only file",
         [](const std::string& path, const std::string&) {
             put_bytes(path, "[S]\r\nk=old\r\n");
             // Replacing a file needs only write permission on its directory, so the file's own
             // mode has to be checked. The result differs from the plain -1.
             fs::permissions(path, fs::perms(0444));
         },
         ini_not_writable, "[S]\r\nk=old\r\n", 0444},
        {"link to the real file",
         [](const std::string& path, const std::string&) {
             std::string real = path + ".real";
             put_bytes(real, "[S]\r\nk=old\r\n");
             fs::permissions(real, fs::perms(0640));
             // A relative target, resolved from the directory of the link.
             fs::create_symlink(fs::path(real).filename(), path);
         },
         0, "[S]\r\nk=new\r\n", 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch_path("saved.ini");
        // scratch_path clears only the INI itself, so its companions from the previous case are
        // removed here.
        fs::remove(path + ".tmp");
        fs::remove(path + ".real");
        std::string victim = scratch_path("victim");
        put_bytes(victim, "precious");
        c.prepare(path, victim);
        // Noted before the save, which must neither replace a link by a plain file nor the
        // reverse.
        bool was_link = fs::is_symlink(path);

        profile.path = path;
        EXPECT_EQ(save_ini_file(profile), c.result);
        EXPECT_EQ(file_bytes(path), c.content);
        EXPECT_EQ(mode_of(path), c.mode);
        EXPECT_EQ(fs::is_symlink(path), was_link);
        EXPECT_EQ(file_bytes(victim), "precious");
        // Nothing is left beside the file but what the case put there.
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
            EXPECT_EQ(entry.path().filename().string().find("saved.ini.") == 0 &&
                          entry.path().extension() != ".tmp" && entry.path().extension() != ".real",
                      false)
                << entry.path();
        // Also follows the link, whereas the removal below takes away only the link.
        fs::permissions(path, fs::perms(0644));
        fs::remove(path);
    }
}
