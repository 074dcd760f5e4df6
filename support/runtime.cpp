/*
 * Gives the rest of the program logging, exits and memory that go through runtime_hooks when a
 * hook is set. Running out of memory ends in abort_program, so allocate_memory returns null only
 * for size 0, and its callers need no failure check.
 */
#include "support/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

runtime_hooks_record runtime_hooks = {nullptr, nullptr, nullptr, nullptr};

int write_log_line(const char* text)
{
    if (runtime_hooks.log_function) return runtime_hooks.log_function(text);
    const char* name = runtime_hooks.program_name;
    if (!name || !*name) name = "?";
    std::fprintf(stderr, "%s: %s\n", name, text ? text : "");
    return 0;
}

void quit_program(const char* text)
{
    if (runtime_hooks.quit_function) runtime_hooks.quit_function(text);
    // An installed quit function never returns; these paths are the defaults.
    if (!text) std::exit(0);
    // A leading sign makes the text an exit status: "+2" exits with 2 and logs nothing, while
    // other text is logged and exits with 1.
    if (text[0] == '-' || text[0] == '+') std::exit(std::atoi(text));
    write_log_line(text);
    std::exit(1);
}

void abort_program(const char* text)
{
    if (runtime_hooks.abort_function) runtime_hooks.abort_function(text);
    if (text) write_log_line(text);
    std::exit(1);
}

void fail_out_of_memory()
{
    abort_program("Out of Memory!");
}

void* allocate_memory(std::size_t size)
{
    if (size == 0) return nullptr;
    void* p = std::malloc(size);
    if (!p) fail_out_of_memory();
    return p;
}

// The null result lets a caller free and clear a pointer in one assignment.
void* free_memory(void* pointer)
{
    std::free(pointer);
    return nullptr;
}

char* duplicate_text(const char* text)
{
    if (!text) return nullptr;
    // Counting the terminator makes an empty text a real one-byte copy, distinct from null.
    std::size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocate_memory(n));
    std::memcpy(copy, text, n);
    return copy;
}

int free_text(char* text)
{
    free_memory(text);
    return 0;
}
