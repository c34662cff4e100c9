// Processor classification, tier selection and the identification routines.
// All queries go through jprim_cpuid so that a recorded processor can be fed in.
#include "core/jprim/jprim.h"

#include <cpuid.h>
#include <x86intrin.h>

#include <cstring>

// Turns identification leaves into a processor class and the class into the tier, 0 to 3, which
// this one atomic holds for the whole process. The identification queries run through query and
// jprim_cpuid to the installed source, so a recorded processor changes the classification as well
// as the feature answers. The xgetbv, fxsave and time stamp reads are executed on the host
// whatever source is installed. The tier stays 0 until jprim_select_cpu_tier or jprim_set_cpu_tier
// stores another, and a new source takes effect on it only when selection runs again.
std::atomic<int32_t> jprim_cpu_tier{0};

namespace {

void host_cpuid(jprim_cpuid_regs* record, uint32_t leaf, uint32_t subleaf) {
  unsigned a, b, c, d;
  __cpuid_count(leaf, subleaf, a, b, c, d);
  record->eax = a;
  record->ebx = b;
  record->ecx = c;
  record->edx = d;
}

// Never null: it starts at the host query, and the setter puts the host query in place of a null
// argument, so jprim_cpuid can call it unchecked.
std::atomic<jprim_cpuid_source> cpuid_source{&host_cpuid};

jprim_cpuid_regs query(uint32_t leaf, uint32_t subleaf = 0) {
  // Zeroed first, so a register that a source leaves unwritten reads as 0, that is, as features
  // absent.
  jprim_cpuid_regs r{};
  jprim_cpuid(&r, leaf, subleaf);
  return r;
}

int32_t bit(uint32_t word, int n) { return static_cast<int32_t>((word >> n) & 1); }

}  // namespace

jprim_cpuid_source jprim_set_cpuid_source(jprim_cpuid_source source) {
  return cpuid_source.exchange(source ? source : &host_cpuid);
}

void jprim_cpuid(jprim_cpuid_regs* record, uint32_t leaf, uint32_t subleaf) {
  cpuid_source.load(std::memory_order_relaxed)(record, leaf, subleaf);
}

int32_t jprim_has_cpuid() { return 1; }

int32_t jprim_is_genuine_intel() {
  const jprim_cpuid_regs r = query(0);
  return r.ebx == 0x756E6547u && r.edx == 0x49656E69u && r.ecx == 0x6C65746Eu;  // "Genu" "ineI" "ntel"
}

int32_t jprim_detect_cpu_type() {
  if (!jprim_has_cpuid()) return 0;
  const jprim_cpuid_regs l1 = query(1);
  uint32_t model = (l1.eax >> 4) & 0xF;
  uint32_t family = (l1.eax >> 8) & 0xF;
  const uint32_t ext_model = (l1.eax >> 16) & 0xF;
  const uint32_t ext_family = (l1.eax >> 20) & 0xFF;
  bool em64t = false;
  // With bit 31 masked off, a nonzero maximum means that leaf 0x80000001 exists.
  if ((query(0x80000000u).eax & 0x7FFFFFFFu) != 0) em64t = bit(query(0x80000001u).edx, 29);
  uint32_t cores = 1;
  // Leaf 4 holds the core count minus one in its top six bits; below a maximum leaf of 4 it is not
  // asked and one core is assumed.
  if (query(0).eax >= 4) cores = (query(4, 0).eax >> 26) + 1;
  // The extended model supplies the high digit. EAX 0x106A5 has model 0xA, family 6 and extended
  // model 1, so the model becomes 0x1A, the class 0x23 and the tier 3.
  if (family == 6 || family == 15) model += ext_model * 16;
  if (family == 15) family += ext_family;
  if (jprim_is_genuine_intel()) {
    if (family == 6) {
      switch (model) {
        case 0x0F: return cores > 2 ? 0x22 : 0x21;
        case 0x17: return 0x44;
        case 0x1A: return 0x23;
        case 0x1C: return 0x24;
        default: break;
      }
    } else if (family == 15) {
      return 0x42;
    }
  }
  // Reached by other vendors and by unlisted models of family 6. The newest feature is tested
  // first, because a processor with SSE4.2 also reports the older ones and the first match
  // decides.
  if (bit(l1.ecx, 20)) return 0x45;
  if (bit(l1.ecx, 19)) return 0x44;
  if (bit(l1.ecx, 9)) return 0x43;
  if (bit(l1.ecx, 0)) return 0x42;
  if (bit(l1.edx, 26)) return 0x41;
  if (bit(l1.edx, 25)) return 0x40;
  if (em64t) return 0x60;
  return 0;
}

jprim_status jprim_select_cpu_tier() {
  int32_t tier = 0;
  switch (jprim_detect_cpu_type()) {
    case 0x20: case 0x42: tier = 1; break;
    case 0x21: case 0x22: case 0x24: case 0x43: tier = 2; break;
    case 0x23: case 0x25: case 0x44: case 0x45: tier = 3; break;
    default: tier = 0; break;
  }
  jprim_cpu_tier.store(tier, std::memory_order_relaxed);
  // The tier is already stored here, so 20 means only that the vendor is another one, not that
  // selection failed.
  return (jprim_has_cpuid() && jprim_is_genuine_intel()) ? 0 : 20;
}

