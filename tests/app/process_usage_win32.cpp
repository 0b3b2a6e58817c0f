#include <windows.h>

#include <malloc.h>

#include "tests/app/process_usage.h"

namespace tolvane::test {

// The C run-time's heap, block by block. Wine's walk leaves out blocks large enough to be
// mapped on their own; a leak of small blocks still shows.
std::size_t HeapInUse() {
  std::size_t used = 0;
  _HEAPINFO block{};
  while (_heapwalk(&block) == _HEAPOK) {
    if (block._useflag == _USEDENTRY) used += block._size;
  }
  return used;
}

// Wine counts no handles (the count is 0 there); Windows counts them all.
std::size_t OpenHandles() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
}

}  // namespace tolvane::test
