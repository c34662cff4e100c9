// Read and write engines, memory reading, header rewriting, bit reversal, branching.
#include <gtest/gtest.h>

#include <cstring>

#include "core/branch/cip_branch.h"
#include "core/memory/cip_readbytearray.h"
#include "core/memory/cip_readmemory.h"
#include "core/operation/cip_bitreverse.h"
#include "core/operation/cip_rewriteheader.h"
#include "core/storage/cip_readstorage.h"
#include "core/storage/cip_writestorage.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Everything written into a memory output storage.
std::vector<uint8_t> contents(CIP_Manager* manager, CIP_MemoryOutputStorage* out) {
  // Sized before reading, so that a short read shows up as a different count below.
  std::vector<uint8_t> bytes(static_cast<size_t>(out->size()));
  CIP_InputStorage* in = out->create_input();
  EXPECT_NE(in, nullptr);
  // ASSERT macros cannot be used in a function that returns a value, so the null case is checked
  // with EXPECT and left by hand. The caller then compares zero bytes.
  if (!in) return bytes;
  in->to_begin();
  EXPECT_EQ(in->read(bytes.data(), static_cast<int64_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
  // The reader made by create_input() belongs to this function.
  in->destroy();
  return bytes;
}

// One manager and one output storage for a single write. The test owns the storage, which outlives
// the job and is read after terminate(). finish() destroys it and sets out to null, so it can be
// called only once per Job, and it must be called even when no sink could be built.
struct Job {
  TestManager manager;
  CIP_MemoryOutputStorage* out = nullptr;
  Job() { out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{64}); }
  // Runs the sink, ends the job and answers what the output storage holds.
  std::vector<uint8_t> finish(CIP_Engine* sink, bool expect_ok = true) {
    pull(sink);
    CIP_Status status(&manager);
    EXPECT_EQ(manager.terminate(status), expect_ok) << status.text();
    std::vector<uint8_t> bytes = contents(&manager, out);
    out->destroy();
    out = nullptr;
    return bytes;
  }
};

TEST(WriteStorage, MasksPadBitsOfOneBitLines) {
  Job job;
  CIP_Header header(&job.manager);
  // Ten 1-bit pixels fill one byte and the top 2 bits of a second, so the 6 pad bits are cleared:
  // 0xFF becomes 0xC0 at the end of each line.
  make_header(header, 10, 3, 1, 1);
  std::vector<uint8_t> data(6, 0xFF);
  CIP_Engine* in = CIP_ReadByteArray(&job.manager).engine(&header, data.data(), data.size());
  std::vector<uint8_t> bytes = job.finish(CIP_WriteStorage(&job.manager).engine(in, job.out));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0}));
}

TEST(WriteStorage, PlacementAndByteOrder) {
  // A line is 2 samples x 2 bytes = 4 bytes. offset puts zeros before the first line, trailing
  // puts them after each line including the last, and skip puts them only between lines: with skip
  // 2 the result is 4 + 2 + 4 = 10 bytes and ends on image data. Order 2 swaps the bytes of each
  // sample.
  struct Case {
    int64_t offset, trailing, skip;
    int order;
    std::vector<uint8_t> expected;
  } cases[] = {
      {0, 0, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
      {3, 0, 0, 1, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {0, 1, 0, 1, {1, 2, 3, 4, 0, 5, 6, 7, 8, 0}},
      {0, 0, 2, 1, {1, 2, 3, 4, 0, 0, 5, 6, 7, 8}},
      {0, 0, 0, 2, {2, 1, 4, 3, 6, 5, 8, 7}},
  };
  for (const Case& c : cases) {
    Job job;
    CIP_Header header(&job.manager);
    make_header(header, 2, 2, 16, 1);
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CIP_Engine* in = CIP_ReadByteArray(&job.manager).engine(&header, data, 8);
    CIP_Engine* w = CIP_WriteStorage(&job.manager).engine(in, job.out, c.offset, c.trailing, c.skip, c.order);
    EXPECT_EQ(job.finish(w), c.expected) << c.offset << " " << c.trailing << " " << c.skip << " " << c.order;
  }
}

TEST(WriteStorage, RefusesBadArguments) {
  Job job;
  CIP_Header header(&job.manager);
  make_header(header, 2, 2);
  uint8_t data[4] = {};
  CIP_Engine* in = CIP_ReadByteArray(&job.manager).engine(&header, data, 4);
  EXPECT_EQ(CIP_WriteStorage(&job.manager).engine(in, job.out, -1), nullptr);
  EXPECT_STATUS(job.manager, 0x80800000u, "CIP_WriteStorageEngine::initiate()");
  // There is no sink to run, but the job must still be ended and the storage released; the refused
  // engine makes terminate() return false.
  job.finish(nullptr, false);
  TestManager other;
  // A null input is turned down by the creator itself, before an engine is initiated, as the
  // status text shows.
  EXPECT_EQ(CIP_WriteStorage(&other).engine(nullptr, nullptr), nullptr);
  EXPECT_STATUS(other, 0x80800000u, "CIP_WriteStorage::engine()");
}

TEST(ReadStorage, GapsAndByteOrder) {
  // The file bytes equal their positions, so the expected values show where each was read. With
  // gap 2, lines of 8 bytes start at 0, 10 and 20. With offset 1 and order 2, the first sample is
  // bytes 1 and 2, delivered as 2, 1.
  struct Case {
    int64_t offset, gap;
    int order;
    uint16_t bits;
    std::vector<uint8_t> expected;
  } cases[] = {
      {0, 2, 1, 8, {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27}},
      {1, 0, 2, 16, {2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16, 15, 18, 17, 20, 19, 22, 21, 24, 23}},
  };
  for (const Case& c : cases) {
    TestManager manager;
    uint8_t file[40];
    for (int i = 0; i < 40; ++i) file[i] = static_cast<uint8_t>(i);
    auto* storage = manager.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file), int64_t{40});
    ASSERT_NE(storage, nullptr);
    CIP_Header header(&manager);
    // The width follows the depth so that a line is 8 bytes in both rows: 8 pixels of 8 bits or 4
    // of 16.
    make_header(header, 8 / (c.bits / 8), 3, c.bits, 1);
    std::vector<uint8_t> out;
    CIP_Engine* r = CIP_ReadStorage(&manager).engine(storage, &header, c.offset, c.gap, c.order);
    storage->destroy();  // the engine keeps it alive
    pull(TestSink(&manager).engine(r, &out));
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status)) << status.text();
    EXPECT_EQ(out, c.expected);
  }
}

