// Any bytes as "dump.txt", shown on an 80 x 24 screen by load_screen_dump.
// Nothing may read or write outside the screen or the line buffer, and the
// picture may hold no half of a double-byte character without the other.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "data/lib_paths.h"
#include "game/player_record.h"
#include "screens/screen_dumps.h"
#include "support/japanese.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/terminal.h"

namespace {

terminal_record screen{};
std::string dump_path;

void prepare()
{
    static bool ready = false;
    if (ready) return;
    ready = true;
    char pattern[] = "/tmp/screen_dump_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    user_dir = pattern;
    dump_path = user_dir + "/dump.txt";
    init_terminal(&screen, 80, 24, 16);
    terminal_windows[0] = &screen;
    activate_terminal(&screen);
    init_message_log();
    player_options.options[OPT_auto_more] = 1;
}

void check_pairs()
{
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 80; ++x) {
            unsigned char a = 0, b = 0;
            char c = 0, d = 0;
            read_cell(x, y, &a, &c);
            const bool first = a & SJIS_FIRST_HALF;
            const bool lead = is_sjis_lead_byte(static_cast<unsigned char>(c));
            if (lead && !first) std::abort();
            if (first) {
                if (x + 1 >= 80 || read_cell(x + 1, y, &b, &d) != 0 || !(b & SJIS_SECOND_HALF))
                    std::abort();
                ++x;
            } else if (a & SJIS_SECOND_HALF) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    prepare();
    std::FILE* file = std::fopen(dump_path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    push_screen();  // keeps the picture on the screen after the command
    load_screen_dump();
    check_pairs();
    pop_screen();
    return 0;
}
