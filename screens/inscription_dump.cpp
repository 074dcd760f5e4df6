/*
 * Writes the automatic inscriptions of object kinds and ego items out as preference lines, and
 * separately builds the display name of a kind for lists. Both read the loaded definition tables
 * and change none of them.
 */
#include "screens/inscription_dump.h"

#include <cstdio>
#include <string>

#include "data/lib_paths.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/text_file.h"

int append_inscriptions_dump(const char* file_name)
{
    // Opened for appending, so what the file already holds stays and repeated dumps follow one
    // another.
    std::string path = lib_file_path(user_dir, file_name);
    std::FILE* file = open_stream(path.c_str(), "a");
    if (file == nullptr) return -1;
    std::fputs("\n\n# 自動自動銘刻みセーブ\n\n", file);
    // Without the tables the count is 0, and the file gets only the heading and closing blank
    // lines.
    int kinds = limits_record != nullptr && object_defs != nullptr ? limits_record->kind_count : 0;
    for (int k = 0; k < kinds; k++) {
        const object_def& kind = object_defs[k];
        if (kind.inscription == 0) continue;
        std::fprintf(file, "# アイテム '%s'\n\n", object_names + kind.display_name);
        // The index identifies the kind; the name appears only in the comment line above it.
        std::fprintf(file, "I:K:%d:%s\n", k, get_interned_string(kind.inscription));
        std::fputs("\n\n", file);
    }
    int egos =
        limits_record != nullptr && ego_item_defs != nullptr ? limits_record->ego_count : 0;
    for (int e = 0; e < egos; e++) {
        const ego_item_def& ego = ego_item_defs[e];
        if (ego.inscription == 0) continue;
        std::fprintf(file, "# 名のあるアイテム '%s'\n\n", ego_item_names + ego.display_name);
        std::fprintf(file, "I:E:%d:%s\n", e, get_interned_string(ego.inscription));
        std::fputs("\n\n", file);
    }
    std::fputs("\n\n\n\n", file);
    close_stream(file);
    return 0;
}

// The kind must be a valid index, as it is not checked here. A kind without a flavor shows its own
// name even while unaware.
void copy_kind_display_name(char* out, std::size_t size, int kind)
{
    if (size == 0) return;
    const object_def& def = object_defs[kind];
    const char* text = (def.aware || def.flavor == 0)
                           ? object_names + def.display_name
                           : flavor_names + flavor_defs[def.flavor].display_name;
    while (*text == ' ' || *text == '&' || *text == '#') text++;
    std::size_t length = 0;
    while (*text != '\0') {
        unsigned char byte = static_cast<unsigned char>(*text);
        // Pairs are copied before the marker tests, because a second byte may have the value of
        // "~".
        if (is_sjis_lead_byte(byte) && text[1] != '\0') {
            // Leaves room for the terminator: with size 5, three bytes followed by a pair stop at
            // "abc".
            if (length + 2 >= size) break;
            out[length++] = text[0];
            out[length++] = text[1];
            text += 2;
            continue;
        }
        // Only "#" with a blank after it is a marker here; any other "#" past the start is kept.
        if (byte == '#' && text[1] == ' ') {
            text += 2;
            continue;
        }
        if (byte == '~') {
            text++;
            continue;
        }
        if (length + 1 >= size) break;
        out[length++] = *text++;
    }
    out[length] = '\0';
}