// A coded range of a megabyte: read whole by default, as decoders want it;
// a reader that only copies the bytes asks for blocks and never holds more
// than a block's worth, with the same bytes out.
TEST(ReadStorage, CodedRangeWholeOrInBlocks) {
  std::vector<uint8_t> file(1u << 20);
  // i * 7 alone repeats every 256 bytes, which would hide swapped or repeated blocks. The second
  // term runs from 0 to 255 over the 256 stretches of 4096 bytes, so each stretch has different
  // content.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
  struct Case {
    bool whole_reads;
    bool held_whole;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.whole_reads);
    TestManager manager;
    auto* storage =
        manager.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file.data()), int64_t(file.size()));
    ASSERT_NE(storage, nullptr);
    CIP_Header header(&manager);
    make_header(header, 1024, 1024);
    // The pattern need not be valid pack_bits data, because the reader passes coded bytes on
    // without decoding them.
    ASSERT_TRUE(header.encode_type(CIP_EncodeType_pack_bits::instance()));
    std::vector<uint8_t> out;
    CIP_Engine* r = CIP_ReadStorage(&manager, c.whole_reads).engine(storage, &header);
    storage->destroy();
    pull(TestSink(&manager).engine(r, &out));
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status)) << status.text();
    EXPECT_TRUE(out == file);
    // The file and out are ordinary vectors outside the manager, so a request this large can only
    // come from the pipeline.
    EXPECT_EQ(manager.memory_manager().largest_request() >= file.size(), c.held_whole)
        << manager.memory_manager().largest_request();
  }
}

TEST(ReadStorage, ShortRawDataIsAReadError) {
  TestManager manager;
  uint8_t file[20] = {};
  auto* storage = manager.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(file), int64_t{20});
  CIP_Header header(&manager);
  make_header(header, 8, 3);
  std::vector<uint8_t> out;
  pull(TestSink(&manager).engine(CIP_ReadStorage(&manager).engine(storage, &header), &out));
  // The header asks for 3 x 8 = 24 bytes and the file has 20. Two whole lines arrive; the 4 bytes
  // left over are not delivered and become an error.
  EXPECT_EQ(out.size(), 16u);
  EXPECT_STATUS(manager, 0x80400000u, "CIP_ReadStorageEngine::execute()");
  CIP_Status status(&manager);
  manager.terminate(status);
  storage->destroy();
}

// Hands out the chunks of a table one by one.
struct Chunks {
  std::vector<std::vector<uint8_t>> parts;
  // Index of the next chunk; it equals parts.size() once all are handed out.
  size_t next = 0;
  // A plain function pointer carries no object, so the Chunks pointer travels as an integer in
  // user. Returning false says there is no more data. The data pointer refers into parts, so the
  // table must stay alive and unchanged while the sink is pulled.
  static bool feed(CIP_ReadMemoryCallbackInfo* info) {
    auto* self = reinterpret_cast<Chunks*>(info->user);
    if (self->next >= self->parts.size()) return false;
    auto& part = self->parts[self->next++];
    info->data = part.data();
    info->size = part.size();
    return true;
  }
};

