/*
 * Handles Shift-JIS text: searching it, cutting it, breaking it into lines, telling it from
 * EUC-JP, and building Japanese name and verb forms. Most routines walk from the start of the
 * text, since only a walk along character boundaries tells a second byte from an ASCII letter.
 * normalize_line_encoding gathers evidence for both encodings, decides between them and converts
 * in place only when the answer is EUC-JP. The name and verb routines build their results with
 * append_whole_chars, which keeps them terminated and cut between characters. The two name
 * routines return static buffers, so a result must be used or copied before the same routine runs
 * again.
 */
#include "support/japanese.h"

#include <cstring>

#include <iconv.h>

namespace {

// A lead byte right before the terminator counts as a single byte, so a walk that steps by two
// whenever this is true lands on the terminator and never behind it.
bool is_double_at(const char* p)
{
    return is_sjis_lead_byte(static_cast<unsigned char>(p[0])) && p[1] != '\0';
}

// Where char is signed, bytes from 0x80 up are negative; range tests such as b >= 0xA1 need the
// unsigned value.
unsigned char byte_at(const char* p)
{
    return static_cast<unsigned char>(*p);
}

// Copies up to limit bytes of source onto the end of out (whose length is
// *length, capacity size) without splitting a double-byte character; false
// when something did not fit.
bool append_whole_chars(char* out, std::size_t size, std::size_t* length, const char* source,
                        std::size_t limit)
{
    std::size_t i = 0;
    while (i < limit && source[i] != '\0') {
        std::size_t step = is_double_at(source + i) ? 2 : 1;
        // The >= keeps one byte back for the terminator: with a size of 256 at most 255 bytes of
        // text are stored. A character that does not fit is left out whole, and what was appended
        // before it stays.
        if (*length + step >= size) {
            out[*length] = '\0';
            return false;
        }
        std::memcpy(out + *length, source + i, step);
        *length += step;
        i += step;
    }
    out[*length] = '\0';
    return true;
}

// is_no_line_start_char compares exactly two bytes, so an entry must be one double-byte character;
// a single-byte or longer entry would be matched wrongly.
const char* const no_line_start_chars[] = {
    "、", "。", "，", "．", "・", "？", "！", "ヽ", "ヾ", "ゝ", "ゞ", "々", "ー",
    "～", "）", "］", "｝", "」", "』", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ",
    "ゅ", "ょ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ",
};

// One rewriting step of transliterate_to_katakana. The rows run in table order, each over the
// whole output of the rows before it, so longer spellings must stand before their parts: "sha"
// before "ha", and the bare consonants and vowels near the end. The first row turns a hyphen of
// the name into "=", which frees "-" to serve later rows as the mark for a long vowel.
struct katakana_pair {
    // ASCII text in lower case; "^" and "$" stand for the start and the end of the name.
    const char* find;
    // May be romanised text again for later rows to pick up: "ar$" gives "a-ru$", then "ru"
    // becomes "ル" and "-" becomes "ー".
    const char* replace;
};

// clang-format off
const katakana_pair katakana_pairs[] = {
    {"-", "="}, {"dd", "ッd"}, {"kk", "ッk"}, {"ss", "ッs"},
    {"tt", "ッt"}, {"mb", "nb"}, {"mp", "np"}, {"mv", "nv"},
    {"mm", "nm"}, {"x", "ks"}, {"f$", "v$"}, {"ph", "f"},
    {"^ia", "ya"}, {"^ii", "yi"}, {"^iu", "yu"}, {"^ie", "ye"},
    {"^io", "yo"}, {"ar$", "a-ru$"}, {"ir$", "ia$"}, {"or$", "o-ru$"},
    {"rha", "ra"}, {"rhi", "ri"}, {"rhu", "ru"}, {"rhe", "re"},
    {"rho", "ro"}, {"ra", "ラ"}, {"ri", "リ"}, {"ru", "ル"},
    {"re", "レ"}, {"ro", "ロ"}, {"ir", "ia"}, {"ur", "ua"},
    {"er", "ea"}, {"i'r", "i-a"}, {"u'r", "u-a"}, {"e'r", "e-a"},
    {"ach$", "aハ$"}, {"uch$", "uフ$"}, {"och$", "oホ$"}, {"ar", "aル"},
    {"'", "-"}, {"qu", "kw"}, {"tya", "チャ"}, {"tyi", "チィ"},
    {"tyu", "チュ"}, {"tye", "チェ"}, {"tyo", "チョ"}, {"sha", "シャ"},
    {"shi", "シ"}, {"shu", "シュ"}, {"she", "シェ"}, {"sho", "ショ"},
    {"tha", "サ"}, {"thi", "シ"}, {"thu", "ス"}, {"the", "セ"},
    {"tho", "ソ"}, {"th", "ス"}, {"cha", "ハ"}, {"chi", "ヒ"},
    {"chu", "フ"}, {"che", "ヘ"}, {"cho", "ホ"}, {"ch", "ヒ"},
    {"kha", "ハ"}, {"khi", "ヒ"}, {"khu", "フ"}, {"khe", "ヘ"},
    {"kho", "ホ"}, {"kh", "ヒ"}, {"dha", "ザ"}, {"dhi", "ジ"},
    {"dhu", "ズ"}, {"dhe", "ゼ"}, {"dho", "ゾ"}, {"dh", "ズ"},
    {"lha", "ラ"}, {"lhi", "リ"}, {"lhu", "ル"}, {"lhe", "レ"},
    {"lho", "ロ"}, {"hwa", "ホワ"}, {"hwi", "フイ"}, {"hwu", "フウ"},
    {"hwe", "フエ"}, {"hwo", "フオ"}, {"hya", "ヒャ"}, {"hyi", "ヒィ"},
    {"hyu", "ヒュ"}, {"hye", "ヒェ"}, {"hyo", "ヒョ"}, {"ya", "ヤ"},
    {"yu", "ユ"}, {"yo", "ヨ"}, {"my", "ミュ"}, {"ba", "バ"},
    {"bi", "ビ"}, {"bu", "ブ"}, {"be", "ベ"}, {"bo", "ボ"},
    {"ca", "カ"}, {"ci", "キ"}, {"cu", "ク"}, {"ce", "ケ"},
    {"co", "コ"}, {"da", "ダ"}, {"di", "ディ"}, {"du", "ドゥ"},
    {"de", "デ"}, {"do", "ド"}, {"fa", "ファ"}, {"fi", "フィ"},
    {"fu", "フ"}, {"fe", "フェ"}, {"fo", "フォ"}, {"ga", "ガ"},
    {"gi", "ギ"}, {"gu", "グ"}, {"ge", "ゲ"}, {"go", "ゴ"},
    {"ha", "ハ"}, {"hi", "ヒ"}, {"hu", "フ"}, {"he", "ヘ"},
    {"ho", "ホ"}, {"ja", "ジャ"}, {"ji", "ジ"}, {"ju", "ジュ"},
    {"je", "ジェ"}, {"jo", "ジョ"}, {"ka", "カ"}, {"ki", "キ"},
    {"ku", "ク"}, {"ke", "ケ"}, {"ko", "コ"}, {"la", "ラ"},
    {"li", "リ"}, {"lu", "ル"}, {"le", "レ"}, {"lo", "ロ"},
    {"ma", "マ"}, {"mi", "ミ"}, {"mu", "ム"}, {"me", "メ"},
    {"mo", "モ"}, {"na", "ナ"}, {"ni", "ニ"}, {"nu", "ヌ"},
    {"ne", "ネ"}, {"no", "ノ"}, {"pa", "パ"}, {"pi", "ピ"},
    {"pu", "プ"}, {"pe", "ペ"}, {"po", "ポ"}, {"qu", "ク"},
    {"sa", "サ"}, {"si", "シ"}, {"su", "ス"}, {"se", "セ"},
    {"so", "ソ"}, {"ta", "タ"}, {"ti", "ティ"}, {"tu", "トゥ"},
    {"te", "テ"}, {"to", "ト"}, {"va", "ヴァ"}, {"vi", "ヴィ"},
    {"vu", "ヴ"}, {"ve", "ヴェ"}, {"vo", "ヴォ"}, {"wa", "ワ"},
    {"wi", "ウィ"}, {"wu", "ウ"}, {"we", "ウェ"}, {"wo", "ウォ"},
    {"za", "ザ"}, {"zi", "ジ"}, {"zu", "ズ"}, {"ze", "ゼ"},
    {"zo", "ゾ"}, {"b", "ブ"}, {"c", "ク"}, {"d", "ド"},
    {"f", "フ"}, {"g", "グ"}, {"h", "フ"}, {"j", "ジュ"},
    {"k", "ク"}, {"l", "ル"}, {"m", "ム"}, {"n", "ン"},
    {"p", "プ"}, {"q", "ク"}, {"r", "ル"}, {"s", "ス"},
    {"t", "ト"}, {"v", "ヴ"}, {"w", "ウ"}, {"y", "イ"},
    {"z", "ズ"}, {"a", "ア"}, {"i", "イ"}, {"u", "ウ"},
    {"e", "エ"}, {"o", "オ"}, {"-", "ー"}, {"^", ""},
    {"$", ""},
};
// clang-format on

static_assert(sizeof(katakana_pairs) / sizeof(katakana_pairs[0]) == 209);
static_assert(sizeof(no_line_start_chars) / sizeof(no_line_start_chars[0]) == 37);

// One row of the conjugation table. The first row that matches wins, so endings such as "える" must
// stand before the plain "る", and the row with the empty ending must stay last.
struct verb_ending {
    const char* ending;
    // Indexed by form - 1: continuative, te-form, ta-form.
    const char* forms[3];
};

// The last row has no ending: its forms are appended to a verb that matched
// nothing.
// clang-format off
const verb_ending verb_endings[] = {
    {"できる", {"でき", "できて", "できた"}},
    {"する", {"し", "して", "した"}},
    {"いる", {"い", "いて", "いた"}},
    {"える", {"え", "えて", "えた"}},
    {"ける", {"け", "けて", "けた"}},
    {"げる", {"げ", "げて", "げた"}},
    {"せる", {"せ", "せて", "せた"}},
    {"ぜる", {"ぜ", "ぜて", "ぜた"}},
    {"てる", {"て", "てって", "てった"}},
    {"でる", {"で", "でて", "でた"}},
    {"ねる", {"ね", "ねて", "ねた"}},
    {"へる", {"へ", "へて", "へた"}},
    {"べる", {"べ", "べて", "べた"}},
    {"める", {"め", "めて", "めた"}},
    {"れる", {"れ", "れて", "れた"}},
    {"う", {"い", "って", "った"}},
    {"く", {"き", "いて", "いた"}},
    {"ぐ", {"ぎ", "いで", "いだ"}},
    {"す", {"し", "して", "した"}},
    {"ず", {"じ", "じて", "じた"}},
    {"つ", {"ち", "って", "った"}},
    {"づ", {"ぢ", "って", "った"}},
    {"ぬ", {"に", "ねて", "ねた"}},
    {"ふ", {"ひ", "へて", "へた"}},
    {"ぶ", {"び", "んで", "んだ"}},
    {"む", {"み", "んで", "んだ"}},
    {"る", {"り", "って", "った"}},
    {"", {"そして", "ことにより", "ことや"}},
};
// clang-format on

constexpr std::size_t SHARED_TEXT_SIZE = 256;
// Separate buffers, so a katakana name and a name form can be held at the same time.
char katakana_buffer[SHARED_TEXT_SIZE];
char name_form_buffer[SHARED_TEXT_SIZE];

}  // namespace

