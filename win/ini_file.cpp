#include "win/ini_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/japanese.h"
#include "support/replace_file.h"
#include "support/text_file.h"

namespace {

unsigned char fold_ascii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Cuts the blanks (and a carriage return) off both ends.
void trim_range(std::string_view text, std::size_t* from, std::size_t* to)
{
    while (*from < *to && is_blank(text[*from])) ++*from;
    while (*to > *from && (is_blank(text[*to - 1]) || text[*to - 1] == '\r')) --*to;
}

// The name of a "[section]" line, or false for any other line.  A trail
// byte of a double-byte character may be "]", so the search steps over them.
bool section_of_line(std::string_view line, std::size_t* from, std::size_t* to)
{
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size() || line[i] != '[') return false;
    std::size_t start = ++i;
    while (i < line.size() && line[i] != ']') {
        if (is_sjis_lead_byte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) ++i;
        ++i;
    }
    if (i >= line.size()) return false;
    *from = start;
    *to = i;
    trim_range(line, from, to);
    return true;
}

// Splits a "key=value" line; false for a line without "=" or with no key.
bool key_of_line(std::string_view line, std::size_t* key_from, std::size_t* key_to,
                 std::size_t* value_from, std::size_t* value_to)
{
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    *key_from = 0;
    *key_to = equals;
    trim_range(line, key_from, key_to);
    if (*key_from == *key_to) return false;
    if (line[*key_from] == ';') return false;
    *value_from = equals + 1;
    *value_to = line.size();
    trim_range(line, value_from, value_to);
    return true;
}

// Lines [begin, end) of the first section named section; false when absent.
bool find_section(const ini_file& file, const char* section, std::size_t* begin, std::size_t* end)
{
    std::size_t count = file.lines.size();
    std::size_t section_length = std::strlen(section);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t from = 0;
        std::size_t to = 0;
        if (!section_of_line(file.lines[i], &from, &to)) continue;
        if (!ini_names_equal(file.lines[i].data() + from, to - from, section, section_length))
            continue;
        std::size_t j = i + 1;
        while (j < count && !section_of_line(file.lines[j], &from, &to)) ++j;
        *begin = i + 1;
        *end = j;
        return true;
    }
    return false;
}

// Index of the line holding key within [begin, end), or end.
std::size_t find_key(const ini_file& file, std::size_t begin, std::size_t end, const char* key)
{
    std::size_t key_length = std::strlen(key);
    for (std::size_t i = begin; i < end; ++i) {
        std::size_t kf, kt, vf, vt;
        if (!key_of_line(file.lines[i], &kf, &kt, &vf, &vt)) continue;
        if (ini_names_equal(file.lines[i].data() + kf, kt - kf, key, key_length)) return i;
    }
    return end;
}

std::string without_line_breaks(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

}  // namespace

bool ini_names_equal(const char* a, std::size_t a_length, const char* b, std::size_t b_length)
{
    if (a_length != b_length) return false;
    for (std::size_t i = 0; i < a_length; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (is_sjis_lead_byte(ca)) {
            // The trail byte may look like an ASCII letter; it is compared as is.
            if (ca != cb) return false;
            if (i + 1 < a_length) {
                if (a[i + 1] != b[i + 1]) return false;
                ++i;
            }
            continue;
        }
        if (fold_ascii(ca) != fold_ascii(cb)) return false;
    }
    return true;
}

int load_ini_file(ini_file* file, const std::string& path)
{
    file->path = path;
    file->lines.clear();
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : -1;
    int descriptor = open_regular_file(path.c_str(), O_RDONLY);
    if (descriptor < 0) return -1;
    if (fstat(descriptor, &info) != 0 || info.st_size > ini_file_size_limit) {
        close(descriptor);
        return -1;
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(descriptor);
            return -1;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() > static_cast<std::size_t>(ini_file_size_limit)) {
            close(descriptor);
            return -1;
        }
    }
    close(descriptor);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        file->lines.push_back(line);
        start = end + 1;
    }
    return 0;
}

