#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Tzfts.h"

namespace {

using Block = std::pair<uint64_t, DWORD>;  // offset, size

std::vector<Block> blocks(const TZFTSPOOL* pool) {
  std::vector<Block> out;
  for (const TZFTSNODE* n = pool->front; n; n = n->next) out.emplace_back(n->offset, n->size);
  return out;
}

struct Step {
  DWORD size;
  int commit;
  WORD status;
  uint64_t offset;
};

struct Case {
  const char* name;
  DWORD area;
  std::vector<Step> steps;
  std::vector<Block> after;  // front to back
};

TEST(LayoutPool, Placements) {
  const Case cases[] = {
      {"100 bytes round to 128 at the end", 6400, {{100, 1, 0, 6272}}, {{0, 6272}, {6272, 128}}},
      {"the whole area never fits", 6400, {{6400, 1, 4, 0}, {6399, 1, 4, 0}}, {{0, 6400}}},
      {"a query changes nothing", 6400, {{64, 0, 0, 6336}}, {{0, 6400}}},
      {"merge of the front with its neighbour", 512,
       {{128, 1, 0, 384}, {128, 1, 0, 256}, {384, 1, 0, 0}},
       {{384, 128}, {0, 384}}},
      {"query over neighbours", 512, {{128, 1, 0, 384}, {128, 1, 0, 256}, {384, 0, 0, 0}},
       {{0, 256}, {384, 128}, {256, 128}}},
      {"exact fit moves to the back", 512, {{256, 1, 0, 256}, {256, 1, 0, 0}}, {{256, 256}, {0, 256}}},
      {"area rounded down to 64", 200, {{64, 1, 0, 128}, {128, 1, 0, 0}, {192, 1, 4, 0}}, {{128, 64}, {0, 128}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZFTSPOOL* pool = nullptr;
    ASSERT_EQ(TzFts_CreatePool(&pool, c.area), 0);
    for (const Step& s : c.steps) {
      uint64_t offset = 0;
      DWORD second = 7;
      EXPECT_EQ(TzFts_Place(pool, 0x41, 3, 1, &offset, &second, s.size, s.commit), s.status) << s.size;
      if (s.status == 0) {
        EXPECT_EQ(offset, s.offset) << s.size;
      }
      if (!s.commit) {
        EXPECT_EQ(second, 0u);
      }
    }
    EXPECT_EQ(blocks(pool), c.after);
    EXPECT_EQ(TzFts_FreePool(pool), 0);
  }
}

TEST(LayoutPool, TagsGoWithTheBlockAndSplitsAreCleared) {
  TZFTSPOOL* pool = nullptr;
  ASSERT_EQ(TzFts_CreatePool(&pool, 512), 0);
  uint64_t offset = 0;
  ASSERT_EQ(TzFts_Place(pool, 'A', 9, 2, &offset, nullptr, 64, 1), 0);
  EXPECT_EQ(pool->back->firstTag, 'A');
  EXPECT_EQ(pool->back->secondTag, 9);
  EXPECT_EQ(pool->back->thirdTag, 2);
  EXPECT_EQ(pool->front->firstTag, 0);
  EXPECT_EQ(TzFts_Place(nullptr, 0, 0, 0, &offset, nullptr, 64, 1), 4);
  EXPECT_EQ(TzFts_FreePool(nullptr), 4);
  EXPECT_EQ(TzFts_FreePool(pool), 0);
}

}  // namespace
