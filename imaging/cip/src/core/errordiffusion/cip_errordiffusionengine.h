// Base of the error diffusion engines: input checks, weights, error lines and
// the three kernels' line loops.
#pragma once
#include <cstring>
#include <type_traits>

#include "framework/container/cip_vector.h"
#include "framework/engine/cip_processengine.h"

namespace cip {

// Shares of an error: k of D parts of |e|, rounded half away from zero.
template <size_t N, uint32_t D>
struct CIP_ErrorDiffusionWeights {
  uint32_t k[N];
  static uint32_t share(uint32_t magnitude, uint32_t weight) { return (weight * magnitude + D / 2) / D; }
};

class CIP_ErrorDiffusionEngine : public CIP_ProcessLineToLineEngine {
 public:
  explicit CIP_ErrorDiffusionEngine(CIP_Manager* manager) : CIP_ProcessLineToLineEngine(manager), weights_(manager) {}
  using CIP_ProcessLineToLineEngine::initiate;
  bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer) override;
  bool process_line(const uint8_t* input, uint8_t* output) override = 0;
  virtual bool initiate(const CIP_Header* src_header, CIP_SrcBuffer* src_buffer, CIP_DstBuffer* dst_buffer,
                        const CIP_Vector<unsigned char>& weights);

 protected:
  // Takes the first count weights; text names the reporting engine.
  bool take_weights(const CIP_Vector<unsigned char>& weights, size_t count, const char* text);
  // Zeroed error lines of width + 2 * margin entries.
  bool allocate_lines(int count, uint64_t margin);
  void free_lines();
  // The next line's errors become current; the lines are fully rewritten on use.
  void rotate_lines();
  bool sample_bits_are(uint16_t bits) const { return source_bits_ == bits; }

  // Kernel type 0: (+1,0) k[3]; (-1,+1) k[2]; (0,+1) k[1]; (+1,+1) the remainder.
  template <class T, class R>
  static void diffuse_type0(const uint8_t* in, uint8_t* out, uint64_t width, const int32_t* cur, int32_t* next,
                            const R& rows);
  // Kernel type 1: (+1,0) k[11], (+2,0) k[10]; dx -2..+2 on the next line k[9..5], on the one after k[4..0].
  template <class T, class R>
  static void diffuse_type1(const uint8_t* in, uint8_t* out, uint64_t width, const int32_t* cur, int32_t* next,
                            int32_t* after, const R& rows);
  // Kernel type 2: (+1..+3,0) k[8..6]; dx -3..+2 on the next line k[5..0].
  template <class T, class R>
  static void diffuse_type2(const uint8_t* in, uint8_t* out, uint64_t width, const int32_t* cur, int32_t* next,
                            const R& rows);
  // Runs kernel over one line with the table (8-bit samples) or the computed shares.
  template <class T, bool Remainder, class W, class Kernel>
  void diffuse(const W& w, Kernel kernel);
  // The share table of 8-bit engines; nothing for 16-bit ones.
  template <class T, bool Remainder, class W>
  bool make_table(const W& w);

  CIP_Vector<unsigned char> weights_;
  uint32_t k_[12] = {};
  uint64_t width_ = 0;
  uint16_t source_bits_ = 0;
  int32_t* lines_mem_[3] = {};
  int32_t* table_ = nullptr;
  int32_t* current_ = nullptr;
  int32_t* next_ = nullptr;
  int32_t* after_ = nullptr;
};

namespace cip_ed {

// Errors are 32-bit; sums wrap instead of overflowing.
inline int32_t add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

template <class T>
inline int32_t sample(const uint8_t* in, uint64_t x) {
  T v;
  std::memcpy(&v, in + x * sizeof(T), sizeof(T));
  return static_cast<int32_t>(v);
}

// A bright sample is a 1 bit.
template <class T>
struct Levels;
template <>
struct Levels<unsigned char> {
  static constexpr int32_t half = 128, full = 255;
};
template <>
struct Levels<unsigned short> {
  static constexpr int32_t half = 32768, full = 65535;
};

// Signed share of magnitude a with sign mask s (0 or all ones).
template <class W>
inline int32_t share(uint32_t a, uint32_t s, uint32_t k) {
  return static_cast<int32_t>((W::share(a, k) ^ s) - s);
}

// The shares of the error of pixel value n, worked out each time.
template <class T, class W, bool Remainder>
struct ComputedRows {
  static constexpr size_t count = sizeof(W::k) / sizeof(W::k[0]);
  const W& w;
  const int32_t* get(int32_t n, int32_t* r) const {
    const int32_t e = n >= Levels<T>::half ? sub(n, Levels<T>::full) : n;
    const uint32_t s = static_cast<uint32_t>(e >> 31);
    const uint32_t mag = (static_cast<uint32_t>(e) ^ s) - s;
    for (size_t i = 0; i < count; ++i) r[i] = share<W>(mag, s, w.k[i]);
    if (Remainder) r[0] = sub(sub(sub(e, r[1]), r[2]), r[3]);
    return r;
  }
};

// 8-bit values keep n within a small range: the shares come from a table of that
// range, worked out once per engine, with the computed form outside it.
constexpr int32_t kTableLow = -1024;
constexpr uint32_t kTableSpan = 2304;

template <class T, class W, bool Remainder>
struct TableRows {
  static constexpr size_t count = ComputedRows<T, W, Remainder>::count;
  const int32_t* table;
  ComputedRows<T, W, Remainder> computed;
  const int32_t* get(int32_t n, int32_t* r) const {
    const uint32_t i = static_cast<uint32_t>(n) - static_cast<uint32_t>(kTableLow);
    if (i < kTableSpan) [[likely]]
      return table + i * count;
    return computed.get(n, r);
  }
  static void fill(int32_t* table, const W& w) {
    ComputedRows<T, W, Remainder> c{w};
    for (uint32_t i = 0; i < kTableSpan; ++i) c.get(kTableLow + static_cast<int32_t>(i), table + i * count);
  }
};

inline void put_bits(uint8_t* out, uint64_t x, uint32_t& byte) {
  if ((x & 7) == 7) {
    out[x >> 3] = static_cast<uint8_t>(byte);
    byte = 0;
  }
}

inline void put_tail(uint8_t* out, uint64_t width, uint32_t byte) {
  if (width & 7) out[width >> 3] = static_cast<uint8_t>(byte << (8 - (width & 7)));
}

}  // namespace cip_ed