namespace {

// The file a path names, through any symbolic links; false for a loop, a
// link that cannot be read, or a target that is there but not a regular
// file.  A target that does not exist yet is fine.
bool resolve_ini_target(const std::string& path, std::string* target, bool* exists,
                        struct stat* info)
{
    std::string current = path;
    for (int depth = 0; depth < 40; ++depth) {
        if (lstat(current.c_str(), info) != 0) {
            if (errno != ENOENT) return false;
            *exists = false;
            *target = current;
            return true;
        }
        if (!S_ISLNK(info->st_mode)) {
            if (!S_ISREG(info->st_mode)) return false;
            *exists = true;
            *target = current;
            return true;
        }
        char link[PATH_MAX];
        ssize_t length = readlink(current.c_str(), link, sizeof link - 1);
        if (length < 0) return false;
        link[length] = '\0';
        std::string next = link;
        if (next.empty()) return false;
        if (next[0] != '/') {
            std::size_t slash = current.rfind('/');
            if (slash != std::string::npos) next = current.substr(0, slash + 1) + next;
        }
        current = next;
    }
    return false;
}

}  // namespace

int save_ini_file(const ini_file& file)
{
    if (file.path.empty()) return -1;
    std::string target;
    bool exists = false;
    struct stat info;
    if (!resolve_ini_target(file.path, &target, &exists, &info)) return -1;
    mode_t mode;
    if (exists) {
        // A file marked read-only (even for a user who could write it
        // anyway) or one we may not write stays as it is.
        if ((info.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0)
            return ini_not_writable;
        mode = info.st_mode & 07777;
    } else {
        mode = mode_for_new_file(0666);
    }

    std::string bytes;
    for (const std::string& line : file.lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return replace_file(target, mode, bytes.data(), bytes.size());
}

bool find_ini_value(const ini_file& file, const char* section, const char* key, std::string* value)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!find_section(file, section, &begin, &end)) return false;
    std::size_t at = find_key(file, begin, end, key);
    if (at == end) return false;
    std::size_t kf, kt, vf, vt;
    key_of_line(file.lines[at], &kf, &kt, &vf, &vt);
    const std::string& line = file.lines[at];
    if (vt - vf >= 2 && line[vf] == '"' && line[vt - 1] == '"') {
        ++vf;
        --vt;
    }
    value->assign(line, vf, vt - vf);
    return true;
}

std::string read_ini_text(const ini_file& file, const char* section, const char* key,
                          const char* fallback)
{
    std::string value;
    if (find_ini_value(file, section, key, &value)) return value;
    return fallback ? fallback : "";
}

int read_ini_number(const ini_file& file, const char* section, const char* key, int fallback)
{
    std::string value;
    if (!find_ini_value(file, section, key, &value)) return fallback;
    const char* first = value.data();
    const char* last = first + value.size();
    // from_chars takes a minus sign but not a plus.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return 0;
    }
    int number = 0;
    const std::errc error = std::from_chars(first, last, number).ec;
    // A run of digits past the range of an int stays at its edge.
    if (error == std::errc::result_out_of_range) return *first == '-' ? INT_MIN : INT_MAX;
    return error == std::errc() ? number : 0;
}

void write_ini_text(ini_file* file, const char* section, const char* key, const std::string& value)
{
    std::string line = without_line_breaks(key) + "=" + without_line_breaks(value);
    std::size_t begin = 0;
    std::size_t end = 0;
    if (!find_section(*file, section, &begin, &end)) {
        file->lines.push_back("[" + without_line_breaks(section) + "]");
        file->lines.push_back(line);
        return;
    }
    std::size_t at = find_key(*file, begin, end, key);
    if (at < end) {
        file->lines[at] = line;
        return;
    }
    // After the section's last key, so that blank lines between sections stay.
    std::size_t insert_at = end;
    while (insert_at > begin &&
           file->lines[insert_at - 1].find_first_not_of(" \t") == std::string::npos)
        --insert_at;
    file->lines.insert(file->lines.begin() + static_cast<std::ptrdiff_t>(insert_at), line);
}

void write_ini_number(ini_file* file, const char* section, const char* key, int value)
{
    write_ini_text(file, section, key, std::to_string(value));
}
