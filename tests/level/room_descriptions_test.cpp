/*
 * Checks how a room's name, description and notes are composed from its parts, kind, flags or
 * surrounding location, and how they reach the message log and the screen. The base fixture
 * publishes small tables through global pointers, make_room chains parts into room 1, and compose
 * fills three fixed buffers. The derived fixture puts the player in room 1 and reads back logged
 * messages and terminal rows. Making a room refreshes the published pointers, so it comes before
 * composing a room built from parts.
 */
#include "level/room_descriptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "support/japanese.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

// A pool as the loaders build it: offset 0 is the empty text.
struct text_pool {
    std::string bytes = std::string(1, '\0');
    // The offset returned is where the text's first byte lands: in a fresh pool "ab" goes to 1 and
    // a following "c" to 4, after the closing zero byte. An empty text adds nothing and shares
    // offset 0. Adding may move the buffer, so a pointer from bytes.data() has to be taken again
    // afterwards.
    std::uint32_t add(const std::string& text)
    {
        if (text.empty()) return 0;
        auto offset = static_cast<std::uint32_t>(bytes.size());
        bytes += text;
        bytes += '\0';
        return offset;
    }
};

// The seen field decides where text2 ends up: true puts it in the description, false in the notes.
// The slot then orders the texts within that buffer.
struct part_sketch {
    const char* name;
    const char* name2;
    const char* text2;
    int slot;
    bool seen;
};

class RoomText : public ::testing::Test {
protected:
    limits_def limits = {};
    std::vector<room_def> parts;
    text_pool names;
    text_pool texts;
    dungeon_def locations[2] = {};
    text_pool location_names;
    text_pool location_texts;
    char name[ROOM_NAME_SIZE];
    char text[ROOM_TEXT_SIZE];
    char notes[ROOM_TEXT_SIZE];

    void SetUp() override
    {
        allocate_level_grids();
        clear_level_rooms();
        player_options = {};
        locations[1].zones[0] = {0, 0, 0, 0, 0, 0};  // the town at depth 0
        locations[1].zones[1] = {1, 56, 0, 0, 0, 0};
        locations[1].zones[2] = {0, 0, 0, 0, 0, 0};
        locations[1].display_name = location_names.add("ヘルム村");
        locations[1].text = location_texts.add("丘の上の小さな村。");
        // Published after the last add to either location pool, because a later add could move the
        // bytes these pointers refer to.
        dungeon_defs = locations;
        dungeon_names = location_names.bytes.data();
        dungeon_texts = location_texts.bytes.data();
        player.dungeon = 1;
        player.depth = 3;
        limits_record = &limits;
    }
    void TearDown() override
    {
        // These globals point into members of the fixture, which is destroyed after each test.
        limits_record = nullptr;
        room_defs = nullptr;
        dungeon_defs = nullptr;
        free_level_grids();
    }

    // Room 1 of kind 0 chained from the given parts, in order.
    void make_room(std::initializer_list<part_sketch> sketches, std::uint8_t flags = 0)
    {
        int i = 0;
        for (const part_sketch& sketch : sketches) {
            room_def def = {};
            def.name = names.add(sketch.name);
            def.name2 = names.add(sketch.name2);
            def.text2 = texts.add(sketch.text2);
            def.text2_slot = sketch.slot;
            def.special_flags = sketch.seen ? ROOM_SEEN : 0;
            // The chain holds indices into parts, which only grows. A second call therefore gives
            // room 1 fresh indices: after a two-part room the next part is number 2.
            level_rooms[1].parts[i++] = static_cast<std::int16_t>(parts.size());
            parts.push_back(def);
        }
        // The -1 ends the chain, which also cuts off entries left by a longer room made earlier.
        level_rooms[1].parts[i] = -1;
        level_rooms[1].kind = ROOM_KIND_PARTS;
        level_rooms[1].flags = flags;
        // Both push_back and add may have moved their buffers, so pointers and count are set anew
        // on every call.
        room_defs = parts.data();
        room_names = names.bytes.data();
        room_texts = texts.bytes.data();
        limits.room_count = static_cast<std::uint16_t>(parts.size());
    }
    void compose(int room) { compose_room_text(room, name, text, notes); }
};

