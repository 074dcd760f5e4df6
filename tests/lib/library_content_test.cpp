// The shipped preference, help, news, tombstone and sound files, read from
// the built tree through the game's own readers and checked against what
// the code that opens them relies on.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/character_parsers.h"
#include "data/data_file_harness.h"
#include "data/lib_paths.h"
#include "data/object_parsers.h"
#include "data/player_defs.h"
#include "data/world_parsers.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "support/key_text.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_log.h"
#include "support/text_file.h"

namespace {

// Files from the built tree are checked here by three routes. Preference files run through the
// game's own reader, which fills global keymap, macro, colour and window tables, and the tests
// then examine those tables. Help, news, tombstone and sound files are read as plain lines. Race,
// class, style and object files are parsed to supply the names that the help anchors must match.
// Since the tables are global, the preference fixture clears them before each test and frees the
// keymaps and macros after it.
const std::string built_lib = std::string(TEST_BINARY_DIR) + "/lib/";

// Compared with the size of a line, so width is counted in bytes.
constexpr std::size_t screen_columns = 80;
constexpr std::size_t help_page_lines = 20;  // 24 rows less the two top and two bottom ones
constexpr std::size_t menu_entry_bytes = 31;
constexpr std::size_t start_screen_rows = 23;  // the bottom row carries the loading notes
constexpr int sound_files_per_event = 8;
constexpr std::size_t sound_value_bytes = 1023;

// Every line of a built file through read_text_line; the file must read to
// its end, not stop at a line the reader refuses.
std::vector<std::string> read_built_lines(const std::string& relative)
{
    std::vector<std::string> lines;
    const std::string path = built_lib + relative;
    std::FILE* stream = open_stream(path.c_str(), "r");
    // Not an assertion, because those return without a value and this function has to return its
    // lines; the check below handles the null stream.
    EXPECT_NE(stream, nullptr) << path;
    if (!stream) return lines;
    char buffer[1024];
    int result;
    while ((result = read_text_line(stream, buffer, sizeof buffer)) == TEXT_LINE_READ)
        lines.emplace_back(buffer);
    // The loop also stops at a refused line, and only the last result tells that from the end of
    // the file. The count points to the last line that was read.
    EXPECT_EQ(result, TEXT_LINE_END) << path << " stops after line " << lines.size();
    close_stream(stream);
    return lines;
}

// compare() clips the range to the text, so a text shorter than the prefix gives false.
bool starts_with(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// ---------------------------------------------------------------- keys

// The command codes of the dispatch table.
const std::string dispatch_commands =
    "\x01\x05\x06\x0F\x10\x12\x13\x17\x18"
    "!\"$%&()*+,-./:;<=>?@ABCDEFGILMQRSTV]_abcdefgijklmoqrstuvwyz{|}~";

// Keys the command reader takes before any keymap: the count, the literal and
// control prefixes, the reserved and discarded codes, and back-quote (escape).
bool is_prefix_key(int key)
{
    return key == '0' || key == '\\' || key == '^' || key == 29 || key == 30 || key == 31 ||
           key == '`';
}

// The command a typed key gives in a key set: the first byte of its action,
// or the key itself; a "\" in front takes the next byte literally.
int command_of_keys(int key_set, const char* keys)
{
    if (keys[0] == '\\') return static_cast<unsigned char>(keys[1]);
    // If a key set maps h to ";4", the keys "h" give ';', while "\h" gives 'h' because the lookup
    // is bypassed above. A missing or empty action leaves the key as its own command.
    const char* action = get_keymap_action(key_set, static_cast<unsigned char>(keys[0]));
    if (action && action[0] == '\\') return static_cast<unsigned char>(action[1]);
    if (action && action[0]) return static_cast<unsigned char>(action[0]);
    return static_cast<unsigned char>(keys[0]);
}

// The direction prompts read a key's direction as the last digit of its action.
int direction_of_key(int key_set, int key)
{
    const char* action = get_keymap_action(key_set, key);
    // A digit key starts with its own value, which a digit in its action then replaces. A letter
    // without an action stays at 0, no direction.
    int direction = key >= '1' && key <= '9' ? key - '0' : 0;
    for (const char* s = action ? action : ""; *s; s++)
        if (*s >= '0' && *s <= '9') direction = *s - '0';
    return direction;
}

// Builds the key sequence a special key sends, the same text its macro is stored under. Modifier S
// with scan code 47 gives 0x1F, "Sx47" and a carriage return.
std::string special_key(const std::string& modifiers, const char* scan_code)
{
    return "\x1F" + modifiers + "x" + scan_code + "\r";
}

struct scan_key {
    const char* code;
    int digit;  // the keypad digit, 0 for keys that are no direction
};

const scan_key keypad_keys[] = {
    {"47", 7}, {"48", 8}, {"49", 9}, {"4B", 4}, {"4C", 5}, {"4D", 6},
    {"4F", 1}, {"50", 2}, {"51", 3}, {"52", 0}, {"53", 0},
};
const char* const function_keys[] = {"3B", "3C", "3D", "3E", "3F", "40",
                                     "41", "42", "43", "44", "57", "58"};
// The empty string is the key pressed without a modifier.
const char* const modifier_forms[] = {"", "S", "C", "A"};

// Gives each test empty global tables and points the library directories at the built tree. What a
// test finds in the tables was then put there by the file it read, not by an earlier test.
class PreferenceFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_messages_quietly();
        set_lib_directories(built_lib.c_str());
        free_keymap_tables();
        init_macro_tables();
        std::memset(&misc_glyph_table, 0, sizeof misc_glyph_table);
        std::memset(tval_colours, 0, sizeof tval_colours);
        std::memset(colour_table, 0, sizeof colour_table);
        std::memset(player_options.window_flags, 0, sizeof player_options.window_flags);
    }
    void TearDown() override
    {
        free_keymap_tables();
        free_macro_tables();
        release_lib_directories();
    }

