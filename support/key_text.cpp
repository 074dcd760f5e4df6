#include "support/key_text.h"

#include "support/japanese.h"

namespace {

// The keys that have a backslash letter of their own, and their letters.
struct named_key {
    unsigned char key;
    char letter;
};

// clang-format off
constexpr named_key named_keys[] = {
    {27, 'e'}, {32, 's'}, {8, 'b'}, {10, 'n'}, {13, 'r'},
    {9, 't'},  {7, 'a'},  {92, '\\'}, {94, '^'},
};
// clang-format on

int key_of_letter(char letter)
{
    for (const named_key& entry : named_keys)
        if (entry.letter == letter) return entry.key;
    return -1;
}

int letter_of_key(unsigned char key)
{
    for (const named_key& entry : named_keys)
        if (entry.key == key) return entry.letter;
    return -1;
}

}  // namespace

char hex_digit_char(int value)
{
    return "0123456789ABCDEF"[value & 0x0F];
}

int hex_char_value(int character)
{
    if (character >= '0' && character <= '9') return character - '0';
    // Only a-f: any other letter would spill into the neighbouring digit.
    if (character >= 'a' && character <= 'f') return character - 'a' + 10;
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return 0;
}

int decode_key_bytes(char* out, int size, const char* text)
{
    if (out == nullptr || size <= 0) return 0;
    int written = 0;
    const char* s = text != nullptr ? text : "";
    while (*s != '\0' && written < size - 1) {
        if (*s == '\\') {
            ++s;
            if (*s == '\0') break;
            if (*s == 'x') {
                ++s;
                int value = 0;
                if (*s != '\0') value = hex_char_value(static_cast<unsigned char>(*s++)) * 16;
                if (*s != '\0') value += hex_char_value(static_cast<unsigned char>(*s++));
                out[written++] = static_cast<char>(value);
                continue;
            }
            int key = key_of_letter(*s++);
            if (key >= 0) out[written++] = static_cast<char>(key);
        } else if (*s == '^') {
            ++s;
            if (*s == '\0') break;
            out[written++] = static_cast<char>(*s++ & 0x1F);
        } else if (is_sjis_lead_byte(static_cast<unsigned char>(*s)) && s[1] != '\0') {
            // A Japanese character in a hand-written file stands for its two
            // bytes: its second byte may look like a backslash or a caret.
            if (written + 2 > size - 1) break;
            out[written++] = *s++;
            out[written++] = *s++;
        } else {
            out[written++] = *s++;
        }
    }
    out[written] = '\0';
    return written;
}

int decode_key_text(char* out, int size, const char* text)
{
    int written = decode_key_bytes(out, size, text);
    for (int i = 0; i < written; ++i)
        if (out[i] == '\0') return i;
    return written;
}

int encode_key_bytes(char* out, int size, const char* keys, int count)
{
    if (out == nullptr || size <= 0) return 0;
    int written = 0;
    // Every form takes at most four bytes, so this bound leaves room for the
    // longest one and the terminator.
    for (int i = 0; i < count && keys != nullptr && written < size - 5; ++i) {
        unsigned char key = static_cast<unsigned char>(keys[i]);
        int letter = letter_of_key(key);
        if (letter >= 0) {
            out[written++] = '\\';
            out[written++] = static_cast<char>(letter);
        } else if (key < 32) {
            out[written++] = '^';
            out[written++] = static_cast<char>(key + 64);
        } else if (key > 126) {
            out[written++] = '\\';
            out[written++] = 'x';
            out[written++] = hex_digit_char(key >> 4);
            out[written++] = hex_digit_char(key);
        } else {
            out[written++] = static_cast<char>(key);
        }
    }
    out[written] = '\0';
    return 0;
}

int encode_key_text(char* out, int size, const char* keys)
{
    int count = 0;
    if (keys != nullptr)
        while (keys[count] != '\0') ++count;
    return encode_key_bytes(out, size, keys, count);
}
