// Fills and clears of the primitive set. Fills above 1 MiB stream past the
// cache when the remaining fill is larger than the largest cache that the
// processor reports; the memory written is the same either way.
#include "core/jprim/jprim.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// (descriptor, size code) pairs, largest cache first; size = (code >> 4) << ((code & 15) + 18).
constexpr uint8_t kCacheDescriptors[] = {
    0x4D, 0x16, 0x4C, 0x34, 0x4B, 0x15, 0x47, 0x15, 0x4E, 0x33, 0x4A, 0x33, 0x49, 0x14, 0x29, 0x14,
    0x46, 0x14, 0x48, 0x32, 0x25, 0x13, 0x7D, 0x13, 0x85, 0x13, 0x45, 0x13, 0x23, 0x12, 0x87, 0x12,
    0x7C, 0x12, 0x78, 0x12, 0x84, 0x12, 0x44, 0x12, 0x22, 0x11, 0x7B, 0x11, 0x80, 0x11, 0x86, 0x11,
    0x3E, 0x11, 0x7F, 0x11, 0x83, 0x11, 0x43, 0x11, 0x00};
// Guards the pair layout: the lookup steps by two and stops at a zero descriptor, so a missing
// byte would shift descriptors onto size codes.
static_assert(sizeof(kCacheDescriptors) == 28 * 2 + 1);

inline void store_bytes(uint8_t* p, const uint8_t* pattern, size_t n) { std::memcpy(p, pattern, n); }

// Fills `bytes` bytes at p, which is aligned to the element size; the pattern
// holds the element value repeated over 16 bytes in the phase of p.
void fill_ordinary(uint8_t* p, size_t bytes, __m128i v) {
  alignas(16) uint8_t pattern[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(pattern), v);
  if (bytes < 16) {
    // Two stores of s bytes, one from each end, cover any length from 2 to 14 by overlapping. With
    // 6 bytes, s is 4 and the stores cover 0-3 and 2-5. The lengths are multiples of the element
    // size, so the second store stays in phase.
    const size_t s = bytes >= 8 ? 8 : bytes >= 4 ? 4 : 2;
    store_bytes(p, pattern, s);
    store_bytes(p + bytes - s, pattern, s);
    return;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  // Moves to the next 16-byte boundary strictly above p; the unaligned store before it has already
  // covered the gap. The gap is a multiple of the element size, so v needs no rotation.
  uint8_t* q = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 16) & ~uintptr_t{15});
  uint8_t* const end = p + bytes;
  for (; end - q >= 64; q += 64) {
    _mm_store_si128(reinterpret_cast<__m128i*>(q), v);
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 16), v);
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 32), v);
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 48), v);
  }
  for (; end - q >= 16; q += 16) _mm_store_si128(reinterpret_cast<__m128i*>(q), v);
  // The last partial block is covered by a store ending exactly at end, which may rewrite bytes
  // already filled with the same values.
  if (q < end) _mm_storeu_si128(reinterpret_cast<__m128i*>(end - 16), v);
}

void fill_streaming(uint8_t* p, size_t bytes, __m128i v) {
  uint8_t* const end = p + bytes;
  uint8_t* q = p;  // 16-byte aligned
  for (; end - q >= 16; q += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(q), v);
  // Streaming stores are weakly ordered; the fence makes them visible before any later store.
  _mm_sfence();
  if (q < end) {
    alignas(16) uint8_t pattern[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(pattern), v);
    std::memcpy(q, pattern, static_cast<size_t>(end - q));
  }
}

// The pattern of an element repeated, rotated so that byte 0 is element byte `phase`.
__m128i replicate(const uint8_t* element, size_t size, size_t phase) {
  alignas(16) uint8_t pattern[16];
  for (size_t i = 0; i < 16; ++i) pattern[i] = element[(i + phase) % size];
  return _mm_load_si128(reinterpret_cast<const __m128i*>(pattern));
}

void* fill(const void* value, void* destination, int64_t count, size_t size) {
  if (count <= 0) return destination;
  const uint8_t* element = static_cast<const uint8_t*>(value);
  uint8_t* p = static_cast<uint8_t*>(destination);
  uint64_t n = static_cast<uint64_t>(count);
  const size_t misalign = reinterpret_cast<uintptr_t>(p) % size;
  size_t phase = 0;
  // Needs two elements, since one is given up to form the ends. For size 4 at an address ending in
  // 2 with n = 5, elements 0 and 4 are copied whole, and the 16 bytes from p + 2 are filled with
  // the value rotated by 2.
  if (misalign != 0 && size >= 4 && misalign == size / 2 && n >= 2) {
    // Half an element off: one element at each end, the rest aligned with the
    // value rotated by half an element.
    std::memcpy(p, element, size);
    std::memcpy(p + (n - 1) * size, element, size);
    p += size / 2;
    n -= 1;
    phase = size / 2;
  } else if (misalign != 0) {
    // Other misalignments cannot be brought into phase with aligned stores, so each element is
    // copied singly.
    for (uint64_t i = 0; i < n; ++i) std::memcpy(p + i * size, element, size);
    return destination;
  }
  const __m128i v = replicate(element, size, phase);
  size_t bytes = n * size;
  // Counted in elements: for size 4 it is 262144, and a fill of exactly that many still takes the
  // ordinary path.
  const uint64_t threshold = (uint64_t{1} << 20) / size;
  if (n <= threshold) {
    fill_ordinary(p, bytes, v);
    return destination;
  }
  alignas(16) uint8_t pattern[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(pattern), v);
  // Ends because p is aligned to size and size divides 16. Streaming stores fault on an address
  // that is not 16-byte aligned.
  while (reinterpret_cast<uintptr_t>(p) & 15) {
    std::memcpy(p, pattern, size);
    p += size;
    bytes -= size;
  }
  const uint64_t cache = jprim_fill_cache_size();
  if (cache != 0 && bytes / size > cache / size)
    fill_streaming(p, bytes, v);
  else
    fill_ordinary(p, bytes, v);
  return destination;
}

}  // namespace

