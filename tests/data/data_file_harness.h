#pragma once

// Helpers for the data-file tests: parse a text or a fixture file through a
// file's descriptor, install a limits record, read back what the message
// line logged, and run the tables of bad lines the parser tests share.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/data_file_descriptor.h"

struct parsed_data_file {
    data_file_header header{};
    int code = 0;
    char line[data_line_size] = {};

    parsed_data_file() = default;
    parsed_data_file(const parsed_data_file&) = delete;
    parsed_data_file& operator=(const parsed_data_file&) = delete;
    ~parsed_data_file() { free_parse_buffers(&header); }

    template <class Record>
    const Record& record(int index) const
    {
        return static_cast<const Record*>(header.records)[index];
    }
    std::string name(std::uint32_t offset) const;  // "" for 0
    std::string text(std::uint32_t offset) const;
};

// A limits record with room for the test files, published as limits_record.
limits_def roomy_test_limits();
void install_test_limits(const limits_def& limits);
void install_test_limits();

// The roomy limits with room for a few artifacts, egos and flavors, and
// spell and rune counts to check against.
limits_def object_test_limits();

// The roomy limits with small counts for the character and store files, so
// that the edges of every index are a line or two away.
limits_def character_test_limits();

std::unique_ptr<parsed_data_file> parse_data_text(const data_file_descriptor& file,
                                                  const std::string& text);
std::unique_ptr<parsed_data_file> parse_data_fixture(const data_file_descriptor& file);
// Parses the file at the path; code -1 when it cannot be opened.
std::unique_ptr<parsed_data_file> parse_data_file_at(const data_file_descriptor& file,
                                                     const std::string& path);

// Messages go to the log without a terminal ("auto_more"); oldest first.
void log_messages_quietly();
std::vector<std::string> logged_messages();

// Fixture of a parser's tests: the limits published and messages logged
// quietly before every test.
template <limits_def (*test_limits)() = roomy_test_limits>
class data_parser_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        install_test_limits(test_limits());
        log_messages_quietly();
    }
};

// A line that must fail with a code, showing exactly one message first
// (null: showing none).
struct bad_line_case {
    const char* line;
    int code;
    const char* message;
};

// Parses leading_text followed by each case's line: its code and the
// messages it showed; also_check, when given, looks at every parse too.
void expect_bad_lines(const data_file_descriptor& file, const std::string& leading_text,
                      std::span<const bad_line_case> cases,
                      const std::function<void(const parsed_data_file&)>& also_check = {});

// A line that must give a code, whatever it shows.
struct line_code_case {
    const char* line;
    int code;
};

void expect_line_codes(const data_file_descriptor& file, const std::string& leading_text,
                       std::span<const line_code_case> cases);

// A whole file with one bad line, and all that its report must show.
struct data_error_case {
    const data_file_descriptor* file;
    std::uint32_t name_pool_size;  // 0: as the table's limits give it
    std::uint32_t text_pool_size;  // 0: as the table's limits give it
    const char* text;
    int code;
    int line;
    int record;
    const char* shown;         // the line as the report shows it
    const char* flag_message;  // shown before the report, or null
};

// Every case parsed under the limits (with its own pool sizes): the code,
// the line and record numbers, and the line kept for the report.
void expect_error_codes(std::span<const data_error_case> cases, const limits_def& limits);

// Every case parsed and reported in a dying process: the messages shown,
// the report's three lines and the quit text.
void expect_error_reports(std::span<const data_error_case> cases, const limits_def& limits);

// Makes the program's end check that the log and the quit text are exactly
// the lines given, oldest first and the quit text last, and exit with 0 when
// they are (2, after listing what was seen, when not).
void expect_report_at_quit(std::vector<std::string> report);
