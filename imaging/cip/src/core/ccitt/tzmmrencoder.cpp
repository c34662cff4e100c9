#include "core/ccitt/tzmmrencoder.h"

#include "core/ccitt/tzccitttables.h"

TZMMREncoder::TZMMREncoder(DataOutStream* stream, uint32_t width, uint32_t height, const TZMMROption* option,
                           TZCCITTAllocator* allocator, ErrorHandler* handler)
    : TZCCITTEncoder(stream, width, height, allocator, handler) {
  if (option) option_ = *option;
  if (option_.uncompressed && status_.code > 0) set_status(kUnsupported);
}

inline void TZMMREncoder::write_run(bool black, uint32_t run) {
  while (run >= 2560 + 64) {
    TZCCITTCode c = TZCCITTTables::kExtendedMakeup[12];
    bits_.write_bits(c.code, c.length);
    run -= 2560;
  }
  if (run >= 64) {
    TZCCITTCode c = TZCCITTTables::run_code(black, run & ~63u);
    bits_.write_bits(c.code, c.length);
    run &= 63;
  }
  TZCCITTCode c = black ? TZCCITTTables::kBlackTerminating[run] : TZCCITTTables::kWhiteTerminating[run];
  bits_.write_bits(c.code, c.length);
}

bool TZMMREncoder::encode_line() {
  ++lines_coded_;
  if (option_.byte_align) bits_.flush_bits();
  const int32_t width = static_cast<int32_t>(width_);
  const int32_t* c = cur_;
  const int32_t* r = ref_;
  const TZCCITTCode* modes = TZCCITTTables::kModes;
  int32_t a0 = -1;
  bool black = false;
  uint32_t i = 0, j = 0;
  while (a0 < width) {
    const int32_t a1 = c[j];
    while (i > 0 && r[i - 1] > a0) --i;
    while (r[i] <= a0) ++i;
    if ((i & 1u) != (black ? 1u : 0u)) ++i;
    const int32_t b1 = r[i];
    const int32_t b2 = r[i + 1];
    if (b2 < a1) {
      bits_.write_bits(modes[3 + TZCCITTTables::kPass].code, modes[3 + TZCCITTTables::kPass].length);
      a0 = b2;
    } else if (a1 - b1 <= 3 && b1 - a1 <= 3) {
      const TZCCITTCode m = modes[3 + a1 - b1];
      bits_.write_bits(m.code, m.length);
      a0 = a1;
      black = !black;
      ++j;
    } else {
      const int32_t a2 = c[j + 1];
      const TZCCITTCode h = modes[3 + TZCCITTTables::kHorizontal];
      bits_.write_bits(h.code, h.length);
      write_run(black, static_cast<uint32_t>(a1 - (a0 < 0 ? 0 : a0)));
      write_run(!black, static_cast<uint32_t>(a2 - a1));
      a0 = a2;
      j += 2;
    }
  }
  if (lines_coded_ == height_) {
    if (option_.rtc) {
      bits_.write_bits(TZCCITTTables::kEol.code, TZCCITTTables::kEol.length);
      bits_.write_bits(TZCCITTTables::kEol.code, TZCCITTTables::kEol.length);
    }
    bits_.flush_bits();
  }
  if (!bits_.flush_buffer()) {
    set_status(kStreamEnd);
    return report_error(static_cast<int32_t>(lines_coded_));
  }
  // This line is the reference of the next one.
  int32_t* t = ref_;
  ref_ = cur_;
  cur_ = t;
  ref_count_ = cur_count_;
  return true;
}
