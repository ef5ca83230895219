/*
 * Stands in for the C library's clock and random generator, with one shared state that tests set
 * up and read back. Tests that share a process should call Reset between them, since script, clock
 * and counters otherwise carry over.
 */
#include "tests/support/FakeCRandom.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

struct State {
    std::optional<std::time_t> now;
    std::vector<int> script;
    std::size_t next = 0;
    unsigned seed = 1;
    unsigned lcg = 1;
    int seedCalls = 0;
    int draws = 0;
};

State& state()
{
    // Built on first use, so calls made during static initialisation work too.
    static State s;
    return s;
}

} // namespace

namespace fake_crand {

void Reset()
{
    state() = State{};
}

void SetNow(std::time_t now)
{
    state().now = now;
}

void Script(std::vector<int> values)
{
    state().script = std::move(values);
    state().next = 0;
}

int SeedCalls() { return state().seedCalls; }
unsigned LastSeed() { return state().seed; }
int Draws() { return state().draws; }

} // namespace fake_crand

extern "C" {

std::time_t time(std::time_t* result) noexcept
{
    const State& s = state();
    const std::time_t now = s.now ? *s.now
                                  : std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (result)
        *result = now;
    return now;
}

void srand(unsigned seed) noexcept
{
    State& s = state();
    s.seed = seed;
    s.lcg = seed;
    // Rewinds the script, so each seeding replays it from its first value.
    s.next = 0;
    ++s.seedCalls;
}

int rand() noexcept
{
    State& s = state();
    ++s.draws;
    if (!s.script.empty())
        return s.script[s.next++ % s.script.size()];
    // Unsigned arithmetic wraps, which is well defined. Seed 1 gives 1103527590, whose upper bits
    // yield 16838.
    s.lcg = s.lcg * 1103515245u + 12345u;
    return static_cast<int>((s.lcg >> 16) & 0x7fff);
}

} // extern "C"
