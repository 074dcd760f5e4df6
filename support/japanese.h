#pragma once

#include <cstddef>

// Shift-JIS: a lead byte and the byte after it form one double-byte character.
constexpr bool is_sjis_lead_byte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Answers of detect_text_encoding.
enum text_encoding : int {
    TEXT_ENCODING_ASCII = 0,
    TEXT_ENCODING_SJIS = 1,
    TEXT_ENCODING_EUC = 2,
};

// The first place where the pattern starts on a character boundary; null when
// absent or longer than the text.
const char* find_substring_sjis(const char* text, const char* pattern);
char* find_substring_sjis(char* text, const char* pattern);

// Lower-cases single-byte letters in place; double-byte characters stay.
void lower_case_mb(char* text);

// Lower-cases ASCII capitals in place, stepping over double-byte pairs so a
// second byte in A..Z stays; at most 255 bytes are examined, and a lead byte
// right before the terminator never carries the walk past it.
void lowercase_ascii_sjis(char* text);

// Copies at most size - 1 bytes of text and terminates, never ending inside
// a double-byte character; the length copied.  Nothing for a size of 0.
std::size_t copy_whole_characters(char* out, const char* text, std::size_t size);
// Cuts the text in place to at most limit bytes in the same way; empty for a
// limit below 1.
void cut_whole_characters(char* text, int limit);

// Whether the two bytes at the position are a character that may not begin a
// line.
bool is_no_line_start_char(const char* position);

// The length in bytes of the first line of the text when a line holds width
// cells; with use_rules it prefers a break that keeps the line-start rule.
int find_line_break(const char* text, int width, bool use_rules);

// What the bytes of some text say about their encoding, read both ways.
// Gathered line by line (a double-byte character never spans a line end);
// the flags of several lines add up.
struct encoding_evidence {
    bool high = false;               // some byte has the high bit
    bool sjis_valid = true;          // every high byte forms a Shift-JIS character
    bool sjis_halfwidth = false;     // ... some of them half-width katakana
    bool sjis_user_defined = false;  // ... or user-defined (leads 0xF0-0xF9)
    bool euc_valid = true;           // every high byte forms an EUC-JP character
    bool euc_halfwidth = false;      // ... some of them 0x8E half-width katakana
    bool euc_user_defined = false;   // ... or user-defined (rows 85-94)
    bool euc_kana = false;           // ... or hiragana and katakana (rows 4 and 5)
};
void gather_encoding_evidence(const char* text, std::size_t length, encoding_evidence* evidence);

// 0 (ASCII) without high bytes.  Otherwise EUC-JP (2) when only that reading
// is valid, Shift-JIS (1) when only that one is.  Valid both ways: EUC-JP
// when the Shift-JIS reading holds half-width katakana or user-defined
// characters and the EUC-JP reading holds neither (kanji-only EUC-JP text)
// or holds kana; else Shift-JIS, so Shift-JIS kanji never turn into EUC-JP.
// EUC-JP here includes the three-byte JIS X 0212 form 0x8F, a, b.
text_encoding decide_text_encoding(const encoding_evidence& evidence);

// The decision for one text.
text_encoding detect_text_encoding(const char* text);

// Converts EUC-JP pairs (and 0x8E half-width katakana) to Shift-JIS in place;
// a JIS X 0212 character (0x8F and two bytes) becomes its code page 932 form
// where there is one, else "？".  The result is never longer than the source,
// so the text's own buffer holds it whole.
void convert_euc_to_sjis(char* text);

// Converts the text when it is EUC-JP; 1 when it converted, else 0.
int normalize_line_encoding(char* text);

// The katakana form of a romanised name, in a shared 256-byte buffer that is
// valid until the next call; the result is cut to fit it.
const char* transliterate_to_katakana(const char* name);

// Writes the verb with its ending turned into form 1 (continuative), 2
// (te-form) or 3 (ta-form) into out (size bytes, cut to fit); any other form
// writes nothing.  Returns 0, or -1 for an unknown form.
int conjugate_verb(const char* verb, char* out, std::size_t size, int form);
int conjugate_continuative(const char* verb, char* out, std::size_t size);
int conjugate_te_form(const char* verb, char* out, std::size_t size);
int conjugate_ta_form(const char* verb, char* out, std::size_t size);

// "of X" becomes "Xの", "'X'" becomes "『X』", anything else is returned as
// given; the result lies in a shared 256-byte buffer.
const char* make_japanese_name_form(const char* name_part);
