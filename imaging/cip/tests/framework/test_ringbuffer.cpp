// The ring buffer's windows with replicated edges.
#include <gtest/gtest.h>

#include "core/memory/cip_readbytearray.h"
#include "framework/buffer/cip_ringbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Checks which image rows a three-line window holds as the ring is filled, skipped and refilled,
// and that rows and margins beyond the image repeat its edge. Ring sends a small image through the
// byte array reader into a source buffer and builds the ring on top. Pixel (x, y) is 10 * y + x
// with x below 10, so a sample divided by ten names its row, which is what rows() returns. The
// destructor ends the ring before the source it reads from, and terminates the manager last.
struct Ring {
  TestManager manager;
  CIP_Header header{&manager};
  std::vector<uint8_t> image;
  CIP_RingBuffer* ring = nullptr;

  // An 8-bit gray image whose pixel (x, y) is 10 * y + x.
  Ring(uint64_t width, uint64_t height, const CIP_KernelAttr& kernel) {
    make_header(header, width, height);
    for (uint64_t y = 0; y < height; ++y)
      for (uint64_t x = 0; x < width; ++x) image.push_back(static_cast<uint8_t>(10 * y + x));
    CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, image.data(), image.size());
    CIP_SrcBuffer* src = in->src_buffer();
    ring = manager.create_initiated<CIP_RingBufferOutlineCopy>(src, &header, kernel);
    reader = src;
  }
  ~Ring() {
    cip_destroy(ring);
    cip_destroy(reader);
    CIP_Status status(&manager);
    manager.terminate(status);
  }
  // The first image pixel of each window line.
  std::vector<int> rows() const {
    std::vector<int> r;
    // A sample of 42 gives row 4. The index must be that of pixel 0, since lines may begin with
    // margin bytes.
    for (uint64_t i = 0; i < kernel_height; ++i) r.push_back(ring->lines()[i][origin_x] / 10);
    return r;
  }
  CIP_SrcBuffer* reader = nullptr;
  uint64_t kernel_height = 3;
  // Equals the left margin of the kernel; tests with a one-pixel-wide kernel set it to 0 before
  // calling rows().
  uint64_t origin_x = 1;
};

TEST(RingBuffer, SingleLineImageRepeatsItsLine) {
  Ring r(4, 1, CIP_KernelAttr(1, 3, 0, 1));
  r.origin_x = 0;
  ASSERT_NE(r.ring, nullptr);
  ASSERT_TRUE(r.ring->fill());
  EXPECT_EQ(r.rows(), (std::vector<int>{0, 0, 0}));
}

TEST(RingBuffer, MarginsCopyTheEdgePixels) {
  Ring r(4, 5, CIP_KernelAttr(3, 3, 1, 1));
  ASSERT_NE(r.ring, nullptr);
  // Four pixels plus one margin byte on each side.
  EXPECT_EQ(r.ring->line_bytes(), 6u);
  ASSERT_TRUE(r.ring->fill());
  const uint8_t* line = r.ring->lines()[1];
  EXPECT_EQ(line[0], line[1]);
  EXPECT_EQ(line[5], line[4]);
  EXPECT_EQ(line[4], 3);
}

TEST(RingBuffer, WindowsFollowTheRowsAndReplicateTheEdges) {
  Ring r(4, 5, CIP_KernelAttr(3, 3, 1, 1));
  // The window of row y holds y - 1, y and y + 1, each clamped to 0..4, so row 4 gives {3, 4, 4}.
  std::vector<std::vector<int>> expected = {{0, 0, 1}, {0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 4}};
  for (const auto& rows : expected) {
    ASSERT_TRUE(r.ring->fill());
    EXPECT_EQ(r.rows(), rows);
  }
}

TEST(RingBuffer, SkippedRowsAndRefill) {
  Ring r(4, 9, CIP_KernelAttr(1, 3, 0, 1));
  r.origin_x = 0;
  ASSERT_TRUE(r.ring->fill());  // row 0
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(r.ring->skip());  // rows 1-5; more than the kernel height
  ASSERT_TRUE(r.ring->fill());  // row 6
  EXPECT_EQ(r.rows(), (std::vector<int>{5, 6, 7}));
  ASSERT_TRUE(r.ring->skip());  // row 7
  // refill() builds the window of the row just skipped without consuming another, so the next
  // fill() still gets row 8.
  ASSERT_TRUE(r.ring->refill());  // window of row 7
  EXPECT_EQ(r.rows(), (std::vector<int>{6, 7, 8}));
  ASSERT_TRUE(r.ring->fill());  // row 8, the last
  EXPECT_EQ(r.rows(), (std::vector<int>{7, 8, 8}));
}

TEST(RingBuffer, RefusesUnsupportedSamples) {
  TestManager manager;
  CIP_Header header(&manager);
  // 16 pixels in 8 bytes make four bits a pixel, which the ring refuses.
  make_header(header, 4, 4, 4, 1);
  uint8_t data[8] = {};
  CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, data, 8);
  CIP_SrcBuffer* src = in->src_buffer();
  EXPECT_EQ(manager.create_initiated<CIP_RingBufferOutlineCopy>(src, &header, CIP_KernelAttr(1, 3, 0, 1)), nullptr);
  EXPECT_STATUS(manager, 0x81000000u, "CIP_RingBuffer::initiate()");
  manager.clear();
  // Rows of a three-high kernel are 0..2, so an origin of 3 is an argument error, reported ahead
  // of the unsupported samples.
  EXPECT_EQ(manager.create_initiated<CIP_RingBufferOutlineCopy>(src, &header, CIP_KernelAttr(1, 3, 0, 3)), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_RingBuffer::initiate()");
  src->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
}

}  // namespace
