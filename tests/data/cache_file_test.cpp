// Caches of the parsed data files: what is written, when a cache is trusted,
// when the text file is parsed again, and the fatal paths.

#include "data/cache_file.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "data/character_parsers.h"
#include "data/monster_parsers.h"
#include "data/object_parsers.h"
#include "data/spell_parsers.h"
#include "data/store_parsers.h"
#include "data/world_parsers.h"
#include "data_file_harness.h"
#include "support/runtime.h"
#include "support/text_file.h"

namespace fs = std::filesystem;

namespace {

// Fixtures are only copied from here into a temporary directory, so tests can change text and
// dates freely.
const std::string fixture_dir = std::string(TEST_SOURCE_DIR) + "/tests/data/fixtures/";

// Every data file, "limits" first since the others take their counts and
// pool sizes from it.
// clang-format off
const data_file_descriptor* const every_data_file[] = {
    &limits_file,  &room_file,   &terrain_file, &object_file,  &artifact_file,
    &ego_item_file, &flavor_file, &monster_file, &vault_file,  &p_hist_file,
    &p_race_file,  &p_class_file, &style_file,  &spell_file,   &rune_file,
    &dungeon_file, &store_file,  &shop_own_file, &cost_adj_file,
};
// clang-format on

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string, so a missing cache shows up as a failed
    // comparison and not as an error of its own.
    bytes << in.rdbuf();
    return bytes.str();
}