jprim_status jprim_set_cpu_tier(int32_t code) {
  int32_t tier;
  switch (code) {
    case -1: case 0: case 0x60: tier = 0; break;
    case 0x20: tier = 1; break;
    case 0x21: case 0x22: case 0x24: case 0x43: tier = 2; break;
    case 0x23: case 0x25: case 0x44: case 0x45: tier = 3; break;
    // An unlisted code leaves the stored tier as it was.
    default: return 21;
  }
  jprim_cpu_tier.store(tier, std::memory_order_relaxed);
  return 0;
}

// --- identification routines -------------------------------------------------

uint32_t jprim_cpuid_max_leaf() { return query(0).eax; }
int32_t jprim_has_tsc() { return bit(query(1).edx, 4); }
int32_t jprim_has_mmx() { return bit(query(1).edx, 23); }
int32_t jprim_has_sse() { return bit(query(1).edx, 25); }
int32_t jprim_has_sse2() { return bit(query(1).edx, 26); }
int32_t jprim_has_sse3() { return bit(query(1).ecx, 0); }
int32_t jprim_has_ssse3() { return bit(query(1).ecx, 9); }
int32_t jprim_has_sse41() { return bit(query(1).ecx, 19); }
int32_t jprim_has_sse42() { return bit(query(1).ecx, 20); }

int32_t jprim_has_avx2() {
  if (jprim_cpuid_max_leaf() < 7) return 0;
  const jprim_cpuid_regs l1 = query(1);
  // The system must save the 256-bit registers (OSXSAVE, then XCR0 bits 1 and 2).
  if (!bit(l1.ecx, 27) || !bit(l1.ecx, 28)) return 0;
  uint32_t low = 0, high = 0;
  // xgetbv raises an invalid-opcode fault unless OSXSAVE is set, so the bit tests above must come
  // first.
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 6) != 6) return 0;
  return bit(query(7, 0).ebx, 5);
}

int32_t jprim_has_htt() {
  const jprim_cpuid_regs r = query(1);
  // The flag alone is not enough: bits 16-23 of EBX must also report more than one logical
  // processor.
  return bit(r.edx, 28) && ((r.ebx >> 16) & 0xFF) > 1;
}

int32_t jprim_has_em64t() {
  if (query(0x80000000u).eax < 0x80000001u) return 0;
  return bit(query(0x80000001u).edx, 29);
}

uint32_t jprim_cores_per_package() {
  if (query(0).eax < 4) return 1;
  return (query(4, 0).eax >> 26) + 1;
}

uint32_t jprim_cpu_info_fill(jprim_cpu_info* record) {
  const jprim_cpuid_regs l1 = query(1);
  const jprim_cpuid_regs l2 = query(2);
  // Family and model are the raw four-bit fields, not combined with the extended ones as in
  // jprim_detect_cpu_type: model 0x1A is recorded as 0xA with ext_model 1.
  record->family = (l1.eax >> 8) & 0xF;
  record->stepping = l1.eax & 0xF;
  record->model = (l1.eax >> 4) & 0xF;
  record->type = (l1.eax >> 12) & 3;
  record->feature_edx = l1.edx;
  record->leaf2_eax = l2.eax;
  record->leaf2_edx = l2.edx;
  record->mmx = bit(l1.edx, 23);
  record->sse = bit(l1.edx, 25);
  record->sse2 = bit(l1.edx, 26);
  record->htt = jprim_has_htt();
  record->sse3 = bit(l1.ecx, 0);
  record->em64t = jprim_has_em64t();
  record->ssse3 = bit(l1.ecx, 9);
  record->cores = jprim_cores_per_package();
  record->sse41 = bit(l1.ecx, 19);
  record->sse42 = bit(l1.ecx, 20);
  record->ext_family = (l1.eax >> 20) & 0xFF;
  record->ext_model = (l1.eax >> 16) & 0xF;
  return l2.eax;
}

uint64_t jprim_read_tsc() { return __rdtsc(); }

int32_t jprim_has_daz() {
  // fxsave needs a 16-byte aligned area of 512 bytes.
  alignas(16) unsigned char image[512];
  std::memset(image, 0, sizeof image);
  asm volatile("fxsave64 %0" : "=m"(*reinterpret_cast<unsigned char(*)[512]>(image)));
  uint32_t mask;
  std::memcpy(&mask, image + 28, 4);
  // A stored mask of 0 stands for the default mask, in which bit 6 (denormals are zero) is clear,
  // so both cases answer 0.
  return mask != 0 && (mask & 0x40) != 0;
}

// The table is a list of pairs, descriptor then result, ended by a descriptor of 0. The outer loop
// walks the table, so its order decides when several descriptors match.
uint32_t jprim_cache_lookup(const uint32_t* table) {
  const jprim_cpuid_regs r = query(2);
  if ((r.eax & 0xFF) != 1) return 0xFFFFFFFFu;
  uint8_t bytes[16];
  int n = 0;
  const uint32_t regs[4] = {r.eax, r.ebx, r.ecx, r.edx};
  for (int i = 0; i < 4; ++i) {
    // Bit 31 set marks a register without valid descriptors.
    if (regs[i] & 0x80000000u) continue;
    // The low byte of EAX is the count tested above, not a descriptor: 0x665B5101 yields 0x51,
    // 0x5B and 0x66. At most 15 bytes are collected.
    for (int b = (i == 0 ? 1 : 0); b < 4; ++b) bytes[n++] = static_cast<uint8_t>(regs[i] >> (8 * b));
  }
  for (; table[0] != 0; table += 2)
    for (int i = 0; i < n; ++i)
      if (bytes[i] == table[0]) return table[1];
  return 0xFFFFFFFFu;
}
