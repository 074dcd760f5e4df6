#include "data_file_harness.h"

#include <cstdio>

#include "game/player_record.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/text_file.h"

namespace {
limits_def installed_limits;
}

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

std::unique_ptr<parsed_data_file> parse_data_text(const data_file_descriptor& file,
                                                  const std::string& text)
{
    auto parsed = std::make_unique<parsed_data_file>();
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    parsed->code = parse_data_stream(file, stream, &parsed->header, parsed->line);
    close_stream(stream);
    return parsed;
}

std::unique_ptr<parsed_data_file> parse_data_fixture(const data_file_descriptor& file)
{
    std::string path = std::string(TEST_SOURCE_DIR) + "/tests/data/fixtures/" + file.file_name +
                       ".txt";
    auto parsed = std::make_unique<parsed_data_file>();
    std::FILE* stream = open_stream(path.c_str(), "r");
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
    if (message_log == nullptr) init_message_log();
    player_options.options[OPT_auto_more] = 1;
}

std::vector<std::string> logged_messages()
{
    std::vector<std::string> texts;
    for (int age = count_logged_messages() - 1; age >= 0; age--) {
        texts.emplace_back(get_logged_message_text(age));
    }
    return texts;
}
