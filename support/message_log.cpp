/*
 * Records messages in a ring of slots whose texts lie in one circular character buffer.
 * log_message either points a new slot at a recent equal text or writes the text at text_head,
 * after dropping messages whose texts are about to be overwritten. Readers address messages by
 * age, which slot_of_age turns into a slot; an age out of range yields an empty text or type 0.
 * Until init_message_log has run, logging does nothing.
 */
#include "support/message_log.h"

#include <algorithm>
#include <cstring>

#include "support/runtime.h"

message_log_record* message_log = nullptr;

// clang-format off
std::uint8_t message_type_colours[MESSAGE_TYPE_COUNT] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
// clang-format on

// clang-format off
const char* const message_type_names[MESSAGE_TYPE_COUNT] = {
    "",         "hit",      "miss",     "flee",     "drop",
    "kill",     "level",    "death",    "study",    "teleport",
    "shoot",    "quaff",    "zap",      "walk",     "tpother",
    "hitwall",  "eat",      "store1",   "store2",   "store3",
    "store4",   "dig",      "opendoor", "shutdoor", "tplevel",
    "bell",     "nothing_to_open", "lockpick_fail", "stairs", "hitpoint_warn",
};
// clang-format on

namespace {

int next_slot(int slot)
{
    return (slot + 1) % MESSAGE_LOG_SLOTS;
}

// Forgets every message up to and including the newest one whose text starts
// in [from, to): the ring can only drop from its oldest end.
void drop_texts_in(int from, int to)
{
    message_log_record& log = *message_log;
    // A match moves oldest past itself and the walk goes on, so the newest match decides. Older
    // messages go with it even if their own texts lie elsewhere.
    for (int slot = log.oldest; slot != log.next; slot = next_slot(slot)) {
        int offset = log.text_offsets[slot];
        if (offset >= from && offset < to) log.oldest = static_cast<std::uint16_t>(next_slot(slot));
    }
}

}  // namespace

int init_message_log()
{
    if (message_log == nullptr) {
        message_log = static_cast<message_log_record*>(allocate_memory(sizeof(message_log_record)));
    }
    std::memset(message_log, 0, sizeof(message_log_record));
    message_log->text_tail = MESSAGE_TEXT_BUFFER_SIZE;
    return 0;
}

void free_message_log()
{
    free_memory(message_log);
    message_log = nullptr;
}

int count_logged_messages()
{
    if (message_log == nullptr) return 0;
    // Adding the slot count covers a wrapped ring: next 5 and oldest 2040 give 13.
    return (message_log->next - message_log->oldest + MESSAGE_LOG_SLOTS) % MESSAGE_LOG_SLOTS;
}

namespace {

// The slot of the message age steps back from the newest, or -1.
int slot_of_age(int age)
{
    if (age < 0 || age >= count_logged_messages()) return -1;
    return (message_log->next - 1 - age + 2 * MESSAGE_LOG_SLOTS) % MESSAGE_LOG_SLOTS;
}

}  // namespace

const char* get_logged_message_text(int age)
{
    int slot = slot_of_age(age);
    if (slot < 0) return "";
    // Points into the shared buffer, so the text lasts only until its space is reused or the log
    // is freed.
    return message_log->text_buffer + message_log->text_offsets[slot];
}

int get_logged_message_type(int age)
{
    int slot = slot_of_age(age);
    if (slot < 0) return 0;
    return message_log->types[slot];
}

int get_logged_message_colour(int age)
{
    return get_message_type_colour(get_logged_message_type(age));
}

int get_message_type_colour(int type)
{
    if (type < 0 || type >= MESSAGE_TYPE_COUNT) return 1;
    int colour = message_type_colours[type];
    return colour == 0 ? 1 : colour;
}

int set_message_type_colour(int type, int colour)
{
    if (type < 0 || type >= MESSAGE_TYPE_COUNT) return 1;
    message_type_colours[type] = static_cast<std::uint8_t>(colour);
    return 0;
}

void log_message(const char* text, int type)
{
    if (text == nullptr || message_log == nullptr) return;
    std::size_t length = std::strlen(text);
    if (length >= static_cast<std::size_t>(MESSAGE_TEXT_SECTION)) return;
    int n = static_cast<int>(length);
    message_log_record& log = *message_log;

    // A text repeated soon after itself shares the stored copy; only recent,
    // still-intact texts qualify, so the look-back stays short.
    int look_back = std::min(count_logged_messages() / 4, 32);
    // With 100 messages the 25 newest are searched; with fewer than 4, none.
    for (int age = 0; age < look_back; age++) {
        int slot = slot_of_age(age);
        if (slot == log.oldest) break;
        int offset = log.text_offsets[slot];
        int distance =
            (log.text_head - offset + MESSAGE_TEXT_BUFFER_SIZE) % MESSAGE_TEXT_BUFFER_SIZE;
        // Distance runs back from the head across the wrap: head 100 and offset 32000 give 868.
        // Shared texts break the order of offsets by age, so a distant one is skipped rather than
        // ending the search.
        if (distance >= MESSAGE_TEXT_SECTION) continue;
        if (std::strcmp(log.text_buffer + offset, text) != 0) continue;
        int fresh = log.next;
        log.next = static_cast<std::uint16_t>(next_slot(fresh));
        // One slot stays free, since next equal to oldest means an empty log; at most 2047
        // messages are kept.
        if (log.next == log.oldest) log.oldest = static_cast<std::uint16_t>(next_slot(log.oldest));
        log.text_offsets[fresh] = static_cast<std::uint16_t>(offset);
        log.types[fresh] = static_cast<std::uint16_t>(type);
        return;
    }

    // A text is never split across the buffer end. At head 32700 a text of 67 bytes restarts at 0,
    // and a text_tail of 0 then makes the next test open a new section.
    if (log.text_head + n + 1 >= MESSAGE_TEXT_BUFFER_SIZE) {
        drop_texts_in(log.text_head, MESSAGE_TEXT_BUFFER_SIZE);
        if (log.text_tail >= log.text_head) log.text_tail = 0;
        log.text_head = 0;
    }
    if (log.text_head + n + 1 > log.text_tail) {
        // One step is enough: text_head never passes text_tail, and a text with its terminator
        // takes at most 8192 bytes. Messages are dropped a section at a time, so later texts need
        // no scan until they would cross the mark.
        log.text_tail = static_cast<std::uint16_t>(log.text_tail + MESSAGE_TEXT_SECTION);
        drop_texts_in(log.text_head, log.text_tail);
    }

    int fresh = log.next;
    log.next = static_cast<std::uint16_t>(next_slot(fresh));
    if (log.next == log.oldest) log.oldest = static_cast<std::uint16_t>(next_slot(log.oldest));
    log.text_offsets[fresh] = log.text_head;
    std::memcpy(log.text_buffer + log.text_head, text, length + 1);
    log.text_head = static_cast<std::uint16_t>(log.text_head + n + 1);
    log.types[fresh] = static_cast<std::uint16_t>(type);
}
