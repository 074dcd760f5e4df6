// The game's sources must be compiled by g++ (their literals are Shift-JIS,
// which clang cannot produce), and g++ reports coverage only through
// __sanitizer_cov_trace_pc, which libFuzzer no longer accepts.  Linked with
// --wrap=__sanitizer_cov_trace_pc, those calls land here and become hits in
// libFuzzer's extra counters, so that the fuzzer is guided by the game code
// it runs.

#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t counter_count = 1 << 16;
}

__attribute__((section("__libfuzzer_extra_counters"), used))
std::uint8_t gcc_coverage_counters[counter_count];

extern "C" __attribute__((no_sanitize("address", "undefined"))) void
__wrap___sanitizer_cov_trace_pc()
{
    auto pc = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    std::uint8_t& counter = gcc_coverage_counters[(pc ^ (pc >> 16)) % counter_count];
    if (counter != 0xFF) counter++;
}
