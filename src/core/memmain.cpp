/*
 * Adds the requested size of each CMemMain allocation to a running total, raises a high-water mark
 * with it, and takes the size off again at release. Both counters are atomics, so threads can
 * allocate at once without a lock.
 */
#include "core/memmain.h"

#include <cstdio>
#include <new>

#include "core/log.h"

std::atomic<int32_t> memmainalloc{0};
std::atomic<int32_t> memmainallocmax{0};

namespace {

void CountAllocation(std::size_t size) {
  // fetch_add returns the total before the addition, so size is added once more: 100 held plus 40
  // gives 140.
  int32_t now = memmainalloc.fetch_add(static_cast<int32_t>(size), std::memory_order_relaxed) +
                static_cast<int32_t>(size);
  int32_t max = memmainallocmax.load(std::memory_order_relaxed);
  // A failed exchange reloads max, so the loop ends once this total is stored or another thread
  // has recorded one at least as high.
  while (now > max && !memmainallocmax.compare_exchange_weak(max, now, std::memory_order_relaxed)) {
  }
}

void CountRelease(void* pointer, std::size_t size) {
  if (!pointer) {
    LogMessage("GAME HEAP: ERROR: invalid pointer");
    return;
  }
  memmainalloc.fetch_sub(static_cast<int32_t>(size), std::memory_order_relaxed);
}

}  // namespace

void* CMemMain::operator new(std::size_t size) {
  CountAllocation(size);
  return ::operator new(size);
}

void* CMemMain::operator new[](std::size_t size) {
  CountAllocation(size);
  return ::operator new[](size);
}

void CMemMain::operator delete(void* pointer, std::size_t size) noexcept {
  CountRelease(pointer, size);
  if (pointer) ::operator delete(pointer);
}

void CMemMain::operator delete[](void* pointer, std::size_t size) noexcept {
  CountRelease(pointer, size);
  if (pointer) ::operator delete[](pointer);
}

void LogHeapCounters() {
  char line[64];
  std::snprintf(line, sizeof line, "%-21s%d", "memmainalloc", memmainalloc.load());
  LogLine(line);
  std::snprintf(line, sizeof line, "%-21s%d", "memmainallocmax", memmainallocmax.load());
  LogLine(line);
}
