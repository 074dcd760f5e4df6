/*
 * Runs data file parsers on text held in memory or on files on disk, and gives back the error
 * code, the filled header and the line last read in one object. Limits are copied into a static
 * and published through limits_record before a parse, since the parsers take their counts and pool
 * sizes from there. The error report ends the process, so it is tested in a child whose quit hook
 * compares the log with an expected list and turns the result into an exit code.
 */
#include "data_file_harness.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

#include "game/player_record.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/runtime.h"
#include "support/text_file.h"

namespace {

// Static because limits_record keeps pointing here after install_test_limits returns; callers may
// therefore pass a temporary. Each install overwrites the one before.
limits_def installed_limits;

// What the dying process must have logged and quit with.
std::vector<std::string> expected_report;

// Runs as the quit hook. The quit text is added after the logged messages, so one ordered
// comparison covers both. A match exits with 0; a mismatch prints what was seen to stderr and
// exits with 2. _exit ends the child without running exit handlers or static destructors.
void check_report_and_exit(const char* text)
{
    std::vector<std::string> seen = logged_messages();
    seen.emplace_back(text ? text : "");
    if (seen == expected_report) _exit(0);
    for (const std::string& line : seen) std::fprintf(stderr, "[%s]\n", line.c_str());
    _exit(2);
}

// Takes the limits by value, so the overrides of one case do not carry over to the next. A pool
// size of 0 in the case keeps the size from the limits.
void install_case_limits(const data_error_case& c, limits_def limits)
{
    if (c.name_pool_size != 0) limits.name_pool_size = c.name_pool_size;
    if (c.text_pool_size != 0) limits.text_pool_size = c.text_pool_size;
    install_test_limits(limits);
}

// Meant to run in a child process, because the report ends in the quit hook. The whole log is
// compared, so a message logged before the parse would make the case fail. The hook has to be in
// place before report_data_file_error is called.
void parse_and_report(const data_error_case& c, const limits_def& limits)
{
    log_messages_quietly();
    install_case_limits(c, limits);
    std::string file = c.file->file_name;
    std::vector<std::string> report;
    // A flag message is logged during the parse, ahead of the report, so it comes first.
    if (c.flag_message) report.emplace_back(c.flag_message);
    report.push_back("'" + file + ".txt'ファイルの " + std::to_string(c.line) + " 行目にエラー");
    report.push_back("レコード " + std::to_string(c.record) + " に '" +
                     data_file_error_text(c.code) + "' のエラーがあります。");
    report.push_back(std::string("構文 '") + c.shown + "'。");
    report.push_back("'" + file + ".txt'ファイルにエラー。");
    expect_report_at_quit(std::move(report));

    auto parsed = parse_data_text(*c.file, c.text);
    report_data_file_error(c.file->file_name, parsed->code, parsed->line);
}

}  // namespace

// Offset 0 stands for no string and is tested before the pool pointer is used, so a record without
// a name works even when no pool was allocated.
std::string parsed_data_file::name(std::uint32_t offset) const
{
    return offset == 0 ? std::string() : std::string(header.name_pool + offset);
}

std::string parsed_data_file::text(std::uint32_t offset) const
{
    return offset == 0 ? std::string() : std::string(header.text_pool + offset);
}

limits_def roomy_test_limits()
{
    // Value initialization leaves each limit not set below at 0.
    limits_def limits{};
    limits.text_pool_size = 4096;
    limits.name_pool_size = 4096;
    limits.room_count = 8;
    limits.terrain_count = 10;
    limits.kind_count = 20;
    limits.race_count = 30;
    limits.vault_count = 6;
    limits.dungeon_count = 4;
    return limits;
}

void install_test_limits(const limits_def& limits)
{
    installed_limits = limits;
    limits_record = &installed_limits;
}

void install_test_limits()
{
    install_test_limits(roomy_test_limits());
}

limits_def object_test_limits()
{
    limits_def limits = roomy_test_limits();
    limits.artifact_count = 6;
    limits.ego_count = 6;
    limits.flavor_count = 6;
    limits.spell_count = 20;
    limits.rune_count = 8;
    return limits;
}

limits_def character_test_limits()
{
    limits_def limits = roomy_test_limits();
    limits.player_race_count = 4;
    limits.class_count = 3;
    limits.history_count = 4;
    limits.style_count = 4;
    limits.store_count = 3;
    limits.owners_per_store = 2;
    return limits;
}

