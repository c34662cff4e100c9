// The default memory manager keeps a few large freed blocks for the next
// request of about their size, and no more than it says.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/manager/cip_mallocmemorymanager.h"

using cip::CIP_MallocMemoryManager;

namespace {

constexpr uint64_t kLarge = CIP_MallocMemoryManager::kLargeBytes;

TEST(MallocMemory, ALargeBlockFreedServesTheNextRequestOfAboutItsSize) {
  CIP_MallocMemoryManager m;
  void* a = m.allocate(3 * kLarge);
  ASSERT_NE(a, nullptr);
  std::memset(a, 1, 3 * kLarge);
  m.deallocate(a);
  // A little smaller: the same block, whole and writable.
  void* b = m.allocate(3 * kLarge - 100);
  EXPECT_EQ(b, a);
  std::memset(b, 2, 3 * kLarge - 100);
  m.deallocate(b);
  // Far smaller or larger: not that block.
  void* small = m.allocate(kLarge);
  void* large = m.allocate(4 * kLarge);
  EXPECT_NE(small, a);
  EXPECT_NE(large, a);
  m.deallocate(small);
  m.deallocate(large);
}

TEST(MallocMemory, KeepsAtMostItsPlacesAndItsBytes) {
  struct Case {
    uint64_t bytes;
    int count;
    int kept;
  } cases[] = {
      {2 * kLarge, CIP_MallocMemoryManager::kKept + 3, CIP_MallocMemoryManager::kKept},
      {CIP_MallocMemoryManager::kKeptBytes / 2 + 1, 3, 1},
      {CIP_MallocMemoryManager::kKeptBytes + 1, 2, 0},
      {kLarge / 2, 3, 0},
  };
  for (const Case& c : cases) {
    CIP_MallocMemoryManager m;
    std::vector<void*> blocks;
    for (int i = 0; i < c.count; ++i) blocks.push_back(m.allocate(c.bytes));
    for (void* p : blocks) m.deallocate(p);
    EXPECT_EQ(m.kept_blocks(), c.kept) << c.bytes;
    EXPECT_LE(m.kept_bytes(), CIP_MallocMemoryManager::kKeptBytes) << c.bytes;
    // The same requests again take the kept blocks first.
    for (int i = 0; i < c.count; ++i) blocks[i] = m.allocate(c.bytes);
    EXPECT_EQ(m.kept_blocks(), 0) << c.bytes;
    for (void* p : blocks) m.deallocate(p);
  }
}

}  // namespace
