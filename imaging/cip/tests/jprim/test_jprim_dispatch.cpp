// Processor classification, tier selection and the forced setting over
// recorded processors; the identification and floating-point routines.
#include <cfloat>
#include <cmath>

#include "jprim_test_util.h"

using namespace jprim_test;

namespace {

// Bits of leaf 1 EDX; the constants on the next line are bits of leaf 1 ECX, so the two groups
// must not be mixed in one mask.
constexpr uint32_t kSse2 = 1u << 26, kSse = 1u << 25;
constexpr uint32_t kSse3 = 1u << 0, kSsse3 = 1u << 9, kSse41 = 1u << 19, kSse42 = 1u << 20;

// One processor and what is expected of it: type is the detected code, tier the level in force
// after selection, and result the status of the selection. Status 20 marks another vendor, for
// which a tier is chosen all the same.
struct CpuCase {
  const char* name;
  const char* vendor;
  uint32_t eax, ecx, edx;
  uint32_t cores;
  int32_t type;
  int32_t tier;
  int32_t result;
};

// Model codes count for the Intel vendor only: family 6 model 0F gives 0x21 or 0x22 there, but
// 0x45 from the feature bits under another vendor. Model 17 gives 0x44 even with SSE3 as its only
// ECX flag.
TEST(JprimDispatch, ClassificationAndSelection) {
  const uint32_t base = kSse | kSse2;
  // signature(6, 0x1A) is 0x106A0: the low model digit goes to bits 4-7, the high one to bit 16
  // and up. The 64-bit flag is on in every row through the default of RecordedCpu, which is what
  // the last row relies on.
  const CpuCase cases[] = {
      {"core2 two cores", "GenuineIntel", signature(6, 0x0F), kSse3 | kSsse3, base, 2, 0x21, 2, 0},
      {"core2 four cores", "GenuineIntel", signature(6, 0x0F), kSse3 | kSsse3, base, 4, 0x22, 2, 0},
      {"model 17 without SSE4", "GenuineIntel", signature(6, 0x17), kSse3, base, 2, 0x44, 3, 0},
      {"model 1A", "GenuineIntel", signature(6, 0x1A), kSse3 | kSsse3 | kSse41 | kSse42, base, 4, 0x23, 3, 0},
      {"model 1C with SSE4.1", "GenuineIntel", signature(6, 0x1C), kSse3 | kSsse3 | kSse41, base, 2, 0x24, 2, 0},
      {"family 15", "GenuineIntel", signature(15, 0x04), kSse3, base, 1, 0x42, 1, 0},
      {"family 15 extended", "GenuineIntel", signature(15, 0x01, 1), kSse3 | kSsse3, base, 1, 0x43, 2, 0},
      {"intel other model SSE4.2", "GenuineIntel", signature(6, 0x55), kSse3 | kSsse3 | kSse41 | kSse42, base, 8,
       0x45, 3, 0},
      {"other vendor SSE4.2", "AuthenticAMD", signature(6, 0x0F), kSse3 | kSsse3 | kSse41 | kSse42, base, 8, 0x45, 3,
       20},
      {"other vendor SSE3", "AuthenticAMD", signature(15, 0x2B), kSse3, base, 2, 0x42, 1, 20},
      {"SSE2 only", "GenuineIntel", signature(6, 0x0D), 0, base, 1, 0x41, 0, 0},
      {"SSE only", "GenuineIntel", signature(6, 0x08), 0, kSse, 1, 0x40, 0, 0},
      {"64-bit flag only", "GenuineIntel", signature(6, 0x08), 0, 0, 1, 0x60, 0, 0},
  };
  for (const CpuCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedCpu cpu;
    cpu.vendor = c.vendor;
    cpu.leaf1[0] = c.eax;
    cpu.leaf1[2] = c.ecx;
    cpu.leaf1[3] = c.edx;
    // Leaf 4 EAX holds the core count less one in its top six bits, so 4 cores give 3 << 26.
    cpu.leaf4_eax = (c.cores - 1) << 26;
    CpuScope scope(cpu);
    // Selection writes the global tier. This starts each case from tier 0 and puts the old tier
    // back afterwards, so no case sees the result of the one before.
    TierScope keep(0);
    EXPECT_EQ(jprim_detect_cpu_type(), c.type);
    EXPECT_EQ(jprim_select_cpu_tier(), c.result);
    EXPECT_EQ(jprim_cpu_tier.load(), c.tier);
    EXPECT_EQ(jprim_is_genuine_intel(), c.result == 0 ? 1 : 0);
    EXPECT_EQ(jprim_has_cpuid(), 1);
  }
}

// EAX of leaf 4 is set up for four cores, but with max_leaf at 3 recorded_cpuid answers that leaf
// with zeros. The type must therefore be 0x21 and not the four-core 0x22.
TEST(JprimDispatch, CoresNeedLeafFour) {
  RecordedCpu cpu;
  cpu.leaf1[0] = signature(6, 0x0F);
  cpu.leaf4_eax = 3u << 26;
  cpu.max_leaf = 3;  // leaf 4 not offered: one core
  CpuScope scope(cpu);
  EXPECT_EQ(jprim_detect_cpu_type(), 0x21);
  EXPECT_EQ(jprim_cores_per_package(), 1u);
}

// A refused code returns 21 and leaves the tier alone. 0x40, 0x41 and 0x42 are refused here
// although detection can report them. Each start tier differs from the tier the code would
// otherwise lead to, so a call that wrongly did something, or nothing, shows.
TEST(JprimDispatch, ForcedSetting) {
  struct Case {
    int32_t start_tier;
    int32_t code;
    int32_t result;
    int32_t tier;
  } cases[] = {
      {2, 0x42, 21, 2}, {1, 0x40, 21, 1}, {1, 0x41, 21, 1}, {3, 0x99, 21, 3}, {2, 0x60, 0, 0}, {3, -1, 0, 0},
      {0, 0x25, 0, 3},  {0, 0x20, 0, 1},  {0, 0x21, 0, 2},  {0, 0x22, 0, 2},  {0, 0x24, 0, 2}, {0, 0x43, 0, 2},
      {0, 0x23, 0, 3},  {0, 0x44, 0, 3},  {0, 0x45, 0, 3},  {3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The trace prints the code in decimal, so 0x42 appears as 66.
    SCOPED_TRACE(c.code);
    TierScope keep(c.start_tier);
    EXPECT_EQ(jprim_set_cpu_tier(c.code), c.result);
    EXPECT_EQ(jprim_cpu_tier.load(), c.tier);
  }
}

// Changes the tier between calls to the same entry, so a body picked once and kept would fail.
// With a quantiser of 1 the DC gives a flat 4096 / 8 = 512, one past 511: tier 0 yields -512 and
// the others stop at 511.
TEST(JprimDispatch, EntriesFollowTheTierAtEachCall) {
  // Row 25's tier difference shows which body ran: a lone DC of 4096.
  const int16_t quant[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                             1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                             1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int16_t coef[64] = {4096};
  int16_t out[64];
  for (int tier = 0; tier < 4; ++tier) {
    TierScope scope(tier);
    ASSERT_EQ(jprim_dequant_idct_8x8(coef, out, quant), 0);
    EXPECT_EQ(out[0], tier == 0 ? -512 : 511);
  }
  // Every row has a body on every tier.
  for (int row = 0; row < jprim_row_count; ++row)
    for (int tier = 0; tier < 4; ++tier) EXPECT_NE(jprim_dispatch_table[row][tier], nullptr) << row << " " << tier;
}

TEST(JprimIdentification, RecordedLeaves) {
  RecordedCpu cpu;
  cpu.vendor = "AuthenticAMD";
  cpu.max_leaf = 2;
  // Stepping A, model 4 and family F, from the lowest digit up.
  cpu.leaf1[0] = 0x00000F4A;
  // Bits 16-23 of EBX give 4 logical processors; the core count must still be 1, because leaf 4 is
  // not offered.
  cpu.leaf1[1] = 4u << 16;
  // SSE4.1 without SSSE3 shows that each flag is read from its own bit and not inferred from a
  // later one.
  cpu.leaf1[2] = kSse3 | kSse41;
  cpu.leaf1[3] = (1u << 4) | (1u << 23) | kSse | kSse2 | (1u << 28);
  cpu.leaf2[0] = 0x00000001;
  // The default ext1_edx still has the 64-bit flag set, so em64t is 0 only if the extended maximum
  // is respected.
  cpu.ext_max = 0x80000000u;  // no extended leaf 1
  CpuScope scope(cpu);
  EXPECT_EQ(jprim_is_genuine_intel(), 0);
  EXPECT_EQ(jprim_has_cpuid(), 1);
  EXPECT_EQ(jprim_has_em64t(), 0);
  EXPECT_EQ(jprim_cpuid_max_leaf(), 2u);
  EXPECT_EQ(jprim_has_tsc(), 1);
  EXPECT_EQ(jprim_has_mmx(), 1);
  EXPECT_EQ(jprim_has_sse3(), 1);
  EXPECT_EQ(jprim_has_ssse3(), 0);
  EXPECT_EQ(jprim_has_sse41(), 1);
  EXPECT_EQ(jprim_has_sse42(), 0);
  EXPECT_EQ(jprim_has_htt(), 1);
  EXPECT_EQ(jprim_cores_per_package(), 1u);
  jprim_cpu_info info;
  // A pattern other than 0 or 1 tells fields that were written from fields left alone.
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_EQ(jprim_cpu_info_fill(&info), 1u);
  EXPECT_EQ(info.family, 0xFu);
  EXPECT_EQ(info.model, 4u);
  EXPECT_EQ(info.stepping, 0xAu);
  EXPECT_EQ(info.sse41, 1u);
  EXPECT_EQ(info.em64t, 0u);
  EXPECT_EQ(info.htt, 1u);
  EXPECT_EQ(info.reserved, 0xABABABABu);  // not written
}

TEST(JprimIdentification, CacheLookup) {
  // Pairs of descriptor byte and value, ended by 0. In the second case below 0x43 sits in an
  // earlier register than 0x4D, yet 16 is returned because 0x4D comes first in the table.
  const uint32_t table[] = {0x4D, 16, 0x43, 5, 0x2C, 7, 0};
  struct Case {
    uint32_t leaf2[4];
    uint32_t value;
  } cases[] = {
      {{0x4D000001, 0, 0, 0}, 16},
      {{0x00000001, 0x43, 0x4D000000, 0}, 16},  // the table's order decides
      {{0x00000001, 0x80000043u, 0, 0}, 0xFFFFFFFFu},  // bit 31: the register counts nothing
      {{0x00000002, 0x43, 0, 0}, 0xFFFFFFFFu},  // low byte not 1
      {{0x00000001, 0, 0, 0x2C}, 7},
  };
  for (const Case& c : cases) {
    RecordedCpu cpu;
    std::memcpy(cpu.leaf2, c.leaf2, sizeof c.leaf2);
    CpuScope scope(cpu);
    EXPECT_EQ(jprim_cache_lookup(table), c.value);
  }
}

// No recorded processor here: the routines act on the host, so both control registers are saved
// first and put back.
TEST(JprimFloatEnvironment, HostRoutines) {
  const uint32_t saved_mxcsr = jprim_mxcsr_get();
  const uint32_t saved_cw = jprim_x87_cw_get();
  jprim_mxcsr_reset();
  // The second reset returns what the first one left, which shows that the old value is returned.
  EXPECT_EQ(jprim_mxcsr_reset(), 0x1F80u);
  // 0x6000 is the rounding field: 0x1F80 becomes 0x7F80, and the update below clears only that
  // field again.
  EXPECT_EQ(jprim_mxcsr_set_rounding(0x6000), 0x1F80u);
  EXPECT_EQ(jprim_mxcsr_get(), 0x7F80u);
  EXPECT_EQ(jprim_mxcsr_update(0x0000, 0x6000), 0x7F80u);
  EXPECT_EQ(jprim_mxcsr_get(), 0x1F80u);
  jprim_mxcsr_set(saved_mxcsr);

  // 24-bit precision control: the abstract flags carry 0x20000 and nothing changes.
  jprim_x87_cw_set((saved_cw & ~0x300u) | 0x000);
  const uint32_t before = jprim_x87_cw_get();
  // A mask of 0 reads the flags without changing the control word.
  EXPECT_NE(jprim_fp_control(0, 0) & 0x20000u, 0u);
  EXPECT_EQ(jprim_x87_cw_get(), before);
  // 53-bit through the flags, then back to 64-bit.
  jprim_fp_control(0x10000, 0x30000);
  EXPECT_EQ(jprim_x87_cw_get() & 0x300u, 0x200u);
  jprim_fp_control(0, 0x30000);
  EXPECT_EQ(jprim_x87_cw_get() & 0x300u, 0x300u);
  EXPECT_EQ(jprim_x87_cw_update(0x0C00, 0x0C00) & 0x0C00u, 0u);
  EXPECT_EQ(jprim_x87_cw_get() & 0x0C00u, 0x0C00u);
  // The abstract flags keep precision in 0x30000, so 0x300 here is not the precision field of the
  // control word tested above.
  EXPECT_EQ(jprim_fp_control(0, 0) & 0x300u, 0x300u);
  jprim_x87_cw_set(saved_cw);
  EXPECT_EQ(jprim_x87_cw_get(), saved_cw);
  jprim_x87_sw_get_clear();
  EXPECT_EQ(jprim_fp_status_clear() & 0x3Fu, 0u);

  EXPECT_EQ(jprim_is_nan(INFINITY), 0);
  EXPECT_EQ(jprim_is_nan(NAN), 1);
  EXPECT_EQ(jprim_is_finite(INFINITY), 0);
  EXPECT_EQ(jprim_is_finite(DBL_MAX), 1);
  EXPECT_EQ(jprim_has_cpuid(), 1);
  const uint64_t t0 = jprim_read_tsc();
  // Two reads may give the same count, so equality passes.
  EXPECT_GE(jprim_read_tsc(), t0);
  EXPECT_TRUE(jprim_has_daz() == 0 || jprim_has_daz() == 1);
}

}  // namespace
