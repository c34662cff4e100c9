// Line-predictive lossless raster codec: the encoder the printer's decoder
// expects, byte for byte.
#include "Lcomp.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps a line buffer, slack included, within 65535 bytes.
constexpr LONG kMaxLineBytes = 65535 - LCOMP_SLACK;

// Writes the top nbits of value, most significant first; false on overflow.
bool PutBits(LCOMPSTREAM& s, uint32_t value, int nbits) {
  // Bits gather in partial until eight are there, and a leftover stays for the next call, so codes
  // may straddle bytes and even lines.
  for (int i = nbits - 1; i >= 0; --i) {
    s.partial = static_cast<BYTE>((s.partial << 1) | ((value >> i) & 1));
    if (++s.bitCount == 8) {
      // A byte with no room is lost; the stream stays byte-aligned.
      const bool room = s.output && s.written < s.capacity;
      if (room) s.output[s.written++] = s.partial;
      s.partial = 0;
      s.bitCount = 0;
      if (!room) return false;
    }
  }
  return true;
}

// Symbol 0 announces a literal pixel, 1 to 5 a run, and 6 an escape. The table mode decides
// whether symbol 0 or symbol 1 gets the one-bit code; the other codes are the same in both modes.
bool PutSymbol(LCOMPSTREAM& s, int symbol) {
  switch (symbol) {
    case 0: return s.tableMode == 0 ? PutBits(s, 0b10, 2) : PutBits(s, 0b0, 1);
    case 1: return s.tableMode == 0 ? PutBits(s, 0b0, 1) : PutBits(s, 0b10, 2);
    case 2: return PutBits(s, 0b110, 3);
    case 3: return PutBits(s, 0b11100, 5);
    case 4: return PutBits(s, 0b11101, 5);
    case 5: return PutBits(s, 0b11110, 5);
    default: return PutBits(s, 0b11111, 5);
  }
}

// Shortest length of each class and the number of extra bits that select a length within it. Class
// 6 covers 10 to 25 with four bits.
constexpr LONG kRunBase[15] = {0, 0, 2, 3, 4, 6, 10, 26, 34, 42, 50, 66, 98, 162, 674};
constexpr int kRunExtra[15] = {0, 0, 0, 0, 1, 2, 4, 3, 3, 3, 4, 5, 6, 9, 14};

bool PutLength(LCOMPSTREAM& s, LONG c) {
  if (c == 1) return PutBits(s, 0b00, 2);
  // Finds the highest class whose base does not exceed the length. Length 12 falls in class 6 and
  // is written as 110, then 12 - 10 = 2 as 0010. Classes from 7 on take six bits starting with
  // 111, so they cannot be confused with the three-bit ones.
  int k = 14;
  while (c < kRunBase[k]) --k;
  const bool classOk = k <= 6 ? PutBits(s, static_cast<uint32_t>(k), 3) : PutBits(s, static_cast<uint32_t>(k + 49), 6);
  return classOk && PutBits(s, static_cast<uint32_t>(c - kRunBase[k]), kRunExtra[k]);
}

// Codes a byte difference modulo 256. A difference of 200 becomes magnitude 56 with the sign set,
// since -56 and 200 are equal modulo 256; it is written as 1110, 1 and 56 - 48 = 8 in five bits.
bool PutDifference(LCOMPSTREAM& s, int diff) {
  // Magnitudes above 128 go the short way round, with the other sign.
  int sign = diff < 0 ? 1 : 0;
  int m = diff < 0 ? -diff : diff;
  if (m > 128) {
    m = 256 - m;
    sign ^= 1;
  }
  if (m == 0) return PutBits(s, 0b000, 3);
  if (m == 1) return PutBits(s, sign ? 0b010 : 0b001, 3);
  if (m < 4) return PutBits(s, 0b011, 3) && PutBits(s, sign, 1) && PutBits(s, m - 2, 1);
  if (m < 8) return PutBits(s, 0b100, 3) && PutBits(s, sign, 1) && PutBits(s, m - 4, 2);
  if (m < 16) return PutBits(s, 0b101, 3) && PutBits(s, sign, 1) && PutBits(s, m - 8, 3);
  if (m < 48) return PutBits(s, 0b110, 3) && PutBits(s, sign, 1) && PutBits(s, m - 16, 5);
  if (m < 80) return PutBits(s, 0b1110, 4) && PutBits(s, sign, 1) && PutBits(s, m - 48, 5);
  return PutBits(s, 0b1111, 4) && PutBits(s, sign, 1) && PutBits(s, m - 80, 6);
}

