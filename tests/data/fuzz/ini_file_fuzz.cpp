// Any bytes as a profile (INI) file: the reader takes them or refuses them,
// lookups and writes never touch memory outside their strings, and what is
// saved reads back as the same lines.
//
// Input: the file's bytes.

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "win/ini_file.h"

namespace {

std::string scratch_directory()
{
    static std::string directory;
    if (directory.empty()) {
        char pattern[] = "/tmp/ini-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        directory = pattern;
    }
    return directory;
}

void put_file(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = scratch_directory() + "/durnhal.INI";
    put_file(path, data, size);

    ini_file file;
    int loaded = load_ini_file(&file, path);
    if (loaded != 0) {
        if (loaded != -1 || !file.lines.empty()) std::abort();
        return 0;
    }

    // The front end's own reads and writes.
    read_ini_number(file, "Term-0", "NumCols", 80);
    read_ini_text(file, "Term-0", "Font", "");
    read_ini_number(file, "Durnhal", "Graphics", 2);
    ini_file written = file;
    write_ini_number(&written, "Term-1", "TileWid", 8);
    write_ini_text(&written, "Durnhal", "Sound", "1");
    if (read_ini_number(written, "Term-1", "TileWid", -1) != 8) std::abort();
    if (read_ini_text(written, "Durnhal", "Sound", "") != "1") std::abort();

    if (save_ini_file(file) != 0) std::abort();
    ini_file again;
    if (load_ini_file(&again, path) != 0 || again.lines != file.lines) std::abort();
    return 0;
}
