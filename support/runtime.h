#pragma once

#include <cstddef>

// The hooks through which platform-free code warns, ends the program and
// reports memory exhaustion.  The front end installs its own functions; with
// none installed the defaults write to standard error and exit.
struct runtime_hooks_record {
    const char* program_name;  // empty or null means "?"
    int (*log_function)(const char* text);
    void (*quit_function)(const char* text);   // does not return
    void (*abort_function)(const char* text);  // does not return
};

extern runtime_hooks_record runtime_hooks;

int write_log_line(const char* text);
[[noreturn]] void quit_program(const char* text);
[[noreturn]] void abort_program(const char* text);

void* allocate_memory(std::size_t size);
void* free_memory(void* pointer);
char* duplicate_text(const char* text);
int free_text(char* text);

[[noreturn]] void fail_out_of_memory();