std::unique_ptr<parsed_data_file> parse_data_text(const data_file_descriptor& file,
                                                  const std::string& text)
{
    auto parsed = std::make_unique<parsed_data_file>();
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    // Moves back to the start, so that the parser reads what was just written; the rewind is also
    // required between writing and reading one stream.
    std::rewind(stream);
    parsed->code = parse_data_stream(file, stream, &parsed->header, parsed->line);
    close_stream(stream);
    return parsed;
}

std::unique_ptr<parsed_data_file> parse_data_fixture(const data_file_descriptor& file)
{
    return parse_data_file_at(
        file, std::string(TEST_SOURCE_DIR) + "/tests/data/fixtures/" + file.file_name + ".txt");
}

std::unique_ptr<parsed_data_file> parse_data_file_at(const data_file_descriptor& file,
                                                     const std::string& path)
{
    auto parsed = std::make_unique<parsed_data_file>();
    std::FILE* stream = open_stream(path.c_str(), "r");
    // A file that cannot be opened is reported through code -1, with nothing parsed, so callers
    // must check the code before they use the records.
    if (stream == nullptr) {
        parsed->code = -1;
        return parsed;
    }
    parsed->code = parse_data_stream(file, stream, &parsed->header, parsed->line);
    close_stream(stream);
    return parsed;
}

void log_messages_quietly()
{
    // Creates the log only when there is none, so repeated calls keep the messages already logged.
    if (message_log == nullptr) init_message_log();
    player_options.options[OPT_auto_more] = 1;
}

std::vector<std::string> logged_messages()
{
    std::vector<std::string> texts;
    // Age 0 is the newest message, so counting down returns them oldest first: three messages are
    // read at ages 2, 1, 0, and back() is the latest. An empty log starts at -1 and gives an empty
    // list.
    for (int age = count_logged_messages() - 1; age >= 0; age--) {
        texts.emplace_back(get_logged_message_text(age));
    }
    return texts;
}

void expect_bad_lines(const data_file_descriptor& file, const std::string& leading_text,
                      std::span<const bad_line_case> cases,
                      const std::function<void(const parsed_data_file&)>& also_check)
{
    // Each bad line gets a fresh parse after the same leading text, so no case depends on another.
    // The log is shared, which is why counts are compared with the value taken before the parse. A
    // case without a message requires that nothing was logged.
    for (const bad_line_case& c : cases) {
        SCOPED_TRACE(c.line);
        int before = count_logged_messages();
        auto parsed = parse_data_text(file, leading_text + c.line + "\n");
        EXPECT_EQ(parsed->code, c.code);
        if (c.message) {
            // A failed assertion returns from this helper and skips the remaining cases; it also
            // guards the back() call below against an empty log.
            ASSERT_EQ(count_logged_messages(), before + 1);
            EXPECT_EQ(logged_messages().back(), c.message);
        } else {
            EXPECT_EQ(count_logged_messages(), before);
        }
        if (also_check) also_check(*parsed);
    }
}

void expect_line_codes(const data_file_descriptor& file, const std::string& leading_text,
                       std::span<const line_code_case> cases)
{
    for (const line_code_case& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = parse_data_text(file, leading_text + c.line + "\n");
        EXPECT_EQ(parsed->code, c.code);
    }
}

void expect_error_codes(std::span<const data_error_case> cases, const limits_def& limits)
{
    for (const data_error_case& c : cases) {
        SCOPED_TRACE(c.text);
        install_case_limits(c, limits);
        auto parsed = parse_data_text(*c.file, c.text);
        EXPECT_EQ(parsed->code, c.code);
        // The line and record numbers are globals that the next parse overwrites, so they are
        // checked within the same round. Comment and blank lines count too: in "# no
        // version\nN:1:floor\n" the bad line is 2, and the record is -1 because none was begun.
        EXPECT_EQ(data_line_number, c.line);
        EXPECT_EQ(data_record_index, c.record);
        EXPECT_STREQ(parsed->line, c.shown);
    }
}

void expect_error_reports(std::span<const data_error_case> cases, const limits_def& limits)
{
    for (const data_error_case& c : cases) {
        SCOPED_TRACE(c.text);
        // The statement runs in a child process, so its limits, log and quit hook do not reach the
        // next case. The empty pattern accepts any stderr output; the exit code alone decides.
        EXPECT_EXIT(parse_and_report(c, limits), ::testing::ExitedWithCode(0), "");
    }
}

// Call this before the code that quits. The hook stays installed afterwards and compares against
// the latest list given.
void expect_report_at_quit(std::vector<std::string> report)
{
    expected_report = std::move(report);
    runtime_hooks.quit_function = check_report_and_exit;
}
