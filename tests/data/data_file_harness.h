#pragma once

// Helpers for the data-file tests: parse a text or a fixture file through a
// file's descriptor, install a limits record, and read back what the message
// line logged.

#include <memory>
#include <string>
#include <vector>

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

std::unique_ptr<parsed_data_file> parse_data_text(const data_file_descriptor& file,
                                                  const std::string& text);
std::unique_ptr<parsed_data_file> parse_data_fixture(const data_file_descriptor& file);

// Messages go to the log without a terminal ("auto_more"); oldest first.
void log_messages_quietly();
std::vector<std::string> logged_messages();
