#include "data/data_files.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each descriptor is the one home of its file's facts: a slip in one of them
// (a pool field past the record, a missing publisher, two files sharing a
// parser) would only show when that file's cache is checked or released.
TEST(DataFiles, EveryDescriptorIsWhole)
{
    std::set<std::string> names;
    for (const data_file_descriptor* file : data_files) {
        SCOPED_TRACE(file->file_name);
        EXPECT_TRUE(names.insert(file->file_name).second);
        EXPECT_EQ(find_data_file(file->line_parser), file);
        EXPECT_NE(file->publish, nullptr);
        EXPECT_NE(file->start_up_note, nullptr);
        EXPECT_NE(file->start_up_failure, nullptr);
        EXPECT_EQ(file->count_field == nullptr, file->count_rule == data_count_rule::single);
        for (const data_pool_field& field : file->pool_fields) {
            if (field.count == 0) break;
            EXPECT_LE(field.offset + 4u * field.count, file->record_size) << field.offset;
        }
    }
    EXPECT_STREQ(data_files[0]->file_name, "limits") << "every count comes from it";
}

TEST(DataFiles, OnlyTheNineteenAreLoaded)
{
    const data_file_descriptor stranger = {"stranger", nullptr, nullptr,
                                           4,          nullptr, data_count_rule::single};
    EXPECT_NE(load_published_data_file(stranger), 0);
    EXPECT_EQ(find_data_file(nullptr), nullptr);
}

}  // namespace