    // A return of 0 is not taken as enough: the message log is also searched for the Japanese word
    // for error. A fatal failure here leaves only this helper, so the calling test still runs on.
    void read_start_up_prefs()
    {
        ASSERT_EQ(read_pref_file_at((pref_dir + "/pref.prf").c_str()), 0);
        for (const std::string& message : logged_messages())
            EXPECT_EQ(message.find("エラー"), std::string::npos) << message;
    }
};

// Stricter than read_start_up_prefs: no message of any kind may be logged.
TEST_F(PreferenceFiles, BothFilesReadToTheEndThroughThePreferenceReader)
{
    for (const char* name : {"pref.prf", "font.prf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(apply_pref_file(name), 0);
    }
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty log.
    EXPECT_TRUE(logged_messages().empty()) << logged_messages().front();
}

TEST_F(PreferenceFiles, EveryKeyTextIsCanonicalEscapedText)
{
    // A mistyped escape decodes to nothing at all, so each text must come back
    // unchanged from a decode and an encode.
    for (const std::string& line : read_built_lines("pref/pref.prf")) {
        std::string text;
        if (starts_with(line, "A:") || starts_with(line, "P:"))
            text = line.substr(2);
        else if (starts_with(line, "C:"))
            text = line.substr(4);
        else
            continue;
        SCOPED_TRACE(line);
        char keys[1024];
        char again[1024];
        ASSERT_GT(decode_key_text(keys, sizeof keys, text.c_str()), 0);
        encode_key_text(again, sizeof again, keys);
        EXPECT_EQ(again, text);
        if (line[0] == 'C') {
            EXPECT_EQ(std::strlen(keys), 1u) << "a keymap binds exactly one key";
        }
    }
}

TEST_F(PreferenceFiles, ColourTableHoldsSixteenDistinctColours)
{
    read_start_up_prefs();
    std::set<std::vector<int>> seen;
    for (int n = 0; n < 16; n++) {
        const colour_table_entry& c = colour_table[n];
        EXPECT_LT(c.palette_index, 16) << "colour " << n;
        // insert() reports false for a red, green and blue triple already seen, so the message
        // names the later of two equal colours.
        EXPECT_TRUE(seen.insert({c.red, c.green, c.blue}).second)
            << "colour " << n << " repeats another";
    }
    EXPECT_EQ(colour_table[0].red + colour_table[0].green + colour_table[0].blue, 0)
        << "colour 0 is dark";
    EXPECT_EQ(colour_table[1].red + colour_table[1].green + colour_table[1].blue, 3 * 255)
        << "colour 1 is white";
}

TEST_F(PreferenceFiles, DigitsWalkInBothKeySets)
{
    read_start_up_prefs();
    for (int key_set : {KEY_SET_ORIGINAL, KEY_SET_ROGUELIKE}) {
        for (char digit = '1'; digit <= '9'; digit++) {
            SCOPED_TRACE(std::string("set ") + char('0' + key_set) + " key " + digit);
            const char* action = get_keymap_action(key_set, digit);
            ASSERT_NE(action, nullptr);
            // Key 4 must give ";4" in both sets. Key 5 points nowhere and gives "," instead, an
            // action without a digit.
            EXPECT_STREQ(action, digit == '5' ? "," : (std::string(";") + digit).c_str());
        }
    }
}

// Tries every one-byte key in turn until one gives the command, either through the keymap or as
// itself. Prefix keys are ruled out because they are taken before the keymap and could not deliver
// a command.
TEST_F(PreferenceFiles, EveryCommandIsReachableInBothKeySets)
{
    read_start_up_prefs();
    for (int key_set : {KEY_SET_ORIGINAL, KEY_SET_ROGUELIKE}) {
        for (unsigned char command : dispatch_commands) {
            bool reached = false;
            for (int key = 1; key < 256 && !reached; key++) {
                const char keys[2] = {static_cast<char>(key), 0};
                reached = !is_prefix_key(key) && command_of_keys(key_set, keys) == command;
            }
            EXPECT_TRUE(reached) << "set " << key_set << ": no key gives command 0x" << std::hex
                                 << int(command);
        }
    }
}

TEST_F(PreferenceFiles, RoguelikeMovementKeysCarryTheirDirection)
{
    read_start_up_prefs();
    struct movement {
        char key;
        int direction;
    };
    const movement walks[] = {{'h', 4}, {'j', 2}, {'k', 8}, {'l', 6},
                              {'y', 7}, {'u', 9}, {'b', 1}, {'n', 3}};
    for (const movement& m : walks) {
        SCOPED_TRACE(std::string("key ") + m.key);
        EXPECT_EQ(command_of_keys(KEY_SET_ROGUELIKE, std::string(1, m.key).c_str()), ';');
        EXPECT_EQ(direction_of_key(KEY_SET_ROGUELIKE, m.key), m.direction);
        // Moves the letter to upper case by its distance from 'a': h, 7 places on, becomes H.
        const char upper = static_cast<char>(m.key - 'a' + 'A');
        EXPECT_EQ(command_of_keys(KEY_SET_ROGUELIKE, std::string(1, upper).c_str()), '.');
        EXPECT_EQ(direction_of_key(KEY_SET_ROGUELIKE, upper), m.direction);
        // Control-J is line feed: it must stay no direction.
        const char control = static_cast<char>(m.key & 0x1F);
        // Compares two truth values, so it asks for an action on every control key except
        // control-J and for none on that one.
        EXPECT_EQ(get_keymap_action(KEY_SET_ROGUELIKE, control) != nullptr, m.key != 'j');
        if (m.key != 'j') {
            EXPECT_EQ(direction_of_key(KEY_SET_ROGUELIKE, control), m.direction);
        }
    }
}

TEST_F(PreferenceFiles, OnlyMovementActionsHoldADigit)
{
    // Any digit in an action makes its key a direction in every prompt.
    read_start_up_prefs();
    for (int key_set : {KEY_SET_ORIGINAL, KEY_SET_ROGUELIKE}) {
        for (int key = 0; key < 256; key++) {
            const char* action = get_keymap_action(key_set, key);
            if (!action || !std::strpbrk(action, "0123456789")) continue;
            SCOPED_TRACE(std::string("set ") + char('0' + key_set) + " action " + action);
            // The form allowed is one of ; . T followed by a digit from 1 to 9, as in ";4". The
            // action "," of key 5 holds no digit and is passed over above.
            EXPECT_EQ(std::strlen(action), 2u);
            EXPECT_NE(std::strchr(";.T", action[0]), nullptr);
            EXPECT_TRUE(action[1] >= '1' && action[1] <= '9');
        }
    }
}

TEST_F(PreferenceFiles, StoreKeysKeepTheirMeaning)
{
    // The store turns p, m and s into its own commands after the keymap.
    read_start_up_prefs();
    // A null action means the key passes through unchanged. Space and escape are held to this
    // along with the letters.
    for (int key_set : {KEY_SET_ORIGINAL, KEY_SET_ROGUELIKE})
        for (char key : std::string("psgdm \x1B"))
            EXPECT_EQ(get_keymap_action(key_set, key), nullptr)
                << "set " << key_set << " key " << int(key);
    // The store screen tells roguelike players to examine with x.
    EXPECT_STREQ(get_keymap_action(KEY_SET_ROGUELIKE, 'x'), "l");
}

TEST_F(PreferenceFiles, EverySpecialKeyHasAMacroInEachModifierForm)
{
    read_start_up_prefs();
    std::vector<const char*> codes;
    for (const scan_key& k : keypad_keys) codes.push_back(k.code);
    codes.insert(codes.end(), std::begin(function_keys), std::end(function_keys));
    // The 11 keypad and 12 function codes in four forms make 92 macros.
    for (const char* code : codes)
        for (const char* modifiers : modifier_forms)
            EXPECT_GE(lookup_macro_equal(special_key(modifiers, code).c_str()), 0)
                << "no macro for scan code " << code << " with '" << modifiers << "'";
}

TEST_F(PreferenceFiles, PlainKeypadKeysTypeTheirDigit)
{
    read_start_up_prefs();
    for (const scan_key& k : keypad_keys) {
        // Scan codes 52 and 53 carry digit 0 in the table, meaning no direction, so their actions
        // are not checked here.
        if (!k.digit) continue;
        const int index = lookup_macro_equal(special_key("", k.code).c_str());
        ASSERT_GE(index, 0) << k.code;
        // The macro gives the bare digit. Its walking action comes from the keymap, which
        // DigitsWalkInBothKeySets checks.
        EXPECT_EQ(macro_table.actions[index], std::string(1, char('0' + k.digit))) << k.code;
    }
}

// Macros are shared by both key sets, while keymaps differ. An action must therefore begin with a
// key both sets read alike, or with "\" to go past the keymap, and must end up at a command in
// dispatch_commands.
TEST_F(PreferenceFiles, EveryMacroStartsTheSameCommandInBothKeySets)
{
    read_start_up_prefs();
    ASSERT_GT(macro_table.count, 0);
    for (int i = 0; i < macro_table.count; i++) {
        const char* action = macro_table.actions[i];
        SCOPED_TRACE(action);
        ASSERT_NE(action[0], '\0');
        const int original = command_of_keys(KEY_SET_ORIGINAL, action);
        EXPECT_EQ(command_of_keys(KEY_SET_ROGUELIKE, action), original);
        EXPECT_NE(dispatch_commands.find(static_cast<char>(original)), std::string::npos)
            << "not a command: " << original;
    }
}

TEST_F(PreferenceFiles, EverySubWindowShowsNamedContents)
{
    read_start_up_prefs();
    // Entry 0 must stay clear; only the windows from 1 up are given contents.
    EXPECT_EQ(player_options.window_flags[0], 0u);
    for (int window = 1; window < WINDOW_COUNT; window++) {
        const std::uint32_t flags = player_options.window_flags[window];
        EXPECT_NE(flags, 0u) << "window " << window;
        for (int bit = 0; bit < WINDOW_FLAG_COUNT; bit++)
            if (flags & (1u << bit)) {
                // A null name marks a bit with no contents behind it, so a window set to it would
                // show nothing known.
                EXPECT_NE(window_flag_names[bit], nullptr) << "window " << window;
            }
    }
}

TEST_F(PreferenceFiles, TextModeGlyphsDrawEveryProjectionStepInItsColour)
{
    ASSERT_EQ(apply_pref_file("font.prf"), 0);
    struct step_picture {
        int step;
        char symbol;
    };
    const step_picture steps[] = {{0, '*'}, {16, '|'}, {32, '-'}, {48, '/'}, {64, '\\'}};
    for (const step_picture& s : steps) {
        for (int colour = 1; colour < 16; colour++) {
            // Each step has a block of 16 entries, one per colour. Step 16 with colour 3 is entry
            // 48 + 16 + 3 = 67 and must show '|' in colour 3; the last entry checked is 48 + 64 +
            // 15 = 127. Colour 0 is left out.
            const int entry = 48 + s.step + colour;
            EXPECT_EQ(misc_glyph_table.colours[entry], colour) << "entry " << entry;
            EXPECT_EQ(misc_glyph_table.symbols[entry], s.symbol) << "entry " << entry;
        }
    }
}

TEST_F(PreferenceFiles, TextModeGlyphsColourEveryItemClass)
{
    ASSERT_EQ(apply_pref_file("font.prf"), 0);
    const int item_classes[] = {1,  2,  3,  5,  6,  8,  9,  10, 11, 12, 16, 17, 18, 19, 20,
                                21, 22, 23, 24, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                45, 55, 65, 66, 70, 72, 75, 77, 80, 90, 91, 92, 93, 100};
    // SetUp clears the colours, so a 0 here means the preference file gave this tval no visible
    // colour.
    for (int tval : item_classes) EXPECT_NE(tval_colours[tval], 0) << "tval " << tval;
}

// ---------------------------------------------------------------- help

struct help_file {
    std::vector<std::string> shown;  // ordinary lines
    // Names that a menu entry or a help request can jump to.
    std::set<std::string> anchors;
    std::map<char, std::string> menu;  // digit -> entry text
};

// Sorts the lines of a help file into text and control lines. "***** <Male>" has 12 bytes and
// yields the anchor Male, 4 bytes from offset 7; "***** [1] general.txt" yields menu entry 1.
// Other lines that begin with the five stars are dropped, and a repeated digit keeps the later
// entry.
help_file read_help(const std::string& name)
{
    help_file file;
    for (const std::string& line : read_built_lines("help/jp/" + name)) {
        if (!starts_with(line, "***** ")) {
            file.shown.push_back(line);
        } else if (line.size() > 7 && line[6] == '<') {
            // The browser drops the closing character and compares the rest.
            file.anchors.insert(line.substr(7, line.size() - 8));
        } else if (line.size() > 10 && line[6] == '[' && line[8] == ']' && line[9] == ' ') {
            file.menu[line[7]] = line.substr(10);
        }
    }
    return file;
}

const char* const help_files[] = {"help.hlp",   "general.txt", "cmd_orig.txt", "cmd_rogue.txt",
                                  "keys.txt",   "birth.txt",   "races.txt",    "classes.txt",
                                  "styles.txt", "option.txt",  "world.txt"};

TEST(HelpFiles, EveryLineFitsTheScreenAndTheMenuFitsOnePage)
{
    for (const char* name : help_files) {
        SCOPED_TRACE(name);
        const help_file file = read_help(name);
        EXPECT_FALSE(file.shown.empty());
        // Only ordinary lines are measured; control lines are kept out of shown and take up no
        // room on the screen or the page.
        for (const std::string& line : file.shown) EXPECT_LE(line.size(), screen_columns) << line;
    }
    EXPECT_LE(read_help("help.hlp").shown.size(), help_page_lines);
}

TEST(HelpFiles, RootMenuEntriesOpenShippedFilesAndAnchors)
{
    const help_file root = read_help("help.hlp");
    ASSERT_FALSE(root.menu.empty());
    for (const auto& [digit, entry] : root.menu) {
        SCOPED_TRACE(std::string(1, digit) + " " + entry);
        EXPECT_LE(entry.size(), menu_entry_bytes);
        // An entry is a file name, optionally followed by # and an anchor. Without a # the
        // position is npos, and substr(0, npos) takes the whole entry as the file name.
        const std::size_t hash = entry.find('#');
        const std::string name = entry.substr(0, hash);
        const help_file target = read_help(name);
        if (hash != std::string::npos) {
            EXPECT_TRUE(target.anchors.count(entry.substr(hash + 1)));
        }
    }
    // Every help file is reachable from the root menu.
    std::set<std::string> listed;
    for (const auto& [digit, entry] : root.menu) listed.insert(entry.substr(0, entry.find('#')));
    for (const char* name : help_files)
        if (std::strcmp(name, "help.hlp") != 0) {
            EXPECT_TRUE(listed.count(name)) << name;
        }
}

TEST(HelpFiles, OptionHelpHasAnAnchorForEveryOptionOnThePages)
{
    const help_file help = read_help("option.txt");
    for (int page = 0; page < OPTION_PAGE_COUNT; page++) {
        for (int i = 0; i < OPTION_PAGE_SIZE; i++) {
            const int option = option_pages[page][i];
            // Unused slots are skipped rather than ending the page, so options placed after one
            // are checked too.
            if (option == OPTION_PAGE_END) continue;
            // Has to come first, because a std::string built from a null name is undefined
            // behaviour.
            ASSERT_NE(option_names[option], nullptr);
            EXPECT_TRUE(help.anchors.count(option_names[option])) << option_names[option];
        }
    }
}

// The result is never null. A file that cannot be opened gives code -1, so callers need to test
// nothing but the code.
std::unique_ptr<parsed_data_file> parse_built(const data_file_descriptor& file)
{
    auto parsed = std::make_unique<parsed_data_file>();
    const std::string path = built_lib + "edit/jp/" + file.file_name + ".txt";
    std::FILE* stream = open_stream(path.c_str(), "r");
    if (!stream) {
        parsed->code = -1;
        return parsed;
    }
    parsed->code = parse_data_stream(file, stream, &parsed->header, parsed->line);
    close_stream(stream);
    return parsed;
}

// Like the character tests, this parses the limits first and the other files on demand, but it
// takes them from the built edit directory.
class CreationHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_messages_quietly();
        limits = parse_built(limits_file);
        ASSERT_EQ(limits->code, 0) << limits->line;
        install_test_limits(limits->record<limits_def>(0));
    }

    // Keeps one result per file name and reports a parse error without stopping. Tests therefore
    // assert on the code before they read any records.
    const parsed_data_file& load(const data_file_descriptor& file)
    {
        auto& slot = files[file.file_name];
        if (!slot) {
            slot = parse_built(file);
            EXPECT_EQ(slot->code, 0) << file.file_name << ".txt: " << slot->line;
        }
        return *slot;
    }

    std::unique_ptr<parsed_data_file> limits;
    std::map<std::string, std::unique_ptr<parsed_data_file>> files;
};

