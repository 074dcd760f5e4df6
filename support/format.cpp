/*
 * Expands a format one directive at a time: format_into rebuilds each directive without the game's
 * own extensions, checks its shape, lets snprintf render it into a local piece and appends that
 * through output_cursor. format_text and format_text_args write to the caller's buffer and cut
 * what does not fit. The static variants retry in a growing scratch block and copy the result to
 * format_buffer, which the log, quit and abort helpers share. These buffers are globals without
 * locking, and a new static result replaces the one before.
 */
#include "support/format.h"

#include <cstdio>
#include <cstring>

#include "support/japanese.h"
#include "support/runtime.h"

format_buffer_record format_buffer = {nullptr, 0};

namespace {

constexpr std::size_t DEFAULT_OUTPUT_SIZE = 32767;
constexpr std::size_t MAX_DIRECTIVE_LENGTH = 100;
constexpr std::size_t MAX_PIECE_LENGTH = 1023;
constexpr std::size_t INITIAL_STATIC_SIZE = 1024;

// format_text_static formats here first so that its arguments may point into
// format_buffer itself (the previous result) without being overwritten or
// released while they are read.
char* static_scratch = nullptr;
std::size_t static_scratch_size = 0;

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Writes bytes while one is left for the terminator.  A double-byte
// character goes in whole or not at all, so a cut never leaves half of one.
struct output_cursor {
    char* out;
    std::size_t size;
    std::size_t length = 0;
    // Once set it stays set, so a shorter text after the cut cannot slip in behind the gap.
    bool full = false;
    bool in_pair = false;

    void put(char c)
    {
        if (full) return;
        if (in_pair) {
            // The lead byte was only written with room for this one.
            out[length++] = c;
            in_pair = false;
            return;
        }
        const bool lead = is_sjis_lead_byte(static_cast<unsigned char>(c));
        // A size of 4 takes three single bytes, but a lead byte only at length 0 or 1, since its
        // partner and the terminator must fit as well.
        if (length + 1 >= size || (lead && length + 2 >= size)) {
            full = true;
            return;
        }
        in_pair = lead;
        out[length++] = c;
    }

