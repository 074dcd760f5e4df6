/*
 * Reads text line by line as Shift-JIS whatever encoding the file has, moves binary blocks by
 * descriptor, and judges whether a cache is older than its text. read_text_line first asks
 * find_stream_encoding, which scans a regular file once from the start, puts the position back and
 * keeps the verdict in a static table keyed by the stream pointer; the raw line is then converted
 * and passed through copy_line. Because that table outlives the streams, an entry has to be
 * dropped before its stream is closed. Opening for reading goes through open_regular_file, for
 * streams and descriptors alike.
 */
#include "support/text_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/japanese.h"
#include "support/paths.h"

// ---- Text streams ---------------------------------------------------------

int open_regular_file(const char* path, int flags)
{
    if (!path) return -1;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer for good.
    int descriptor = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat info;
    // The check uses the open descriptor, not the path, so it describes the very file that was
    // opened even if the name is changed meanwhile.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        // Set after close, which could overwrite errno itself.
        errno = EINVAL;
        return -1;
    }
    // O_NONBLOCK was wanted only for the opening; the caller gets a descriptor with the other
    // status flags unchanged.
    int status = fcntl(descriptor, F_GETFL);
    if (status < 0 || fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

std::FILE* open_stream(const char* path, const char* mode)
{
    char buffer[PATH_BUFFER_SIZE];
    if (!mode || copy_path_text(buffer, sizeof buffer, path) != 0) return nullptr;
    // Write and append modes go straight to fopen, which may create the file; the regular-file
    // check covers reading modes only.
    if (mode[0] != 'r') return std::fopen(buffer, mode);
    // Only a regular file is read: a device or a FIFO could block or never end.
    bool update = std::strchr(mode, '+') != nullptr;
    // "r+" also writes, so the descriptor must be open both ways or fdopen could not serve that
    // mode.
    int descriptor = open_regular_file(buffer, update ? O_RDWR : O_RDONLY);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = fdopen(descriptor, mode);
    // A failed fdopen does not take over the descriptor, so it is still ours to close.
    if (!stream) close(descriptor);
    return stream;
}

int close_stream(std::FILE* stream)
{
    if (!stream) return -1;
    // Must come before fclose: afterwards the pointer is no longer valid and the C library may
    // give the same address to another stream.
    forget_text_stream(stream);
    return std::fclose(stream) == 0 ? 0 : 1;
}

std::FILE* open_temp_stream(char* out_name, std::size_t size)
{
    int descriptor = open_temp_descriptor(out_name, size);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = fdopen(descriptor, "w");
    // The temporary file already exists here, so it is removed again and the name emptied; the
    // caller then has nothing to clean up.
    if (!stream) {
        close(descriptor);
        unlink(out_name);
        out_name[0] = '\0';
    }
    return stream;
}

// ---- Encoding of a stream -------------------------------------------------

namespace {

// per_line is for streams that cannot be scanned beforehand, where each line is judged alone.
enum class line_encoding { per_line, shift_jis, euc_jp };

// What was decided for an open stream.  The file's identity is kept with it
// so that a stream closed behind our back, whose address the C library hands
// out again for another file, is decided afresh.
struct stream_encoding {
    std::FILE* stream;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    line_encoding encoding;
};

std::vector<stream_encoding>& stream_encodings()
{
    // Holds at most one entry per stream pointer, since find_stream_encoding overwrites an entry
    // it finds.
    static std::vector<stream_encoding> table;
    return table;
}

bool same_file(const stream_encoding& entry, const struct stat& info)
{
    // Size and modification time count too, so a file that was extended or rewritten while open is
    // scanned again.
    return entry.device == info.st_dev && entry.inode == info.st_ino &&
           entry.size == info.st_size && entry.modified.tv_sec == info.st_mtim.tv_sec &&
           entry.modified.tv_nsec == info.st_mtim.tv_nsec;
}

// Reads the whole file both ways, line by line, and decides once
// (decide_text_encoding): a file converted to EUC-JP is read as EUC-JP even
// where one line alone would be ambiguous.
line_encoding scan_encoding(std::FILE* stream)
{
    encoding_evidence evidence;
    std::string line;
    // Lines the reader refuses (too long, holding a NUL byte) say nothing.
    bool refused = false;
    int c;
    for (;;) {
        c = std::getc(stream);
        if (c == '\n' || c == EOF) {
            // End of file closes a line as a newline does, so a last line without one still gives
            // evidence.
            if (!refused) gather_encoding_evidence(line.data(), line.size(), &evidence);
            line.clear();
            refused = false;
            // One malformed line rules out EUC-JP for good, so the rest of a large file need not
            // be read.
            if (c == EOF || !evidence.euc_valid) break;
            continue;
        }
        if (c == '\0' || line.size() >= TEXT_LINE_RAW_LIMIT) refused = true;
        if (!refused) line.push_back(static_cast<char>(c));
    }
    return decide_text_encoding(evidence) == TEXT_ENCODING_EUC ? line_encoding::euc_jp
                                                               : line_encoding::shift_jis;
}

// Decides once per stream; false when the stream could not be put back.
bool find_stream_encoding(std::FILE* stream, line_encoding* encoding)
{
    struct stat info;
    int descriptor = fileno(stream);
    // Pipes and devices cannot be rewound, so nothing is scanned and nothing enters the table.
    if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        *encoding = line_encoding::per_line;
        return true;
    }
    std::vector<stream_encoding>& table = stream_encodings();
    stream_encoding* entry = nullptr;
    for (stream_encoding& e : table) {
        if (e.stream == stream) entry = &e;
    }
    if (entry && same_file(*entry, info)) {
        *encoding = entry->encoding;
        return true;
    }
    long start = std::ftell(stream);
    if (start < 0) {
        *encoding = line_encoding::per_line;
        return true;
    }
    // From here the position is disturbed. If either seek fails the caller must stop, since lines
    // would be read from the wrong place.
    if (std::fseek(stream, 0, SEEK_SET) != 0) return false;
    *encoding = scan_encoding(stream);
    // The scan runs into the end of the file. Both flags are cleared so that the ferror test in
    // read_text_line speaks of its own reads.
    std::clearerr(stream);
    if (std::fseek(stream, start, SEEK_SET) != 0) return false;
    // The identity was taken before the scan, so a change made during it shows as a difference at
    // the next call.
    stream_encoding fresh = {stream,       info.st_dev,  info.st_ino,
                             info.st_size, info.st_mtim, *encoding};
    if (entry) {
        *entry = fresh;
    } else {
        table.push_back(fresh);
    }
    return true;
}

}  // namespace

