/*
 * Keeps the library paths as global strings derived from one root. Setting them first releases the
 * old ones, and lib_file_path then joins file names to them.
 */
#include "data/lib_paths.h"

std::string lib_dir;
std::string apex_dir;
std::string bone_dir;
std::string data_dir;
std::string edit_dir;
std::string file_dir;
std::string help_dir;
std::string info_dir;
std::string save_dir;
std::string pref_dir;
std::string user_dir;
std::string autopick_dir;
std::string xtra_dir;

const char* set_lib_directories(const char* root)
{
    // Runs before root is read, so root must not point into any of these strings.
    release_lib_directories();
    lib_dir = root ? root : "";
    // An empty root gets no "/", so the paths become relative, such as "apex", instead of starting
    // at the file system's root.
    if (!lib_dir.empty() && lib_dir.back() != '/') lib_dir += '/';
    apex_dir = lib_dir + "apex";
    bone_dir = lib_dir + "bone";
    data_dir = lib_dir + "data/jp";
    edit_dir = lib_dir + "edit/jp";
    file_dir = lib_dir + "file/jp";
    help_dir = lib_dir + "help/jp";
    info_dir = lib_dir + "info";
    save_dir = lib_dir + "save";
    pref_dir = lib_dir + "pref";
    user_dir = lib_dir + "user";
    // Needs user_dir already built.
    autopick_dir = lib_file_path(user_dir, "autopick");
    xtra_dir = lib_dir + "xtra";
    return xtra_dir.c_str();
}

void release_lib_directories()
{
    for (std::string* path :
         {&lib_dir, &apex_dir, &bone_dir, &data_dir, &edit_dir, &file_dir, &help_dir, &info_dir,
          &save_dir, &pref_dir, &user_dir, &autopick_dir, &xtra_dir}) {
        path->clear();
        path->shrink_to_fit();
    }
}

std::string lib_file_path(const std::string& directory, const char* name)
{
    // The name must not be null.
    if (name[0] == '/' || name[0] == '~' || directory.empty()) return name;
    return directory + "/" + name;
}