// The loops keep the shares for entries still to be completed in registers and
// store each entry once; entry x + margin holds pixel x. R gives the shares of
// a pixel value n by weight index (type 0: index 0 holds the remainder).
template <class T, class R>
void CIP_ErrorDiffusionEngine::diffuse_type0(const uint8_t* in, uint8_t* out, uint64_t width, const int32_t* cur,
                                             int32_t* next, const R& rows) {
  using namespace cip_ed;
  int32_t carry = 0, a = 0, b = 0;
  int32_t scratch[R::count];
  uint32_t byte = 0;
  for (uint64_t x = 0; x < width; ++x) {
    int32_t n = add(sample<T>(in, x), add(cur[x + 1], carry));
    byte = (byte << 1) | static_cast<uint32_t>(n >= Levels<T>::half);
    put_bits(out, x, byte);
    const int32_t* r = rows.get(n, scratch);
    carry = r[3];
    next[x] = add(a, r[2]);
    a = add(b, r[1]);
    b = r[0];
  }
  next[width] = a;
  next[width + 1] = b;
  put_tail(out, width, byte);
}

template <class T, class R>
void CIP_ErrorDiffusionEngine::diffuse_type1(const uint8_t* in, uint8_t* out, uint64_t width, const int32_t* cur,
                                             int32_t* next, int32_t* after, const R& rows) {
  using namespace cip_ed;
  int32_t c1 = 0, c2 = 0;
  int32_t n0 = 0, n1 = 0, n2 = 0, n3 = 0;
  int32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  int32_t scratch[R::count];
  uint32_t byte = 0;
  for (uint64_t x = 0; x < width; ++x) {
    int32_t n = add(sample<T>(in, x), add(cur[x + 2], c1));
    byte = (byte << 1) | static_cast<uint32_t>(n >= Levels<T>::half);
    put_bits(out, x, byte);
    const int32_t* r = rows.get(n, scratch);
    c1 = add(c2, r[11]);
    c2 = r[10];
    next[x] = add(next[x], add(n0, r[9]));
    n0 = add(n1, r[8]);
    n1 = add(n2, r[7]);
    n2 = add(n3, r[6]);
    n3 = r[5];
    after[x] = add(a0, r[4]);
    a0 = add(a1, r[3]);
    a1 = add(a2, r[2]);
    a2 = add(a3, r[1]);
    a3 = r[0];
  }
  next[width] = add(next[width], n0);
  next[width + 1] = add(next[width + 1], n1);
  next[width + 2] = add(next[width + 2], n2);
  next[width + 3] = add(next[width + 3], n3);
  after[width] = a0;
  after[width + 1] = a1;
  after[width + 2] = a2;
  after[width + 3] = a3;
  put_tail(out, width, byte);
}

template <class T, class R>
void CIP_ErrorDiffusionEngine::diffuse_type2(const uint8_t* in, uint8_t* out, uint64_t width, const int32_t* cur,
                                             int32_t* next, const R& rows) {
  using namespace cip_ed;
  int32_t c1 = 0, c2 = 0, c3 = 0;
  int32_t n0 = 0, n1 = 0, n2 = 0, n3 = 0, n4 = 0;
  int32_t scratch[R::count];
  uint32_t byte = 0;
  for (uint64_t x = 0; x < width; ++x) {
    int32_t n = add(sample<T>(in, x), add(cur[x + 3], c1));
    byte = (byte << 1) | static_cast<uint32_t>(n >= Levels<T>::half);
    put_bits(out, x, byte);
    const int32_t* r = rows.get(n, scratch);
    c1 = add(c2, r[8]);
    c2 = add(c3, r[7]);
    c3 = r[6];
    next[x] = add(n0, r[5]);
    n0 = add(n1, r[4]);
    n1 = add(n2, r[3]);
    n2 = add(n3, r[2]);
    n3 = add(n4, r[1]);
    n4 = r[0];
  }
  next[width] = n0;
  next[width + 1] = n1;
  next[width + 2] = n2;
  next[width + 3] = n3;
  next[width + 4] = n4;
  put_tail(out, width, byte);
}

template <class T, bool Remainder, class W, class Kernel>
void CIP_ErrorDiffusionEngine::diffuse(const W& w, Kernel kernel) {
  if constexpr (std::is_same_v<T, unsigned char>)
    kernel(cip_ed::TableRows<T, W, Remainder>{table_, {w}});
  else
    kernel(cip_ed::ComputedRows<T, W, Remainder>{w});
}

template <class T, bool Remainder, class W>
bool CIP_ErrorDiffusionEngine::make_table(const W& w) {
  if constexpr (std::is_same_v<T, unsigned char>) {
    typedef cip_ed::TableRows<T, W, Remainder> Rows;
    table_ = static_cast<int32_t*>(manager_->allocate(uint64_t{cip_ed::kTableSpan} * Rows::count * sizeof(int32_t)));
    if (!table_) return false;
    Rows::fill(table_, w);
  }
  return true;
}

}  // namespace cip