    void put_text(const char* text)
    {
        for (; *text; text++) put(*text);
    }
};

// Copies at most MAX_PIECE_LENGTH bytes of text, without splitting a
// double-byte character at the cut.
void copy_cut_text(char* to, const char* text)
{
    std::size_t i = 0;
    while (text[i] && i < MAX_PIECE_LENGTH) {
        if (is_sjis_lead_byte(static_cast<unsigned char>(text[i])) && text[i + 1]) {
            // At i = 1022 only one byte is left, too few for a pair.
            if (i + 2 > MAX_PIECE_LENGTH) break;
            to[i] = text[i];
            to[i + 1] = text[i + 1];
            i += 2;
        } else {
            to[i] = text[i];
            i++;
        }
    }
    to[i] = '\0';
}

// '%' flags width ('.' precision)? 'l'* conversion; anything else would hand
// the standard library a directive with undefined behaviour.
bool is_well_formed(const char* directive, std::size_t length, std::size_t* length_markers)
{
    std::size_t i = 1;
    while (i < length && directive[i] && std::strchr("-+ #0", directive[i])) i++;
    while (i < length && is_digit(directive[i])) i++;
    if (i < length && directive[i] == '.') {
        i++;
        while (i < length && is_digit(directive[i])) i++;
    }
    std::size_t markers = 0;
    while (i < length && directive[i] == 'l') {
        i++;
        markers++;
    }
    *length_markers = markers;
    // Exactly the conversion letter may remain: "%-8.3ld" has length 7 and i stops at 6. Flags
    // after the width, or a second '.', leave more and fail.
    return i + 1 == length;
}

std::size_t fail_empty(char* out, std::size_t written)
{
    // Clears the bytes written so far and one for the terminator, which fits because the cursor
    // keeps its length below size.
    std::memset(out, 0, written + 1);
    return 0;
}

std::size_t format_into(char* out, std::size_t size, const char* format, std::va_list args,
                        bool* cut)
{
    *cut = false;
    if (!out) return 0;
    if (size == 0) size = DEFAULT_OUTPUT_SIZE;
    if (!format) format = "";

    output_cursor cursor{out, size};
    const char* p = format;
    while (*p) {
        // Bytes can be tested singly here, because the second byte of a Shift-JIS character is
        // 0x40 or above and never looks like '%' (0x25).
        if (*p != '%') {
            cursor.put(*p++);
            continue;
        }
        if (p[1] == '%') {
            cursor.put('%');
            p += 2;
            continue;
        }
        if (p[1] == 'n') {
            // The pointer is taken from the arguments even when it is null, so that later
            // directives still read their own.
            int* where = va_arg(args, int*);
            if (where) *where = static_cast<int>(cursor.length);
            p += 2;
            continue;
        }

        char directive[MAX_DIRECTIVE_LENGTH + 1];
        std::size_t length = 0;
        bool capitalise = false;
        char conversion = 0;
        directive[length++] = *p++;
        while (!conversion) {
            const char c = *p;
            if (!c) return fail_empty(out, cursor.length);
            p++;
            if (c == '^') {
                capitalise = true;
                continue;
            }
            if (c == '*') {
                // The value is spelled out in the directive: "%*d" with 5 becomes "%5d", and with
                // -5 becomes "%-5d", which aligns left. It has to be read here, ahead of the
                // converted value, because va_arg follows argument order.
                const int value = va_arg(args, int);
                if (value < 0 && directive[length - 1] == '.') {
                    // A negative precision counts as none at all.
                    length--;
                    continue;
                }
                char digits[16];
                std::snprintf(digits, sizeof digits, "%d", value);
                for (const char* d = digits; *d; d++) {
                    if (length >= MAX_DIRECTIVE_LENGTH) return fail_empty(out, cursor.length);
                    directive[length++] = *d;
                }
                continue;
            }
            // The array is one byte longer than this limit, which leaves room for the terminator.
            if (length >= MAX_DIRECTIVE_LENGTH) return fail_empty(out, cursor.length);
            directive[length++] = c;
            // The first letter other than 'l' ends the directive, so "%hd" stops at 'h', which the
            // switch below rejects.
            if (is_ascii_letter(c) && c != 'l') conversion = c;
        }
        directive[length] = '\0';

        std::size_t markers = 0;
        if (!is_well_formed(directive, length, &markers)) return fail_empty(out, cursor.length);
        const bool integer = std::strchr("dioxXu", conversion) != nullptr;
        if (integer) {
            if (markers > 2) return fail_empty(out, cursor.length);
        } else {
            // Only the integer conversions widen; "%ls" or "%lc" would read
            // the narrow text as a wide one.
            length -= markers;
            // For "%ls" length has dropped from 3 to 2: the 's' overwrites the 'l' and the
            // terminator takes the old place of the 's'.
            directive[length - 1] = conversion;
            directive[length] = '\0';
        }

        char piece[MAX_PIECE_LENGTH + 1];
        int produced = 0;
        switch (conversion) {
        case 'd':
        case 'i':
            // The type named in va_arg must match what the caller passed, or this argument and
            // those after it are misread.
            if (markers == 0)
                produced = std::snprintf(piece, sizeof piece, directive, va_arg(args, int));
            else if (markers == 1)
                produced = std::snprintf(piece, sizeof piece, directive, va_arg(args, long));
            else
                produced = std::snprintf(piece, sizeof piece, directive, va_arg(args, long long));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (markers == 0)
                produced =
                    std::snprintf(piece, sizeof piece, directive, va_arg(args, unsigned int));
            else if (markers == 1)
                produced =
                    std::snprintf(piece, sizeof piece, directive, va_arg(args, unsigned long));
            else
                produced =
                    std::snprintf(piece, sizeof piece, directive, va_arg(args, unsigned long long));
            break;
        case 'c':
            produced = std::snprintf(piece, sizeof piece, directive, va_arg(args, int));
            break;
        case 'p':
            produced = std::snprintf(piece, sizeof piece, directive, va_arg(args, void*));
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'G':
            produced = std::snprintf(piece, sizeof piece, directive, va_arg(args, double));
            break;
        case 's': {
            const char* text = va_arg(args, const char*);
            char cut_text[MAX_PIECE_LENGTH + 1];
            // The copy ends on a character boundary, whereas snprintf would cut by bytes.
            copy_cut_text(cut_text, text ? text : "");
            produced = std::snprintf(piece, sizeof piece, directive, cut_text);
            break;
        }
        default:
            return fail_empty(out, cursor.length);
        }
        // Only a negative result is a failure. A count above MAX_PIECE_LENGTH means that snprintf
        // kept the first 1023 bytes, and these are used.
        if (produced < 0) return fail_empty(out, cursor.length);

        if (capitalise) {
            // Padding is passed over: "%^8s" with "orc" gives five blanks and "Orc".
            char* c = piece;
            while (is_blank(*c)) c++;
            if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
        }
        // Copying stops at the first NUL, so "%c" with 0 adds nothing to the result.
        cursor.put_text(piece);
    }

    // A lead byte whose partner never came is dropped rather than left to
    // swallow the terminator.
    if (cursor.in_pair) cursor.length--;
    out[cursor.length] = '\0';
    *cut = cursor.full;
    return cursor.length;
}

char* allocate_zeroed(std::size_t size)
{
    char* text = static_cast<char*>(allocate_memory(size));
    std::memset(text, 0, size);
    return text;
}

}  // namespace

