// Every shipped data file, converted to EUC-JP as iconv writes it, loads to
// the very records and pools of its Shift-JIS form.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "data/character_parsers.h"
#include "data/data_file_harness.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"
#include "lib/shipped_data.h"

namespace fs = std::filesystem;

namespace {

// clang-format off
const data_file_descriptor* const every_data_file[] = {
    &limits_file,  &room_file,    &terrain_file, &object_file,  &artifact_file,
    &ego_item_file, &flavor_file, &monster_file, &vault_file,   &p_hist_file,
    &p_race_file,  &p_class_file, &style_file,   &spell_file,   &rune_file,
    &dungeon_file, &store_file,   &shop_own_file, &cost_adj_file,
};
// clang-format on

std::string bytes(const void* memory, std::size_t size)
{
    // A null pool gives an empty string, so two absent pools compare equal. The size is passed
    // explicitly, which keeps zero bytes inside the block in the comparison.
    return memory ? std::string(static_cast<const char*>(memory), size) : std::string();
}

}  // namespace

// Both forms go through the same parser under the same limits, so a difference in the compared
// blocks comes from the encoding. The test needs the iconv command and a writable /tmp.
TEST(EucJpRoundTrip, EveryShippedFileLoadsAlikeInEitherEncoding)
{
    // mkdtemp writes the directory name over the X characters, so this must be an array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/euc-round-trip-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    log_messages_quietly();

    auto limits = parse_shipped(limits_file);
    ASSERT_EQ(limits->code, 0) << limits->line;
    for (const data_file_descriptor* file : every_data_file) {
        SCOPED_TRACE(file->file_name);
        // The limits file is parsed with no limits in force; for the others the limits are
        // installed again on every round.
        if (file == &limits_file)
            limits_record = nullptr;
        else
            install_test_limits(limits->record<limits_def>(0));
        const std::string source = shipped_edit_dir + file->file_name + ".txt";
        const std::string converted = (dir / (std::string(file->file_name) + ".txt")).string();
        const std::string command =
            "iconv -f CP932 -t EUC-JP '" + source + "' > '" + converted + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);

        auto sjis = parse_data_file_at(*file, source);
        auto euc = parse_data_file_at(*file, converted);
        ASSERT_EQ(sjis->code, 0) << sjis->line;
        EXPECT_EQ(euc->code, 0) << euc->line;
        // A failed parse leaves nothing worth comparing, so the loop moves on to the next file.
        if (euc->code != 0) continue;
        EXPECT_EQ(bytes(euc->header.records, euc->header.records_size),
                  bytes(sjis->header.records, sjis->header.records_size));
        EXPECT_EQ(bytes(euc->header.name_pool, euc->header.name_bytes),
                  bytes(sjis->header.name_pool, sjis->header.name_bytes));
        EXPECT_EQ(bytes(euc->header.text_pool, euc->header.text_bytes),
                  bytes(sjis->header.text_pool, sjis->header.text_bytes));
    }
    // With an error_code, remove_all reports trouble through it instead of throwing, so a failed
    // clean-up does not fail the test.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