TEST_F(CreationHelp, SexChoiceAnchorsExist)
{
    const help_file birth = read_help("birth.txt");
    for (const char* anchor : {"Female", "Male"})
        EXPECT_TRUE(birth.anchors.count(anchor)) << anchor;
}

// Every named record of a race or class file has an anchor by its name.
template <class Def>
void expect_anchor_per_record(const parsed_data_file& data, const help_file& help)
{
    // Counted so that a file without named records fails instead of passing with nothing checked.
    int named = 0;
    for (int i = 0; i < data.header.record_count; i++) {
        const Def& record = data.record<Def>(i);
        if (record.name == 0) continue;
        named++;
        EXPECT_TRUE(help.anchors.count(data.name(record.name))) << data.name(record.name);
    }
    EXPECT_GT(named, 0);
}

TEST_F(CreationHelp, EveryRaceAndClassHasItsAnchor)
{
    const parsed_data_file& races = load(p_race_file);
    const parsed_data_file& classes = load(p_class_file);
    ASSERT_EQ(races.code, 0);
    ASSERT_EQ(classes.code, 0);
    expect_anchor_per_record<p_race_def>(races, read_help("races.txt"));
    expect_anchor_per_record<p_class_def>(classes, read_help("classes.txt"));
}

TEST_F(CreationHelp, EveryOfferedStyleAndBookHasItsAnchor)
{
    const parsed_data_file& styles = load(style_file);
    ASSERT_EQ(styles.code, 0);
    const help_file help = read_help("styles.txt");
    // Style 0 is always listed; the others when some entry grants their bit.
    std::uint32_t offered = 1;
    // Merges the style bits of all classes. With masks 2 and 8 the result is 1 | 2 | 8 = 11, so
    // styles 0, 1 and 3 need anchors.
    for (int i = 0; i < styles.header.record_count; i++)
        offered |= styles.record<style_def>(i).styles;
    for (int style = 0; style < weapon_style_count; style++)
        if (offered & (1u << style)) {
            EXPECT_TRUE(help.anchors.count(weapon_style_keywords[style]))
                << weapon_style_keywords[style];
        }

    // The spell-book choice of the book styles uses the same help file.
    const parsed_data_file& kinds = load(object_file);
    ASSERT_EQ(kinds.code, 0);
    int books = 0;
    for (int i = 1; i < kinds.header.record_count; i++) {
        const object_def& kind = kinds.record<object_def>(i);
        // Tvals 90 to 92 are the three book kinds.
        if (kind.name == 0 || kind.tval < 90 || kind.tval > 92) continue;
        books++;
        // Both the plain and the display name need an anchor of their own.
        EXPECT_TRUE(help.anchors.count(kinds.name(kind.name))) << kinds.name(kind.name);
        EXPECT_TRUE(help.anchors.count(kinds.name(kind.display_name)))
            << kinds.name(kind.display_name);
    }
    EXPECT_GT(books, 0);
}

