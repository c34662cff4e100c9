// Shared helpers of the primitive tests: a scoped tier, recorded processors
// fed through the replaceable identification query, and a scoped temp folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/jprim/jprim.h"

namespace jprim_test {

// The codes that force tiers 0-3.
inline constexpr int32_t kTierCodes[4] = {-1, 0x20, 0x43, 0x45};

// Forces a tier for the life of the object and restores the one before.
class TierScope {
 public:
  explicit TierScope(int tier) : saved_(jprim_cpu_tier.load()) {
    EXPECT_EQ(jprim_set_cpu_tier(kTierCodes[tier]), 0);
    EXPECT_EQ(jprim_cpu_tier.load(), tier);
  }
  ~TierScope() { jprim_cpu_tier.store(saved_); }
  TierScope(const TierScope&) = delete;
  TierScope& operator=(const TierScope&) = delete;

 private:
  int32_t saved_;
};

// A processor as its identification leaves describe it.
struct RecordedCpu {
  const char* vendor = "GenuineIntel";
  uint32_t max_leaf = 4;
  uint32_t leaf1[4] = {};  // EAX EBX ECX EDX
  uint32_t leaf2[4] = {};
  uint32_t leaf4_eax = 0;
  uint32_t ext_max = 0x80000008u;
  uint32_t ext1_edx = 1u << 29;
};

inline const RecordedCpu*& current_cpu() {
  static const RecordedCpu* cpu = nullptr;
  return cpu;
}

inline void recorded_cpuid(jprim_cpuid_regs* r, uint32_t leaf, uint32_t subleaf) {
  (void)subleaf;
  const RecordedCpu& c = *current_cpu();
  *r = {};
  if (leaf == 0) {
    r->eax = c.max_leaf;
    std::memcpy(&r->ebx, c.vendor, 4);
    std::memcpy(&r->edx, c.vendor + 4, 4);
    std::memcpy(&r->ecx, c.vendor + 8, 4);
  } else if (leaf == 1 && c.max_leaf >= 1) {
    *r = {c.leaf1[0], c.leaf1[1], c.leaf1[2], c.leaf1[3]};
  } else if (leaf == 2 && c.max_leaf >= 2) {
    *r = {c.leaf2[0], c.leaf2[1], c.leaf2[2], c.leaf2[3]};
  } else if (leaf == 4 && c.max_leaf >= 4) {
    r->eax = c.leaf4_eax;
  } else if (leaf == 0x80000000u) {
    r->eax = c.ext_max;
  } else if (leaf == 0x80000001u && c.ext_max >= 0x80000001u) {
    r->edx = c.ext1_edx;
  }
}

// Feeds a recorded processor to every identification query while alive.
class CpuScope {
 public:
  explicit CpuScope(const RecordedCpu& cpu) {
    current_cpu() = &cpu;
    previous_ = jprim_set_cpuid_source(&recorded_cpuid);
  }
  ~CpuScope() {
    jprim_set_cpuid_source(previous_);
    current_cpu() = nullptr;
  }
  CpuScope(const CpuScope&) = delete;
  CpuScope& operator=(const CpuScope&) = delete;

 private:
  jprim_cpuid_source previous_;
};

// Leaf 1 EAX for a family and (full) model, as a processor reports them.
inline uint32_t signature(uint32_t family, uint32_t model, uint32_t ext_family = 0) {
  return ((model & 0xF) << 4) | ((family & 0xF) << 8) | ((model >> 4) << 16) | (ext_family << 20);
}

// A unique folder under the temp directory, removed with its contents.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jprim-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace jprim_test
