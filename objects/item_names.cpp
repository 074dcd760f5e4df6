/*
 * Turns an item into its Japanese display name, built in a std::string and cut to the caller's
 * buffer on a whole double-byte character. name_item settles what the player may see, then
 * choose_template picks a pattern whose "#" and "%" are filled with the modifier and the kind's
 * name, and special_names supplies artifact, ego or guessed names around it. The mode adds layers:
 * dice and bonuses from 1, charges and activity from 2, rune, inscription and status from 3.
 * Inscriptions may hold "%" marks, which expand_inscription replaces with the flag letters of
 * build_flag_summary.
 */
#include "objects/item_names.h"

#include <charconv>
#include <cstring>
#include <string>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/record_lookup.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/flavors.h"
#include "objects/object_flags.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/option_words.h"

namespace {

// Bytes of the inscription and status are written only below this length.
constexpr std::size_t INSCRIPTION_ROOM = 75;

constexpr int TV_BOTTLE = 2;
constexpr int TV_STATUE = 11;
constexpr int TV_SHOT = 16;
constexpr int TV_BOW = 19;
constexpr int TV_LITE = 39;
constexpr int TV_AMULET = 40;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;
constexpr int TV_SCROLL = 70;
constexpr int TV_POTION = 75;
constexpr int TV_FOOD = 80;
constexpr int TV_NAMED_ONLY = 100;

constexpr int PLAIN_GOLD_SVAL = 37;
constexpr int MUSHROOM_SVAL_LIMIT = 32;

constexpr std::uint32_t RACE_UNIQUE = 1u << 0;

// The byte length of the character at text (2 for a whole double-byte pair).
std::size_t char_length(const char* text)
{
    // The second test keeps a lead byte at the very end from claiming the terminator, which would
    // send a loop stepping by this length past the end of the text.
    if (is_sjis_lead_byte(static_cast<unsigned char>(text[0])) && text[1] != '\0') return 2;
    return 1;
}

// A lead byte that ends its text has lost its trail byte: it is dropped, so
// that what follows it (a brace, a blank) cannot become its trail and no
// name ends inside a character.
bool is_dangling_lead(const char* text)
{
    return is_sjis_lead_byte(static_cast<unsigned char>(text[0])) && text[1] == '\0';
}

// The longest prefix of text of at most limit bytes that ends on a
// character boundary.
std::size_t whole_prefix(const char* text, std::size_t length, std::size_t limit)
{
    // Walks from the front because a Shift_JIS trail byte can look like a lead byte or an ASCII
    // character, so a boundary cannot be told from the bytes near the cut. Three double-byte
    // characters with a limit of 5 give 4.
    std::size_t at = 0;
    while (at < length) {
        std::size_t step = char_length(text + at);
        if (at + step > limit || is_dangling_lead(text + at)) break;
        at += step;
    }
    return at;
}

void copy_cut(char* out, std::size_t size, const std::string& text, std::size_t limit)
{
    if (size == 0) return;
    // Leaves a byte for the terminator even when the caller's limit is larger than its buffer;
    // with size 1 the result is an empty string.
    if (limit > size - 1) limit = size - 1;
    std::size_t length = whole_prefix(text.c_str(), text.size(), limit);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

const char* pool_text(const char* pool, std::uint32_t display, std::uint32_t name)
{
    // Offset 0 means no text, and the display name wins over the plain one. The result points into
    // the pool or at a literal, so it is not to be freed.
    if (pool == nullptr) return "";
    if (display != 0) return pool + display;
    if (name != 0) return pool + name;
    return "";
}

const char* kind_name(const object_def& kind)
{
    return pool_text(object_names, kind.display_name, kind.name);
}

const char* race_name(const monster_def& race)
{
    return pool_text(monster_names, race.display_name, race.name);
}

// The Japanese form of an artifact's or ego's name; empty for none.
std::string special_name(int artifact, int ego)
{
    const char* name = nullptr;
    // An artifact takes precedence: once its record is found the ego is not consulted, even when
    // the artifact's name is empty.
    if (const artifact_def* a = lookup_artifact(artifact))
        name = pool_text(artifact_names, a->display_name, a->name);
    else if (const ego_item_def* e = lookup_ego(ego))
        name = pool_text(ego_item_names, e->display_name, e->name);
    if (name == nullptr || name[0] == '\0') return {};
    // The shared buffer takes names below 250 bytes.
    char part[250];
    std::size_t length = whole_prefix(name, std::strlen(name), sizeof part - 1);
    std::memcpy(part, name, length);
    part[length] = '\0';
    return make_japanese_name_form(part);
}

// A name that goes after the base name rather than before it.
bool goes_after(const std::string& name)
{
    return name.rfind("『", 0) == 0 || name.rfind("(", 0) == 0;
}

void append_number(std::string& out, long value)
{
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void append_signed(std::string& out, int value)
{
    if (value >= 0) out += '+';
    append_number(out, value);
}

// Appends text whole characters at a time while out stays below the room.
void append_while_room(std::string& out, const char* text)
{
    for (const char* at = text; *at != '\0';) {
        std::size_t step = char_length(at);
        // The length tested is that of the whole name so far, before the character is added: at 74
        // bytes a double-byte character still goes in and makes 76. A name already at 75 takes
        // nothing.
        if (out.size() >= INSCRIPTION_ROOM || is_dangling_lead(at)) return;
        out.append(at, step);
        at += step;
    }
}

bool is_weapon_class(int tval)
{
    // The range takes in 19, the bow, which shows_dice leaves out: a bow shows to-hit and
    // to-damage, but a multiplier in place of dice.
    return (tval >= 16 && tval <= 23) || tval == TV_STAFF;
}

bool is_armour_class(int tval)
{
    return tval >= 30 && tval <= 38;
}

bool shows_dice(int tval)
{
    return (tval >= 16 && tval <= 18) || (tval >= 20 && tval <= 23) || tval == TV_STAFF;
}

struct name_parts {
    std::string base;      // the template
    std::string modifier;  // "#"
    // Written after the kind's name where "%" is filled; cleared for names that join the following
    // word directly.
    std::string connector = "の";
    bool skip_quantity_marker = false;  // the template's "& " already dropped
};

// Template, modifier and connector by class; false for a class without a
// name of its own ("(なし)").
bool choose_template(const item& object, const object_def& kind, bool show_kind, bool has_flavor,
                     name_parts& parts)
{
    const char* name = kind_name(kind);
    // Stays empty when no flavour is to be shown, the table is not loaded or the index is past its
    // end; a "#" then adds nothing.
    const char* flavor = "";
    if (has_flavor && flavor_defs != nullptr && kind.flavor < loaded_count(&limits_def::flavor_count))
        flavor = pool_text(flavor_names, flavor_defs[kind.flavor].display_name,
                           flavor_defs[kind.flavor].name);
    const monster_def* race = lookup_race(object.race);
    int tval = object.tval;

    auto flavored = [&](const char* with, const char* without) {
        parts.base = has_flavor ? with : without;
        parts.modifier = flavor;
    };

    switch (tval) {
    case 1:
    case 6:
    case 8:
    case 9:
    case 12:
    case TV_BOTTLE:
    case TV_STATUE:
        parts.base = name;
        if (race != nullptr) {
            if (tval == TV_BOTTLE) {
                parts.modifier = "封印された";
            } else if (tval == TV_STATUE) {
                parts.modifier = "石の";
            } else {
                parts.modifier = std::string(race_name(*race)) + "の";
                // A unique race takes no count marker, so a pattern starting "& #" loses its first
                // two bytes, and the flag tells name_item not to strip a marker again. The size
                // test comes first so that base[2] is a real character.
                if ((race->flags1 & RACE_UNIQUE) && parts.base.size() >= 3 &&
                    parts.base[2] == '#') {
                    parts.base.erase(0, 2);
                    parts.skip_quantity_marker = true;
                }
            }
        } else {
            switch (tval) {
            case TV_BOTTLE:
                parts.modifier = "空の";
                break;
            case 6:
                parts.modifier = "ひからびた";
                break;
            case 8:
                parts.modifier = "埃まみれの";
                break;
            case 9:
                parts.modifier = "割れた";
                break;
            default:
                parts.modifier = "壊れた";
                break;
            }
        }
        return true;
    case 3:
    case 5:
    case 10:
    case 24:
    case TV_LITE:
    case 72:
    case 77:
        parts.base = name;
        return true;
    case TV_AMULET:
    case TV_RING:
        // A ring or amulet that is an artifact uses its kind's own name as the pattern, once that
        // name may be shown.
        if (object.name1 != 0 && show_kind) {
            parts.base = name;
            return true;
        }
        if (tval == TV_AMULET) {
            flavored("& %#アミュレット", "& %アミュレット");
        } else {
            flavored("& %#指輪", "& %指輪");
            // Sets a pattern with "#" itself because the one chosen above has none when has_flavor
            // is false, and the fixed modifier would be lost.
            if (object.sval == PLAIN_GOLD_SVAL && !show_kind) {
                parts.base = "& %#指輪";
                parts.modifier = "Plain Gold";
            }
        }
        return true;
    case TV_STAFF:
        flavored("& %#杖", "& %杖");
        return true;
    case TV_WAND:
        flavored("& %#魔法棒", "& %魔法棒");
        return true;
    case TV_ROD:
        flavored("& %#ロッド", "& %ロッド");
        return true;
    case TV_SCROLL:
        parts.base = has_flavor ? "& \"#\"と書かれた%巻物" : "& %巻物";
        // Scroll titles are indexed by sval, not by flavour; past the table the modifier stays
        // empty and the quotes enclose nothing.
        if (object.sval < SCROLL_TITLE_COUNT) parts.modifier = scroll_titles[object.sval];
        return true;
    case TV_POTION:
        flavored("& #%薬", "& %薬");
        if (show_kind) {
            // Kinds are told apart by their text, so renaming them in the data changes the result.
            // Without a flavour, "水" gives "水" + "の" + "入ったビン", "毒" drops the connector and gives
            // "毒薬", and the juices stand alone with no noun after them.
            if (std::strcmp(name, "水") == 0 || std::strcmp(name, "塩水") == 0 ||
                std::strcmp(name, "酒") == 0) {
                parts.base = has_flavor ? "& #%入ったビン" : "& %入ったビン";
            } else if (std::strcmp(name, "毒") == 0) {
                parts.connector.clear();
            } else if (std::strcmp(name, "リンゴジュース") == 0 ||
                       std::strcmp(name, "スライムモルドジュース") == 0) {
                parts.base = has_flavor ? "& #%" : "& %";
                parts.connector.clear();
            }
        }
        return true;
    case TV_FOOD:
        if (object.sval >= MUSHROOM_SVAL_LIMIT) {
            parts.base = name;
            return true;
        }
        flavored("& #%キノコ", "& %キノコ");
        if (show_kind && std::strcmp(name, "毒") == 0) parts.connector.clear();
        return true;
    case 90:
        // For tvals 90 to 93 "#" carries the kind's name itself, so it shows even while the kind
        // is not known.
        parts.base = "& #呪文書";
        parts.modifier = name;
        return true;
    case 91:
        parts.base = "& #祈祷書";
        parts.modifier = name;
        return true;
    case 92:
        parts.base = "& #歌集";
        parts.modifier = name;
        return true;
    case 93:
        parts.base = "& #ルーン石";
        parts.modifier = name;
        return true;
    default:
        // Weapon and armour kinds hold their pattern in their own name. A tval that matches
        // nothing here returns false, and the item is shown as "(なし)".
        if ((tval >= 16 && tval <= 23) || is_armour_class(tval)) {
            parts.base = name;
            return true;
        }
        return false;
    }
}

// Names written before and after the base name (known names or guesses).
void special_names(const item& object, bool known, const object_def& kind, std::string& before,
                   std::string& after)
{
    if (known) {
        std::string name = special_name(object.name1, object.name2);
        // A known item with neither artifact nor ego name returns here, so a guess stored earlier
        // is not shown once the truth is known.
        if (name.empty()) return;
        (goes_after(name) ? after : before) = name;
        return;
    }
    // Guesses stand in parentheses with a question mark, so they cannot be taken for real names.
    // One starting with "『" or "(" still follows the base name.
    std::string guess = special_name(object.guessed_artifact, object.guessed_ego);
    if (!guess.empty()) {
        if (goes_after(guess))
            after = " (" + guess + "?)";
        else
            before = "(" + guess + "?)";
        return;
    }
    // The field holds the searched value plus one so that 0 can mean no guess: 5 looks up 4. When
    // no kind is found nothing is written.
    if (kind.guess != 0) {
        if (const object_def* guessed = lookup_kind(find_kind(kind.tval, kind.guess - 1)))
            before = std::string("(") + kind_name(*guessed) + "の?)";
    }
}

const char* ability_word(bool known, const std::uint32_t flags[item_flag_words])
{
    // A merely sensed item gets its number without the word. The tests run in order, so an item
    // with both stealth and speed reads "隠密".
    if (!known || (flags[2] & FLAG3_HIDE_TYPE)) return "";
    if (flags[0] & FLAG1_STEALTH) return "隠密";
    if (flags[0] & FLAG1_SEARCH) return "探索";
    if (flags[0] & FLAG1_INFRA) return "赤外線視力";
    if (flags[0] & FLAG1_SPEED) return "加速";
    if (flags[0] & FLAG1_BLOWS) return "攻撃";
    return "";
}

void name_item(char* buffer, std::size_t size, const item& object, bool with_quantity, int mode)
{
    const object_def* kind = lookup_kind(object.kind);
    if (kind == nullptr) {
        copy_cut(buffer, size, "(なし)", ITEM_NAME_MAX_BYTES);
        return;
    }
    if (object.tval == TV_NAMED_ONLY) {
        copy_cut(buffer, size, kind_name(*kind), ITEM_NAME_MAX_BYTES);
        return;
    }

    bool shown = (object.ident & IDENT_SHOWN) != 0;
    bool aware = kind->aware != 0;
    // IDENT_SHOWN overrides the player's knowledge in three places: the item counts as known, its
    // kind is named and its flavour is dropped. build_known_item_name relies on this.
    bool known = item_known(object) || shown;
    bool show_kind = aware || shown;
    bool has_flavor =
        kind->flavor != 0 && !shown && (!aware || player_options.options[OPT_show_flavors] != 0);
    bool sensed = (object.ident & IDENT_SENSED) != 0;
    std::uint32_t flags[item_flag_words];
    get_item_flags(object, flags);

    name_parts parts;
    if (!choose_template(object, *kind, show_kind, has_flavor, parts)) {
        copy_cut(buffer, size, "(なし)", ITEM_NAME_MAX_BYTES);
        return;
    }

    std::string out;
    out.reserve(160);
    const char* pattern = parts.base.c_str();
    // Skips the count marker and the blank after it, as the Japanese form writes a number and
    // counter instead. A lone "&" is stepped over by 1 so the pointer stops at the terminator.
    if (!parts.skip_quantity_marker && pattern[0] == '&') pattern += pattern[1] != '\0' ? 2 : 1;
    // Number 3 with the counter "本" gives "3本の "; a single item gets no number, and a star only if
    // it is a known artifact. A number of 0 writes nothing.
    if (with_quantity && object.number != 0) {
        if (object.number == 1) {
            if (known && object.name1 != 0) out += "★";
        } else {
            append_number(out, object.number);
            out += counter_word_for(object);
            out += "の ";
        }
    }
    if (player_options.options[OPT_cheat_xtra] != 0 && object.spread != 0) {
        out += "(";
        append_number(out, object.spread);
        out += ") ";
    }
    // The race goes ahead of the rest for bottles and statues, since choose_template gave them a
    // fixed modifier instead. An unknown bottle says only that something is inside.
    if (const monster_def* race = lookup_race(object.race)) {
        if (object.tval == TV_BOTTLE) {
            out += known ? race_name(*race) : "何か";
            out += "が入った";
        } else if (object.tval == TV_STATUE) {
            out += race_name(*race);
            out += "の";
        }
    }

    std::string before, after;
    special_names(object, known, *kind, before, after);
    out += before;

    for (const char* at = pattern; *at != '\0';) {
        std::size_t step = char_length(at);
        if (is_dangling_lead(at)) break;
        // Pairs are copied whole before the markers are tested: a trail byte may equal "~" (0x7E)
        // and would otherwise be dropped as a marker, leaving half a character. Text put in for
        // "#" and "%" is not scanned for markers again.
        if (step == 2) {
            out.append(at, 2);
        } else if (*at == '~') {
        } else if (*at == '#') {
            out += parts.modifier;
        } else if (*at == '%') {
            // For a kind not yet known the connector goes with the name, so "& %#杖" leaves just
            // the flavour and "杖".
            if (show_kind) {
                out += kind_name(*kind);
                out += parts.connector;
            }
        } else {
            out += *at;
        }
        at += step;
    }
    out += after;

    if (mode >= 1) {
        bool weapon = is_weapon_class(object.tval) || (flags[2] & FLAG3_SHOW_MODS) ||
                      (object.to_h != 0 && object.to_d != 0);
        bool armour = is_armour_class(object.tval) || object.ac != 0;
        if (shows_dice(object.tval)) {
            out += "(";
            append_number(out, object.damage_dice);
            out += "d";
            append_number(out, object.damage_sides);
            out += ")";
        } else if (object.tval == TV_BOW) {
            out += "(x";
            // Only the last digit of sval is the multiplier: 12 writes "(x2)".
            append_number(out, object.sval % 10);
            out += ")";
        }
        bool bonuses_known = known || sensed;
        // Being sensed is enough to see the bonuses. An unidentified armour still shows its base
        // value, as "[12]" instead of "[12,+3]".
        if (bonuses_known) {
            if (weapon) {
                out += "(";
                append_signed(out, object.to_h);
                out += ",";
                append_signed(out, object.to_d);
                out += ")";
            } else if (object.to_h != 0) {
                out += "(";
                append_signed(out, object.to_h);
                out += ")";
            } else if (object.to_d != 0) {
                out += "(";
                append_signed(out, object.to_d);
                out += ")";
            }
            if (armour) {
                out += "[";
                append_number(out, object.ac);
                out += ",";
                append_signed(out, object.to_a);
                out += "]";
            } else if (object.to_a != 0) {
                out += "[";
                append_signed(out, object.to_a);
                out += "]";
            }
        } else if (armour) {
            out += "[";
            append_number(out, object.ac);
            out += "]";
        }
    }

    if (mode >= 2) {
        bool bonuses_known = known || sensed;
        // Charges need the item known or sensed, but a light's remaining turns show without
        // either; artifact lights show none.
        if (bonuses_known && (object.tval == TV_STAFF || object.tval == TV_WAND)) {
            out += "(";
            append_number(out, object.pval);
            out += "回分)";
        } else if (object.tval == TV_LITE && object.name1 == 0) {
            out += "(";
            append_number(out, object.pval);
            out += "ターンの寿命)";
        }
        if (bonuses_known && (flags[0] & 0xFFFFu)) {
            out += "(";
            out += ability_word(known, flags);
            append_signed(out, object.pval);
            out += ")";
        }
        // For an item that is charging, a non-zero spread is written as the number being charged:
        // 2 gives "(2本充填中)".
        if (object.timeout != 0 && (object.tval == TV_ROD || (flags[2] & FLAG3_ACTIVATE))) {
            if (object.spread == 0) {
                out += "(充填中)";
            } else {
                out += "(";
                append_number(out, object.spread);
                out += "本充填中)";
            }
        }
    }

    if (mode >= 3) {
        // The rune's index is the distance from RUNE_POWER_BASE. An index past the table leaves
        // the name out but keeps the brackets, and the value is written from 2 upwards.
        if (object.power_kind >= RUNE_POWER_BASE) {
            int rune = object.power_kind - RUNE_POWER_BASE;
            out += " <";
            if (rune_defs != nullptr && rune < loaded_count(&limits_def::rune_count))
                out += pool_text(rune_names, rune_defs[rune].display_name, rune_defs[rune].name);
            if (object.power_value > 1) {
                append_number(out, object.power_value);
                out += " ";
            }
            out += ">";
        }
        char inscription[ITEM_NAME_SIZE * 4] = "";
        if (object.inscription != 0) expand_inscription(inscription, sizeof inscription, object);
        std::string status;
        // One field holds two things: from FEELING_CODE_FIRST up a feeling, below it a discount
        // percentage. Just one status is chosen, in this order, so a feeling hides the curse and a
        // curse hides the discount. The first code itself gives an empty status.
        if (object.discount_code >= FEELING_CODE_FIRST) {
            status = feeling_text(object.discount_code);
        } else if (known && (object.ident & IDENT_CURSED)) {
            status = "呪われている";
        } else if (!show_kind && kind->tried) {
            status = "未判明";
        } else if (object.discount_code != 0) {
            append_number(status, object.discount_code);
            status += "%引き";
        }
        // The braces are added without regard to the room, so the closing one is there even when
        // the text between was stopped short; the final cut below still applies.
        if (inscription[0] != '\0' || !status.empty()) {
            out += "{";
            append_while_room(out, inscription);
            if (inscription[0] != '\0' && !status.empty()) append_while_room(out, ",");
            append_while_room(out, status.c_str());
            out += "}";
        }
    }

    copy_cut(buffer, size, out, ITEM_NAME_MAX_BYTES);
}

struct summary_entry {
    const char* label;
    int word;
    std::uint32_t flag;
    std::uint32_t excluded;  // in the same word; 0 none
};

// Groups are written in array order, and an entry's place in its table fixes its place in the
// group.
struct summary_category {
    const char* prefix;
    bool prefix_only_after_text;  // ";" is left out when nothing came before
    const summary_entry* entries;
    int count;
};

// clang-format off
constexpr summary_entry PLUS_ENTRIES[] = {
    {"攻", 0, FLAG1_BLOWS, 0}, {"速", 0, FLAG1_SPEED, 0},   {"腕", 0, FLAG1_STR, 0},    {"知", 0, FLAG1_INT, 0},
    {"賢", 0, FLAG1_WIS, 0},   {"器", 0, FLAG1_DEX, 0},     {"耐", 0, FLAG1_CON, 0},    {"魅", 0, FLAG1_CHR, 0},
    {"隠", 0, FLAG1_STEALTH, 0}, {"探", 0, FLAG1_SEARCH, 0}, {"赤", 0, FLAG1_INFRA, 0}, {"掘", 0, FLAG1_TUNNEL, 0},
};
// clang-format on
// clang-format off
constexpr summary_entry IMMUNITY_ENTRIES[] = {
    {"酸", 1, FLAG2_IM_ACID, 0}, {"電", 1, FLAG2_IM_ELEC, 0}, {"火", 1, FLAG2_IM_FIRE, 0}, {"冷", 1, FLAG2_IM_COLD, 0},
};
// clang-format on
// clang-format off
constexpr summary_entry RESIST_ENTRIES[] = {
    {"酸", 1, FLAG2_RES_ACID, FLAG2_IM_ACID}, {"電", 1, FLAG2_RES_ELEC, FLAG2_IM_ELEC},
    {"火", 1, FLAG2_RES_FIRE, FLAG2_IM_FIRE}, {"冷", 1, FLAG2_RES_COLD, FLAG2_IM_COLD},
    {"毒", 1, FLAG2_RES_POIS, 0},  {"閃", 1, FLAG2_RES_LITE, 0},  {"暗", 1, FLAG2_RES_DARK, 0},
    {"破", 1, FLAG2_RES_SHARD, 0}, {"盲", 1, FLAG2_RES_BLIND, 0}, {"乱", 1, FLAG2_RES_CONFU, 0},
    {"轟", 1, FLAG2_RES_SOUND, 0}, {"獄", 1, FLAG2_RES_NETHR, 0}, {"因", 1, FLAG2_RES_NEXUS, 0},
    {"沌", 1, FLAG2_RES_CHAOS, 0}, {"劣", 1, FLAG2_RES_DISEN, 0}, {"恐", 1, FLAG2_RES_FEAR, 0},
};
// clang-format on
// clang-format off
constexpr summary_entry ABILITY_ENTRIES[] = {
    {"投", 2, FLAG3_THROWING, 0},  {"麻", 2, FLAG3_FREE_ACT, 0}, {"視", 2, FLAG3_SEE_INVIS, 0},
    {"経", 2, FLAG3_HOLD_LIFE, 0}, {"遅", 2, FLAG3_SLOW_DIGEST, 0}, {"活", 2, FLAG3_REGEN, 0},
    {"浮", 2, FLAG3_FEATHER, 0},   {"明", 2, FLAG3_LITE, 0},      {"射", 0, FLAG1_SHOTS, 0},
    {"倍", 0, FLAG1_MIGHT, 0},     {"怒", 2, FLAG3_AGGRAVATE, 0}, {"祝", 2, FLAG3_BLESSED, 0},
    {"移", 2, FLAG3_TELEPORT, 0},
};
// clang-format on
constexpr summary_entry BRAND_ENTRIES[] = {
    {"酸", 0, FLAG1_BRAND_ACID, 0}, {"電", 0, FLAG1_BRAND_ELEC, 0}, {"焼", 0, FLAG1_BRAND_FIRE, 0},
    {"凍", 0, FLAG1_BRAND_COLD, 0}, {"毒", 0, FLAG1_BRAND_POIS, 0}, {"震", 2, FLAG3_IMPACT, 0},
};
// clang-format off
constexpr summary_entry KILL_ENTRIES[] = {
    {"龍", 0, FLAG1_KILL_DRAGON, 0}, {"デ", 0, FLAG1_KILL_DEMON, 0}, {"死", 0, FLAG1_KILL_UNDEAD, 0},
};
// clang-format on
// clang-format off
constexpr summary_entry SLAY_ENTRIES[] = {
    {"邪", 0, FLAG1_SLAY_EVIL, 0},  {"竜", 0, FLAG1_SLAY_DRAGON, FLAG1_KILL_DRAGON},
    {"オ", 0, FLAG1_SLAY_ORC, 0},   {"ト", 0, FLAG1_SLAY_TROLL, 0},
    {"巨", 0, FLAG1_SLAY_GIANT, 0}, {"デ", 0, FLAG1_SLAY_DEMON, FLAG1_KILL_DEMON},
    {"死", 0, FLAG1_SLAY_UNDEAD, FLAG1_KILL_UNDEAD}, {"然", 0, FLAG1_SLAY_NATURAL, 0},
};
// clang-format on
constexpr summary_entry ESP_ENTRIES[] = {
    {"感", 2, FLAG3_TELEPATHY, 0},  {"竜", 2, FLAG3_ESP_DRAGON, 0}, {"オ", 2, FLAG3_ESP_ORC, 0},
    {"ト", 2, FLAG3_ESP_TROLL, 0},  {"巨", 2, FLAG3_ESP_GIANT, 0},  {"デ", 2, FLAG3_ESP_DEMON, 0},
    {"死", 2, FLAG3_ESP_UNDEAD, 0}, {"然", 2, FLAG3_ESP_NATURE, 0},
};
constexpr summary_entry SUSTAIN_ENTRIES[] = {
    {"腕", 1, FLAG2_SUST_STR, 0}, {"知", 1, FLAG2_SUST_INT, 0}, {"賢", 1, FLAG2_SUST_WIS, 0},
    {"器", 1, FLAG2_SUST_DEX, 0}, {"耐", 1, FLAG2_SUST_CON, 0}, {"魅", 1, FLAG2_SUST_CHR, 0},
};
// clang-format off
constexpr summary_entry DRAIN_ENTRIES[] = {
    {"体", 2, FLAG3_DRAIN_HP, 0}, {"魔", 2, FLAG3_DRAIN_MANA, 0}, {"経", 2, FLAG3_DRAIN_EXP, 0},
};
// clang-format on

template <std::size_t N>
constexpr summary_category category(const char* prefix, const summary_entry (&entries)[N],
                                    bool after_text = false)
{
    return {prefix, after_text, entries, static_cast<int>(N)};
}

// clang-format off
constexpr summary_category SUMMARY_CATEGORIES[] = {
    category("+", PLUS_ENTRIES),      category("*", IMMUNITY_ENTRIES), category("r", RESIST_ENTRIES),
    category(";", ABILITY_ENTRIES, true), category("|", BRAND_ENTRIES), category("/X", KILL_ENTRIES),
    category("/", SLAY_ENTRIES),      category("~", ESP_ENTRIES),      category("(", SUSTAIN_ENTRIES),
    category("-", DRAIN_ENTRIES),
};
// clang-format on

}  // namespace

void build_item_name(char* buffer, std::size_t size, const item& object, bool with_quantity,
                     int mode)
{
    if (buffer == nullptr || size == 0) return;
    name_item(buffer, size, object, with_quantity, mode);
}

void build_known_item_name(char* buffer, std::size_t size, const item& object, bool with_quantity,
                           int mode)
{
    // Works on a copy: the mark that reveals the item stays out of the caller's record.
    item copy = object;
    copy.ident |= IDENT_SHOWN;
    build_item_name(buffer, size, copy, with_quantity, mode);
}

const char* counter_word_for(const item& object)
{
    switch (object.tval) {
    case 17:
    case 18:
    case 20:
    case 22:
    case TV_STAFF:
    case TV_WAND:
    case TV_ROD:
        return "本";
    case 19:
    case 21:
    case 23:
        return "振";
    case 30:
        return "足";
    case 31:
        return "組";
    case 35:
    case 36:
    case 37:
    case 38:
        return "着";
    case TV_SCROLL:
        return "巻";
    case TV_POTION:
        return "服";
    case 90:
    case 91:
        return "冊";
    default:
        break;
    }
    // Tested ahead of the general counters. Otherwise the number decides: 9 gives "つ", 10 gives
    // "個".
    if (object.tval == TV_FOOD && object.sval == 33) return "切れ";
    return object.number >= 10 ? "個" : "つ";
}

const char* feeling_text(int code)
{
    // clang-format off
    static const char* const texts[] = {
        "恐ろしい", "無価値", "呪われている", "壊れている", "並", "上質", "高級品", "特別製",
        "呪われていない", "高品質", "最高品質", "最高級品", "破壊不可能", "入手不可能",
        "維持", "高耐性", "魔法強化", "低耐性", "無視", "祝福", "スレイヤー", "属性付与",
        "毒", "光源", "防酸", "防火", "防水", "防犯",
    };
    // clang-format on
    if (code <= FEELING_CODE_FIRST || code > FEELING_CODE_LAST) return "";
    // The code after FEELING_CODE_FIRST maps to entry 0. The table has 28 entries, so
    // FEELING_CODE_LAST may be at most 28 above the first, and a new text has to go in step with
    // the constants.
    return texts[code - FEELING_CODE_FIRST - 1];
}

// Takes no size: out must have the room, FLAG_SUMMARY_SIZE as expand_inscription provides.
// Strength, speed, fire immunity and fire resistance together give "+速腕*火": table order, not bit
// order, and the resistance is left out because the immunity covers it.
void build_flag_summary(char* out, const std::uint32_t flags[item_flag_words])
{
    // Every label of every category fits well inside the buffer.
    std::size_t length = 0;
    auto put = [&](const char* text) {
        std::size_t n = std::strlen(text);
        std::memcpy(out + length, text, n);
        length += n;
    };
    for (const summary_category& group : SUMMARY_CATEGORIES) {
        bool started = false;
        for (int i = 0; i < group.count; ++i) {
            const summary_entry& entry = group.entries[i];
            std::uint32_t word = flags[entry.word];
            if (!(word & entry.flag) || (entry.excluded != 0 && (word & entry.excluded))) continue;
            if (!started && (!group.prefix_only_after_text || length != 0)) put(group.prefix);
            started = true;
            // Every label is one double-byte character.
            std::memcpy(out + length, entry.label, 2);
            length += 2;
        }
    }
    // An item without listed flags yields one blank rather than an empty string.
    if (length == 0) put(" ");
    out[length] = '\0';
}

void expand_inscription(char* out, std::size_t size, const item& object)
{
    if (out == nullptr || size == 0) return;
    const char* text = get_interned_string(object.inscription);
    std::string result;
    for (const char* at = text; *at != '\0';) {
        std::size_t step = char_length(at);
        if (is_dangling_lead(at)) break;
        if (step == 1 && *at == '%') {
            std::uint32_t flags[item_flag_words];
            // Looked for first, as a bare "%" would match too and leave "all" behind as text. The
            // flag lookup gets a copy, so the caller's object cannot change.
            if (std::strncmp(at + 1, "all", 3) == 0) {
                item copy = object;
                get_known_item_flags(copy, flags);
                at += 4;
            } else {
                get_item_flags_for_inscription(object, flags);
                at += 1;
            }
            char summary[FLAG_SUMMARY_SIZE];
            build_flag_summary(summary, flags);
            result += summary;
            // Skips the ordinary step, since at has already moved past the mark. A literal "%"
            // cannot be written in an inscription, as the mark is expanded wherever it stands.
            continue;
        }
        result.append(at, step);
        at += step;
    }
    copy_cut(out, size, result, size - 1);
}
