#include <cstdio>

// The windowed front end is not built yet; the program reports that and
// ends, so the start command still builds and runs something honest.
int main()
{
    std::puts("durnhal: the game library is built, but there is no window yet.");
    return 0;
}
