/*
 * Converts a Shift-JIS line to UTF-8 with iconv, in pieces of up to 256 bytes, and prints it to
 * stderr. A null text prints nothing, and without a converter the bytes go out as they are.
 */
#include "support/console_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <iconv.h>

#include "support/japanese.h"

void write_console_line(const char* sjis_text)
{
    if (!sjis_text) return;
    std::string out;
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out = sjis_text;
    } else {
        char* in = const_cast<char*>(sjis_text);
        std::size_t in_left = std::strlen(sjis_text);
        char buffer[256];
        while (in_left > 0) {
            char* out_pointer = buffer;
            std::size_t out_left = sizeof buffer;
            std::size_t result = iconv(cd, &in, &in_left, &out_pointer, &out_left);
            out.append(buffer, static_cast<std::size_t>(out_pointer - buffer));
            // E2BIG only means that buffer is full: its bytes are already in out, and iconv has
            // moved in and in_left on for the next round.
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            // A character that does not convert is skipped whole.
            std::size_t skip =
                is_sjis_lead_byte(static_cast<unsigned char>(*in)) && in_left >= 2 ? 2 : 1;
            in += skip;
            in_left -= skip;
            out += '?';
        }
        iconv_close(cd);
    }
    std::fprintf(stderr, "%s\n", out.c_str());
    std::fflush(stderr);
}