// Compares only at character starts. A plain strstr for "\" (0x5C) would also hit the second byte
// of "ソ" (0x83 0x5C). An empty pattern matches at the start of the text.
const char* find_substring_sjis(const char* text, const char* pattern)
{
    if (!text || !pattern) return nullptr;
    std::size_t text_length = std::strlen(text);
    std::size_t pattern_length = std::strlen(pattern);
    if (pattern_length > text_length) return nullptr;
    // The last place where the pattern still fits; it is never before text, because longer
    // patterns have been turned away above.
    const char* last = text + (text_length - pattern_length);
    for (const char* p = text; p <= last; p += is_double_at(p) ? 2 : 1) {
        if (std::strncmp(p, pattern, pattern_length) == 0) return p;
    }
    return nullptr;
}

char* find_substring_sjis(char* text, const char* pattern)
{
    // Casting const away is sound here, because the result is null or points into the caller's own
    // writable text.
    return const_cast<char*>(find_substring_sjis(static_cast<const char*>(text), pattern));
}

namespace {

// The longest prefix of at most limit bytes that ends on a character
// boundary; a lead byte right before the terminator counts as one byte.
std::size_t whole_character_length(const char* text, std::size_t limit)
{
    std::size_t length = 0;
    while (text[length] != '\0') {
        std::size_t step =
            is_sjis_lead_byte(static_cast<unsigned char>(text[length])) && text[length + 1] != '\0'
                ? 2
                : 1;
        // With two double-byte characters and a limit of 3, the second would end at 4, so the
        // length stays 2.
        if (length + step > limit) break;
        length += step;
    }
    return length;
}

}  // namespace

