#include <string>

#include "win/front_end.h"
#include "win/gtk_layer.h"

// GTK takes its own options (such as --display) first; the rest, joined
// with spaces, is the command line whose first word names a savefile.
int main(int argc, char** argv)
{
    open_display(&argc, &argv);
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    return WinMain(nullptr, command_line.c_str());
}