// Line buffers are read through the 8-byte margin and the slack past the
// end, so no pixel read needs a bounds test.
template <typename Pixel>
struct Lines {
  const BYTE* cur;
  const BYTE* prev;
  Pixel At(const BYTE* line, LONG x) const {
    Pixel p;
    // Copying avoids an unaligned or wrongly typed read of the byte buffer.
    std::memcpy(&p, line + LCOMP_MARGIN + x * LONG(sizeof(Pixel)), sizeof p);
    return p;
  }
  Pixel Reference(BYTE kind, LONG x) const {
    switch (kind) {
      case LCOMP_LEFT: return At(cur, x - 1);
      case LCOMP_UP: return At(prev, x);
      case LCOMP_UP_LEFT: return At(prev, x - 1);
      case LCOMP_UP_RIGHT: return At(prev, x + 1);
      // The far reference depends on pixel size: eight pixels back in the same line for 8-bit
      // data, two pixels ahead in the line above for 32-bit.
      default: return sizeof(Pixel) == 1 ? At(cur, x - 8) : At(prev, x + 2);
    }
  }
  // Counts how many pixels from x on equal their reference, stopping at the line end; 0 means this
  // kind cannot predict the pixel at x.
  LONG Match(BYTE kind, LONG x, LONG width) const {
    LONG n = 0;
    while (x + n < width && At(cur, x + n) == Reference(kind, x + n)) ++n;
    return n;
  }
};

// Positions count from 1. Moving position 3 of A, B, C gives C, A, B, so recently used kinds get
// the shorter symbols.
void MoveToFront(LCOMPCODEC* c, LONG position) {
  const BYTE kind = c->kinds[position - 1];
  std::memmove(c->kinds + 1, c->kinds, static_cast<size_t>(position - 1));
  c->kinds[0] = kind;
}

// One run, split into codes of at most the longest length; the list and the
// flag change once, after the whole run.
bool WriteRun(LCOMPCODEC* c, LONG position, LONG length, LONG& balance) {
  // After a run its kind sits in front and has just failed to match, so it cannot come next. Every
  // later position therefore moves down by one: position 3 is sent as symbol 2.
  const int symbol = static_cast<int>(position - c->afterRun);
  if (symbol == 1) ++balance;
  LONG left = length;
  bool first = true;
  while (left > 0) {
    const LONG piece = left > LCOMP_MAX_RUN ? LCOMP_MAX_RUN : left;
    // Further pieces use symbol 1, because the kind then counts as the front entry with no
    // adjustment after a full-length piece.
    if (!PutSymbol(c->stream, first ? symbol : 1) || !PutLength(c->stream, piece)) return false;
    left -= piece;
    first = false;
  }
  MoveToFront(c, position);
  c->afterRun = length % LCOMP_MAX_RUN != 0 ? 1 : 0;
  return true;
}

template <typename Pixel>
bool EncodeLine(LCOMPCODEC* c, LONG& balance) {
  const Lines<Pixel> lines{c->currentLine, c->previousLine};
  const LONG width = c->width;
  LONG x = 0;
  // A run that reached the end of the line before was held back and may go on here. If it covers
  // this whole line too, nothing is written and the line can add zero bytes.
  if (c->pendingRun > 0) {
    const LONG more = lines.Match(c->kinds[c->pendingPosition - 1], 0, width);
    c->pendingRun += more;
    if (more == width) return true;
    if (!WriteRun(c, c->pendingPosition, c->pendingRun, balance)) return false;
    c->pendingRun = 0;
    x = more;
  }
  while (x < width) {
    LONG best = 0, bestCount = 0;
    for (LONG p = 1; p <= LCOMP_KINDS; ++p) {
      const LONG n = lines.Match(c->kinds[p - 1], x, width);
      // The strict comparison gives ties to the earlier position, which has the smaller symbol.
      if (n > bestCount) {
        bestCount = n;
        best = p;
      }
    }
    if (bestCount == 0) {
      const BYTE* pixel = c->currentLine + LCOMP_MARGIN + x * LONG(sizeof(Pixel));
      // At x = 0 this reads the margin, which still holds the fill value, so the first pixel has a
      // defined neighbour.
      const BYTE* left = pixel - sizeof(Pixel);
      if (!PutSymbol(c->stream, 0)) return false;
      // unit is 3 for 24-bit input, so the padding byte of the stored pixel is not coded.
      for (LONG b = 0; b < c->unit; ++b)
        if (!PutDifference(c->stream, int(pixel[b]) - int(left[b]))) return false;
      --balance;
      c->afterRun = 0;
      ++x;
    } else if (x + bestCount == width) {
      // Held back rather than written, as the next line may lengthen it. The position stays valid
      // because the list changes only when a run is written.
      c->pendingRun = bestCount;
      c->pendingPosition = best;
      break;
    } else {
      if (!WriteRun(c, best, bestCount, balance)) return false;
      x += bestCount;
    }
  }
  return true;
}

// Resets only the output window. The partial byte, bit count and table mode must carry over, as
// the lines form one continuous bit stream.
void Begin(LCOMPSTREAM& s, BYTE* output, LONG capacity) {
  s.output = output;
  s.capacity = capacity < 0 ? 0 : capacity;
  s.written = 0;
}

}  // namespace