// ---------------------------------------------------------------- screens

TEST(StartScreens, NewsLeavesTheBottomRowToTheLoadingNotes)
{
    const std::vector<std::string> news = read_built_lines("file/jp/news.txt");
    EXPECT_FALSE(news.empty());
    // 23 of the 24 rows, so the last one stays clear.
    EXPECT_LE(news.size(), start_screen_rows);
    for (const std::string& line : news) EXPECT_LE(line.size(), screen_columns) << line;
}

TEST(StartScreens, TombstoneLeavesEveryTextFieldFree)
{
    const std::vector<std::string> stone = read_built_lines("file/jp/dead.txt");
    EXPECT_FALSE(stone.empty());
    EXPECT_LE(stone.size(), start_screen_rows) << "row 23 belongs to the death menu";
    for (const std::string& line : stone) EXPECT_LE(line.size(), screen_columns) << line;
    // Name, title, class, level, experience, gold, cause, place and date are
    // centred into columns 11 to 41 of these rows.
    for (std::size_t row : {6, 8, 10, 11, 12, 13, 14, 15, 17}) {
        // A stone that ends above one of these rows is an error, not free space. Rows count from
        // 0, so row 6 is the seventh line of the file.
        ASSERT_LT(row, stone.size());
        const std::string& line = stone[row];
        // A line shorter than column 41 passes, because the columns past its end hold nothing.
        for (std::size_t column = 11; column <= 41 && column < line.size(); column++)
            EXPECT_EQ(line[column], ' ') << "row " << row << " column " << column;
    }
}

