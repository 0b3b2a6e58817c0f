#pragma once

#include <cstddef>

namespace tolvane::test {

// Heap bytes in use, as the allocator counts them.
std::size_t HeapInUse();

// The files, sockets and other system objects the process holds open.
std::size_t OpenHandles();

}  // namespace tolvane::test
