// Heap accounting: every game object derives from CMemMain and is counted.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

extern std::atomic<int32_t> memmainalloc;
extern std::atomic<int32_t> memmainallocmax;

class CMemMain {
public:
  static void* operator new(std::size_t size);
  static void* operator new[](std::size_t size);
  // Sized release: the block's own size comes back off the counter, so the
  // shutdown figure shows what is still allocated.
  static void operator delete(void* pointer, std::size_t size) noexcept;
  static void operator delete[](void* pointer, std::size_t size) noexcept;
};

// The two shutdown lines: label padded to 21 characters, then the value.
void LogHeapCounters();
