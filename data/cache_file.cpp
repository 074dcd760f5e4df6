#include "data/cache_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <xxhash.h>

#include "data/world_defs.h"
#include "support/format.h"
#include "support/paths.h"
#include "support/replace_file.h"
#include "support/runtime.h"
#include "support/shared_file_access.h"
#include "support/text_file.h"

namespace {

std::string edit_directory;
std::string cache_directory;

// directory/name, or the empty text when it does not fit a path buffer.
std::string data_path(const std::string& directory, const std::string& name)
{
    char path[PATH_BUFFER_SIZE];
    if (join_path(path, sizeof path, directory.c_str(), name.c_str()) != 0) return {};
    return path;
}

void put_u16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; i++) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t get_u16(const std::uint8_t* in)
{
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

std::uint32_t get_u32(const std::uint8_t* in)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; i--) value = value << 8 | in[i];
    return value;
}

// The header as a cache stores it; the references are written as zeros,
// since no address means anything in a file.
void encode_cache_header(const data_file_header& header, std::uint8_t* out)
{
    std::memset(out, 0, data_header_size);
    out[0] = header.version_major;
    out[1] = header.version_minor;
    out[2] = header.version_patch;
    out[3] = header.version_extra;
    put_u16(out + 4, header.record_count);
    put_u16(out + 6, header.record_size);
    put_u32(out + 8, header.header_size);
    put_u32(out + 12, header.records_size);
    put_u32(out + 16, header.name_bytes);
    put_u32(out + 20, header.text_bytes);
}

constexpr char trailer_tag[4] = {'X', 'X', 'H', '3'};

void put_u64(std::uint8_t* out, std::uint64_t value)
{
    for (int i = 0; i < 8; i++) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t get_u64(const std::uint8_t* in)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; i--) value = value << 8 | in[i];
    return value;
}

// The trailer's first twelve bytes: the tag and the source text's hash.
void encode_trailer_start(std::uint64_t source_hash, std::uint8_t* out)
{
    std::memcpy(out, trailer_tag, sizeof trailer_tag);
    put_u64(out + 4, source_hash);
}

// Hashes the pieces of a cache in order, as if they were one block.
class contents_hasher {
public:
    contents_hasher() : state_(XXH3_createState()) { XXH3_64bits_reset(state_); }
    ~contents_hasher() { XXH3_freeState(state_); }
    contents_hasher(const contents_hasher&) = delete;
    contents_hasher& operator=(const contents_hasher&) = delete;
    void add(const void* bytes, std::size_t size)
    {
        if (size != 0) XXH3_64bits_update(state_, bytes, size);
    }
    std::uint64_t digest() const { return XXH3_64bits_digest(state_); }

private:
    XXH3_state_t* state_;
};

// A zero-filled block of size bytes read from descriptor, or null (also for
// size 0).  *failed is set on a short read.
void* read_block(int descriptor, std::uint32_t size, bool* failed)
{
    if (size == 0) return nullptr;
    void* memory = allocate_memory(size);
    std::memset(memory, 0, size);
    if (read_file_block(descriptor, memory, size) != 0) *failed = true;
    return memory;
}

// The header, records, pools and trailer of a cache: false when a write fails.
bool write_cache_body(int descriptor, const data_file_header& header, std::uint64_t source_hash)
{
    std::uint8_t raw[data_header_size];
    encode_cache_header(header, raw);
    bool failed = write_file_block(descriptor, raw, sizeof raw) != 0;
    if (!failed && header.records_size != 0)
        failed = write_file_block(descriptor, header.records, header.records_size) != 0;
    if (!failed && header.name_bytes != 0)
        failed = write_file_block(descriptor, header.name_pool, header.name_bytes) != 0;
    if (!failed && header.text_bytes != 0)
        failed = write_file_block(descriptor, header.text_pool, header.text_bytes) != 0;
    if (!failed) {
        std::uint8_t trailer[cache_trailer_size];
        encode_trailer_start(source_hash, trailer);
        contents_hasher hasher;
        hasher.add(raw, sizeof raw);
        hasher.add(header.records, header.records_size);
        hasher.add(header.name_pool, header.name_bytes);
        hasher.add(header.text_pool, header.text_bytes);
        hasher.add(trailer, cache_trailer_size - 8);
        put_u64(trailer + cache_trailer_size - 8, hasher.digest());
        failed = write_file_block(descriptor, trailer, sizeof trailer) != 0;
    }
    return !failed;
}

