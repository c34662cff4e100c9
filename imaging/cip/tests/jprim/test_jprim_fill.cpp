// Fills and clears: the memory a plain loop would write, guard bytes untouched,
// with and without streaming stores (forced by a recorded processor).
#include <algorithm>
#include <vector>

#include "jprim_test_util.h"

using namespace jprim_test;

namespace {

using FillFn = void* (*)(const void*, void*, int64_t);

// size is in bytes, while the count passed to fn is in elements.
struct Width {
  size_t size;
  FillFn fn;
};

// Fills count elements at the given offset from a 16-byte boundary and compares the whole buffer,
// guards included. The 16 spare bytes pay for the alignment step: with a shift of 15 and an offset
// of 8, 25 bytes still follow the fill.
void check_fill(const Width& w, size_t misalign, int64_t count) {
  const size_t guard = 32;
  const size_t bytes = size_t(count) * w.size;
  std::vector<uint8_t> memory(bytes + 2 * guard + 16, 0xA5);
  uint8_t* base = memory.data() + guard;
  // An address ending in 5 moves up by 11; an aligned one gives 16 & 15 = 0 and stays.
  base += (16 - (reinterpret_cast<uintptr_t>(base) & 15)) & 15;
  uint8_t* dst = base + misalign;
  uint8_t value[16];
  // Sixteen different bytes, 0x11 to 0xFF and then 0x10 by wrapping, none equal to the 0xA5
  // background, so a shifted pattern or a skipped byte shows.
  for (size_t i = 0; i < 16; ++i) value[i] = uint8_t(0x11 * (i + 1));
  ASSERT_EQ(w.fn(value, dst, count), dst);
  // What a plain loop writes, built by doubling copies.
  std::vector<uint8_t> expected(memory.size(), 0xA5);
  uint8_t* e = expected.data() + (dst - memory.data());
  if (bytes) {
    std::memcpy(e, value, w.size);
    // done stays a multiple of the element size, which keeps the pattern in phase. For 14 bytes of
    // a 2-byte element the copies are 2, 4 and then the last 6.
    for (size_t done = w.size; done < bytes; done *= 2) std::memcpy(e + done, e, std::min(done, bytes - done));
  }
  ASSERT_EQ(std::memcmp(memory.data(), expected.data(), memory.size()), 0)
      << "size " << w.size << " misalign " << misalign << " count " << count;
}

const Width kWidths[] = {{2, &jprim_fill_u16}, {4, &jprim_fill_u32}, {8, &jprim_fill_u64}, {16, &jprim_fill_u128}};

void fill_cases() {
  for (const Width& w : kWidths) {
    // 1 MiB in elements, 524288 for the 2-byte width. The count of exactly this and the one 7
    // above it fall on either side of the streaming limit in StreamingStores.
    const int64_t threshold = int64_t{1 << 20} / int64_t(w.size);
    for (size_t misalign : {size_t{0}, w.size / 2, size_t{1}, size_t{3}})
      for (int64_t count : {int64_t{0}, int64_t{1}, int64_t{2}, int64_t{3}, int64_t{7}, int64_t{9}, int64_t{33},
                            threshold, threshold + 7})
        check_fill(w, misalign, count);
  }
}

TEST(JprimFill, OrdinaryStores) {
  RecordedCpu cpu;
  cpu.vendor = "AuthenticAMD";  // no cache size: never streaming
  CpuScope scope(cpu);
  fill_cases();
}

TEST(JprimFill, StreamingStores) {
  // Leaf 2 reports 0x43 (512 KiB): fills above 1 MiB stream.
  RecordedCpu small;
  small.leaf2[0] = 0x00000001;
  small.leaf2[1] = 0x00000043;
  {
    // CpuScope clears the recorded processor when it ends and does not bring back an outer one, so
    // this scope is closed before the next opens.
    CpuScope scope(small);
    EXPECT_EQ(jprim_fill_cache_size(), 512u * 1024);
    fill_cases();
  }
  // 0x4D (16 MiB) in EAX's upper bytes: a fill past 16 MiB streams.
  RecordedCpu big;
  big.leaf2[0] = 0x004D0001;
  CpuScope scope(big);
  EXPECT_EQ(jprim_fill_cache_size(), 16u << 20);
  // 80 bytes past 16 MiB; the next call goes 12 bytes past it from a start 2 bytes off alignment.
  check_fill(kWidths[3], 0, (int64_t{16} << 20) / 16 + 5);
  check_fill(kWidths[1], 2, (int64_t{16} << 20) / 4 + 3);
}

// Unlike jprim_cache_lookup, which follows table order, this takes the largest size and reports 0
// when nothing matches.
TEST(JprimFill, CacheSizeFromLeafTwo) {
  struct Case {
    const char* vendor;
    uint32_t leaf2[4];
    uint64_t size;
  } cases[] = {
      {"GenuineIntel", {0x00000001, 0x2C, 0, 0}, 0},                  // not in the table
      {"GenuineIntel", {0x00000001, 0x80000043u, 0, 0}, 0},           // bit 31: nothing
      {"GenuineIntel", {0x00000002, 0x43, 0, 0}, 0},                  // low byte not 1
      {"GenuineIntel", {0x00000001, 0x43, 0x4E, 0}, 6u << 20},        // largest listed wins
      {"GenuineIntel", {0x00000001, 0, 0, 0x48000000}, 3u << 20},
      {"AuthenticAMD", {0x00000001, 0x4D, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    RecordedCpu cpu;
    cpu.vendor = c.vendor;
    std::memcpy(cpu.leaf2, c.leaf2, sizeof c.leaf2);
    CpuScope scope(cpu);
    EXPECT_EQ(jprim_fill_cache_size(), c.size);
  }
}

TEST(JprimFill, ClearsAndEntry) {
  uint8_t buf[40];
  std::memset(buf, 7, sizeof buf);
  // The null pointer is reported ahead of the zero length.
  EXPECT_EQ(jprim_clear_bytes(nullptr, 0), -8);
  EXPECT_EQ(jprim_clear_bytes(buf, 0), -6);
  EXPECT_EQ(buf[0], 7);
  // Clears bytes 1 to 37 from an odd start; 0 and 38 are the guards.
  EXPECT_EQ(jprim_clear_bytes(buf + 1, 37), 0);
  EXPECT_EQ(buf[0], 7);
  for (int i = 1; i < 38; ++i) EXPECT_EQ(buf[i], 0);
  EXPECT_EQ(buf[38], 7);
  uint16_t a[9];
  // The tier 0 body and the dispatched entry must behave alike.
  for (auto fn : {&jprim_clear_u16_t0, &jprim_clear_u16}) {
    std::memset(a, 0xFF, sizeof a);
    EXPECT_EQ(fn(a, 8), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], 0);
    EXPECT_EQ(a[8], 0xFFFF);
    EXPECT_EQ(fn(nullptr, 0), -8);
    EXPECT_EQ(fn(a, -1), -6);
  }
  alignas(16) uint32_t words[5] = {9, 9, 9, 9, 9};
  jprim_fill_u32_entry(0xFFFFFFFFu, words, 3);  // exactly 12 bytes
  EXPECT_EQ(words[2], 0xFFFFFFFFu);
  EXPECT_EQ(words[3], 9u);
  std::vector<uint8_t> big((1 << 20) + 100, 1);
  jprim_zero_bytes(big.data() + 3, int64_t(big.size()) - 6);
  EXPECT_EQ(big[2], 1);
  EXPECT_EQ(big[3], 0);
  EXPECT_EQ(big[big.size() - 4], 0);
  EXPECT_EQ(big[big.size() - 3], 1);
}

}  // namespace