LCOMPCODEC* Lcomp_Create(LONG width, LONG lineLimit, LONG bitsPerPixel) {
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  if (width <= 0 || lineLimit < 0) return nullptr;
  const LONG pixelBytes = bitsPerPixel == 8 ? 1 : 4;
  // Dividing the limit instead of multiplying the width avoids overflow.
  if (width > kMaxLineBytes / pixelBytes) return nullptr;
  // calloc also supplies the starting state: no pending run, no lines done, an empty partial byte
  // and table mode 0.
  auto* c = static_cast<LCOMPCODEC*>(std::calloc(1, sizeof(LCOMPCODEC)));
  if (!c) return nullptr;
  c->lineBytes = width * pixelBytes;
  const size_t bufferBytes = static_cast<size_t>(c->lineBytes + LCOMP_SLACK);
  c->previousLine = static_cast<BYTE*>(std::malloc(bufferBytes));
  c->currentLine = static_cast<BYTE*>(std::malloc(bufferBytes));
  if (!c->previousLine || !c->currentLine) {
    std::free(c->previousLine);
    std::free(c->currentLine);
    std::free(c);
    return nullptr;
  }
  c->state = 1;
  c->lineLimit = lineLimit;
  c->width = width;
  c->unit = bitsPerPixel / 8;
  c->fill = bitsPerPixel == 8 ? 0x00 : 0xFF;
  // The first line is predicted from a line of pure fill. The fill in the margin and slack also
  // lasts, since encoding overwrites only the pixel bytes.
  std::memset(c->previousLine, c->fill, bufferBytes);
  std::memset(c->currentLine, c->fill, bufferBytes);
  c->pendingPosition = 1;
  const BYTE kinds[LCOMP_KINDS] = {LCOMP_LEFT, LCOMP_UP, LCOMP_UP_LEFT, LCOMP_UP_RIGHT, LCOMP_FAR};
  std::memcpy(c->kinds, kinds, sizeof kinds);
  return c;
}

// Returns the bytes completed for this line, possibly 0, or -1 on failure. Unfinished bits and a
// pending run come out with a later line or in Lcomp_Finish.
LONG Lcomp_EncodeLine(LCOMPCODEC* codec, const BYTE* line, BYTE* output, LONG capacity) {
  if (!codec || codec->state != 1 || !line) return -1;
  if (codec->lineLimit > 0 && codec->linesDone >= codec->lineLimit) {
    codec->state = 0;
    return -1;
  }
  BYTE* cur = codec->currentLine + LCOMP_MARGIN;
  if (codec->unit == 3) {
    for (LONG x = 0; x < codec->width; ++x) {
      std::memcpy(cur + 4 * x, line + 3 * x, 3);
      // A constant fourth byte lets 24-bit pixels be compared as whole 32-bit values.
      cur[4 * x + 3] = 0xFF;
    }
  } else {
    std::memcpy(cur, line, static_cast<size_t>(codec->lineBytes));
  }
  Begin(codec->stream, output, capacity);
  LONG balance = 0;
  bool ok = codec->unit == 1 ? EncodeLine<uint8_t>(codec, balance) : EncodeLine<uint32_t>(codec, balance);
  // Balance is this line's symbol 1 runs minus its literals. Ten literals and two such runs give
  // -8, which selects the table where literals take one bit.
  if (ok && ((balance <= -8 && codec->stream.tableMode == 0) || (balance >= 8 && codec->stream.tableMode == 1))) {
    codec->stream.tableMode ^= 1;
    // Escape followed by a 0 bit tells the decoder to switch tables; the escape reads the same in
    // both.
    ok = PutSymbol(codec->stream, 6) && PutBits(codec->stream, 0, 1);
  }
  if (!ok) {
    // The stream is incomplete from here on, so the changed state makes later lines fail at once.
    codec->state = -4;
    return -1;
  }
  ++codec->linesDone;
  // Swapping the buffers makes this line the reference for the next without copying.
  BYTE* swap = codec->previousLine;
  codec->previousLine = codec->currentLine;
  codec->currentLine = swap;
  return codec->stream.written;
}

// Releases the codec on every path, even with a null output, so the pointer must not be used
// afterwards.
LONG Lcomp_Finish(LCOMPCODEC* codec, BYTE* output, LONG capacity) {
  if (!codec) return -1;
  LONG result = -1;
  if (output) {
    Begin(codec->stream, output, capacity);
    LONG balance = 0;
    bool ok = codec->pendingRun == 0 || WriteRun(codec, codec->pendingPosition, codec->pendingRun, balance);
    ok = ok && PutSymbol(codec->stream, 6) && PutBits(codec->stream, 0b111, 3);
    // Fills the last byte with ones: with 3 bits held, 5 are added. The test keeps an aligned
    // stream from gaining an extra byte.
    if (ok && codec->stream.bitCount > 0) ok = PutBits(codec->stream, 0xFF, 8 - codec->stream.bitCount);
    if (ok) result = codec->stream.written;
  }
  std::free(codec->previousLine);
  std::free(codec->currentLine);
  std::free(codec);
  return result;
}