// Slot numbers decide the order, not the chain: the slot 1 text comes first although its part
// follows the slot 2 part. Joining adds no separator, so the double spaces in the results belong
// to the part texts. The earlier 石の is kept over 大きな, whose part still supplies 広間.
TEST_F(RoomText, PartsFillSlotsInSlotOrderAndALaterPartReplacesItsSlot)
{
    make_room({
        {"", "", "  後の注記。", 4, false},
        {"石の", "", "壁は湿っている。", 2, true},
        {"大きな", "広間", "床は冷たい。  ", 1, true},
        {"", "", "消える文。", 3, false},
        {"", "", "残る文。", 3, false},
    });
    compose(1);
    EXPECT_STREQ(name, "石の広間");
    EXPECT_STREQ(text, "床は冷たい。  壁は湿っている。");
    EXPECT_STREQ(notes, "残る文。  後の注記。");
}

TEST_F(RoomText, FixedKindsAndFlagNotesOnlyUnderCheatRoom)
{
    level_rooms[2].kind = 9;
    compose(2);
    EXPECT_STREQ(name, "トロル部屋");
    EXPECT_STREQ(text,
                 "トロルの秘密の部族会議に出くわしてしまったようだ。壁は汚物で汚れ、"
                 "床には砕けた骨や、壊れた装備品が転がっている。");
    EXPECT_STREQ(notes, "ここの臭いは耐えられない。");

    player_options.options[OPT_cheat_room] = 1;
    level_rooms[3].kind = ROOM_KIND_GREATER_VAULT;
    level_rooms[3].flags = ROOM_ICKY;
    compose(3);
    EXPECT_STREQ(name, "巨大な地下室");
    EXPECT_STREQ(notes, "注意せよ！");  // a vault never lists its flags

    // Three flags are set but two sentences are expected. The part has no text, so the notes
    // consist of flag sentences alone.
    make_room({{"祭壇の間", "", "", 0, false}}, ROOM_SEEN | ROOM_STATIC | ROOM_ICKY);
    compose(1);
    EXPECT_STREQ(notes,
                 "この部屋にテレポートで侵入することはできない。"
                 "この部屋では魔法棒、杖、ロッドを使用することができない。");

    level_rooms[4].kind = 6;  // never built: no texts of its own
    level_rooms[4].flags = ROOM_BLOODY;
    compose(4);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(notes, "この部屋では傷が自然に治ることはない。");

    // Room 1 still carries its flags; with the option off they add nothing and the notes are
    // empty.
    player_options.options[OPT_cheat_room] = 0;
    compose(1);
    EXPECT_STREQ(notes, "");
}

// At depth 0 the location supplies both name and notes. At depth 3 a stock name with empty notes
// takes over, and a room number past the last record gets that same name.
TEST_F(RoomText, OutsideRoomsTheLocationSpeaksOnlyOnItsSurfaceOrInTowns)
{
    player.depth = 0;
    compose(0);
    EXPECT_STREQ(name, "ヘルム村");
    EXPECT_STREQ(notes, "丘の上の小さな村。");
    player.depth = 3;
    compose(0);
    EXPECT_STREQ(name, "何もない部屋");
    EXPECT_STREQ(notes, "");
    compose(LEVEL_ROOM_COUNT + 3);  // a room map entry beyond the records
    EXPECT_STREQ(name, "何もない部屋");
}

TEST_F(RoomText, LongTextsAreCutOnACharacterBoundary)
{
    // One single-byte letter and 200 two-byte characters make 401 bytes, more than either buffer
    // keeps. The expected 239 bytes of text are "y" plus 119 pairs.
    std::string long_name = "x";
    std::string long_text = "y";
    for (int i = 0; i < 200; i++) {
        long_name += "名";
        long_text += "壁";
    }
    // The first text alone fills the buffer. If anything of the second got in, its leading "y"
    // would fail the lead byte check below.
    make_room({{long_name.c_str(), "広間", long_text.c_str(), 0, true},
               {"", "", long_text.c_str(), 1, true}});
    compose(1);
    EXPECT_EQ(std::strlen(name), 31u);  // "x" and fifteen pairs
    EXPECT_EQ(std::strlen(text), 239u);
    for (const char* s : {static_cast<const char*>(name), static_cast<const char*>(text)}) {
        std::size_t i = 1;
        while (s[i] != '\0') {
            ASSERT_TRUE(is_sjis_lead_byte(static_cast<unsigned char>(s[i])));
            // This has to stop the test: after a split pair, the step of two would jump over the
            // terminator and read on.
            ASSERT_NE(s[i + 1], '\0') << "a lead byte without its trail byte";
            i += 2;
        }
    }
}

