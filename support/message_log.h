#pragma once

#include <cstdint>

#include "support/message_line.h"

// The ring of the most recent messages.  Their texts share one buffer; a text
// repeated shortly after itself is stored once and pointed at twice.

inline constexpr int MESSAGE_LOG_SLOTS = 2048;
inline constexpr int MESSAGE_TEXT_BUFFER_SIZE = 32768;
// Texts this long or longer are never logged; also the distance behind the
// text head within which a repeated text may be shared, and the step by which
// the overwrite mark advances.
inline constexpr int MESSAGE_TEXT_SECTION = 8192;

inline constexpr int MESSAGE_TYPE_COUNT = 30;
inline constexpr int MESSAGE_TYPE_GENERIC = 0;
inline constexpr int MESSAGE_TYPE_BELL = 25;

struct message_log_record {
    std::uint16_t next;       // slot the next message goes to
    std::uint16_t oldest;     // slot of the oldest message still valid
    std::uint16_t text_head;  // where the next text is written
    std::uint16_t text_tail;  // texts from the head up to here may be overwritten
    std::uint16_t text_offsets[MESSAGE_LOG_SLOTS];
    char text_buffer[MESSAGE_TEXT_BUFFER_SIZE];
    std::uint16_t types[MESSAGE_LOG_SLOTS];
};

// Null until init_message_log; every reader treats a missing log as empty.
extern message_log_record* message_log;

// Display colour of each message type; 0 reads as white.
extern std::uint8_t message_type_colours[MESSAGE_TYPE_COUNT];

// Sound event names of the message types (index 0 has none: empty text).
extern const char* const message_type_names[MESSAGE_TYPE_COUNT];

int init_message_log();
void free_message_log();

int count_logged_messages();
// age 0 is the newest message.
const char* get_logged_message_text(int age);
int get_logged_message_type(int age);
int get_logged_message_colour(int age);

int get_message_type_colour(int type);
// 1 for a type outside 0..29, else stores the colour and returns 0.
int set_message_type_colour(int type, int colour);

void log_message(const char* text, int type);
