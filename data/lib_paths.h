#pragma once

#include <string>

// The library directories, built from the root the front end hands over.
// Each is the root followed by its sub-directory name, without a trailing
// separator; empty until set_lib_directories runs.
extern std::string lib_dir;   // the root itself, ending in "/"
extern std::string apex_dir;  // "scores.raw"
extern std::string bone_dir;
extern std::string data_dir;  // the data caches
extern std::string edit_dir;  // the data files
extern std::string file_dir;  // "news.txt" and other texts
extern std::string help_dir;
extern std::string info_dir;
extern std::string save_dir;
extern std::string pref_dir;      // system preference files
extern std::string user_dir;      // user files, dumps, spoilers
extern std::string autopick_dir;  // user_dir joined with "autopick"
extern std::string xtra_dir;      // graphics and sounds

// Forgets the previous paths and builds them all from root (a missing final
// "/" is supplied).  Returns xtra_dir, which stays valid until the next call
// or release_lib_directories.
const char* set_lib_directories(const char* root);

// A file in a library directory, joined as join_path joins them (a name
// starting with "/" or "~" as given, an empty directory gives the name) but
// with no length limit.
std::string lib_file_path(const std::string& directory, const char* name);

// Empties every path.
void release_lib_directories();
