/*
 * Shows a text file page by page, with search, highlighting and digit menus that open further
 * files. browse_text_file opens the file, reads it through once for markers and the line count,
 * then loops: go to the top line, draw a page and its frame, read a key. act_on_key only changes
 * the shared help_browse record, and the next turn of the loop shows the effect. Line numbers
 * count ordinary lines from 0, so every reading loop must skip markers alike. A file opened from
 * within the browser runs as a nested call, and ESC unwinds the whole chain.
 */
#include "screens/help_browser.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/lib_paths.h"
#include "support/game_version.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/line_editor.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/terminal.h"
#include "support/text_file.h"

namespace {

constexpr int WHITE = 1;
constexpr int YELLOW = 11;

constexpr std::size_t NAME_LIMIT = 1023;
constexpr std::size_t CAPTION_LIMIT = 127;
constexpr std::size_t MENU_TEXT_LIMIT = 31;
constexpr int EDIT_LENGTH = 80;
constexpr int MENU_SLOTS = 10;

constexpr const char MARKER[] = "***** ";
constexpr std::size_t MARKER_LENGTH = sizeof MARKER - 1;

// One browse; a nested browse has its own.
struct help_browse {
    char name[NAME_LIMIT + 1] = {};
    const char* tag = nullptr;  // inside name, after the cut "#"
    char caption[CAPTION_LIMIT + 1] = {};
    std::string path;
    std::FILE* stream = nullptr;
    int position = 0;  // ordinary lines read from the stream so far
    int line_count = 0;
    // Index, from 0, of the ordinary line the next page starts at. Keys may push it out of range;
    // the main loop and show_page bring it back.
    int top = 0;
    char menu[MENU_SLOTS][MENU_TEXT_LIMIT + 1] = {};
    bool is_menu = false;
    bool case_sensitive = false;
    char search[EDIT_LENGTH] = {};
    char highlight[EDIT_LENGTH] = {};
    // Set by '/' and cleared by show_page at the first matching line. If it is still set after a
    // page has been drawn, the rest of the file held no match.
    bool search_pending = false;
    int search_return_top = 0;
};

bool is_marker(const char* line)
{
    return std::strncmp(line, MARKER, MARKER_LENGTH) == 0;
}

// Reads the next line; false at the end of the file (or on a line the reader
// cannot take, which ends the file for the browser).
bool read_line(std::FILE* stream, char* buffer, std::size_t size)
{
    return read_text_line(stream, buffer, size) == TEXT_LINE_READ;
}

// Sets caption and path before each attempt, so that after success both describe the file that
// opened. seek_top_line later needs path to open the same file again.
bool open_help_file(help_browse& browse, const char* caption)
{
    if (caption != nullptr) {
        copy_whole_characters(browse.caption, caption, sizeof browse.caption);
        browse.path = browse.name;
        browse.stream = open_stream(browse.path.c_str(), "r");
        if (browse.stream != nullptr) return true;
    }
    std::string text = std::string("ヘルプ・ファイル'") + browse.name + "'";
    copy_whole_characters(browse.caption, text.c_str(), sizeof browse.caption);
    browse.path = lib_file_path(help_dir, browse.name);
    browse.stream = open_stream(browse.path.c_str(), "r");
    if (browse.stream != nullptr) return true;
    text = std::string("スポイラー・ファイル'") + browse.name + "'";
    copy_whole_characters(browse.caption, text.c_str(), sizeof browse.caption);
    browse.path = lib_file_path(info_dir, browse.name);
    browse.stream = open_stream(browse.path.c_str(), "r");
    return browse.stream != nullptr;
}

// The pass at opening: the menu slots, the anchor and the line count.
void survey_help_file(help_browse& browse)
{
    char line[TEXT_LINE_RAW_LIMIT + 1];
    while (read_line(browse.stream, line, sizeof line)) {
        if (!is_marker(line)) {
            ++browse.line_count;
            continue;
        }
        const char* rest = line + MARKER_LENGTH;
        // The tests stop at the first mismatch, so a short marker line is not read past its
        // terminating zero. "***** [3] foo.txt" puts "foo.txt" in slot 3; a second line for the
        // same digit replaces the first.
        if (rest[0] == '[' && rest[1] >= '0' && rest[1] <= '9' && rest[2] == ']' &&
            rest[3] == ' ') {
            browse.is_menu = true;
            copy_whole_characters(browse.menu[rest[1] - '0'], rest + 4, sizeof browse.menu[0]);
        } else if (rest[0] == '<' && browse.tag != nullptr) {
            std::size_t length = std::strlen(rest + 1);
            // For "<abc>" the text after the bracket is "abc>", length 4, so a tag of length 3 is
            // compared over three bytes and the closing bracket is left out. Length 0 must be
            // refused first, since length - 1 would wrap around.
            if (length > 0 && std::strlen(browse.tag) == length - 1 &&
                std::strncmp(rest + 1, browse.tag, length - 1) == 0) {
                // The count so far is the index of the next ordinary line, so the page starts
                // right below the marker. This replaces the caller's start line, and of several
                // equal tags the last one counts.
                browse.top = browse.line_count;
            }
        }
    }
    browse.position = browse.line_count;
}

// Brings the stream to the top line, reopening it to go back.
bool seek_top_line(help_browse& browse)
{
    // Lines can only be skipped forwards, so a top behind the stream means starting over. position
    // must return to 0 together with the new stream, or the loop below would count from the wrong
    // line.
    if (browse.top < browse.position) {
        close_stream(browse.stream);
        browse.stream = open_stream(browse.path.c_str(), "r");
        browse.position = 0;
        // The old stream is already closed at this point, so the caller leaves without closing it
        // again.
        if (browse.stream == nullptr) return false;
    }
    char line[TEXT_LINE_RAW_LIMIT + 1];
    while (browse.position < browse.top) {
        if (!read_line(browse.stream, line, sizeof line)) break;
        if (!is_marker(line)) ++browse.position;
    }
    return true;
}

// Searches copy, which may be lower-cased, but draws the bytes of line, so the text keeps its
// capitals. This relies on both having the same byte offsets, and on one byte taking one column.
// highlight must not be empty: with length 0 the next search would start where the last one did.
void show_highlights(const help_browse& browse, const char* line, const char* copy, int row)
{
    std::size_t length = std::strlen(browse.highlight);
    const char* found = find_substring_sjis(copy, browse.highlight);
    while (found != nullptr) {
        std::size_t offset = static_cast<std::size_t>(found - copy);
        std::string part(line + offset, length);
        put_coloured_text_at(YELLOW, part.c_str(), row, static_cast<int>(offset));
        found = find_substring_sjis(found + length, browse.highlight);
    }
}

void show_page(help_browse& browse, int page_length)
{
    char line[TEXT_LINE_RAW_LIMIT + 1];
    char copy[TEXT_LINE_RAW_LIMIT + 1];
    int shown = 0;
    while (shown < page_length) {
        // Until a line is shown, top follows position, so a search that skips lines ends with top
        // on the matching line. This also turns a negative top into 0.
        if (shown == 0) browse.top = browse.position;
        if (!read_line(browse.stream, line, sizeof line)) break;
        if (is_marker(line)) continue;
        ++browse.position;
        std::memcpy(copy, line, sizeof copy);
        if (!browse.case_sensitive) lowercase_text(copy);
        // A pending search drops lines until one matches; the lines after that are shown whether
        // they match or not.
        if (browse.search_pending && shown == 0 &&
            find_substring_sjis(copy, browse.search) == nullptr)
            continue;
        browse.search_pending = false;
        put_coloured_text_at(WHITE, line, shown + 2, 0);
        if (browse.highlight[0] != '\0') show_highlights(browse, line, copy, shown + 2);
        ++shown;
    }
}

// Shows the prompt at the start of the bottom row and edits the field.
bool edit_on_bottom_row(const char* prompt, char* buffer, int rows)
{
    put_line_at(prompt, rows - 1, 0);
    return edit_text_line(buffer, EDIT_LENGTH);
}

// Text that does not start with a number gives 0, because from_chars then leaves value alone; so
// does a number too long for long long. "12abc" gives 12, and "3000000000" is cut to INT_MAX.
int parse_line_number(const char* text)
{
    long long value = 0;
    const char* end = text + std::strlen(text);
    std::from_chars(text, end, value);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// done ends this browse only, so a caller that is browsing goes on with its own page; escaped ends
// the callers too.
enum class browse_step { go_on, done, escaped };

browse_step act_on_key(help_browse& browse, int key, int rows, int page_length)
{
    switch (key) {
    case '?':
        return browse_step::done;
    case '!':
        browse.case_sensitive = !browse.case_sensitive;
        return browse_step::go_on;
    case '&':
        edit_on_bottom_row("強調: ", browse.highlight, rows);
        if (!browse.case_sensitive) lowercase_text(browse.highlight);
        return browse_step::go_on;
    case '/':
        if (edit_on_bottom_row("検索: ", browse.search, rows)) {
            // The search starts one line below the present top, so repeating it finds the next
            // match instead of the same one. From the last line it starts again at the first,
            // because the main loop turns a top past the end into 0.
            browse.search_return_top = browse.top;
            browse.search_pending = true;
            ++browse.top;
            if (!browse.case_sensitive) lowercase_text(browse.search);
            std::memcpy(browse.highlight, browse.search, sizeof browse.highlight);
        }
        return browse_step::go_on;
    case '#': {
        char field[EDIT_LENGTH] = "0";
        if (edit_on_bottom_row("行: ", field, rows)) browse.top = parse_line_number(field);
        return browse_step::go_on;
    }
    case '%': {
        char field[EDIT_LENGTH] = "help.hlp";
        // False means the player pressed ESC in the nested browse, so this one ends as well. A
        // file that cannot be opened gives true, and this page is drawn again.
        if (edit_on_bottom_row("ファイル・ネーム: ", field, rows) &&
            !browse_text_file(field, nullptr, 0))
            return browse_step::escaped;
        return browse_step::go_on;
    }
    case '=':
        browse.top = browse.top > 1 ? browse.top - 1 : 0;
        return browse_step::go_on;
    case '_':
        browse.top = browse.top > page_length / 2 ? browse.top - page_length / 2 : 0;
        return browse_step::go_on;
    case '-':
        browse.top = browse.top > page_length ? browse.top - page_length : 0;
        return browse_step::go_on;
    case LINE_FEED_KEY:
    case CARRIAGE_RETURN_KEY:
        // Forward moves are not limited here. With 50 lines, a page of 20 and top at 40, a space
        // gives 60, which the main loop turns into 0, so paging on from the end returns to the
        // start.
        ++browse.top;
        return browse_step::go_on;
    case '+':
        browse.top += page_length / 2;
        return browse_step::go_on;
    case ' ':
        browse.top += page_length;
        return browse_step::go_on;
    case ESCAPE_KEY:
        return browse_step::escaped;
    default:
        break;
    }
    if (key >= '0' && key <= '9' && browse.is_menu && browse.menu[key - '0'][0] != '\0') {
        if (!browse_text_file(browse.menu[key - '0'], nullptr, 0)) return browse_step::escaped;
    }
    return browse_step::go_on;
}

void show_frame(const help_browse& browse, int rows, int page_length)
{
    char top_line[256];
    std::snprintf(top_line, sizeof top_line, "[%s %s の %s %d/%d 行]", GAME_TITLE, GAME_VERSION,
                  browse.caption, browse.top, browse.line_count);
    put_line_at(top_line, 0, 0);
    if (browse.is_menu) {
        put_line_at("[ 番号を入力して下さい( ESCで終了 ) ]", rows - 1, 0);
    } else if (browse.line_count > page_length) {
        put_line_at("[キー:(RET/スペース)↓ (-)↑ (?)メニュー (/)検索 (#)行 (%)ファイル (ESC)終了]",
                    rows - 1, 1);
    } else {
        put_line_at("[ ESC で終了 ]", rows - 1, 0);
    }
}

}  // namespace

void lowercase_text(char* text)
{
    lower_case_mb(text);
}

bool browse_text_file(const char* name, const char* caption, int start_line)
{
    help_browse browse;
    copy_whole_characters(browse.name, name, sizeof browse.name);
    // "option.txt#abc" becomes the name "option.txt" and the tag "abc". A plain byte search will
    // do, as '#' lies below the range of Shift-JIS trail bytes.
    if (char* hash = std::strchr(browse.name, '#')) {
        *hash = '\0';
        browse.tag = hash + 1;
    }
    if (!open_help_file(browse, caption)) {
        show_message_format("'%s'をオープンできません。", browse.name);
        flush_message_line();
        return true;
    }
    // Must come before the survey, which overwrites top when it finds the tag.
    browse.top = start_line;
    survey_help_file(browse);

    browse_step step = browse_step::go_on;
    while (step == browse_step::go_on) {
        int columns = 0;
        int rows = 0;
        get_terminal_size(&columns, &rows);
        // On 24 rows this is 20: text fills rows 2 to 21, row 0 holds the title and row 23 the key
        // help or a prompt.
        int page_length = rows - 4;

        clear_terminal();
        if (browse.top >= browse.line_count) browse.top = 0;
        if (!seek_top_line(browse)) return true;
        show_page(browse, page_length);
        if (browse.search_pending) {
            alert_with_bell("検索対象文字列は見つかりませんでした！");
            browse.search_pending = false;
            browse.top = browse.search_return_top;
            continue;
        }
        show_frame(browse, rows, page_length);
        step = act_on_key(browse, read_key(), rows, page_length);
    }
    close_stream(browse.stream);
    return step != browse_step::escaped;
}

void show_help()
{
    push_screen();
    browse_text_file("help.hlp", nullptr, 0);
    pop_screen();
}
