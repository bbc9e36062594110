#pragma once

#include <cstddef>

namespace bistro {

/// The memory components (transforms included) live in: one pool per object size, each a list of chunks cut into
/// slots, so that components made one after another sit one after another and a per-frame walk over them reads
/// consecutive memory instead of blocks scattered over the heap. A slot never moves while its component lives; a
/// freed slot is the next one handed out. When the last component of a size goes, its chunks go back to the heap
/// but the first, so a scene unload leaves nothing behind and the next load starts from the front again.
/// Builds with the sanitizers take every component straight from the heap, so that each use after free is seen.
/// Single-threaded, like the object table.
class ComponentPool {
public:
    /// A slot of at least `size` bytes, aligned for any object of that size.
    static void* Allocate(std::size_t size);
    /// Returns a slot that Allocate(size) gave.
    static void Free(void* slot, std::size_t size) noexcept;

    /// Bytes the pools hold from the heap, in use or free.
    static std::size_t ReservedBytes();
    /// Components' memory handed out by Allocate and not yet freed, pooled or not.
    static std::size_t LiveCount();
    /// False in the sanitizer builds, where every component is its own heap block.
    static bool Pooling();
};

} // namespace bistro