std::size_t copy_whole_characters(char* out, const char* text, std::size_t size)
{
    if (size == 0) return 0;
    // One byte of size is kept for the terminator; a size of 0 has to return earlier, or size - 1
    // would wrap to a huge limit.
    const std::size_t length = whole_character_length(text, size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
    return length;
}

void cut_whole_characters(char* text, int limit)
{
    // The test for limits below 1 comes before the cast, which would turn a negative limit into a
    // huge one.
    text[limit < 1 ? 0 : whole_character_length(text, static_cast<std::size_t>(limit))] = '\0';
}

void lower_case_mb(char* text)
{
    if (!text) return;
    for (char* p = text; *p != '\0'; p++) {
        // The second byte may look like a capital: "ア" is 0x83 0x41, and 0x41 is 'A'. Changing it
        // would make another character, so the pair is skipped.
        if (is_double_at(p)) {
            p++;
        } else if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
}

void lowercase_ascii_sjis(char* text)
{
    if (!text) return;
    constexpr int EXAMINED = 255;
    for (int i = 0; i < EXAMINED && text[i] != '\0'; i++) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (is_sjis_lead_byte(byte)) {
            if (text[i + 1] == '\0') break;
            i++;
        } else if (byte >= 'A' && byte <= 'Z') {
            text[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
}

bool is_no_line_start_char(const char* position)
{
    if (!position || position[0] == '\0') return false;
    for (const char* c : no_line_start_chars) {
        // Reading position[1] is fine even for a one-byte text, because it is then the terminator
        // and equals no second byte in the list.
        if (position[0] == c[0] && position[1] == c[1]) return true;
    }
    return false;
}

// Offsets serve as cells too, since a double-byte character takes two of both. The walk goes on
// until the next character would pass the width and remembers the last permitted break. Example
// with rules and a width of 5: in "日本。" offset 2 is permitted, offset 4 is not because "。" would
// start the next line, and "。" itself no longer fits, so the answer is 2.
int find_line_break(const char* text, int width, bool use_rules)
{
    if (!text) return 0;
    int i = 0;
    int good_break = -1;
    while (text[i] != '\0') {
        bool is_double = is_double_at(text + i);
        // A double-byte character needs two free cells, hence width - 1. If it comes first in a
        // line of one cell the answer is 0, so a caller that loops over lines must not count on
        // progress there.
        if (is_double ? i >= width - 1 : i >= width) break;
        int next = i + (is_double ? 2 : 1);
        if (use_rules) {
            const char* after = text + next;
            bool good;
            if (*after == '\0') {
                good = true;
            } else if (is_double_at(after)) {
                good = !is_no_line_start_char(after);
            } else {
                // Before a single-byte character a break is permitted after a double-byte one, or
                // ahead of a space, a newline or "(". This keeps ASCII words together; the space
                // then begins the next line.
                good = is_double || *after == ' ' || *after == '\n' || *after == '(';
            }
            if (good) good_break = next;
            // With rules a newline ends the line early and is not counted in the length, so the
            // caller has to step over it. A newline at the very start of the text is not seen here
            // and counts as an ordinary character.
            if (*after == '\n') {
                i = next;
                break;
            }
        }
        i = next;
    }
    // When no permitted break was found, as in one long ASCII word, the line is cut at the last
    // character that fits.
    return (use_rules && good_break >= 0) ? good_break : i;
}

void gather_encoding_evidence(const char* text, std::size_t length, encoding_evidence* evidence)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // The length test comes first, so a pair cut off by the end of the text makes its reading
    // invalid instead of reading past the end.
    auto in_range = [&](std::size_t i, unsigned low, unsigned high) {
        return i < length && bytes[i] >= low && bytes[i] <= high;
    };
    // The Shift-JIS reading.
    for (std::size_t i = 0; i < length && evidence->sjis_valid;) {
        unsigned char b = bytes[i];
        if (b < 0x80) {
            i++;
            continue;
        }
        // Set before the byte can fail the reading, so high is already true whenever later lines
        // skip this loop.
        evidence->high = true;
        // 0xA0 is accepted as a single byte but is not taken as a sign of half-width katakana.
        if (b >= 0xA0 && b <= 0xDF) {
            if (b >= 0xA1) evidence->sjis_halfwidth = true;
            i++;
        } else if (is_sjis_lead_byte(b) &&
                   (in_range(i + 1, 0x40, 0x7E) || in_range(i + 1, 0x80, 0xFC))) {
            if (b >= 0xF0 && b <= 0xF9) evidence->sjis_user_defined = true;
            i += 2;
        } else {
            evidence->sjis_valid = false;
        }
    }
    // The EUC-JP reading.
    for (std::size_t i = 0; i < length && evidence->euc_valid;) {
        unsigned char b = bytes[i];
        if (b < 0x80) {
            i++;
        } else if (b >= 0xA1 && b <= 0xFE && in_range(i + 1, 0xA1, 0xFE)) {
            // The row is the byte less 0xA0, so 0xF5 is row 85, and 0xA4 and 0xA5 below are rows 4
            // and 5.
            if (b >= 0xF5) evidence->euc_user_defined = true;
            if (b == 0xA4 || b == 0xA5) evidence->euc_kana = true;
            i += 2;
        } else if (b == 0x8E && in_range(i + 1, 0xA1, 0xDF)) {
            evidence->euc_halfwidth = true;
            i += 2;
        } else if (b == 0x8F && in_range(i + 1, 0xA1, 0xFE) && in_range(i + 2, 0xA1, 0xFE)) {
            i += 3;
        } else {
            evidence->euc_valid = false;
        }
    }
}

text_encoding decide_text_encoding(const encoding_evidence& evidence)
{
    if (!evidence.high) return TEXT_ENCODING_ASCII;
    // Text that is valid in neither reading also ends here, so normalize_line_encoding leaves its
    // bytes as they are.
    if (!evidence.euc_valid) return TEXT_ENCODING_SJIS;
    if (!evidence.sjis_valid) return TEXT_ENCODING_EUC;
    // Valid both ways.  Text in EUC-JP read as Shift-JIS falls apart into
    // half-width katakana or user-defined characters; real Shift-JIS kanji
    // (such as "罠" or "琥珀") hold neither and stay Shift-JIS.
    bool odd_as_sjis = evidence.sjis_halfwidth || evidence.sjis_user_defined;
    bool plain_as_euc = !evidence.euc_halfwidth && !evidence.euc_user_defined;
    // Example: "日本" in EUC-JP is C6 FC CB DC. Read as Shift-JIS it is half-width C6, the pair FC
    // CB and half-width DC, thus valid but odd; read as EUC-JP it is two plain pairs, so EUC-JP
    // wins.
    if (odd_as_sjis && (plain_as_euc || evidence.euc_kana)) return TEXT_ENCODING_EUC;
    return TEXT_ENCODING_SJIS;
}

text_encoding detect_text_encoding(const char* text)
{
    if (!text) return TEXT_ENCODING_ASCII;
    encoding_evidence evidence;
    gather_encoding_evidence(text, std::strlen(text), &evidence);
    return decide_text_encoding(evidence);
}

namespace {

// The Shift-JIS form of a JIS X 0212 character (0x8F and two bytes), where
// code page 932 has one; else "？".
void convert_jis_x0212(const unsigned char* euc, char* out)
{
    // Opened on the first call and kept for all later ones; a failed open is kept as well, and
    // every such character then becomes "？".
    static iconv_t converter = iconv_open("CP932", "EUC-JP");
    char source[3] = {static_cast<char>(euc[0]), static_cast<char>(euc[1]),
                      static_cast<char>(euc[2])};
    char result[8];
    char* in = source;
    std::size_t in_left = sizeof source;
    char* to = result;
    std::size_t to_left = sizeof result;
    bool converted = false;
    if (converter != reinterpret_cast<iconv_t>(-1)) {
        // Puts the shared converter back into its initial state, so that an earlier conversion
        // that failed cannot affect this one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // Accepted only if all three bytes were consumed and exactly one double-byte character
        // came out, because the caller always moves its output on by two.
        converted =
            iconv(converter, &in, &in_left, &to, &to_left) != static_cast<std::size_t>(-1) &&
            in_left == 0 && to - result == 2 &&
            is_sjis_lead_byte(static_cast<unsigned char>(result[0]));
    }
    if (converted) {
        out[0] = result[0];
        out[1] = result[1];
    } else {
        out[0] = '\x81';  // "？"
        out[1] = '\x48';
    }
}

}  // namespace

void convert_euc_to_sjis(char* text)
{
    if (!text) return;
    // Every EUC-JP sequence becomes at most as many bytes, so in place is safe.
    char* out = text;
    for (const char* p = text; *p != '\0'; p++) {
        unsigned char b = byte_at(p);
        // At the last byte this is the terminator, which lies in none of the ranges below. The
        // byte at p + 2 is read only after next has passed its range test, so the walk stays
        // inside the text.
        unsigned char next = byte_at(p + 1);
        if (b >= 0xA1 && b <= 0xFE && next >= 0xA1 && next <= 0xFE) {
            unsigned row = b - 0x80u;
            unsigned cell = next - 0x80u;
            // Two EUC-JP rows share one lead byte. Rows up to 0x5E give leads 0x81 to 0x9F; later
            // rows add 0xB0 to jump over the half-width katakana and go on at 0xE0. Example: "日"
            // is C6 FC, so row 0x46 and cell 0x7C give lead 0x23 + 0x70 = 0x93 and trail 0x7C +
            // 0x7E = 0xFA.
            unsigned lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70u : 0xB0u);
            unsigned trail;
            if (row & 1) {
                // Odd rows take the lower half of the trail bytes. The extra one from cell 0x60 on
                // skips 0x7F, which is no trail byte: 0x5F gives 0x7E and 0x60 gives 0x80.
                trail = cell + (cell >= 0x60 ? 0x20u : 0x1Fu);
            } else {
                trail = cell + 0x7Eu;
            }
            *out++ = static_cast<char>(lead);
            *out++ = static_cast<char>(trail);
            p++;
        } else if (b == 0x8E && next >= 0xA1 && next <= 0xDF) {
            *out++ = static_cast<char>(next);
            p++;
        } else if (b == 0x8F && next >= 0xA1 && next <= 0xFE && byte_at(p + 2) >= 0xA1 &&
                   byte_at(p + 2) <= 0xFE) {
            // Three bytes become two: out never passes p.
            unsigned char euc[3] = {b, next, byte_at(p + 2)};
            convert_jis_x0212(euc, out);
            out += 2;
            p += 2;
        } else {
            *out++ = static_cast<char>(b);
        }
    }
    *out = '\0';
}

int normalize_line_encoding(char* text)
{
    // Null text is reported as ASCII, so it returns 0 here and is never converted.
    if (detect_text_encoding(text) != TEXT_ENCODING_EUC) return 0;
    convert_euc_to_sjis(text);
    return 1;
}

// Wraps the name in "^" and "$", lower-cases it and applies the table row by row. "Bilbo" goes
// from "^bilbo$" to "^ビlbo$", "^ビlボ$" and "^ビルボ$", and the last two rows remove the marks. The
// name must not be the buffer returned by an earlier call, since that is emptied before the name
// is read.
const char* transliterate_to_katakana(const char* name)
{
    static char work[SHARED_TEXT_SIZE];
    std::size_t length = 0;
    char* text = katakana_buffer;
    text[0] = '\0';
    append_whole_chars(text, SHARED_TEXT_SIZE, &length, "^", 1);
    append_whole_chars(text, SHARED_TEXT_SIZE, &length, name ? name : "", SHARED_TEXT_SIZE);
    append_whole_chars(text, SHARED_TEXT_SIZE, &length, "$", 1);
    lower_case_mb(text);

    for (const katakana_pair& pair : katakana_pairs) {
        // A pass without the text to find would copy the name unchanged; the
        // random artifacts put hundreds of names through every table.
        if (std::strstr(text, pair.find) == nullptr) continue;
        std::size_t find_length = std::strlen(pair.find);
        std::size_t out_length = 0;
        work[0] = '\0';
        const char* p = text;
        while (*p != '\0') {
            bool fits;
            if (std::strncmp(p, pair.find, find_length) == 0) {
                fits = append_whole_chars(work, SHARED_TEXT_SIZE, &out_length, pair.replace,
                                          SHARED_TEXT_SIZE);
                p += find_length;
            } else {
                std::size_t step = is_double_at(p) ? 2 : 1;
                fits = append_whole_chars(work, SHARED_TEXT_SIZE, &out_length, p, step);
                p += step;
            }
            // Replacements can lengthen the text. When it outgrows the buffer the rest is dropped,
            // and later rows work on the shortened text.
            if (!fits) break;
        }
        std::memcpy(text, work, out_length + 1);
    }
    return text;
}

// Splits off the first matching ending and appends the chosen form to the stem. For "書く" and form
// 2 the row "く" matches at offset 2, the stem is "書" and the result "書いて". The verb must not lie
// in out, which is emptied before the stem is copied.
int conjugate_verb(const char* verb, char* out, std::size_t size, int form)
{
    if (form < 1 || form > 3) return -1;
    if (!out || size == 0) return 0;
    if (!verb) verb = "";
    std::size_t verb_length = std::strlen(verb);

    // An ending counts only when it starts on a character boundary.
    const verb_ending* match = nullptr;
    std::size_t stem_length = verb_length;
    for (const verb_ending& row : verb_endings) {
        std::size_t ending_length = std::strlen(row.ending);
        // Reached when no ending matched, which also covers an empty verb. The whole verb stays as
        // the stem, and match is never null after the loop.
        if (ending_length == 0) {
            match = &row;
            break;
        }
        if (ending_length > verb_length) continue;
        std::size_t start = verb_length - ending_length;
        if (std::strcmp(verb + start, row.ending) != 0) continue;
        // Walks from the start, because equal bytes could begin at the second byte of a character;
        // cutting there would split it.
        std::size_t boundary = 0;
        while (boundary < start) boundary += is_double_at(verb + boundary) ? 2 : 1;
        if (boundary != start) continue;
        match = &row;
        stem_length = start;
        break;
    }

    std::size_t length = 0;
    out[0] = '\0';
    // A stem that had to be cut gets no ending.
    if (append_whole_chars(out, size, &length, verb, stem_length)) {
        append_whole_chars(out, size, &length, match->forms[form - 1], SHARED_TEXT_SIZE);
    }
    return 0;
}

int conjugate_continuative(const char* verb, char* out, std::size_t size)
{
    return conjugate_verb(verb, out, size, 1);
}

int conjugate_te_form(const char* verb, char* out, std::size_t size)
{
    return conjugate_verb(verb, out, size, 2);
}

int conjugate_ta_form(const char* verb, char* out, std::size_t size)
{
    return conjugate_verb(verb, out, size, 3);
}

const char* make_japanese_name_form(const char* name_part)
{
    if (!name_part) name_part = "";
    std::size_t part_length = std::strlen(name_part);
    std::size_t length = 0;
    char* out = name_form_buffer;
    out[0] = '\0';
    if (std::strncmp(name_part, "of ", 3) == 0) {
        if (append_whole_chars(out, SHARED_TEXT_SIZE, &length, name_part + 3, SHARED_TEXT_SIZE)) {
            append_whole_chars(out, SHARED_TEXT_SIZE, &length, "の", 2);
        }
    } else if (part_length >= 2 && name_part[0] == '\'' && name_part[part_length - 1] == '\'') {
        if (append_whole_chars(out, SHARED_TEXT_SIZE, &length, "『", 2) &&
            append_whole_chars(out, SHARED_TEXT_SIZE, &length, name_part + 1, part_length - 2)) {
            append_whole_chars(out, SHARED_TEXT_SIZE, &length, "』", 2);
        }
    } else {
        append_whole_chars(out, SHARED_TEXT_SIZE, &length, name_part, SHARED_TEXT_SIZE);
    }
    return out;
}
