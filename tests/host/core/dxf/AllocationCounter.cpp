// A global operator new that counts: every allocation of the test executable passes here.
#include "tests/host/core/dxf/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Both counters are constant-initialized, so they are ready for allocations made while other
// static objects are being constructed.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

// Sizes come from malloc_usable_size, which can exceed the request; release() asks for the same
// figure, so no size has to be stored with the block.
void* counted(void* p) {
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    // fetch_add returns the value before the addition, so the size is added once more: with 100
    // held, a block of 24 gives 124.
    const std::size_t now = held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t seen = peak.load();
    // A failed exchange reloads `seen`, so the loop ends once the peak is stored or another thread
    // has raised it to at least `now`.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return p;
}

void release(void* p) {
    if (p != nullptr) {
        // The size must be read before the block is freed.
        held.fetch_sub(malloc_usable_size(p));
        std::free(p);
    }
}

void* aligned(std::size_t size, std::align_val_t alignment) {
    void* p = nullptr;
    const std::size_t a = static_cast<std::size_t>(alignment);
    // posix_memalign refuses alignments below the size of a pointer, so smaller ones are raised. A
    // failure becomes null, which counted() turns into bad_alloc.
    return posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size == 0 ? 1 : size) == 0
               ? p
               : nullptr;
}

} // namespace

void* operator new(std::size_t size) {
    return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size) {
    return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return counted(aligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return counted(aligned(size, alignment));
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}

namespace dxf::test {

std::size_t heldBytes() {
    return held.load();
}

std::size_t peakBytes() {
    return peak.load();
}

void resetPeak() {
    // The peak restarts from what is held now, not from zero.
    peak.store(held.load());
}

} // namespace dxf::test