class RoomEntry : public RoomText {
protected:
    recording_terminal screen;
    void SetUp() override
    {
        // The base SetUp runs first because it resets player_options and would wipe the options
        // set below.
        RoomText::SetUp();
        init_message_log();
        player_options.options[OPT_auto_more] = 1;
        player_options.options[OPT_room_names] = 1;
        player_options.options[OPT_room_descriptions] = 1;
        level_ready = true;
        player.pending_window = 0;
        // This room map cell covers grid (12,12), which places the player in room 1. The grid
        // starts dark; tests add GRID_GLOWING for a lit room.
        room_map[1][1] = 1;
        player.grid_y = 12;
        player.grid_x = 12;
        grid_info[12][12] = GRID_IN_ROOM;
    }
    void TearDown() override
    {
        free_message_log();
        RoomText::TearDown();
    }
    // Age 0 is the newest message, so counting down gives oldest first. With 5 messages logged and
    // 3 before, the ages read are 1 and 0.
    std::vector<std::string> messages_since(int before)
    {
        std::vector<std::string> shown;
        for (int age = count_logged_messages() - before - 1; age >= 0; age--) {
            shown.push_back(get_logged_message_text(age));
        }
        return shown;
    }
};

TEST_F(RoomEntry, ALitRoomIsDescribedOnceThenOnlyNamed)
{
    make_room({{"石の広間", "", "床は冷たい。", 0, true}, {"", "", "水の音がする。", 1, false}});
    grid_info[12][12] |= GRID_GLOWING;
    announce_room_entry();
    EXPECT_EQ(messages_since(0),
              (std::vector<std::string>{"石の広間に入った。", "床は冷たい。水の音がする。"}));
    EXPECT_TRUE(level_rooms[1].flags & ROOM_SEEN);
    EXPECT_TRUE(player.pending_window & WINDOW_ROOM_TEXT);

    int before = count_logged_messages();
    announce_room_entry();
    EXPECT_EQ(messages_since(before), (std::vector<std::string>{"石の広間に入った。"}));
}

// Without light the name is withheld even though room names are switched on, and the room never
// gets ROOM_SEEN, so the notes come again on each entry.
TEST_F(RoomEntry, ADarkRoomRepeatsItsNotesAndIsNeverSeen)
{
    make_room({{"石の広間", "", "水の音がする。", 0, false}});
    announce_room_entry();
    announce_room_entry();
    EXPECT_EQ(messages_since(0), (std::vector<std::string>{"水の音がする。", "水の音がする。"}));
    EXPECT_FALSE(level_rooms[1].flags & ROOM_SEEN);
}

TEST_F(RoomEntry, ALitRoomWithoutTextsSaysSoAndArrivingInTownNamesTheLocation)
{
    make_room({{"空き部屋", "", "", 0, false}});
    grid_info[12][12] |= GRID_GLOWING;
    player_options.options[OPT_room_names] = 0;
    announce_room_entry();
    EXPECT_EQ(messages_since(0),
              (std::vector<std::string>{"ここには特に興味を引くようなものはない。"}));

    // Room names are still switched off here, yet the town's name is announced: the option does
    // not silence a location.
    int before = count_logged_messages();
    player.depth = 0;
    grid_info[12][12] = 0;
    announce_room_entry();
    EXPECT_EQ(messages_since(before),
              (std::vector<std::string>{"ヘルム村に入った。", "丘の上の小さな村。"}));
}

TEST_F(RoomEntry, NothingWhileNoLevelIsReady)
{
    make_room({{"石の広間", "", "水の音がする。", 0, false}});
    level_ready = false;
    announce_room_entry();
    show_room_description(1);
    EXPECT_EQ(count_logged_messages(), 0);
    EXPECT_EQ(player.pending_window, 0u);
    EXPECT_EQ(screen.grid_row_text(0), "");
}

// Row 0 holds the name with its first letter raised, row 1 the text. The look puts two spaces
// between description and notes, whereas the entry message joins them directly. Remaking the room
// clears ROOM_SEEN, and with no texts at all the stock sentence appears.
TEST_F(RoomEntry, TheLookShowsNotesUntilSeenThenDescriptionAndNotes)
{
    make_room({{"tower hall", "", "床は冷たい。", 0, true}, {"", "", "水の音がする。", 1, false}});
    show_room_description(1);
    EXPECT_EQ(screen.grid_row_text(0), "Tower hall");
    EXPECT_EQ(screen.grid_attribute_at(0, 0), 1);
    EXPECT_EQ(screen.grid_row_text(1), "水の音がする。");

    level_rooms[1].flags |= ROOM_SEEN;
    show_room_description_window(1);
    EXPECT_EQ(screen.grid_row_text(1), "床は冷たい。  水の音がする。");

    make_room({{"空き部屋", "", "", 0, false}});
    show_room_description(1);
    EXPECT_EQ(screen.grid_row_text(1), "ここには特に興味を引くようなものはない。");
}

}  // namespace