// Returns the length actually kept, not the length the full text would have had as snprintf does,
// so a cut cannot be told from the return value.
std::size_t format_text_args(char* out, std::size_t size, const char* format, std::va_list args)
{
    bool cut = false;
    return format_into(out, size, format, args, &cut);
}

std::size_t format_text(char* out, std::size_t size, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::size_t length = format_text_args(out, size, format, args);
    va_end(args);
    return length;
}

const char* format_text_static_args(const char* format, std::va_list args)
{
    if (!format_buffer.text) {
        format_buffer.size = INITIAL_STATIC_SIZE;
        format_buffer.text = allocate_zeroed(format_buffer.size);
    }
    if (!format) return format_buffer.text;

    if (static_scratch_size < format_buffer.size) {
        free_memory(static_scratch);
        static_scratch_size = format_buffer.size;
        static_scratch = allocate_zeroed(static_scratch_size);
    }
    std::size_t length = 0;
    for (;;) {
        // An attempt uses up its va_list, so each retry needs a fresh copy of args.
        std::va_list attempt;
        va_copy(attempt, args);
        bool cut = false;
        length = format_into(static_scratch, static_scratch_size, format, attempt, &cut);
        va_end(attempt);
        // One spare byte is demanded: 1023 bytes in a block of 1024 still double it. A malformed
        // directive returns 0 with cut false, so it leaves the loop with an empty text instead of
        // growing the block.
        if (!cut && length < static_scratch_size - 1) break;
        free_memory(static_scratch);
        static_scratch_size *= 2;
        static_scratch = allocate_zeroed(static_scratch_size);
    }
    if (format_buffer.size < static_scratch_size) {
        // The old buffer may go only now that formatting is over, because an argument could point
        // into it.
        free_memory(format_buffer.text);
        format_buffer.size = static_scratch_size;
        format_buffer.text = allocate_zeroed(format_buffer.size);
    }
    std::memcpy(format_buffer.text, static_scratch, length + 1);
    return format_buffer.text;
}

const char* format_text_static(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const char* text = format_text_static_args(format, args);
    va_end(args);
    return text;
}

// Goes through format_buffer, so a pointer kept from format_text_static shows the logged text
// afterwards or, if the buffer grew, is no longer valid.
int log_formatted(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const char* text = format_text_static_args(format, args);
    va_end(args);
    return write_log_line(text);
}

void quit_formatted(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const char* text = format_text_static_args(format, args);
    // This has to come before quit_program, which does not return.
    va_end(args);
    quit_program(text);
}

void abort_formatted(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const char* text = format_text_static_args(format, args);
    va_end(args);
    abort_program(text);
}

// Results handed out by format_text_static are invalid from here on. With its size at 0, the
// scratch block is allocated anew when formatting next needs it.
void free_static_format_buffer()
{
    format_buffer.text = static_cast<char*>(free_memory(format_buffer.text));
    format_buffer.size = 0;
    static_scratch = static_cast<char*>(free_memory(static_scratch));
    static_scratch_size = 0;
}
