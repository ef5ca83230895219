/*
 * Replaces the global new and delete operators with malloc and free, so that a test can count
 * allocations or make them fail. The forms of new shown here share one path, which counts the
 * request first and then fails it while failures remain.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};
std::atomic<int> failures{0};

void* allocate(std::size_t size) noexcept
{
    // Counted before the failure check, so refused requests are included.
    ++allocations;
    if (failures > 0) {
        --failures;
        return nullptr;
    }
    // malloc(0) may return null, which the callers would take for a failure.
    return std::malloc(size ? size : 1);
}

void* allocateOrThrow(std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

} // namespace

namespace allocation_counter {

long Count() { return allocations; }
// Replaces what is left of an earlier request; 0 cancels it.
void FailNext(int n) { failures = n; }

} // namespace allocation_counter

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