TEST(ReadMemory, ChunksFromACallback) {
  // The 2 bytes in first come before the chunks. Raw data goes out in lines of 5, so 2 + 3 + 2 = 7
  // bytes deliver one line and then an error, while coded data delivers all 7. An empty chunk ends
  // raw data early even though feed() returned true.
  struct Case {
    bool raw;
    std::vector<std::vector<uint8_t>> parts;
    size_t delivered;
    uint32_t status;
  } cases[] = {
      {true, {{3, 4, 5}, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15}}, 15, 0},  // 3 lines of 5 bytes
      {true, {{3, 4, 5}, {6, 7}}, 5, 0x80400000u},                       // raw data ends early
      {false, {{3, 4, 5}, {6, 7}}, 7, 0},                                 // coded: short last block
      {true, {{3, 4, 5}, {}}, 5, 0x80400000u},  // an empty chunk after the first line
  };
  for (const Case& c : cases) {
    TestManager manager;
    CIP_Header header(&manager);
    make_header(header, 5, 3);
    if (!c.raw) header.encode_type(CIP_EncodeType_mmr::instance());
    uint8_t first[2] = {1, 2};
    Chunks chunks{c.parts};
    CIP_ReadMemory::CallbackInfo cb{&Chunks::feed, reinterpret_cast<uintptr_t>(&chunks)};
    uint64_t position = 0;
    std::vector<uint8_t> out;
    pull(TestSink(&manager).engine(CIP_ReadMemory(&manager).engine(&header, first, 2, &position, cb), &out));
    EXPECT_EQ(out.size(), c.delivered);
    // The input counts up from 1 across first and the chunks, so a byte lost, repeated or moved
    // where two pieces join breaks the match.
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i + 1);
    // Read before terminate(), which clears the job's status.
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), c.status);
    if (c.status) {
      EXPECT_STREQ(manager.status().text(), "CIP_ReadMemoryEngine::execute()");
    }
    CIP_Status status(&manager);
    manager.terminate(status);
  }
}

TEST(ReadMemory, DefaultCallbackReadsTheArrayItself) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 4, 2);
  uint8_t data[8] = {9, 8, 7, 6, 5, 4, 3, 2};
  CIP_ReadMemory::CallbackInfo cb;
  CIP_ReadMemory::default_callback(cb);
  EXPECT_TRUE(CIP_ReadMemory::is_default_callback(cb));
  uint64_t position = 0;
  std::vector<uint8_t> out;
  pull(TestSink(&manager).engine(CIP_ReadMemory(&manager).engine(&header, data, 8, &position, cb), &out));
  EXPECT_EQ(out, std::vector<uint8_t>(data, data + 8));
  // The caller's variable has advanced by all 8 bytes taken from data, so it must stay alive while
  // the pipeline runs.
  EXPECT_EQ(position, 8u);
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
}

TEST(RewriteHeader, SameBytesUnderANewHeader) {
  TestManager manager;
  CIP_Header header(&manager), twice(&manager);
  make_header(header, 6, 4);
  // Both headers describe 24 bytes, 6 x 4 and 3 x 8, so only the division into lines changes.
  make_header(twice, 3, 8);
  std::vector<uint8_t> out;
  CIP_Engine* e = CIP_RewriteHeader(&manager).engine(TestGenerate(&manager).engine(&header, 4), &twice);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->width, 3u);
  pull(TestSink(&manager).engine(e, &out));
  EXPECT_EQ(out, pattern_image(6, 4, 4));
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
  // terminate() has ended the first job, so the manager is free of errors and can report this one.
  EXPECT_EQ(CIP_RewriteHeader(&manager).engine(nullptr, &twice), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_RewriteHeader::engine()");
}

TEST(BitReverse, ReversesEveryByte) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 16, 1, 1, 1);
  uint8_t data[2] = {0x01, 0xC4};
  std::vector<uint8_t> out;
  pull(TestSink(&manager).engine(
      CIP_BitReverse(&manager).engine(CIP_ReadByteArray(&manager).engine(&header, data, 2)), &out));
  // 0x01 is 00000001 and turns into 10000000, 0x80. 0xC4 is 11000100 and turns into 00100011,
  // 0x23.
  EXPECT_EQ(out, (std::vector<uint8_t>{0x80, 0x23}));
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
  EXPECT_EQ(CIP_BitReverse(&manager).engine(nullptr), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_BitReverse::engine()");
}

TEST(Branch, RefusesNoInputAndZeroCount) {
  TestManager manager;
  EXPECT_TRUE(CIP_Branch(&manager).engine(nullptr, 2).empty());
  EXPECT_STATUS(manager, 0x80800000u, "CIP_Branch::engine()");
  // With the error still in place, the generator below would not be built.
  manager.clear();
  CIP_Header header(&manager);
  make_header(header, 3, 3);
  CIP_Engine* gen = TestGenerate(&manager).engine(&header);
  EXPECT_TRUE(CIP_Branch(&manager).engine(gen, 0).empty());
  EXPECT_STATUS(manager, 0x80800000u, "CIP_Branch::engine()");
  manager.clear();
  // The refused count of 0 did not use up the single reader of gen, so the same engine can still
  // be branched.
  CIP_Vector<CIP_Engine*> two = CIP_Branch(&manager).engine(gen, 2);
  EXPECT_EQ(two.size(), 2u);
  CIP_Status status(&manager);
  manager.terminate(status);
}

}  // namespace
