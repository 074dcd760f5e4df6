/*
 * Compares, copies and searches byte strings, minding Shift-JIS pairs where a trail byte could
 * pass for an ASCII character. Null arguments are turned into empty text first, except in
 * find_char_sjis, which answers null with null. Nothing is allocated or kept between calls.
 */
#include "support/strings.h"

#include <cstring>

#include "support/japanese.h"

namespace {

const char* or_empty(const char* text)
{
    return text ? text : "";
}

unsigned char upper_ascii(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

bool texts_equal(const char* a, const char* b)
{
    return std::strcmp(or_empty(a), or_empty(b)) == 0;
}

bool starts_with(const char* text, const char* prefix)
{
    text = or_empty(text);
    prefix = or_empty(prefix);
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int compare_text_nocase(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(or_empty(a));
    const unsigned char* y = reinterpret_cast<const unsigned char*>(or_empty(b));
    bool second_byte = false;
    for (;; x++, y++) {
        // The second byte of a double-byte character is no letter: "ア" and
        // "ヂ" differ only in a second byte that looks like "A" and "a".
        int difference = second_byte ? *x - *y : upper_ascii(*x) - upper_ascii(*y);
        if (difference != 0 || *x == '\0') return difference;
        // Following x alone is enough: the bytes so far agree except for letter case, and no ASCII
        // letter is a lead byte.
        second_byte = !second_byte && is_sjis_lead_byte(*x);
    }
}

std::size_t copy_text_bounded(char* out, const char* source, std::size_t size)
{
    source = or_empty(source);
    std::size_t length = std::strlen(source);
    if (out && size > 0) {
        // One byte is kept for the terminator: "sword" into size 4 stores "swo" and returns 5.
        std::size_t n = length < size - 1 ? length : size - 1;
        std::memcpy(out, source, n);
        out[n] = '\0';
    }
    return length;
}

std::size_t append_text_bounded(char* out, const char* source, std::size_t size)
{
    source = or_empty(source);
    std::size_t have = 0;
    if (out) {
        while (have < size && out[have] != '\0') have++;
    }
    // An unterminated buffer has no room to append into.
    if (!out || have == size) return have + std::strlen(source);
    // With "long " in a buffer of 8, "bow" has 3 bytes left, stores "bo", and the result 8 reports
    // the cut.
    return have + copy_text_bounded(out + have, source, size - have);
}

const char* find_char_sjis(const char* text, int byte)
{
    if (!text) return nullptr;
    const char wanted = static_cast<char>(byte);
    for (const char* p = text;; p++) {
        if (is_sjis_lead_byte(static_cast<unsigned char>(*p)) && p[1] != '\0') {
            p++;
            continue;
        }
        // The match is tested before the end, so a wanted byte of 0 finds the terminator.
        if (*p == wanted) return p;
        if (*p == '\0') return nullptr;
    }
}

char* find_char_sjis(char* text, int byte)
{
    return const_cast<char*>(find_char_sjis(static_cast<const char*>(text), byte));
}