// Writes the parsed header, records and pools in place of the cache, whole
// or not at all: 0, or -1 on any failure (nothing replaced).
int write_raw_cache(const std::string& cache_path, const data_file_header& header,
                    std::uint64_t source_hash)
{
    // A cache is made like any new file.
    return replace_file(cache_path, mode_for_new_file(0644), [&](int descriptor) {
        return write_cache_body(descriptor, header, source_hash);
    });
}

// The parsed buffers must hold every used byte plus the final zero they
// count; a parser that reports more than its pool holds would make the
// write run past the buffer.
bool parse_fits_buffers(const data_file_header& header)
{
    return (header.name_bytes == 0 || header.name_bytes <= header.name_capacity) &&
           (header.text_bytes == 0 || header.text_bytes <= header.text_capacity);
}

}  // namespace

void set_data_file_directories(const char* edit_dir, const char* cache_dir)
{
    edit_directory = edit_dir ? edit_dir : "";
    cache_directory = cache_dir ? cache_dir : "";
}

bool hash_text_file(const char* path, std::uint64_t* hash)
{
    int descriptor = open_regular_file(path, O_RDONLY);
    if (descriptor < 0) return false;
    contents_hasher hasher;
    std::vector<char> buffer(65536);
    bool failed = false;
    for (;;) {
        ssize_t got = read(descriptor, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed = true;
        if (got <= 0) break;
        hasher.add(buffer.data(), static_cast<std::size_t>(got));
    }
    close(descriptor);
    if (failed) return false;
    *hash = hasher.digest();
    return true;
}

void append_cache_trailer(std::vector<std::uint8_t>* cache, std::uint64_t source_hash)
{
    std::uint8_t trailer[cache_trailer_size];
    encode_trailer_start(source_hash, trailer);
    contents_hasher hasher;
    hasher.add(cache->data(), cache->size());
    hasher.add(trailer, cache_trailer_size - 8);
    put_u64(trailer + cache_trailer_size - 8, hasher.digest());
    cache->insert(cache->end(), trailer, trailer + cache_trailer_size);
}

int read_raw_cache(int descriptor, data_file_header* header, const std::uint64_t* source_hash)
{
    std::uint8_t raw[data_header_size];
    if (read_file_block(descriptor, raw, sizeof raw) != 0) return -1;

    if (raw[0] != header->version_major || raw[1] != header->version_minor ||
        raw[2] != header->version_patch || raw[3] != header->version_extra ||
        get_u16(raw + 4) != header->record_count || get_u16(raw + 6) != header->record_size ||
        get_u32(raw + 8) != header->header_size || get_u32(raw + 12) != header->records_size)
        return -1;

    data_file_header loaded = *header;
    loaded.name_bytes = get_u32(raw + 16);
    loaded.text_bytes = get_u32(raw + 20);

    // A cache shorter than its header says would load records and pools
    // with missing bytes; one that claims more than the file holds must not
    // make us allocate it.
    struct stat info;
    off_t position = lseek(descriptor, 0, SEEK_CUR);
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || position < 0) return -1;
    std::uint64_t body = std::uint64_t{loaded.records_size} + loaded.name_bytes +
                         loaded.text_bytes + cache_trailer_size;
    if (info.st_size < position || static_cast<std::uint64_t>(info.st_size - position) < body)
        return -1;

    bool failed = false;
    loaded.records = read_block(descriptor, loaded.records_size, &failed);
    loaded.name_pool = static_cast<char*>(read_block(descriptor, loaded.name_bytes, &failed));
    loaded.text_pool = static_cast<char*>(read_block(descriptor, loaded.text_bytes, &failed));
    loaded.name_capacity = loaded.name_bytes;
    loaded.text_capacity = loaded.text_bytes;

    // A changed byte anywhere, or a cache made from other text, is found by
    // the hashes of the trailer.
    std::uint8_t trailer[cache_trailer_size];
    if (!failed && read_file_block(descriptor, trailer, sizeof trailer) != 0) failed = true;
    if (!failed) {
        contents_hasher hasher;
        hasher.add(raw, sizeof raw);
        hasher.add(loaded.records, loaded.records_size);
        hasher.add(loaded.name_pool, loaded.name_bytes);
        hasher.add(loaded.text_pool, loaded.text_bytes);
        hasher.add(trailer, cache_trailer_size - 8);
        failed = std::memcmp(trailer, trailer_tag, sizeof trailer_tag) != 0 ||
                 get_u64(trailer + cache_trailer_size - 8) != hasher.digest() ||
                 (source_hash && get_u64(trailer + 4) != *source_hash);
    }

    if (failed || !cache_records_are_sound(&loaded)) {
        free_data_file(&loaded);
        return -1;
    }
    *header = loaded;
    return 0;
}

