// Speed of the computer's move, against a tight hand-written recursion of
// the same exhaustive search (same marks, same totals) as the yardstick.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/TightSearch.h"
#include "game/Player.h"

namespace {


void MakeMoveFrom(benchmark::State& state, Counts start)
{
    const auto depth = static_cast<std::int16_t>(state.range(0));
    Basket basket;
    Player player(&basket, depth);
    for (auto _ : state) {
        basket.counts = start;
        std::int16_t amount = 0, colour = 0;
        benchmark::DoNotOptimize(player.MakeMove(amount, colour));
        benchmark::DoNotOptimize(amount);
    }
}

void BM_MakeMove_Empty(benchmark::State& state) { MakeMoveFrom(state, {0, 0, 0}); }
void BM_MakeMove_MidGame(benchmark::State& state) { MakeMoveFrom(state, {1, 2, 0}); }

BENCHMARK(BM_MakeMove_Empty)->Arg(1)->Arg(5)->Arg(10);
BENCHMARK(BM_MakeMove_MidGame)->Arg(1)->Arg(5)->Arg(10);

template <typename Counter>
void BM_TightRecursion_Empty(benchmark::State& state)
{
    TightSearch<Counter> search(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(search.BestMove(0, 0, 0));
}

// The yardstick, on 16-bit counters like the game's.
BENCHMARK_TEMPLATE(BM_TightRecursion_Empty, std::int16_t)->Arg(1)->Arg(5)->Arg(10);
// For reference: on byte counters, which some compilers pack tighter still.
BENCHMARK_TEMPLATE(BM_TightRecursion_Empty, std::uint8_t)->Arg(1)->Arg(5)->Arg(10);

} // namespace

BENCHMARK_MAIN();
