// The run lists of the run-length rotation: growth, failed growth, runs
// collected across source lines, and mirroring.
#include <gtest/gtest.h>

#include <vector>

#include "core/rotate/source/cip_edgelist.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;

namespace {

// Checks the lists of runs, each stored as a start and an inclusive end in neighbouring entries.
// Pairs go in directly with append(), or line by line with add(), which keeps the current run open
// until a gap or close() writes it. The storage can be larger than the part in use, so comparisons
// cut it to the first count entries. Failed allocations are provoked through the test manager.
std::vector<unsigned> pairs_of(const CIP_EdgeList::CIP_EdgeVector& v) {
  return std::vector<unsigned>(v.positions.begin(), v.positions.begin() + v.count);
}

TEST(EdgeList, ListsGrowBy128EntriesAndKeepEveryPair) {
  cip_test::TestManager manager;
  CIP_EdgeList::CIP_EdgeVector v(&manager);
  // 65 pairs are 130 entries, two more than the first 128, so the last pair (256, 257) lands in
  // the grown part.
  for (unsigned k = 0; k < 65; ++k) ASSERT_TRUE(v.append(4 * k, 4 * k + 1));
  EXPECT_EQ(v.count, 130u);
  EXPECT_EQ(v.positions.size(), 256u);
  EXPECT_EQ(v.positions[128], 256u);
  EXPECT_EQ(v.positions[129], 257u);
}

TEST(EdgeList, FailedGrowthAnswersFalseAndKeepsTheList) {
  cip_test::TestManager manager;
  CIP_EdgeList::CIP_EdgeVector v(&manager);
  // 64 pairs fill the 128 entries exactly, so the next append has to allocate.
  for (unsigned k = 0; k < 64; ++k) ASSERT_TRUE(v.append(2 * k, 2 * k));
  manager.memory_manager().fail_allocation(1);
  EXPECT_FALSE(v.append(500, 501));
  EXPECT_EQ(v.count, 128u);
  EXPECT_EQ(v.positions.size(), 128u);
  EXPECT_NE(manager.status().code(), 0);
  // A run being closed is not lost silently either.
  v.open = 1;
  // The open run 600 to 601 is set by hand. Closing it must append to the still full list, so it
  // meets the failure too.
  v.open_start = 600;
  v.last = 601;
  manager.memory_manager().fail_allocation(1);
  EXPECT_FALSE(v.close());
}

TEST(EdgeList, ConsecutiveLinesJoinAndGapsSplit) {
  cip_test::TestManager manager;
  CIP_EdgeList::CIP_EdgeVector v(&manager);
  // The repeated 2 stays in its run, 5 starts a new one, and 7 to 8 is still open until close().
  for (unsigned i : {0u, 1u, 2u, 2u, 5u, 7u, 8u}) ASSERT_TRUE(v.add(i));
  ASSERT_TRUE(v.close());
  EXPECT_EQ(pairs_of(v), (std::vector<unsigned>{0, 2, 5, 5, 7, 8}));
  EXPECT_EQ(v.open, 0);
}

TEST(EdgeList, MirrorReversesTheRunsWithinTheWidth) {
  // A run s to e becomes width - 1 - e to width - 1 - s, and the order of runs is reversed: 2 to 4
  // in width 10 gives 5 to 7.
  const struct {
    std::vector<unsigned> in;
    unsigned width;
    std::vector<unsigned> out;
  } cases[] = {
      {{}, 10, {}},
      {{2, 4}, 10, {5, 7}},
      {{0, 1, 4, 4}, 5, {0, 0, 3, 4}},
      {{0, 0, 2, 3, 6, 9}, 10, {0, 3, 6, 7, 9, 9}},
      {{0, 0, 2, 2, 4, 4, 6, 6}, 7, {0, 0, 2, 2, 4, 4, 6, 6}},
  };
  cip_test::TestManager manager;
  for (const auto& c : cases) {
    CIP_EdgeList::CIP_EdgeVector v(&manager);
    for (size_t k = 0; k < c.in.size(); k += 2) ASSERT_TRUE(v.append(c.in[k], c.in[k + 1]));
    v.mirror(c.width);
    EXPECT_EQ(pairs_of(v), c.out);
  }
}

TEST(EdgeList, InitiateMakesOneListPerLineAndReportsMissingMemory) {
  uint64_t leaked = 0;
  {
    cip_test::TestManager manager(&leaked);
    CIP_EdgeList* list = manager.create_initiated<CIP_EdgeList>(uint64_t{5});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 5u);
    ASSERT_TRUE((*list)[4].append(1, 2));
    // This leaves a run open; close_runs() has to write it as 3, 3.
    ASSERT_TRUE((*list)[1].add(3));
    EXPECT_TRUE(list->close_runs());
    EXPECT_EQ(pairs_of((*list)[1]), (std::vector<unsigned>{3, 3}));
    list->destroy();
    // The pointer table, then the first list: the third allocation is a list.
    manager.memory_manager().fail_allocation(3);
    EXPECT_EQ(manager.create_initiated<CIP_EdgeList>(uint64_t{5}), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
  }
  EXPECT_EQ(leaked, 0u);
}

}  // namespace