TEST(SoundConfig, EverySoundEventNamesItsFiles)
{
    std::map<std::string, std::string> keys;
    bool in_sound_section = false;
    for (const std::string& line : read_built_lines("xtra/sound/sound.cfg")) {
        // Blank lines and lines starting with ; are skipped before the search for =, which every
        // remaining line must contain unless it opens a section.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            in_sound_section = line == "[Sound]";
            continue;
        }
        const std::size_t equals = line.find('=');
        ASSERT_NE(equals, std::string::npos) << line;
        if (in_sound_section) {
            // emplace() reports false for a key already present, so an event listed twice fails
            // here.
            EXPECT_TRUE(keys.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
                << line;
        }
    }
    // Event 0 has no key; names are looked up from 1 on.
    for (int event = 1; event < MESSAGE_TYPE_COUNT; event++) {
        const std::string name = message_type_names[event];
        SCOPED_TRACE(name);
        ASSERT_TRUE(keys.count(name));
        const std::string& value = keys[name];
        EXPECT_LE(value.size(), sound_value_bytes);
        int files = 0;
        std::size_t start = 0;
        // Splits the value at runs of spaces and tabs. For the last name end is npos: substr then
        // takes the rest, and the next search from npos finds nothing, which ends the loop.
        while ((start = value.find_first_not_of(" \t", start)) != std::string::npos) {
            const std::size_t end = value.find_first_of(" \t", start);
            const std::string file = value.substr(start, end - start);
            EXPECT_EQ(file.find('/'), std::string::npos)
                << "names are relative to the sound directory";
            files++;
            start = end;
        }
        EXPECT_GE(files, 1);
        EXPECT_LE(files, sound_files_per_event);
    }
    // Every event has been found by now and duplicates fail above, so a larger count means a key
    // that belongs to no event.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(MESSAGE_TYPE_COUNT - 1))
        << "a key names no event";
}

}  // namespace
