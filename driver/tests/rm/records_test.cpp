/*
 * Checks in-memory records at the level of bytes and offsets. One test copies a filled image
 * record out and compares single bytes, one computes where a brush's bits lie in a hand-sized
 * block, and one looks for a zeroed page record in a new job data object.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "CGS.h"
#include "CMPIMAGE.h"
#include "Cmd_Bnd.h"
#include "ColorCnv.h"
#include "Ctrl_Bnd.h"
#include "DRAWDDD.h"
#include "IMAGELNK.h"
#include "JOBDATA.h"
#include "Lcomp.h"
#include "VPRINT.h"
#include "XJCLINFO.h"
#include "pesc_PDL.h"

namespace {

// The pass-through image record as bytes: the palette kind, then the tail.
TEST(Records, PassThroughImageRecordBytes) {
  PASSTHRUIMAGE r{};
  r.width = 640;
  r.kind = PASSTHRU_KIND_PNG8;
  r.paletteBits = 8;
  r.paletteEntries = 2;
  r.coding = PASSTHRU_CODING;
  r.dataKind = 8;
  r.imageNumber = 0x3FFF;
  BYTE bytes[70];
  std::memcpy(bytes, &r, sizeof bytes);
  // 640 is 0x0280, so the low byte 0x80 comes first and 0x02 follows.
  EXPECT_EQ(bytes[32], 0x80);  // width 640
  EXPECT_EQ(bytes[33], 0x02);
  EXPECT_EQ(bytes[45], 11);
  EXPECT_EQ(bytes[46], 8);
  EXPECT_EQ(bytes[47], 2);
  EXPECT_EQ(bytes[59], 0x01);  // coding 0x0801, low byte first
  EXPECT_EQ(bytes[60], 0x08);
  EXPECT_EQ(bytes[61], 8);
  EXPECT_EQ(bytes[62], 0xFF);
  EXPECT_EQ(bytes[63], 0x3F);
  for (int i = 66; i < 70; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(Records, RealizedBrushBitsFollowTheHeader) {
  // Room for the header, 8 rows of 4 bytes of bits and 2 colours of 4 bytes.
  std::vector<BYTE> block(sizeof(REALIZEDBRUSH) + 8 * 4 + 2 * 4);
  auto* rb = reinterpret_cast<REALIZEDBRUSH*>(block.data());
  // The bits start at 40 and take 32 bytes, so the colour table begins at 72, right where they
  // end.
  rb->colorTableOffset = 40 + 8 * 4;
  EXPECT_EQ(RealizedBrush_Bits(rb) - block.data(), 40);
  EXPECT_EQ(RealizedBrush_Bits(rb) + 8 * 4 - block.data(), static_cast<ptrdiff_t>(rb->colorTableOffset));
}

TEST(Records, JobDataCarriesThePageRecord) {
  JOBDATA* jd = JobData_Create(nullptr);
  ASSERT_NE(jd, nullptr);
  const BYTE* p = reinterpret_cast<const BYTE*>(&jd->pageInfo);
  for (size_t i = 0; i < sizeof jd->pageInfo; ++i) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(JobData_Free(jd), 0);
}

}  // namespace
