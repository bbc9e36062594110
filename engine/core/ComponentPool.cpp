#include "engine/core/ComponentPool.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace bistro {
namespace {

#if defined(BISTRO_SANITIZE) || defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

// Slots are whole multiples of 8 bytes in chunks aligned for any type: an object whose size is a multiple of 16 lands
// on 16-byte boundaries, and one whose size is not needs no more than 8.
constexpr std::size_t kGrain = 8;
// Bigger components are few and rare; they come from the heap.
constexpr std::size_t kLargest = 2048;
// Chunks double from this many slots up to the byte size below, so that a type with a handful of objects holds
// little and a crowd of thousands takes a few dozen chunks.
constexpr std::size_t kFirstChunkSlots = 8;
constexpr std::size_t kLargestChunkBytes = 64 * 1024;
// Chunks start on a cache line, so that an object whose size is a whole number of lines (a transform) keeps each of
// its field groups within the lines the class lays them out for.
constexpr std::align_val_t kChunkAlign{64};

struct FreeSlot {
    FreeSlot* next;
};

struct SizePool {
    std::vector<std::byte*> chunks;
    FreeSlot* free = nullptr;  ///< freed slots, the latest first
    std::byte* next = nullptr; ///< the newest chunk's first slot never handed out
    std::byte* end = nullptr;  ///< the end of the newest chunk
    std::size_t live = 0;
};

struct Pools {
    std::array<SizePool, kLargest / kGrain + 1> bySlot; ///< indexed by slot size / kGrain
    std::size_t reserved = 0;
    std::size_t live = 0;
};

// Immortal: components owned by statics (a template world) are freed at exit after every other static is gone.
Pools& State() {
    static Pools& pools = *new Pools();
    return pools;
}

std::size_t SlotSize(std::size_t size) { return (std::max(size, sizeof(FreeSlot)) + kGrain - 1) / kGrain * kGrain; }

std::size_t ChunkSlots(std::size_t slot, std::size_t index) {
    const std::size_t most = std::max(kFirstChunkSlots, kLargestChunkBytes / slot);
    return index >= 16 ? most : std::min(most, kFirstChunkSlots << index);
}

void* Carve(SizePool& pool, std::size_t slot, Pools& state) {
    if (pool.free) {
        FreeSlot* s = pool.free;
        pool.free = s->next;
        return s;
    }
    if (pool.next == pool.end) {
        const std::size_t bytes = ChunkSlots(slot, pool.chunks.size()) * slot;
        auto* chunk = static_cast<std::byte*>(::operator new(bytes, kChunkAlign));
        pool.chunks.push_back(chunk);
        pool.next = chunk;
        pool.end = chunk + bytes;
        state.reserved += bytes;
    }
    std::byte* s = pool.next;
    pool.next += slot;
    return s;
}

// Back to a single chunk, carved from its start again: the next objects of this size sit together from the front.
void Rewind(SizePool& pool, std::size_t slot, Pools& state) {
    for (size_t i = 1; i < pool.chunks.size(); ++i) {
        ::operator delete(pool.chunks[i], kChunkAlign);
        state.reserved -= ChunkSlots(slot, i) * slot;
    }
    pool.chunks.resize(1);
    pool.free = nullptr;
    pool.next = pool.chunks[0];
    pool.end = pool.chunks[0] + ChunkSlots(slot, 0) * slot;
}

} // namespace

void* ComponentPool::Allocate(std::size_t size) {
    Pools& state = State();
    const std::size_t slot = SlotSize(size);
    if (!kPooling || slot > kLargest) {
        void* p = ::operator new(size);
        ++state.live;
        return p;
    }
    SizePool& pool = state.bySlot[slot / kGrain];
    void* p = Carve(pool, slot, state);
    ++pool.live;
    ++state.live;
    return p;
}

void ComponentPool::Free(void* slot, std::size_t size) noexcept {
    if (!slot) {
        return;
    }
    Pools& state = State();
    --state.live;
    const std::size_t bytes = SlotSize(size);
    if (!kPooling || bytes > kLargest) {
        ::operator delete(slot);
        return;
    }
    SizePool& pool = state.bySlot[bytes / kGrain];
    pool.free = new (slot) FreeSlot{pool.free};
    if (--pool.live == 0) {
        Rewind(pool, bytes, state);
    }
}

std::size_t ComponentPool::ReservedBytes() { return State().reserved; }

std::size_t ComponentPool::LiveCount() { return State().live; }

bool ComponentPool::Pooling() { return kPooling; }

} // namespace bistro
