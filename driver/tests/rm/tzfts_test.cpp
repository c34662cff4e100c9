/*
 * Checks where the pool places blocks, what status each request gets and in which front-to-back
 * order the nodes end up. Hand-worked cases on small areas come first, then the tags a placement
 * leaves on its node. Long pseudo-random runs then go through the pool and a simple list model
 * side by side, comparing status and offset at each step and the whole block order at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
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

// One TzFts_Place call and its expected answer. With commit 0 the call only asks where the block
// would go; offset is compared only when status is 0.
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
      // Starts nonzero so that the check after a query proves the call wrote 0 here; after a
      // commit the value is not looked at.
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
  // A 64-byte placement splits the single 512-byte block: the new node at the back takes the three
  // tags, and the 448 bytes left at the front carry tag 0.
  ASSERT_EQ(TzFts_Place(pool, 'A', 9, 2, &offset, nullptr, 64, 1), 0);
  EXPECT_EQ(pool->back->firstTag, 'A');
  EXPECT_EQ(pool->back->secondTag, 9);
  EXPECT_EQ(pool->back->thirdTag, 2);
  EXPECT_EQ(pool->front->firstTag, 0);
  EXPECT_EQ(TzFts_Place(nullptr, 0, 0, 0, &offset, nullptr, 64, 1), 4);
  EXPECT_EQ(TzFts_FreePool(nullptr), 4);
  EXPECT_EQ(TzFts_FreePool(pool), 0);
}

// The allocator's rules walked plainly over a list, as a model for the pool
// with its look-up tables: both must give the same offsets, statuses and
// block order for any run of placements.
class ModelPool {
 public:
  explicit ModelPool(DWORD area) : area_(area / 64 * 64) { list_.push_back({0, area_}); }

  WORD Place(DWORD size, bool commit, uint64_t* offset) {
    const DWORD request = (size + 63) / 64 * 64;
    // The comparison comes after the rounding and includes equality: in an area of 6400, a size of
    // 6399 becomes 6400 and is refused.
    if (request >= area_) return 4;
    auto fit = std::find_if(list_.begin(), list_.end(), [&](const Block& b) { return b.second >= request; });
    if (!commit) {
      if (fit != list_.end()) {
        *offset = fit->second == request ? fit->first : fit->first + fit->second - request;
        return 0;
      }
      // No single block is long enough, so the query grows a span from the front block without
      // touching the list. With blocks {0,256}, {384,128}, {256,128} and a request of 384, the
      // span 0..256 takes in the block at 256 and answers offset 0.
      uint64_t start = list_.front().first, end = start + list_.front().second;
      while (end - start < request) {
        auto n = std::find_if(list_.begin(), list_.end(),
                              [&](const Block& b) { return b.first == end || b.first + b.second == start; });
        if (n == list_.end()) return 4;
        if (n->first == end) end += n->second;
        else start = n->first;
      }
      *offset = start;
      return 0;
    }
    if (fit != list_.end()) {
      if (fit->second == request) {
        Block b = *fit;
        list_.erase(fit);
        list_.push_back(b);
      } else {
        list_.push_back({fit->first + fit->second - request, request});
        // The remainder is worked out before the erase, which ends the element fit points to. The
        // request came from the block's high end, so the remainder keeps the old offset.
        Block rest{fit->first, fit->second - request};
        list_.erase(fit);
        list_.push_front(rest);
      }
      *offset = list_.back().first;
      return 0;
    }
    // Merges the front with its first neighbour in list order until the request fits. The blocks
    // tile the whole area and the request is smaller than it, so a neighbour exists while the
    // front is still too short.
    for (;;) {
      Block& f = list_.front();
      auto x = std::find_if(std::next(list_.begin()), list_.end(), [&](const Block& b) {
        return b.first == f.first + f.second || b.first + b.second == f.first;
      });
      if (x == list_.end()) return 4;
      Block merged{std::min(f.first, x->first), f.second + x->second};
      list_.erase(x);
      list_.pop_front();
      // After a merge the request is cut from the low end, the reverse of the split above, and the
      // remainder goes to the front.
      if (merged.second > request) {
        list_.push_back({merged.first, request});
        list_.push_front({merged.first + request, merged.second - request});
        *offset = merged.first;
        return 0;
      }
      if (merged.second == request) {
        list_.push_back(merged);
        *offset = merged.first;
        return 0;
      }
      list_.push_front(merged);
    }
  }
  std::vector<Block> Blocks() const { return {list_.begin(), list_.end()}; }

 private:
  DWORD area_;
  std::list<Block> list_;
};

TEST(LayoutPool, LongRunsPlaceAsTheRulesWalkedPlainly) {
  // Small areas fill at once and merge often; the large one keeps a long
  // list. A page of text asks again and again for the few sizes of its
  // font's glyphs, so most placements reuse a block of that size.
  const struct {
    DWORD area;
    DWORD largest;
    int steps;
    DWORD sizes;  // distinct sizes asked for, 0 for any
  } runs[] = {
      {4096, 900, 2000, 0}, {64 * 1024, 3000, 4000, 0}, {1u << 22, 20000, 8000, 0}, {1u << 18, 900, 30000, 40}};
  std::mt19937 random(7);
  for (const auto& run : runs) {
    SCOPED_TRACE(run.area);
    TZFTSPOOL* pool = nullptr;
    ASSERT_EQ(TzFts_CreatePool(&pool, run.area), 0);
    ModelPool model(run.area);
    for (int i = 0; i < run.steps; ++i) {
      // With 40 sizes up to 900 the spacing is 900 / 40 = 22, giving 1, 23, 45 and so on up to
      // 859.
      const DWORD size =
          run.sizes ? 1 + (random() % run.sizes) * (run.largest / run.sizes) : 1 + random() % run.largest;
      const bool commit = random() % 8 != 0;
      uint64_t got = 0, want = 0;
      const WORD status = TzFts_Place(pool, 1, 2, 3, &got, nullptr, size, commit);
      ASSERT_EQ(status, model.Place(size, commit, &want)) << "step " << i;
      if (status == 0) {
        ASSERT_EQ(got, want) << "step " << i;
      }
    }
    EXPECT_EQ(blocks(pool), model.Blocks());
    EXPECT_EQ(TzFts_FreePool(pool), 0);
  }
}

}  // namespace
