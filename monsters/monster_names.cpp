/*
 * Builds the text by which messages refer to a monster. name_monster first settles whether the
 * monster counts as seen, then writes a pronoun, a reflexive or the race name with its suffixes.
 * Each piece goes through append_text, which shares one running length and cuts the text to fit
 * the buffer.
 */
#include "monsters/monster_names.h"

#include <cstring>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "level/map_display.h"
#include "monsters/race_flags.h"
#include "support/japanese.h"

namespace {

// By gender offset (0, 16 for MALE, 32 for FEMALE) + (mode & 7).
const char* pronoun_text(int index)
{
    static const char* const neuter[8] = {"何か", "何か", "何かの", "何か自身",
                                          "何か", "何か", "何か",   "それ自身"};
    static const char* const male[8] = {"彼",   "彼",   "彼の",   "彼自身",
                                        "誰か", "誰か", "誰かの", "彼自身"};
    static const char* const female[8] = {"彼女", "彼女", "彼女の", "彼女自身",
                                          "誰か", "誰か", "誰かの", "彼女自身"};
    // The gaps between the ranges fall through to the general word. Index 18, for example, is
    // male[2], "彼の".
    if (index >= 0 && index < 8) return neuter[index];
    if (index >= 16 && index < 24) return male[index - 16];
    if (index >= 32 && index < 40) return female[index - 32];
    return "それ";
}

// Appends whole characters of text while they fit with the terminator.
void append_text(char* buffer, std::size_t size, std::size_t& length, const char* text)
{
    for (std::size_t i = 0; text[i] != '\0';) {
        // A two-byte character is copied whole or not at all, since half of one would garble the
        // text. With size 4 and length 2 it no longer fits, but a single byte does.
        std::size_t step =
            is_sjis_lead_byte(static_cast<unsigned char>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
        if (length + step >= size) break;
        std::memcpy(buffer + length, text + i, step);
        length += step;
        i += step;
    }
    buffer[length] = '\0';
}

const monster_def* race_record(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr) return nullptr;
    if (race <= 0 || race >= limits_record->race_count) return nullptr;
    return &monster_defs[race];
}

// Names are offsets into one text block, with 0 for none; the display name is preferred.
const char* race_display_name(const monster_def& race)
{
    if (monster_names == nullptr) return "";
    if (race.display_name != 0) return monster_names + race.display_name;
    if (race.name != 0) return monster_names + race.name;
    return "";
}

}  // namespace

void name_monster(char* buffer, std::size_t size, const monster& creature, int mode)
{
    if (buffer == nullptr || size == 0) return;
    std::size_t length = 0;
    buffer[0] = '\0';

    const monster_def* race = race_record(creature.race);
    const std::uint32_t flags1 = race != nullptr ? race->flags1 : 0;
    const int gender = (flags1 & RF1_FEMALE) ? 32 : (flags1 & RF1_MALE) ? 16 : 0;

    // NAME_ASSUME_SEEN wins if both assumptions are set; with neither, visibility decides.
    const bool seen =
        (mode & NAME_ASSUME_SEEN) || (!(mode & NAME_ASSUME_UNSEEN) && creature.visible);
    const bool pronoun =
        (seen && (mode & NAME_PRONOUN_SEEN)) || (!seen && (mode & NAME_PRONOUN_UNSEEN));

    if (!seen || pronoun) {
        // An unseen monster without a pronoun request takes the neuter row, so its sex is not
        // given away.
        append_text(buffer, size, length, pronoun_text((pronoun ? gender : 0) + (mode & 7)));
        return;
    }
    // Possessive and objective together ask for the reflexive, as in "himself".
    if ((mode & NAME_POSSESSIVE) && (mode & NAME_OBJECTIVE)) {
        append_text(buffer, size, length,
                    gender == 32   ? "彼女自身"
                    : gender == 16 ? "彼自身"
                                   : "それ自身");
        return;
    }

    // The indefinite and definite prefixes of other races are both empty.
    if (race != nullptr) append_text(buffer, size, length, race_display_name(*race));
    if (mode & NAME_POSSESSIVE) append_text(buffer, size, length, "の");
    if (creature.marks & MARK_HIDDEN) append_text(buffer, size, length, "(潜伏)");
    int column = 0;
    int row = 0;
    // Only the result matters here: a monster outside the displayed map is marked as off screen.
    if (!grid_panel_cell(creature.y, creature.x, &column, &row)) {
        append_text(buffer, size, length, "(画面外)");
    }
}
