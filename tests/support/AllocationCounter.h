#pragma once

// The test executables that link AllocationCounter.cpp route the global
// operator new through a counter that can also be told to fail.
namespace allocation_counter {

long Count();                 // allocations made so far
void FailNext(int allocations); // the next `allocations` requests fail

} // namespace allocation_counter
