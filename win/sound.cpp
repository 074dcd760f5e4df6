/*
 * Turns event numbers into sounds played through libcanberra. load_sound_config fills
 * event_sound_files from "sound.cfg", packing each event's names from slot 0, and play_event_sound
 * counts them up to the first null and starts one by chance through start_sound_file.
 * release_sound_files empties the table, the loaded flag and the libcanberra context together, so
 * a later ensure_sound_loaded reads the file again.
 */
#include "win/sound.h"

#include <canberra.h>

#include <cstring>
#include <string>
#include <string_view>

#include "support/random.h"
#include "support/runtime.h"
#include "support/strings.h"
#include "win/front_end.h"
#include "win/ini_file.h"

bool sound_wanted = false;
bool sound_active = false;
char* event_sound_files[MESSAGE_TYPE_COUNT][sound_files_per_event];

namespace {

bool sound_loaded = false;
ca_context* sound_context = nullptr;
// Every sound plays under this one id, so that a new one cuts the last.
constexpr std::uint32_t EVENT_SOUND_ID = 1;

// A name that stays inside the sound directory: relative and without "..".
bool is_plain_relative_name(std::string_view name)
{
    // Both slashes count as separators. "a/../b" is cut into "a", ".." and "b" and fails at the
    // second piece, while "a..b" is one piece and passes.
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

int play_through_desktop(const char* path)
{
    // The context is made at the first sound and kept. After a failure the pointer is null again,
    // so the next sound makes another attempt.
    if (!sound_context && ca_context_create(&sound_context) != CA_SUCCESS) {
        sound_context = nullptr;
        return 1;
    }
    ca_context_cancel(sound_context, EVENT_SOUND_ID);
    int result = ca_context_play(sound_context, EVENT_SOUND_ID, CA_PROP_MEDIA_FILENAME, path,
                                 CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
    return result == CA_SUCCESS ? 0 : 1;
}

}  // namespace

int (*start_sound_file)(const char* path) = play_through_desktop;

int split_on_whitespace(char* text, char** words, int most)
{
    int count = 0;
    char* at = text;
    while (count < most) {
        while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
        if (!*at) break;
        // The words point into text itself, so they last only as long as that buffer. Whatever
        // follows the last permitted word is ignored.
        words[count++] = at;
        while (*at && *at != ' ' && *at != '\t' && *at != '\r' && *at != '\n') ++at;
        if (*at) *at++ = '\0';
    }
    return count;
}

bool load_sound_config()
{
    std::string config = sound_dir + "/sound.cfg";
    ini_file profile;
    if (!is_existing_file(config.c_str()) || load_ini_file(&profile, config) != 0) return false;
    for (int event = 1; event < MESSAGE_TYPE_COUNT; ++event) {
        const char* key = message_type_names[event];
        if (!key || !*key) continue;
        char value[sound_config_value_size];
        copy_text_bounded(value, read_ini_text(profile, "Sound", key, "").c_str(), sizeof value);
        char* words[sound_files_per_event];
        int count = split_on_whitespace(value, words, sound_files_per_event);
        int slot = 0;
        for (int i = 0; i < count; ++i) {
            std::string name = words[i];
            if (!is_plain_relative_name(name)) continue;
            std::string path = sound_dir + "/" + name;
            if (!is_existing_file(path.c_str())) continue;
            free_text(event_sound_files[event][slot]);
            // slot moves on only for a name that was accepted, so a missing file leaves no gap
            // that would end the count in play_event_sound early. The name is duplicated because
            // value is gone after this pass.
            event_sound_files[event][slot++] = duplicate_text(name.c_str());
        }
    }
    return true;
}

bool ensure_sound_loaded()
{
    // A failed read leaves the flag false, so the next call tries again.
    if (!sound_loaded) sound_loaded = load_sound_config();
    return sound_loaded;
}

int play_event_sound(int event)
{
    if (!sound_active || event < 0 || event >= MESSAGE_TYPE_COUNT) return 1;
    int count = 0;
    while (count < sound_files_per_event && event_sound_files[event][count]) ++count;
    // Returning here keeps a count of 0 from reaching the random draw.
    if (count == 0) return 1;
    const char* name = event_sound_files[event][random_below_for_front_end(count)];
    std::string path = sound_dir + "/" + name;
    return start_sound_file(path.c_str()) == 0 ? 0 : 1;
}

void release_sound_files()
{
    for (auto& files : event_sound_files)
        for (char*& name : files) {
            free_text(name);
            name = nullptr;
        }
    sound_loaded = false;
    if (sound_context) {
        ca_context_destroy(sound_context);
        sound_context = nullptr;
    }
}