void forget_text_stream(std::FILE* stream)
{
    std::vector<stream_encoding>& table = stream_encodings();
    for (std::size_t i = 0; i < table.size(); i++) {
        if (table[i].stream == stream) {
            // The order of entries has no meaning, so the last one fills the gap. This also holds
            // when the entry is itself the last.
            table[i] = table.back();
            table.pop_back();
            return;
        }
    }
}

// ---- Lines ----------------------------------------------------------------

namespace {

// Copies the raw line into the buffer with tabs expanded and unwanted bytes
// dropped; false when it does not fit or ends inside a double-byte character.
bool copy_line(const char* raw, char* buffer, std::size_t size)
{
    std::size_t i = 0;
    for (const char* p = raw; *p != '\0'; p++) {
        unsigned char b = static_cast<unsigned char>(*p);
        if (b == '\t') {
            // Asks for room for eight spaces and the final zero even when fewer are needed. At i =
            // 3 five spaces are written, up to column 8, yet size 11 is refused and 12 is taken.
            if (i + 8 >= size) return false;
            do {
                buffer[i++] = ' ';
            } while (i % 8 != 0);
        } else if (is_sjis_lead_byte(b)) {
            // A pair is taken as a unit, so its second byte is never mistaken for a tab or a
            // character of its own. A lead byte at the end of the line makes the line fail.
            if (p[1] == '\0' || i + 2 >= size) return false;
            buffer[i++] = p[0];
            buffer[i++] = p[1];
            p++;
        } else if ((b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b <= 0xDF)) {
            // Printable ASCII and single-byte values from 0xA0 to 0xDF are kept. A byte that fits
            // no branch, such as a carriage return, is dropped without failing the line.
            if (i + 1 >= size) return false;
            buffer[i++] = *p;
        }
    }
    buffer[i] = '\0';
    return true;
}

}  // namespace