uint64_t jprim_fill_cache_size() {
  jprim_cpuid_regs r{};
  jprim_cpuid(&r, 0, 0);
  // A 0 result tells fill that no cache size is known, which keeps it on the ordinary path.
  if (!(r.ebx == 0x756E6547u && r.edx == 0x49656E69u && r.ecx == 0x6C65746Eu)) return 0;
  jprim_cpuid(&r, 2, 0);
  if ((r.eax & 0xFF) != 1) return 0;
  uint8_t bytes[16];
  int n = 0;
  const uint32_t regs[4] = {r.eax, r.ebx, r.ecx, r.edx};
  for (int i = 0; i < 4; ++i) {
    if (regs[i] & 0x80000000u) continue;
    // The low byte of eax is the count tested above, not a descriptor, so it is skipped. At most 3
    // + 4 + 4 + 4 = 15 bytes are collected.
    for (int b = (i == 0 ? 1 : 0); b < 4; ++b) bytes[n++] = static_cast<uint8_t>(regs[i] >> (8 * b));
  }
  // The table drives the outer loop, so the largest listed cache wins whatever order the processor
  // reports. A size code with nibbles 3 and 2 gives 3 << 20, or 3 MiB.
  for (const uint8_t* d = kCacheDescriptors; d[0] != 0; d += 2)
    for (int i = 0; i < n; ++i)
      if (bytes[i] == d[0]) return uint64_t{static_cast<uint64_t>(d[1] >> 4)} << ((d[1] & 15) + 18);
  return 0;
}

void* jprim_fill_u16(const void* value, void* destination, int64_t count) { return fill(value, destination, count, 2); }
void* jprim_fill_u32(const void* value, void* destination, int64_t count) { return fill(value, destination, count, 4); }
void* jprim_fill_u64(const void* value, void* destination, int64_t count) { return fill(value, destination, count, 8); }
void* jprim_fill_u128(const void* value, void* destination, int64_t count) { return fill(value, destination, count, 16); }

void* jprim_fill_u32_entry(uint32_t value, void* destination, int64_t count) {
  return jprim_fill_u32(&value, destination, count);
}

void* jprim_zero_bytes(void* buffer, int64_t length) {
  if (length <= 0) return buffer;
  uint8_t* p = static_cast<uint8_t*>(buffer);
  // Bytes up to the next 16-byte boundary: 11 for an address ending in 5, and 0 when already
  // aligned.
  const int64_t head = static_cast<int64_t>((16 - (reinterpret_cast<uintptr_t>(p) & 15)) & 15);
  // Past this test at least one whole aligned block remains, so fill never gets a count of 0.
  if (length < 16 + head) {
    for (int64_t i = 0; i < length; ++i) p[i] = 0;
    return buffer;
  }
  const uint8_t zero = 0;
  for (int64_t i = 0; i < head; ++i) p[i] = 0;
  // The aligned remainder goes through the byte fill (ordinary or streaming).
  uint8_t* aligned = p + head;
  const int64_t rest = length - head;
  const int64_t blocks = rest / 16;
  const uint8_t pattern[16] = {};
  fill(pattern, aligned, blocks, 16);
  for (int64_t i = blocks * 16; i < rest; ++i) aligned[i] = zero;
  return buffer;
}

jprim_status jprim_clear_bytes(void* buffer, int32_t length) {
  if (!buffer) return -8;
  if (length <= 0) return -6;
  jprim_zero_bytes(buffer, length);
  return 0;
}

jprim_status jprim_clear_u16_t0(uint16_t* array, int32_t count) {
  if (!array) return -8;
  if (count <= 0) return -6;
  uint16_t* p = array;
  for (int32_t i = 0; i < count; ++i) p[i] = 0;
  return 0;
}

jprim_status jprim_clear_u16(uint16_t* array, int32_t count) {
  if (!array) return -8;
  if (count <= 0) return -6;
  // Widened before doubling, because a count of 2^30 or more would overflow 32 bits.
  jprim_zero_bytes(array, int64_t{count} * 2);
  return 0;
}
