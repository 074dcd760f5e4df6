#pragma once

#include <cstdint>

// The bits of the player's four pending-change words (`player.pending_*`).
// A raised bit means that part of the state is out of date; the dispatch
// clears it just before running its worker.  Bits not named here are never
// raised.

// pending_notice: pack housekeeping.
constexpr std::uint32_t NOTICE_COMBINE = 1u << 0;
constexpr std::uint32_t NOTICE_REORDER = 1u << 1;

// pending_update: recalculations.
constexpr std::uint32_t UPDATE_BONUSES = 1u << 0;
constexpr std::uint32_t UPDATE_LIGHT = 1u << 1;
constexpr std::uint32_t UPDATE_HIT_POINTS = 1u << 4;
constexpr std::uint32_t UPDATE_MANA = 1u << 5;
constexpr std::uint32_t UPDATE_SPELLS = 1u << 6;
constexpr std::uint32_t UPDATE_BOOKS = 1u << 7;
constexpr std::uint32_t UPDATE_FORGET_VIEW = 1u << 16;
constexpr std::uint32_t UPDATE_VIEW = 1u << 17;
constexpr std::uint32_t UPDATE_MONSTER_VISIBILITY = 1u << 28;
constexpr std::uint32_t UPDATE_MONSTER_DISTANCE = 1u << 29;
constexpr std::uint32_t UPDATE_ROOM = 1u << 30;
constexpr std::uint32_t UPDATE_PANEL = 1u << 31;

// pending_redraw: the status display and the map.
constexpr std::uint32_t REDRAW_RACE = 1u << 0;
constexpr std::uint32_t REDRAW_TITLE = 1u << 1;
constexpr std::uint32_t REDRAW_LEVEL = 1u << 2;
constexpr std::uint32_t REDRAW_EXPERIENCE = 1u << 3;
constexpr std::uint32_t REDRAW_STATS = 1u << 4;
constexpr std::uint32_t REDRAW_ARMOUR = 1u << 5;
constexpr std::uint32_t REDRAW_HIT_POINTS = 1u << 6;
constexpr std::uint32_t REDRAW_MANA = 1u << 7;
constexpr std::uint32_t REDRAW_GOLD = 1u << 8;
constexpr std::uint32_t REDRAW_DEPTH = 1u << 9;
constexpr std::uint32_t REDRAW_HEALTH_BAR = 1u << 11;
constexpr std::uint32_t REDRAW_CUT = 1u << 12;
constexpr std::uint32_t REDRAW_STUN = 1u << 13;
constexpr std::uint32_t REDRAW_HUNGER = 1u << 14;
constexpr std::uint32_t REDRAW_BLIND = 1u << 16;
constexpr std::uint32_t REDRAW_CONFUSED = 1u << 17;
constexpr std::uint32_t REDRAW_AFRAID = 1u << 18;
constexpr std::uint32_t REDRAW_POISONED = 1u << 19;
constexpr std::uint32_t REDRAW_STATE = 1u << 20;
constexpr std::uint32_t REDRAW_SPEED = 1u << 21;
constexpr std::uint32_t REDRAW_STUDY = 1u << 22;
constexpr std::uint32_t REDRAW_STATUS_LINE = 1u << 24;
constexpr std::uint32_t REDRAW_STATUS_PANEL = 1u << 25;
constexpr std::uint32_t REDRAW_MAP = 1u << 27;

// pending_window: sub-window contents; the same bits are the window-flag
// words of the option block.
constexpr std::uint32_t WINDOW_INVENTORY = 1u << 0;
constexpr std::uint32_t WINDOW_EQUIPMENT = 1u << 1;
constexpr std::uint32_t WINDOW_PLAYER = 1u << 2;
constexpr std::uint32_t WINDOW_PLAYER_EXTRA = 1u << 3;
constexpr std::uint32_t WINDOW_MESSAGES = 1u << 6;
constexpr std::uint32_t WINDOW_OVERVIEW_MAP = 1u << 7;
constexpr std::uint32_t WINDOW_MONSTER_RECALL = 1u << 8;
constexpr std::uint32_t WINDOW_OBJECT_RECALL = 1u << 9;
constexpr std::uint32_t WINDOW_ROOM_TEXT = 1u << 10;
