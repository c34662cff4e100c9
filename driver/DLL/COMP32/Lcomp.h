// The line-predictive lossless raster codec (encoder only; the printer
// decodes): its codec object and bit stream.
#pragma once
#include "platform/wintypes.h"

constexpr int LCOMP_KINDS = 5;
constexpr int LCOMP_MARGIN = 8;    // left margin of a line buffer
constexpr int LCOMP_SLACK = 20;    // bytes a line buffer has beyond the line
constexpr LONG LCOMP_MAX_RUN = 17057;

// Reference kinds, in their order at creation.
enum LcompKind : BYTE { LCOMP_LEFT, LCOMP_UP, LCOMP_UP_LEFT, LCOMP_UP_RIGHT, LCOMP_FAR };

struct LCOMPSTREAM {
  LONG bitCount;  // bits of the partial byte
  BYTE partial;
  LONG tableMode;  // 0 or 1
  BYTE* output;    // this call's buffer
  LONG capacity;
  LONG written;
};

struct LCOMPCODEC {
  LONG state;      // 1 working, 0 past the line limit, -4 output overflow
  LONG lineLimit;  // 0 no limit
  LONG linesDone;
  LONG width;
  LONG lineBytes;  // width, or 4 x width for 24 and 32 bits
  LONG unit;       // 1, 3 or 4
  BYTE fill;       // 0x00 for 8 bits, 0xFF otherwise
  BYTE* previousLine;
  BYTE* currentLine;
  LCOMPSTREAM stream;
  LONG pendingRun;
  LONG pendingPosition;  // 1 at creation
  LONG afterRun;
  BYTE kinds[LCOMP_KINDS];
};

// Null for other bits than 8, 24, 32, a line over 65515 bytes or no memory.
LCOMPCODEC* Lcomp_Create(LONG width, LONG lineLimit, LONG bitsPerPixel);
// Bytes this call wrote (append them to the earlier ones), or -1.
LONG Lcomp_EncodeLine(LCOMPCODEC* codec, const BYTE* line, BYTE* output, LONG capacity);
// Pending run, end code and fill bits; always frees the codec.
LONG Lcomp_Finish(LCOMPCODEC* codec, BYTE* output, LONG capacity);
