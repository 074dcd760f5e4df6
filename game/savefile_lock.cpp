#include "game/savefile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "game/savefile.h"

namespace {

int lock_fd = -1;
std::string locked_path;

}  // namespace

bool lock_savefile()
{
    if (savefile_path[0] == '\0') return true;
    std::string path = std::string(savefile_path) + ".lock";
    if (lock_fd >= 0 && path == locked_path) return true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A folder we cannot write to cannot be saved into either; the save
    // reports that, so the game may still be played.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    unlock_savefile();
    lock_fd = fd;
    locked_path = path;
    return true;
}

void unlock_savefile()
{
    if (lock_fd < 0) return;
    close(lock_fd);
    lock_fd = -1;
    locked_path.clear();
}
