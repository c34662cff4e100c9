// The virtual printer: the object through which the drawing operations set
// the band's colours and raster mode and register downloaded glyphs.
#pragma once
#include "platform/wintypes.h"

struct CGSTATE;
struct JOBDATA;
struct TZFTSPOOL;

struct VPRINTCTX {
  LONG pageMode;       // 1 at creation and at page start
  LONG pageReset;      // 1: page start reopens the glyph pool
  LONG glyphPoolOpen;
  TZFTSPOOL* glyphPool;
  LONG glyphPoolSize;
  CGSTATE* state;
  JOBDATA* jobData;    // its page record holds the band drawing state
};
