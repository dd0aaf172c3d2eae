/*
 * Checks that CMemMain's new and delete keep the global counters memmainalloc and memmainallocmax
 * in step with the bytes in use. The counters outlast each test, so the tests compare against a
 * value read beforehand.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/memmain.h"

namespace {

struct Block100 : CMemMain {
  char bytes[100];
};

struct Base : CMemMain {
  // The virtual destructor lets a delete through Base pass the size of Derived to operator delete.
  virtual ~Base() = default;
};
struct Derived : Base {
  char payload[64];
};

TEST(MemMain, AllocationAndReleaseBalance) {
  int32_t before = memmainalloc.load();
  auto* block = new Block100;
  EXPECT_EQ(memmainalloc.load(), before + 100);
  EXPECT_GE(memmainallocmax.load(), before + 100);
  delete block;
  // The release takes back the block's own size, not a fixed 4.
  EXPECT_EQ(memmainalloc.load(), before);
}

TEST(MemMain, ReleaseThroughBaseUsesTheDynamicSize) {
  int32_t before = memmainalloc.load();
  Base* object = new Derived;
  EXPECT_EQ(memmainalloc.load(), before + static_cast<int32_t>(sizeof(Derived)));
  delete object;
  EXPECT_EQ(memmainalloc.load(), before);
}

TEST(MemMain, ArraysAreCounted) {
  int32_t before = memmainalloc.load();
  auto* blocks = new Block100[3];
  // Array new may ask for extra bytes to store the element count, so 300 is only the lower bound.
  EXPECT_GE(memmainalloc.load(), before + 300);
  delete[] blocks;
  EXPECT_EQ(memmainalloc.load(), before);
}

TEST(MemMain, NullReleaseLogsAndKeepsCounters) {
  CLogCapture capture;
  int32_t alloc = memmainalloc.load(), max = memmainallocmax.load();
  // Called directly because a delete expression on a null pointer need not reach the operator.
  CMemMain::operator delete(nullptr, sizeof(Block100));
  EXPECT_EQ(memmainalloc.load(), alloc);
  EXPECT_EQ(memmainallocmax.load(), max);
  EXPECT_EQ(capture.Lines(),
            std::vector<std::string>{"\"GAME HEAP: ERROR: invalid pointer\" : GAME HEAP: ERROR: invalid pointer"});
}

TEST(MemMain, ShutdownLinesArePaddedTo21Characters) {
  CLogCapture capture;
  LogHeapCounters();
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // 12 letters and 9 spaces make 21. The longer name below takes 6 spaces.
  EXPECT_EQ(lines[0], "memmainalloc         " + std::to_string(memmainalloc.load()));
  EXPECT_EQ(lines[1], "memmainallocmax      " + std::to_string(memmainallocmax.load()));
}

}  // namespace