text_line_status read_text_line(std::FILE* stream, char* buffer, std::size_t size)
{
    if (!buffer || size == 0) return TEXT_LINE_ERROR;
    // Emptied before anything can fail, so each later error return leaves valid empty text.
    buffer[0] = '\0';
    if (!stream) return TEXT_LINE_ERROR;

    line_encoding encoding;
    if (!find_stream_encoding(stream, &encoding)) return TEXT_LINE_ERROR;

    // One byte more than the limit, for the zero the converters need.
    char raw[TEXT_LINE_RAW_LIMIT + 1];
    std::size_t length = 0;
    bool any = false;
    bool too_long = false;
    int c;
    bool has_nul = false;
    while ((c = std::getc(stream)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (c == '\0') {
            // No text file holds one; the rest of the line goes with it.
            has_nul = true;
            continue;
        }
        if (has_nul) continue;
        if (length < TEXT_LINE_RAW_LIMIT) {
            raw[length++] = static_cast<char>(c);
        } else {
            too_long = true;  // read on to the newline, but the line is lost
        }
    }
    // Tested before the end-of-file case, since getc returns EOF for a read error as well.
    if (std::ferror(stream)) return TEXT_LINE_ERROR;
    // A lone newline sets any and gives an empty line that was read; only a call that gets no byte
    // at all reports the end.
    if (!any) return TEXT_LINE_END;
    if (too_long || has_nul) return TEXT_LINE_ERROR;
    raw[length] = '\0';

    // Both conversions work in place on the raw bytes and must precede copy_line, which
    // understands Shift-JIS pairs only.
    if (encoding == line_encoding::euc_jp) {
        convert_euc_to_sjis(raw);
    } else if (encoding == line_encoding::per_line) {
        normalize_line_encoding(raw);
    }

    if (!copy_line(raw, buffer, size)) {
        buffer[0] = '\0';
        return TEXT_LINE_ERROR;
    }
    return TEXT_LINE_READ;
}

// ---- Binary files ---------------------------------------------------------

namespace {

constexpr std::size_t BLOCK_CHUNK = 16384;

}  // namespace

int create_binary_file(const char* path, int permission)
{
    char buffer[PATH_BUFFER_SIZE];
    if (copy_path_text(buffer, sizeof buffer, path) != 0) return -1;
    // O_EXCL makes this fail when the name already exists, so an existing file is never truncated
    // or reused. The permission is still reduced by the umask.
    return open(buffer, O_CREAT | O_EXCL | O_WRONLY, static_cast<mode_t>(permission));
}

int open_binary_file(const char* path, int mode)
{
    static const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    char buffer[PATH_BUFFER_SIZE];
    // The range test comes first because mode indexes the flags table.
    if (mode < 0 || mode > 2 || copy_path_text(buffer, sizeof buffer, path) != 0) return -1;
    return open_regular_file(buffer, flags[mode]);
}

int seek_file(int descriptor, long offset)
{
    if (descriptor < 0) return -1;
    if (offset < 0) return 1;
    // Seeking past the end succeeds, so 0 does not promise that there is data at the offset.
    return lseek(descriptor, offset, SEEK_SET) == static_cast<off_t>(offset) ? 0 : 1;
}

int read_file_block(int descriptor, void* memory, std::size_t count)
{
    if (descriptor < 0) return -1;
    char* p = static_cast<char*>(memory);
    while (count > 0) {
        // A count of 40000 goes as 16384, 16384 and 7232 bytes. A count of 0 succeeds without
        // touching the memory.
        std::size_t chunk = count < BLOCK_CHUNK ? count : BLOCK_CHUNK;
        ssize_t got = read(descriptor, p, chunk);
        if (got < 0 && errno == EINTR) continue;
        // End of file inside a chunk counts as failure; the memory may then be partly filled and
        // the file position has moved.
        if (got != static_cast<ssize_t>(chunk)) return 1;
        p += chunk;
        count -= chunk;
    }
    return 0;
}

int write_file_block(int descriptor, const void* memory, std::size_t count)
{
    if (descriptor < 0) return -1;
    const char* p = static_cast<const char*>(memory);
    while (count > 0) {
        std::size_t chunk = count < BLOCK_CHUNK ? count : BLOCK_CHUNK;
        ssize_t put = write(descriptor, p, chunk);
        if (put < 0 && errno == EINTR) continue;
        // Chunks written before the failure stay in the file; removing an incomplete file is up to
        // the caller.
        if (put != static_cast<ssize_t>(chunk)) return 1;
        p += chunk;
        count -= chunk;
    }
    return 0;
}

int close_file(int descriptor)
{
    if (descriptor < 0) return -1;
    close(descriptor);
    return 0;
}

int lock_file(int descriptor, int)
{
    return descriptor < 0 ? -1 : 0;
}

int delete_file(const char* path)
{
    char buffer[PATH_BUFFER_SIZE];
    if (copy_path_text(buffer, sizeof buffer, path) != 0) return -1;
    return unlink(buffer) == 0 ? 0 : -1;
}

int rename_file(const char* old_path, const char* new_path)
{
    char from[PATH_BUFFER_SIZE];
    char to[PATH_BUFFER_SIZE];
    if (copy_path_text(from, sizeof from, old_path) != 0) return -1;
    // Both names are built before anything is renamed. An existing file at the new path is
    // replaced, as rename does.
    if (copy_path_text(to, sizeof to, new_path) != 0) return -1;
    return std::rename(from, to) == 0 ? 0 : -1;
}

// ---- Cache freshness ------------------------------------------------------

namespace {

std::string& text_file_directory()
{
    // Created at first use, so it does not depend on the order in which static objects are set up.
    static std::string directory;
    return directory;
}

}  // namespace

void set_text_file_directory(const char* directory)
{
    text_file_directory() = directory ? directory : "";
}

int check_file_newer(int descriptor, const char* text_file_name)
{
    return check_file_newer_in(descriptor, text_file_directory().c_str(), text_file_name);
}

int check_file_newer_in(int descriptor, const char* directory, const char* text_file_name)
{
    char path[PATH_BUFFER_SIZE];
    if (join_path(path, sizeof path, directory, text_file_name) != 0) return -1;
    struct stat text_info;
    // Looked at before the descriptor: with the text file absent the answer is 0 whatever the
    // descriptor is.
    if (stat(path, &text_info) != 0) {
        // Only a text file that is truly absent lets the cache stand alone.
        return (errno == ENOENT || errno == ENOTDIR) ? 0 : -1;
    }
    struct stat cache_info;
    if (descriptor < 0 || fstat(descriptor, &cache_info) != 0) return -1;
    const timespec& cache = cache_info.st_mtim;
    const timespec& text = text_info.st_mtim;
    // Equal times count as current. For a text dated 100 s + 500 ns, a cache at 100 s + 500 ns
    // gives 0 and one at 100 s + 499 ns gives -1.
    bool current = cache.tv_sec > text.tv_sec ||
                   (cache.tv_sec == text.tv_sec && cache.tv_nsec >= text.tv_nsec);
    return current ? 0 : -1;
}
