#pragma once

// The program's name and version as screens, files and the window title show
// them.
inline constexpr const char* GAME_TITLE = "日本語版Gloamdeep";
inline constexpr const char* GAME_VERSION = "0.5.5-J0.1.4";
