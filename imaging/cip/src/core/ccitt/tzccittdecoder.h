// Base of the CCITT decoders: line bookkeeping, the one- and two-dimensional
// line decoding shared by MH, MR and MMR, and the output forms of a line.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/ccitt/tzccittbase.h"
#include "core/ccitt/tzccittbitreader.h"

struct TZCCITTLookup;

class TZCCITTDecoder : public TZCCITTBase {
 public:
  typedef TZCCITTDataInStream DataInStream;
  typedef TZCCITTBitReader::Window Window;

  TZCCITTDecoder(DataInStream* stream, uint32_t width, uint32_t height, TZCCITTAllocator* allocator,
                 ErrorHandler* handler);
  ~TZCCITTDecoder() override;
  bool stream_end_is_fatal() const override { return false; }

  // The next line as packed pixels, (width + 7) / 8 bytes, 1 = black.
  bool decode(uint8_t* raw_line);
  // The next line as (start, end) pairs ending with (-1, -1); capacity in
  // 32-bit words, at least tzrle_words(). words receives the words written.
  bool decode(uint32_t* tzrle_line, size_t capacity, size_t* words);
  // True for a width whose change lines (and so its packed and run lines)
  // stay within the page's line limit; another width is refused unallocated.
  static bool width_fits(uint64_t width);
  // True once the page has had all the lines it is given without data (past
  // the data's end, after an end-of-page code): decode then answers false.
  bool page_ended() const { return page_ended_; }

  // Words of the largest run line of this width, end pair included.
  size_t tzrle_words() const { return (static_cast<size_t>(width_) + 1) / 2 * 2 + 2; }

  // A new strip starts: a fresh coded stream against a white reference line.
  // stream_moved: the input stream already stands on the new strip's first byte.
  virtual void restart(bool stream_moved);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t lines_started() const { return lines_started_; }
  // Change positions of the line decoded last (run starts and run ends + 1).
  const int32_t* changes() const { return line_; }
  uint32_t change_count() const { return line_count_; }

 protected:
  // Decodes one line into cur_ (and points line_ at the result); answers the report result.
  virtual bool decode_line() = 0;

  bool next_line();
  // One line of runs; answers kOk or a line error (kStreamEnd, kLineEol, kBadCode).
  int32_t decode_1d();
  int32_t decode_2d();
  // decode_2d that also clears canonical when the line's coding is not the one
  // TZMMREncoder writes for the line it decodes to (another mode than the
  // encoder picks, an empty run, a run split into other makeup codes).
  int32_t decode_2d_checked(bool& canonical);
  // After a failing code: skips to the next EOL and consumes it. mr: it must
  // be followed by a tag 1, which is left unread.
  bool seek_eol(bool mr);
  // Expects an EOL (fill zeros before it allowed); resync searches for the next one.
  bool read_eol(bool resync, bool mr);
  // Consumes the next bits when they are the code (bits, length).
  bool take_code(uint32_t bits, int length);
  void set_reference_white() { ref_count_ = 0, pad(ref_, 0); }
  void swap_reference();
  void keep_line_without_reference() {
    line_ = cur_;
    line_count_ = cur_count_;
  }
  void pad(int32_t* changes, uint32_t n) {
    for (int k = 0; k < 4; ++k) changes[n + k] = static_cast<int32_t>(width_);
  }

  uint32_t lines_started_ = 0;
  uint32_t width_;
  uint32_t height_;
  TZCCITTBitReader bits_;
  int32_t* cur_ = nullptr;
  int32_t* ref_ = nullptr;
  int32_t* blocks_[2] = {nullptr, nullptr};  // what cur_ and ref_ point into
  uint64_t* words_ = nullptr;  // a packed line under construction, in the first block
  uint32_t cur_count_ = 0;
  uint32_t ref_count_ = 0;
  const int32_t* line_ = nullptr;
  uint32_t line_count_ = 0;
  int32_t line_position_ = 0;  // where the last line error was found
  bool eol_consumed_ = false;  // the failing code was an EOL
  uint64_t lines_without_data_ = 0;  // lines that took no bit
  bool page_ended_ = false;

 private:
  // One run (makeup codes and a terminating code) with the look-up table of its colour.
  // kCheck: clears canonical unless every makeup code but the last is 2560.
  template <bool kCheck>
  int32_t decode_run(Window& w, const TZCCITTLookup* lut, int lut_width, int32_t* run, bool* canonical);
  template <bool kCheck>
  int32_t decode_2d_lines(bool* canonical);
  void paint(uint8_t* raw) const;
};
