#pragma once

// The test executables that link FakeCRandom.cpp replace the C library's
// time, srand and rand, so that draws are repeatable and independent of the
// wall clock.
//
// rand() after srand(seed) yields the scripted values in order (cycling), or,
// with no script, a fixed sequence that depends on the seed alone.
#include <ctime>
#include <vector>

namespace fake_crand {

void Reset();                                // real clock, no script, counters cleared
void SetNow(std::time_t now);                // what time() returns from now on
void Script(std::vector<int> values);        // values rand() yields after each srand
int SeedCalls();
unsigned LastSeed();
int Draws();

} // namespace fake_crand