int load_data_file(const char* file_name, data_file_header* header)
{
    const std::string text_name = std::string(file_name) + ".txt";
    const std::string cache_path = data_path(cache_directory, std::string(file_name) + ".raw");

    const std::string text_path = data_path(edit_directory, text_name);
    // Without its text a cache is checked by its own hash alone.
    std::uint64_t text_hash = 0;
    bool text_hashed = !text_path.empty() && hash_text_file(text_path.c_str(), &text_hash);

    int descriptor = cache_path.empty() ? -1 : open_binary_file(cache_path.c_str(), 0);
    if (descriptor >= 0) {
        bool loaded =
            check_file_newer_in(descriptor, edit_directory.c_str(), text_name.c_str()) == 0 &&
            read_raw_cache(descriptor, header, text_hashed ? &text_hash : nullptr) == 0;
        close_file(descriptor);
        if (loaded) return 0;
    }

    // The "limits" file is parsed before any pool size is known and has none.
    allocate_parse_buffers(header, limits_record ? limits_record->name_pool_size : 0,
                           limits_record ? limits_record->text_pool_size : 0);

    std::FILE* stream = text_hashed ? open_stream(text_path.c_str(), "r") : nullptr;
    if (stream == nullptr) {
        free_parse_buffers(header);
        quit_formatted("'%s.txt'ファイルをオープンできません。", file_name);
    }
    char line[data_line_size];
    data_file_error code = read_data_lines(stream, line, header, header->line_parser);
    close_stream(stream);
    if (code == 0 && !parse_fits_buffers(*header)) code = data_error_out_of_memory;
    if (code != 0) report_data_file_error(file_name, code, line);

    begin_shared_file_access();
    int written = cache_path.empty() ? -1 : write_raw_cache(cache_path, *header, text_hash);
    end_shared_file_access();
    free_parse_buffers(header);
    if (written != 0) {
        quit_formatted("'%s'ファイルを作成できません！",
                       cache_path.empty() ? file_name : cache_path.c_str());
    }

    // Every load ends by reading a cache, so the pools shrink to their used
    // size and a cache that cannot be read back is found at once.
    descriptor = open_binary_file(cache_path.c_str(), 0);
    if (descriptor < 0) quit_formatted("'%s.raw'ファイルをロードできません。", file_name);
    int read = read_raw_cache(descriptor, header, &text_hash);
    close_file(descriptor);
    if (read != 0) quit_formatted("'%s.raw'ファイルを解析できません。", file_name);
    return 0;
}
