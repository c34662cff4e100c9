#include "core/ccitt/tzmmrencoder.h"

#include "core/ccitt/tzccitttables.h"

TZMMREncoder::TZMMREncoder(DataOutStream* stream, uint32_t width, uint32_t height, const TZMMROption* option,
                           TZCCITTAllocator* allocator, ErrorHandler* handler)
    : TZCCITTEncoder(stream, width, height, allocator, handler) {
  if (option) option_ = *option;
  if (option_.uncompressed && status_.code > 0) set_status(kUnsupported);
}

namespace {

// A run too long for one code word: 2560 makeups until it fits.
inline uint32_t long_run(TZCCITTBitWriter& bits, uint32_t run) {
  const TZCCITTCode x = TZCCITTTables::kExtendedMakeup[12];
  while (run >= TZCCITTTables::kRunCodes) {
    bits.write_bits(x.code, x.length);
    run -= 2560;
  }
  return run;
}

}  // namespace

bool TZMMREncoder::encode_line() {
  ++lines_coded_;
  if (option_.byte_align) bits_.flush_bits();
  const int32_t width = static_cast<int32_t>(width_);
  const int32_t* c = cur_;
  const int32_t* r = ref_;
  const TZCCITTCode* modes = TZCCITTTables::kModes;
  const TZCCITTCode horizontal = modes[3 + TZCCITTTables::kHorizontal];
  const TZCCITTTables::RunCode* white_runs = TZCCITTTables::run_codes(false);
  const TZCCITTTables::RunCode* black_runs = TZCCITTTables::run_codes(true);
  int32_t a0 = -1;
  bool black = false;
  // b1's index in r, of a0's colour's parity (even: white) and kept from
  // mode to mode, as the decoder does: each mode moves it only a little.
  uint32_t i = 0, j = 0;
  while (a0 < width) {
    // The padding (width, at both parities) stops this.
    while (r[i] <= a0) i += 2;
    const int32_t a1 = c[j];
    const int32_t b1 = r[i];
    const int32_t b2 = r[i + 1];
    if (b2 < a1) {
      const TZCCITTCode p = modes[3 + TZCCITTTables::kPass];
      bits_.write_bits(p.code, p.length);
      a0 = b2;
      i += 2;
    } else if (static_cast<uint32_t>(a1 - b1 + 3) <= 6) {
      const TZCCITTCode m = modes[3 + a1 - b1];
      bits_.write_bits(m.code, m.length);
      a0 = a1;
      black = !black;
      ++j;
      // The colour flips; only the change just before b1 can lie right of a1.
      i = i > 0 && r[i - 1] > a1 ? i - 1 : i + 1;
    } else {
      const int32_t a2 = c[j + 1];
      const TZCCITTTables::RunCode* first = black ? black_runs : white_runs;
      const TZCCITTTables::RunCode* second = black ? white_runs : black_runs;
      uint32_t run1 = static_cast<uint32_t>(a1 - (a0 < 0 ? 0 : a0));
      const uint32_t run2 = static_cast<uint32_t>(a2 - a1);
      if (run1 < TZCCITTTables::kRunCodes) {
        // The mode code and the first run in one write (at most 28 bits).
        const TZCCITTTables::RunCode r1 = first[run1];
        bits_.write_bits((static_cast<uint32_t>(horizontal.code) << r1.length) | r1.code,
                         horizontal.length + static_cast<int>(r1.length));
      } else {
        bits_.write_bits(horizontal.code, horizontal.length);
        run1 = long_run(bits_, run1);
        bits_.write_bits(first[run1].code, static_cast<int>(first[run1].length));
      }
      const TZCCITTTables::RunCode r2 = second[run2 < TZCCITTTables::kRunCodes ? run2 : long_run(bits_, run2)];
      bits_.write_bits(r2.code, static_cast<int>(r2.length));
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
