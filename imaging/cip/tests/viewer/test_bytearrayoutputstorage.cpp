// The byte-array output storage: its limits, and a bottom-up padded bitmap
// written into it by the storage writer against netpbm's pamflip -tb.
#include <gtest/gtest.h>

#include "core/storage/cip_writestorage.h"
#include "framework/io/cip_bytearrayoutputstorage.h"
#include "viewer_check.h"

using namespace cip;
using namespace viewer_check;

namespace {

TEST(ByteArrayOutputStorage, EdgeCases) {
  cip_test::TestManager manager;
  std::vector<uint8_t> array(100, 0xAB);
  auto* s = manager.create_initiated<CIP_ByteArrayOutputStorage>(static_cast<void*>(array.data()), int64_t{100});
  ASSERT_NE(s, nullptr);
  // seek on an empty storage stays at 0 and fails; to_end then skip grows the size.
  EXPECT_FALSE(s->seek(50));
  EXPECT_EQ(s->position(), 0);
  EXPECT_TRUE(s->to_end());
  EXPECT_EQ(s->skip(50), 50);
  EXPECT_EQ(s->size(), 50);
  EXPECT_EQ(array[10], 0xAB);  // skipped bytes keep what they held
  EXPECT_TRUE(s->seek(40));
  EXPECT_EQ(s->position(), 40);
  // move is held to 0 .. size.
  EXPECT_EQ(s->move(-45), -40);
  EXPECT_EQ(s->move(60), 50);
  EXPECT_EQ(s->move(10), 0);
  // A write past the end is cut; the next one reports.
  EXPECT_EQ(s->skip(45), 45);
  const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(s->write(ten, 10), 5);
  EXPECT_EQ(std::vector<uint8_t>(array.begin() + 95, array.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(manager.status().code(), 0);
  EXPECT_EQ(s->write(ten, 10), 0);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80020000u);
  EXPECT_STREQ(manager.status().text(), "CIP_ByteArrayOutputStorage::write()");
  EXPECT_EQ(manager.status().line(), 145);
  EXPECT_EQ(s->write(ten, 0), 0);
  manager.clear();
  EXPECT_EQ(s->put(7), -1);
  EXPECT_EQ(s->position(), 100);
  EXPECT_EQ(s->size(), 100);
  EXPECT_STREQ(manager.status().text(), "CIP_ByteArrayOutputStorage::put()");
  EXPECT_EQ(manager.status().line(), 102);
  // seek_end: below 0 gives 0; past the capacity stops at the capacity.
  EXPECT_TRUE(s->seek_end(-500));
  EXPECT_EQ(s->position(), 0);
  EXPECT_TRUE(s->seek_end(20));
  EXPECT_EQ(s->position(), 100);
  EXPECT_EQ(s->available(10), 0);
  EXPECT_EQ(s->put(0x5A), -1);
  EXPECT_TRUE(s->to_begin());
  EXPECT_EQ(s->put(0x5A), 0x5A);
  EXPECT_EQ(array[0], 0x5A);
  // The reader sees the whole array.
  CIP_InputStorage* in = s->create_input();
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->size(), 100);
  in->destroy();
  EXPECT_TRUE(s->terminate());
  EXPECT_TRUE(s->is_null());
  s->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
}

TEST(ByteArrayOutputStorage, SmallCases) {
  cip_test::TestManager manager;
  uint8_t bytes[10] = {};
  auto* s = manager.create_initiated<CIP_ByteArrayOutputStorage>(static_cast<void*>(bytes), int64_t{10});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->write("abc", 3), 3);
  EXPECT_TRUE(s->seek_end(-5));
  EXPECT_EQ(s->position(), 0);
  EXPECT_EQ(s->skip(4), 4);
  EXPECT_EQ(s->move(-10), -4);
  s->destroy();
  // Refused arrays.
  EXPECT_EQ(manager.create_initiated<CIP_ByteArrayOutputStorage>(static_cast<void*>(nullptr), int64_t{10}), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80800000u);
  EXPECT_STREQ(manager.status().text(), "CIP_ByteArrayOutputStorage::initiate()");
  EXPECT_EQ(manager.status().line(), 166);
  EXPECT_EQ(manager.create_initiated<CIP_ByteArrayOutputStorage>(static_cast<void*>(bytes), int64_t{0}), nullptr);
  CIP_Status status(&manager);
  manager.terminate(status);
}

TEST(ByteArrayOutputStorage, BottomUpBitmapEqualsPamflip) {
  for (uint64_t width : {1, 5, 8, 13}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    const Image in = netpbm_check::random_image(width, 6, 8, 3, static_cast<uint32_t>(width));
    const uint64_t line = in.line_bytes(), stride = (line + 3) / 4 * 4;
    std::vector<uint8_t> bitmap(stride * in.height, 0);
    Result out = run({in}, [&](CIP_Manager* m, std::vector<CIP_Engine*>& e) -> CIP_Engine* {
      auto* storage = m->create_initiated<CIP_ByteArrayOutputStorage>(static_cast<void*>(bitmap.data()),
                                                                      static_cast<int64_t>(bitmap.size()));
      if (!storage) return nullptr;
      // The last row first, then back one line and one stride before each next.
      CIP_Engine* writer = CIP_WriteStorage(m).engine(e[0], storage, static_cast<int64_t>(stride * (in.height - 1)),
                                                      static_cast<int64_t>(stride - line),
                                                      -static_cast<int64_t>(2 * stride), 1);
      cip_test::pull(writer);
      storage->destroy();
      return nullptr;
    });
    ASSERT_EQ(out.code, 0u) << out.text;
    Image flipped = netpbm_check::run_tool("pamflip -tb {0}", {in});
    ASSERT_NE(flipped.width, 0u);
    for (uint64_t y = 0; y < in.height; ++y) {
      const uint8_t* row = bitmap.data() + y * stride;
      EXPECT_EQ(std::vector<uint8_t>(row, row + line),
                std::vector<uint8_t>(flipped.data.begin() + y * line, flipped.data.begin() + (y + 1) * line));
      EXPECT_EQ(std::vector<uint8_t>(row + line, row + stride), std::vector<uint8_t>(stride - line, 0));
    }
  }
}

}  // namespace