void write_whole_file(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // a following stat or load. An existing file keeps its inode and is only truncated.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sets a file's modification time to that of another plus seconds.
void set_mtime_relative(const std::string& path, const std::string& other, int seconds)
{
    struct stat info;
    // An ASSERT in a helper leaves only the helper; the test that called it goes on.
    ASSERT_EQ(stat(other.c_str(), &info), 0);
    // The nanoseconds are copied as well, so seconds = 0 gives exactly equal times, the boundary
    // case of the freshness check.
    timespec times[2] = {info.st_mtim, info.st_mtim};
    times[0].tv_sec += seconds;
    times[1].tv_sec += seconds;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// What a header holds, records and used pool bytes, for comparisons.
struct loaded_bytes {
    // Kept apart from the strings so that a header with a byte count but no pool does not compare
    // equal to an empty one.
    std::uint32_t name_bytes = 0;
    std::uint32_t text_bytes = 0;
    std::string records, names, texts;
    bool operator==(const loaded_bytes&) const = default;
};

loaded_bytes bytes_of(const data_file_header& header)
{
    // The bytes are copied out, so the result stays valid after the header's buffers are freed.
    loaded_bytes out;
    out.name_bytes = header.name_bytes;
    out.text_bytes = header.text_bytes;
    if (header.records)
        out.records.assign(static_cast<const char*>(header.records), header.records_size);
    if (header.name_pool) out.names.assign(header.name_pool, header.name_bytes);
    if (header.text_pool) out.texts.assign(header.text_pool, header.text_bytes);
    return out;
}

// The quit text a death test expects; the hook leaves with 0 on a match.
std::string expected_quit;

void check_quit_text(const char* text)
{
    std::string seen = text ? text : "";
    // Runs in the child process of a death test. _exit skips exit handlers and destructors there;
    // on a mismatch the text seen goes to the error output and status 2 fails the test.
    if (seen == expected_quit) _exit(0);
    std::fprintf(stderr, "quit with [%s]\n", seen.c_str());
    _exit(2);
}

// Gives each test its own temporary tree with an edit directory for texts and a data directory for
// caches. load goes the way the program does, through the cache; parse_text reads the text alone
// and never touches a cache, so it supplies the expected bytes.
class CacheFileTest : public ::testing::Test {
protected:
    std::string root, edit, data;

    void SetUp() override
    {
        // mkdtemp writes the chosen name into this array, so it must be writable and not a string
        // literal pointer.
        char name[] = "/tmp/cache_file_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        edit = root + "/edit";
        data = root + "/data";
        fs::create_directory(edit);
        fs::create_directory(data);
        set_data_file_directories(edit.c_str(), data.c_str());
        // Globals that an earlier test may have set are put back, since they outlive the fixture
        // object.
        limits_record = nullptr;
        runtime_hooks.quit_function = nullptr;
        log_messages_quietly();
    }

    void TearDown() override
    {
        limits_record = nullptr;
        // With an error code remove_all reports trouble instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string text_path(const char* name) const { return edit + "/" + name + ".txt"; }
    std::string cache_path(const char* name) const { return data + "/" + name + ".raw"; }

    void copy_fixture(const char* name)
    {
        fs::copy_file(fixture_dir + name + ".txt", text_path(name),
                      fs::copy_options::overwrite_existing);
    }

    // Counts that suit every fixture at once.
    void install_fixture_limits()
    {
        // Starts from the roomy test limits and narrows the counts the fixtures depend on; a file
        // is parsed against these counts, so they must be installed before it is loaded.
        limits_def all = roomy_test_limits();
        all.artifact_count = 6;
        all.ego_count = 6;
        all.flavor_count = 6;
        all.spell_count = 20;
        all.rune_count = 8;
        all.player_race_count = 4;
        all.class_count = 3;
        all.history_count = 4;
        all.style_count = 4;
        all.store_count = 3;
        all.owners_per_store = 2;
        install_test_limits(all);
    }

    void load(const data_file_descriptor& file, data_file_header* header)
    {
        *header = {};
        // The header must be prepared first: it carries the record count and size that a cache is
        // compared with. After a successful load the caller owns the buffers and frees them with
        // free_data_file.
        ASSERT_EQ(prepare_data_header(file, header), 0);
        ASSERT_EQ(load_data_file(file.file_name, header), 0);
    }

    // The file's data as a fresh parse of its text gives it.
    loaded_bytes parse_text(const data_file_descriptor& file)
    {
        std::FILE* stream = open_stream(text_path(file.file_name).c_str(), "r");
        EXPECT_NE(stream, nullptr);
        if (stream == nullptr) return {};
        data_file_header header{};
        char line[data_line_size];
        // On failure the buffer holds the line being parsed, which makes the message useful.
        EXPECT_EQ(parse_data_stream(file, stream, &header, line), 0) << line;
        close_stream(stream);
        // Copied before free_parse_buffers releases the memory the header points to.
        loaded_bytes out = bytes_of(header);
        free_parse_buffers(&header);
        return out;
    }

    loaded_bytes load_bytes(const data_file_descriptor& file)
    {
        data_file_header header{};
        load(file, &header);
        loaded_bytes out = bytes_of(header);
        free_data_file(&header);
        return out;
    }

    std::vector<std::string> files_in_data_dir() const
    {
        // Lists everything in the directory, not only caches, so a temporary file left behind is
        // counted.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(data))
            names.push_back(entry.path().filename());
        return names;
    }
};

// Two versions of one terrain file: telling them apart shows which one a
// load came from.
const char* const terrain_old = "V:3.0.1\nN:1:floor\nD:old text\n";
// The D texts have equal length and differ only in content, while the second N line changes the
// records and the name pool.
const char* const terrain_new = "V:3.0.1\nN:1:floor\nD:new text\nN:2:wall\n";

// Starts each test with the old text on disk, no cache yet, and the expected bytes of both
// versions at hand. A load that yields old_data after the text became new must have come from the
// cache.
class CacheReuseTest : public CacheFileTest {
protected:
    void SetUp() override
    {
        // The base sets up the directories that text_path needs, so it has to run first.
        CacheFileTest::SetUp();
        install_test_limits();
        write_whole_file(text_path("terrain"), terrain_new);
        new_data = parse_text(terrain_file);
        write_whole_file(text_path("terrain"), terrain_old);
        old_data = parse_text(terrain_file);
        // If the two versions gave the same bytes, the tests below could not tell cache from text.
        ASSERT_NE(old_data, new_data);
    }

    // Replaces the text with the new version, dated seconds after the cache.
    void rewrite_text(int seconds)
    {
        // A positive number makes the cache stale by date; a negative one makes it look current
        // although the text has changed.
        write_whole_file(text_path("terrain"), terrain_new);
        set_mtime_relative(text_path("terrain"), cache_path("terrain"), seconds);
    }

    loaded_bytes old_data, new_data;
};

}  // namespace

TEST_F(CacheFileTest, EveryFileReadsBackExactlyWhatItsParseGave)
{
    for (const data_file_descriptor* file : every_data_file) {
        SCOPED_TRACE(file->file_name);
        // "limits" is loaded before any limits exist.
        if (file == &limits_file)
            limits_record = nullptr;
        else
            install_fixture_limits();
        if (!fs::exists(fixture_dir + file->file_name + ".txt")) {
            ADD_FAILURE() << "no fixture";
            continue;
        }
        copy_fixture(file->file_name);
        loaded_bytes parsed = parse_text(*file);

        // The first load parses and writes the cache, the second reads it
        // with the text file gone.
        EXPECT_EQ(load_bytes(*file), parsed);
        std::string cache = read_whole_file(cache_path(file->file_name));
        // The file is a 40-byte header, the records, the two pools and the trailer, with no
        // padding between them.
        EXPECT_EQ(cache.size(), 40 + parsed.records.size() + parsed.name_bytes + parsed.text_bytes +
                                    cache_trailer_size);
        // With the text gone the load can only succeed from the cache, and the bytes of the cache
        // must be unchanged afterwards.
        fs::remove(text_path(file->file_name));
        EXPECT_EQ(load_bytes(*file), parsed);
        EXPECT_EQ(read_whole_file(cache_path(file->file_name)), cache);
    }
    // Only the caches are left: no temporary file stays behind.
    EXPECT_EQ(files_in_data_dir().size(), std::size(every_data_file));
}

TEST_F(CacheFileTest, HeaderIsWrittenLittleEndianWithZeroReferences)
{
    install_test_limits();
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\nD:xyz\n");
    data_file_header header{};
    load(terrain_file, &header);
    EXPECT_EQ(header.name_bytes, 4u);  // zero, "ab", final zero
    EXPECT_EQ(header.text_bytes, 5u);
    free_data_file(&header);

    // 10 * 84 = 840 = 0x0348, so the size is stored as the bytes 0x48, 0x03, 0, 0.
    const std::uint32_t records_size = 10 * 84;  // ten terrains of 84 bytes
    // In order: four version bytes 3, 0, 1, 0; the record count and record size in two bytes each;
    // then in four bytes each the header size 40, the records size, the name bytes and the text
    // bytes. That makes 24.
    std::string expected = {3,
                            0,
                            1,
                            0,
                            10,
                            0,
                            84,
                            0,
                            40,
                            0,
                            0,
                            0,
                            static_cast<char>(records_size & 0xFF),
                            static_cast<char>(records_size >> 8),
                            0,
                            0,
                            4,
                            0,
                            0,
                            0,
                            5,
                            0,
                            0,
                            0};
    // Four reference words of zero fill the header up to 40 bytes.
    expected.append(16, '\0');
    std::string cache = read_whole_file(cache_path("terrain"));
    ASSERT_EQ(cache.size(), 40 + records_size + 4 + 5 + cache_trailer_size);
    EXPECT_EQ(cache.substr(0, 40), expected);
    // Each pool opens with a zero byte, so offset 0 is the empty text, and closes with one: 4
    // bytes of names and then 5 of texts. The length 9 is given because the literal holds zeros.
    EXPECT_EQ(cache.substr(40 + records_size, 9), std::string("\0ab\0\0xyz\0", 9));
    EXPECT_EQ(cache.substr(40 + records_size + 9, 4), "XXH3");

    struct stat info;
    ASSERT_EQ(stat(cache_path("terrain").c_str(), &info), 0);
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the cache gets 0644, with 077 it gets 0600.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0644 & ~mask);
}

TEST_F(CacheReuseTest, CacheAtLeastAsNewAsItsOwnTextIsUsed)
{
    EXPECT_EQ(load_bytes(terrain_file), old_data);
    struct stat first;
    ASSERT_EQ(stat(cache_path("terrain").c_str(), &first), 0);
    // 0 is the boundary, equal times, where the cache must still be used.
    for (int seconds : {0, -100}) {
        SCOPED_TRACE(seconds);
        // The same text written again: a rewritten cache would be a new file.
        write_whole_file(text_path("terrain"), terrain_old);
        set_mtime_relative(text_path("terrain"), cache_path("terrain"), seconds);
        EXPECT_EQ(load_bytes(terrain_file), old_data);
        struct stat now;
        ASSERT_EQ(stat(cache_path("terrain").c_str(), &now), 0);
        // An unchanged inode shows that the cache was read and not replaced.
        EXPECT_EQ(now.st_ino, first.st_ino);
    }
}

TEST_F(CacheReuseTest, TextNewerThanItsCacheIsParsedAndTheCacheRewritten)
{
    EXPECT_EQ(load_bytes(terrain_file), old_data);
    // One second is enough: the text is now newer, so the date alone forces the parse.
    rewrite_text(1);
    EXPECT_EQ(load_bytes(terrain_file), new_data);
    // The start after that uses the rewritten cache.
    fs::remove(text_path("terrain"));
    EXPECT_EQ(load_bytes(terrain_file), new_data);
}

TEST_F(CacheReuseTest, ChangedRecordCountInvalidatesTheCache)
{
    EXPECT_EQ(load_bytes(terrain_file), old_data);
    // The text is dated older than the cache, so only the changed record count can cause the
    // parse.
    rewrite_text(-100);
    limits_def more = roomy_test_limits();
    more.terrain_count++;
    install_test_limits(more);
    loaded_bytes reloaded = load_bytes(terrain_file);
    EXPECT_EQ(reloaded, parse_text(terrain_file));
    // The roomy limits have 10 terrains; one more gives 11 records, 924 bytes.
    EXPECT_EQ(reloaded.records.size(), 11u * 84);
}

TEST_F(CacheReuseTest, ShortenedCacheIsParsedAgain)
{
    EXPECT_EQ(load_bytes(terrain_file), old_data);
    const std::string whole = read_whole_file(cache_path("terrain"));
    // The records begin at byte 40, so records_end - 1 lacks the last record byte and records_end
    // + 1 leaves a single byte of the names.
    const std::size_t records_end = 40 + old_data.records.size();
    // Cut inside the header, the records, the names and the texts; and by
    // the last byte alone.
    for (std::size_t length :
         {std::size_t{0}, std::size_t{39}, std::size_t{40}, records_end - 1, records_end + 1,
          whole.size() - old_data.text_bytes, whole.size() - 1}) {
        SCOPED_TRACE(length);
        write_whole_file(text_path("terrain"), terrain_old);
        write_whole_file(cache_path("terrain"), whole.substr(0, length));
        rewrite_text(-100);
        // By date the cut cache would pass, and it was made from the old text; getting new_data
        // shows that it was refused and the text parsed.
        EXPECT_EQ(load_bytes(terrain_file), new_data);
        // The size also shows that a complete cache of the new text was written in its place.
        EXPECT_EQ(read_whole_file(cache_path("terrain")).size(),
                  40 + new_data.records.size() + new_data.name_bytes + new_data.text_bytes +
                      cache_trailer_size);
        write_whole_file(cache_path("terrain"), whole);
    }
}

TEST_F(CacheReuseTest, DamagedOrForeignCacheIsParsedAgain)
{
    EXPECT_EQ(load_bytes(terrain_file), old_data);
    const std::string sound = read_whole_file(cache_path("terrain"));
    // A cache of the new text, dated after the old text it now sits beside.
    write_whole_file(text_path("terrain"), terrain_new);
    // Dating the text later forces a parse, which leaves a well-formed cache of the new text to
    // serve as the foreign one.
    set_mtime_relative(text_path("terrain"), cache_path("terrain"), 1);
    load_bytes(terrain_file);
    const std::string foreign = read_whole_file(cache_path("terrain"));

    std::string flipped = sound;
    // The middle of the file lies in the records area, which takes 840 bytes after the 40 of the
    // header. The header and trailer stay as they were, so only the hash can show the damage.
    for (std::size_t i = 0; i < 8; i++) flipped[sound.size() / 2 + i] ^= 0x5A;
    std::string flipped_trailer = sound;
    flipped_trailer[sound.size() - 1] ^= 0x01;
    const struct {
        const char* what;
        std::string cache;
    } cases[] = {{"eight bytes flipped", flipped},
                 {"trailer flipped", flipped_trailer},
                 {"made from other text", foreign},
                 {"no trailer", sound.substr(0, sound.size() - cache_trailer_size)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_whole_file(text_path("terrain"), terrain_old);
        write_whole_file(cache_path("terrain"), c.cache);
        // Every case is dated as current, so the refusal has to come from the contents and not
        // from the time.
        set_mtime_relative(text_path("terrain"), cache_path("terrain"), -100);
        EXPECT_EQ(load_bytes(terrain_file), old_data);
        // Writing is repeatable: the same text under the same limits gives the same cache byte for
        // byte.
        EXPECT_EQ(read_whole_file(cache_path("terrain")), sound);
    }
}

TEST_F(CacheReuseTest, CacheThatIsAFifoIsReplacedWithoutWaiting)
{
    // No process writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(mkfifo(cache_path("terrain").c_str(), 0644), 0);
    EXPECT_EQ(load_bytes(terrain_file), old_data);
    EXPECT_TRUE(fs::is_regular_file(cache_path("terrain")));
}

TEST_F(CacheReuseTest, BytesAfterTheTextPoolAreNeverRead)
{
    EXPECT_EQ(load_bytes(terrain_file), old_data);
    write_whole_file(cache_path("terrain"),
                     read_whole_file(cache_path("terrain")) + std::string(64, '\x7F'));
    set_mtime_relative(text_path("terrain"), cache_path("terrain"), -100);
    EXPECT_EQ(load_bytes(terrain_file), old_data);
}

TEST_F(CacheReuseTest, RewritingALongerCacheLeavesNoOldTail)
{
    // The new text is the longer one here: its cache is replaced by the
    // shorter parse of the old text, which must read back alone.
    write_whole_file(text_path("terrain"), terrain_new);
    EXPECT_EQ(load_bytes(terrain_file), new_data);
    // Dated after the longer cache, the old text forces a rewrite, and the size below shows that
    // the file shrank with it.
    write_whole_file(text_path("terrain"), terrain_old);
    set_mtime_relative(text_path("terrain"), cache_path("terrain"), 1);
    EXPECT_EQ(load_bytes(terrain_file), old_data);
    EXPECT_EQ(read_whole_file(cache_path("terrain")).size(),
              40 + old_data.records.size() + old_data.name_bytes + old_data.text_bytes +
                  cache_trailer_size);
}

namespace {

// One pool-offset field of each file that holds any, with the pool it
// points into: a cache whose field points just past its pool is rejected.
struct offset_case {
    // The file whose descriptor supplies the record size and whose fixture supplies the cache.
    const data_file_descriptor* file;
    // Byte offset of the field within one record.
    std::size_t field;
    // True when the field points into the text pool, false for the name pool; this decides which
    // size is its limit.
    bool text_pool;
};

// Rooms appear twice because they have fields into both pools. For classes the last of the title
// offsets is taken, 4 bytes each, so that a check stopping early in the array would be noticed.
const offset_case offset_cases[] = {
    {&vault_file, offsetof(vault_def, text), true},
    {&room_file, offsetof(room_def, name2), false},
    {&room_file, offsetof(room_def, text2), true},
    {&terrain_file, offsetof(terrain_def, display_name), false},
    {&dungeon_file, offsetof(dungeon_def, text), true},
    {&object_file, offsetof(object_def, display_name), false},
    {&artifact_file, offsetof(artifact_def, name), false},
    {&ego_item_file, offsetof(ego_item_def, display_name), false},
    {&flavor_file, offsetof(flavor_def, display_name), false},
    {&monster_file, offsetof(monster_def, text), true},
    {&p_race_file, offsetof(p_race_def, display_name), false},
    {&p_class_file, offsetof(p_class_def, titles) + 4 * (class_title_count - 1), true},
    {&p_hist_file, offsetof(p_hist_def, text), true},
    {&spell_file, offsetof(spell_def, display_name), false},
    {&rune_file, offsetof(rune_def, text), true},
    {&store_file, offsetof(store_def, display_name), false},
    {&shop_own_file, offsetof(shop_own_def, name), false},
};

// A header ready for read_raw_cache, as its loader fills it.
data_file_header prepared_header(const data_file_descriptor& file)
{
    data_file_header header{};
    // Done anew for each read, since the count and size come from the limits installed at that
    // moment.
    EXPECT_EQ(prepare_data_header(file, &header), 0);
    return header;
}

int read_cache_file(const std::string& path, data_file_header* header)
{
    // Reads the cache directly, without the date check or the fall-back to the text, so the
    // verdict of read_raw_cache itself is seen: 0 for taken, -1 for refused.
    int descriptor = open(path.c_str(), O_RDONLY);
    EXPECT_GE(descriptor, 0);
    int result = read_raw_cache(descriptor, header);
    close(descriptor);
    return result;
}

void put_u32(std::string* bytes, std::size_t at, std::uint32_t value)
{
    // memcpy because the place need not be aligned for a 32-bit value. The bytes go in host order,
    // which is the order of the file on a little-endian machine; at + 4 must not pass the end of
    // the string.
    std::memcpy(bytes->data() + at, &value, sizeof value);
}

// A cache changed on purpose, with its trailer made to match again, so that
// the checks behind the hash are reached.
std::string resealed(const std::string& cache)
{
    // The input must be a whole cache with its trailer. The body before it is kept as changed by
    // the test.
    std::size_t body = cache.size() - cache_trailer_size;
    std::uint64_t source_hash;
    // The trailer starts with a four-byte tag followed by the hash of the source text. That hash
    // is carried over, so the cache still counts as made from the same text.
    std::memcpy(&source_hash, cache.data() + body + 4, sizeof source_hash);
    std::vector<std::uint8_t> bytes(cache.begin(),
                                    cache.begin() + static_cast<std::ptrdiff_t>(body));
    append_cache_trailer(&bytes, source_hash);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST_F(CacheFileTest, PoolOffsetsMustLieInsideTheirPool)
{
    install_fixture_limits();
    for (const offset_case& c : offset_cases) {
        const char* name = c.file->file_name;
        SCOPED_TRACE(testing::Message() << name << " +" << c.field);
        copy_fixture(name);
        loaded_bytes parsed = load_bytes(*c.file);
        const std::string cache = read_whole_file(cache_path(name));
        // The limit is the size of the pool in this very fixture, so the offsets tried are right
        // at its edge.
        std::uint32_t pool_bytes = c.text_pool ? parsed.text_bytes : parsed.name_bytes;
        ASSERT_GT(pool_bytes, 0u) << "the fixture must fill the pool";
        // The last record, so that the whole records area is checked.
        std::size_t at = 40 + parsed.records.size() - c.file->record_size + c.field;

        // With a pool of 4 bytes this tries 3, 4 and 1004: the last byte is accepted, and one past
        // it is already refused.
        for (std::uint32_t offset : {pool_bytes - 1, pool_bytes, pool_bytes + 1000}) {
            std::string damaged = cache;
            put_u32(&damaged, at, offset);
            write_whole_file(cache_path(name), resealed(damaged));
            data_file_header header = prepared_header(*c.file);
            // Kept to show that a refused read leaves the header as it was, with no pointer to
            // freed or half-filled buffers.
            data_file_header before = header;
            int result = read_cache_file(cache_path(name), &header);
            if (offset < pool_bytes) {
                EXPECT_EQ(result, 0) << offset;
                // Only a successful read hands over buffers, so only this branch has something to
                // free.
                free_data_file(&header);
            } else {
                EXPECT_EQ(result, -1) << offset;
                EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0);
            }
        }
        // A damaged cache is no reason to stop: the text is parsed again.
        EXPECT_EQ(load_bytes(*c.file), parsed);
    }
}

TEST_F(CacheFileTest, PoolsMustEndInTheirFinalZero)
{
    install_test_limits();
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\nD:xyz\n");
    loaded_bytes parsed = load_bytes(terrain_file);
    const std::string cache = read_whole_file(cache_path("terrain"));
    // The last byte of the name pool and of the text pool: here 40 + 840 + 4 - 1 = 883 and 40 +
    // 840 + 4 + 5 - 1 = 888. Without the final zero a string at the end of a pool would run on
    // past it.
    for (std::size_t last : {40 + parsed.records.size() + parsed.name_bytes - 1,
                             cache.size() - cache_trailer_size - 1}) {
        SCOPED_TRACE(last);
        std::string damaged = cache;
        damaged[last] = 'x';
        // The trailer matches the changed bytes, so the refusal comes from the missing zero and
        // not from the hash.
        write_whole_file(cache_path("terrain"), resealed(damaged));
        data_file_header header = prepared_header(terrain_file);
        EXPECT_EQ(read_cache_file(cache_path("terrain"), &header), -1);
    }
}

TEST_F(CacheFileTest, HeaderMismatchLeavesTheHeaderUnchanged)
{
    install_test_limits();
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\n");
    load_bytes(terrain_file);
    const std::string cache = read_whole_file(cache_path("terrain"));

    // Every checked byte of the header, one at a time.
    for (std::size_t at : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 15}) {
        SCOPED_TRACE(at);
        std::string damaged = cache;
        // Flips the lowest bit, so the value differs as little as possible and no near match may
        // pass.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        write_whole_file(cache_path("terrain"), damaged);
        data_file_header header = prepared_header(terrain_file);
        data_file_header before = header;
        EXPECT_EQ(read_cache_file(cache_path("terrain"), &header), -1);
        EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0);
    }
    // The four reference words mean nothing and are not checked.
    std::string references = cache;
    for (std::size_t at = 24; at < 40; at++) references[at] = '\xAA';
    // These bytes are still covered by the hash, so the trailer has to be made again before the
    // cache can be accepted.
    write_whole_file(cache_path("terrain"), resealed(references));
    data_file_header header = prepared_header(terrain_file);
    EXPECT_EQ(read_cache_file(cache_path("terrain"), &header), 0);
    EXPECT_EQ(header.name_bytes, 4u);
    // The text has no D line, so the text pool is empty and gets no buffer at all.
    EXPECT_EQ(header.text_bytes, 0u);
    EXPECT_EQ(header.text_pool, nullptr);
    free_data_file(&header);
    // free_data_file also clears the pointers, so a header cannot lead to its old buffers
    // afterwards.
    EXPECT_EQ(header.records, nullptr);
    EXPECT_EQ(header.name_pool, nullptr);
}

TEST_F(CacheFileTest, PoolsClaimingMoreThanTheFileHoldsAreRefusedUnread)
{
    install_test_limits();
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\n");
    load_bytes(terrain_file);
    std::string damaged = read_whole_file(cache_path("terrain"));
    // Bytes 16 and 20 hold the two pool sizes. Each now claims nearly 4 GiB where the file has 4
    // and 0 bytes, so they must be compared with the real file size before anything is allocated.
    put_u32(&damaged, 16, 0xFFFFFFF0u);
    put_u32(&damaged, 20, 0xFFFFFFF0u);
    write_whole_file(cache_path("terrain"), resealed(damaged));
    data_file_header header = prepared_header(terrain_file);
    EXPECT_EQ(read_cache_file(cache_path("terrain"), &header), -1);
}

// ---- Fatal paths ----

using CacheFileDeathTest = CacheFileTest;

// The suite name ends in DeathTest, which makes googletest run it before the ordinary suites.
// There is neither text nor cache at first, then a cache that does not fit.
TEST_F(CacheFileDeathTest, TextMissingWithoutAUsableCacheEnds)
{
    install_test_limits();
    expected_quit = "'terrain.txt'ファイルをオープンできません。";
    runtime_hooks.quit_function = check_quit_text;
    data_file_header header = prepared_header(terrain_file);
    // The load runs in a child process and the hook ends it with 0 only when the quit text is the
    // expected one. A load that returned would also fail the test.
    EXPECT_EXIT(load_data_file("terrain", &header), ::testing::ExitedWithCode(0), "");

    // A cache for another record count is no use either.
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\n");
    load_bytes(terrain_file);
    fs::remove(text_path("terrain"));
    // The cache was written for 10 terrains and the limits now ask for 11; with the text removed
    // nothing usable is left.
    limits_def more = roomy_test_limits();
    more.terrain_count++;
    install_test_limits(more);
    // Prepared again because the old header still carries the former record count.
    header = prepared_header(terrain_file);
    EXPECT_EXIT(load_data_file("terrain", &header), ::testing::ExitedWithCode(0), "");
}

namespace {
// The hook is a lambda without captures, so what it looks at has to be outside the test function.
std::string watched_data_dir;
}

TEST_F(CacheFileDeathTest, ParseErrorIsReportedAndNoCacheWritten)
{
    install_test_limits();
    // The first two records lines parse; the Q line is the one that is refused.
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\nQ:1\n");
    expected_quit = "'terrain.txt'ファイルにエラー。";
    watched_data_dir = data;
    runtime_hooks.quit_function = [](const char* text) {
        std::string seen = text ? text : "";
        // The error must have been reported in exactly three messages by the time the program
        // quits.
        bool reported = logged_messages().size() == 3;
        // An empty data directory shows that neither a cache nor a temporary file was left by the
        // failed parse.
        _exit(seen == expected_quit && reported && fs::is_empty(watched_data_dir) ? 0 : 2);
    };
    data_file_header header = prepared_header(terrain_file);
    EXPECT_EXIT(load_data_file("terrain", &header), ::testing::ExitedWithCode(0), "");
}

TEST_F(CacheFileDeathTest, CacheThatCannotBeCreatedEnds)
{
    install_test_limits();
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\n");
    // The text can be read and parsed, so the failure comes only when the cache is to be written.
    std::string missing = root + "/no such directory";
    set_data_file_directories(edit.c_str(), missing.c_str());
    // The message names the full path of the cache, unlike those about the text file, which give
    // the bare name.
    expected_quit = "'" + missing + "/terrain.raw'ファイルを作成できません！";
    runtime_hooks.quit_function = check_quit_text;
    data_file_header header = prepared_header(terrain_file);
    EXPECT_EXIT(load_data_file("terrain", &header), ::testing::ExitedWithCode(0), "");
}

namespace {
// Read by the hook, which has no captures; set before the child process starts so that it inherits
// them.
std::string kept_cache_path, kept_cache_bytes;
}

TEST_F(CacheFileDeathTest, WriteErrorEndsAndKeepsTheOldCacheWhole)
{
    install_test_limits();
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\n");
    load_bytes(terrain_file);
    kept_cache_path = cache_path("terrain");
    kept_cache_bytes = read_whole_file(kept_cache_path);
    // The names grow from 4 to 502 bytes, so the new cache is 498 bytes longer than the old one
    // and cannot fit under the limit set below.
    write_whole_file(text_path("terrain"),
                     std::string("V:3.0.1\nN:1:") + std::string(500, 'a') + "\n");
    // Without the later date the load would be free to consider the old cache first.
    set_mtime_relative(text_path("terrain"), kept_cache_path, 1);

    expected_quit = "'" + kept_cache_path + "'ファイルを作成できません！";
    runtime_hooks.quit_function = [](const char* text) {
        std::string seen = text ? text : "";
        // Compared while the program is quitting: the failed write must not have touched the old
        // cache.
        bool intact = read_whole_file(kept_cache_path) == kept_cache_bytes;
        // Counts the entries of the data directory; 1 means that the unfinished new file has been
        // removed.
        bool alone = std::distance(fs::directory_iterator(fs::path(kept_cache_path).parent_path()),
                                   fs::directory_iterator()) == 1;
        _exit(seen == expected_quit && intact && alone ? 0 : 2);
    };
    // Called only inside EXPECT_EXIT, so the ignored signal and the file size limit belong to the
    // child process and do not disturb later tests.
    auto load_with_small_file_limit = [&] {
        // Writes beyond the limit fail with an error instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is exactly the old cache's size, so a file may grow as large as that one and
        // no further.
        rlimit limit{static_cast<rlim_t>(kept_cache_bytes.size()),
                     static_cast<rlim_t>(kept_cache_bytes.size())};
        setrlimit(RLIMIT_FSIZE, &limit);
        data_file_header header = prepared_header(terrain_file);
        load_data_file("terrain", &header);
    };
    EXPECT_EXIT(load_with_small_file_limit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(CacheFileDeathTest, CacheThatFailsItsOwnCheckAfterWritingEnds)
{
    // A record size that the terrain layout does not know makes every cache
    // of it unsound, also the one just written.
    install_test_limits();
    write_whole_file(text_path("terrain"), "V:3.0.1\nN:1:ab\n");
    // A different text from the one for a failed creation: the file was written here, but could
    // not be read back.
    expected_quit = "'terrain.raw'ファイルを解析できません。";
    runtime_hooks.quit_function = check_quit_text;
    data_file_header header = prepared_header(terrain_file);
    header.record_size = 88;
    // Kept equal to count times size, 10 * 88 = 880, so that the header agrees with itself and
    // only the record size is foreign to the terrain layout.
    header.records_size = header.record_count * 88u;
    EXPECT_EXIT(load_data_file("terrain", &header), ::testing::ExitedWithCode(0), "");
}
