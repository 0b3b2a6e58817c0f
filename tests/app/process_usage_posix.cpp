#include <malloc.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "tests/app/process_usage.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count; its header does not come with every compiler.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
namespace {

// glibc keeps up to seven freed chunks of each small size per thread and counts them as in
// use. Left alone, this thread's cache fills slowly, size by size, and looks like a leak of
// some dozens of bytes a tick; filled to the brim before each count, it weighs the same in
// every one.
constexpr int kCachedChunks = 7;
constexpr int kCacheSizes = 64;  // chunks of 32 to 1040 bytes, in steps of 16

// Through a volatile pointer, so that no compiler drops an allocation freed unused.
void* (*volatile allocate)(std::size_t) = std::malloc;

void FillThreadCache() {
  std::array<void*, kCachedChunks> chunks{};
  for (int size = 0; size < kCacheSizes; ++size) {
    for (void*& chunk : chunks) chunk = allocate(24 + 16 * static_cast<std::size_t>(size));
    for (void* chunk : chunks) std::free(chunk);
  }
}

}  // namespace
#endif

namespace tolvane::test {

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  FillThreadCache();
  return mallinfo2().uordblks;
#endif
}

std::size_t OpenHandles() {
  return static_cast<std::size_t>(std::distance(
      std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

}  // namespace tolvane::test
