// Block buffer, readers, proxy, byte arrays and the block workflow.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/buffer/cip_bytearraydstbuffer.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_sourcedataprovider.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/buffer/cip_stblockdstbuffer.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Drives block buffers, their readers and byte array buffers, mostly by pulling: a reader's get()
// makes the generator engine behind it write lines into blocks, and release() gives them back. The
// writer's side has its own order of calls: block size first, then the read size, then get().
// Failures show as a null or false answer together with a status code and text held by the
// manager, so clear() stands between two expected failures. Readers are destroyed before the
// manager is terminated, and byte array readers before their buffer.
TEST(BlockBuffer, MemoryBlockSize) {
  struct Case {
    // Each expected memory size is a multiple of the read size and no smaller than the write size.
    // 3000 and 1000 give 4000, one read block more than the write; 10 and 3 give 12, the first
    // multiple of 3 that holds 10; equal sizes give that size itself.
    uint64_t write, read, memory;
  } cases[] = {{4096, 1024, 5120}, {1000, 4096, 4096}, {1000, 1000, 1000}, {3000, 1000, 4000}, {10, 3, 12}};
  for (const Case& c : cases) {
    TestManager manager;
    // The capacity of 1 MiB lies far above the block sizes in the table, so none of them is turned
    // down for being larger than the buffer.
    auto* b = manager.create_initiated<CIP_STBlockDstBuffer>(uint64_t{1} << 20);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->block_bytes(c.write));
    ASSERT_TRUE(b->src_block_bytes(c.read));
    EXPECT_EQ(b->mem_block_bytes(), c.memory) << c.write << "/" << c.read;
    b->destroy();
  }
}

// Walks one buffer through calls made out of order, which answer 0x80080000, then tries sizes
// outside the allowed range, which answer 0x80800000. The two codes keep a wrong moment apart from
// a wrong argument.
TEST(BlockBuffer, WriterProtocolErrors) {
  TestManager manager;
  auto* b = manager.create_initiated<CIP_STBlockDstBuffer>(100);
  ASSERT_TRUE(b->block_bytes(10));
  EXPECT_EQ(b->get(), nullptr);  // no reader yet
  EXPECT_STATUS(manager, 0x80080000u, "CIP_STBlockDstBuffer::get()");
  manager.clear();
  // Setting the read size takes the place of a reader here. It is what allows get() further down
  // to succeed, and it also freezes the write block size, so the next call fails although 20 would
  // fit into 100.
  ASSERT_TRUE(b->src_block_bytes(10));
  EXPECT_FALSE(b->block_bytes(20));  // too late
  EXPECT_STATUS(manager, 0x80080000u, "CIP_DstBufferBase::block_bytes()");
  manager.clear();
  // No block has been handed out yet, so there is nothing a release could refer to.
  EXPECT_FALSE(b->release(1));
  EXPECT_STATUS(manager, 0x80080000u, "CIP_STBlockDstBuffer::release()");
  manager.clear();
  ASSERT_NE(b->get(), nullptr);
  // The writer may hold one block at a time; the block from the line above is still out.
  EXPECT_EQ(b->get(), nullptr);
  EXPECT_STATUS(manager, 0x80080000u, "CIP_STBlockDstBuffer::get()");
  b->destroy();

  manager.clear();
  auto* c = manager.create_initiated<CIP_STBlockDstBuffer>(100);
  // One byte above the capacity of 100 is an argument error, and it is found at once, without a
  // reader.
  EXPECT_FALSE(c->block_bytes(101));
  EXPECT_STATUS(manager, 0x80800000u, "CIP_DstBufferBase::block_bytes()");
  c->destroy();
  manager.clear();
  // A buffer without capacity fails in initiate(), so create_initiated() answers null and there is
  // no object to destroy.
  EXPECT_EQ(manager.create_initiated<CIP_STBlockDstBuffer>(0), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_DstBufferBase::initiate()");
}

// The reader takes and releases each of three 1000 byte lines before asking for the next, so at no
// time is more than one block needed. The allocation count proves that the block is reused.
TEST(BlockBuffer, ReaderThatKeepsPaceReusesOneBlock) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 1000, 3);
  auto* gen = static_cast<GeneratorEngine*>(TestGenerate(&manager).engine(&header));
  ASSERT_NE(gen, nullptr);
  // The engine writes to a proxy; the block counts and sizes belong to the buffer behind it, which
  // real() gives.
  auto* proxy = static_cast<CIP_DstBufferProxy*>(gen->output_buffer());
  auto* real = static_cast<CIP_STBlockDstBuffer*>(proxy->real());
  // 3 lines of 1000 bytes: the capacity is the size of the whole image, although only one line is
  // in memory at a time.
  EXPECT_EQ(real->capacity(), 3000u);
  CIP_SrcBuffer* reader = gen->src_buffer();
  uint64_t after_first = 0;
  for (int line = 0; line < 3; ++line) {
    uint64_t len = 0;
    const uint8_t* p = reader->get(&len);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(len, 1000u);
    EXPECT_EQ(p[0], pattern_byte(0, line, 0));
    EXPECT_EQ(real->mem_block_bytes(), 1000u);
    // A block that has been read but not yet released still counts as held.
    EXPECT_EQ(real->held_blocks(), 1u);
    EXPECT_TRUE(reader->release());
    // Taken after the first release, when the reader and its block have been set up. A higher
    // count at the end would mean that a later line needed new memory.
    if (line == 0) after_first = manager.memory_manager().allocations();
  }
  // One block for the whole image: released lines go to the cache and come back.
  EXPECT_EQ(manager.memory_manager().allocations(), after_first);
  // Starts at 7 so that the 0 checked below shows that a failed get() resets the length.
  uint64_t len = 7;
  EXPECT_EQ(reader->get(&len), nullptr);  // the writer was retired with its last line
  EXPECT_EQ(len, 0u);
  // The failed get() handed out no block, so this release has no partner and is an error of order.
  EXPECT_FALSE(reader->release());
  EXPECT_STATUS(manager, 0x80080000u, "CIP_SrcBufferImpl::release()");
  reader->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
}

// A header 0 wide and 5 high describes an image of no bytes. The workflow answers null and reports
// it instead of making a buffer of capacity 0, which initiate() would refuse.
TEST(BlockBuffer, RawOutputWithoutBytesGetsNoBuffer) {
  TestManager manager;
  struct Empty : public CIP_NoOutputEngine {
    explicit Empty(CIP_Manager* m) : CIP_NoOutputEngine(m), h(m) {}
    bool execute() override { return false; }
    // The header lives in the engine itself, so it can be filled after create() but has to be
    // filled before the buffer is asked for.
    const CIP_Header* header() const override { return &h; }
    CIP_Header h;
  };
  Empty* e = manager.create<Empty>();
  make_header(e->h, 0, 5);
  EXPECT_EQ(manager.create_dst_buffer(e), nullptr);
  EXPECT_STATUS(manager, 0x81000000u, "CIP_BlockWorkflow::create_dst_buffer()");
  e->destroy();
}

// A generator whose write block is larger than its whole image.
class WideGenerator : public GeneratorEngine {
 public:
  explicit WideGenerator(CIP_Manager* m) : GeneratorEngine(m) {}
  // The base call comes first because header_ is read right after it; when it fails, the && leaves
  // the block size alone. For the 10 by 2 header below the size asked for is 21 bytes against an
  // image of 20.
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst) {
    return GeneratorEngine::initiate(header, dst, 0) && dst->block_bytes(header_.plane_bytes() + 1);
  }
};

// The refusal must also clean up. The engine and the proxy exist by the time it happens, and the
// test destroys neither; leaked starts at 1 and has to be 0 once the manager has gone.
TEST(BlockBuffer, WriteBlockAboveTheImageIsRefusedAtRegistration) {
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    CIP_Header header(&manager);
    make_header(header, 10, 2);
    struct Build : public CIP_EngineCreator {
      explicit Build(CIP_Manager* m) : CIP_EngineCreator(m) {}
      CIP_Engine* run(const CIP_Header* h) {
        CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
        // The same proxy goes to the engine and to the registration, so the block size set during
        // initiate() is the one that gets checked against the image.
        return regist_engine(manager_->create_initiated<WideGenerator>(h, dst), nullptr, dst);
      }
    };
    EXPECT_EQ(Build(&manager).run(&header), nullptr);
    EXPECT_STATUS(manager, 0x80800000u, "CIP_DstBufferBase::block_bytes()");
  }
  EXPECT_EQ(leaked, 0u);
}

// A generator's block buffer with two readers of it.
struct TwoReaders {
  // Both readers are taken in one call before anything is read, so neither misses a block. When
  // that fails, fast and slow stay null, and the tests check both before using them.
  TwoReaders(TestManager& manager, CIP_Header& header) : readers(&manager) {
    auto* gen = static_cast<GeneratorEngine*>(TestGenerate(&manager).engine(&header));
    real = static_cast<CIP_STBlockDstBuffer*>(static_cast<CIP_DstBufferProxy*>(gen->output_buffer())->real());
    if (!gen->output_buffer()->src_buffers(readers, 2)) return;
    fast = readers[0];
    slow = readers[1];
  }
  // Holds plain pointers: the struct ends no reader, so each test destroys both itself before it
  // terminates the manager.
  CIP_Vector<CIP_SrcBuffer*> readers;
  CIP_STBlockDstBuffer* real = nullptr;
  CIP_SrcBuffer* fast = nullptr;
  CIP_SrcBuffer* slow = nullptr;
};

TEST(BlockBuffer, TwoReadersFreeABlockOnlyWhenBothPassedIt) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 100, 6);
  TwoReaders two(manager, header);
  ASSERT_TRUE(two.fast && two.slow);
  CIP_STBlockDstBuffer* real = two.real;
  CIP_SrcBuffer* fast = two.fast;
  CIP_SrcBuffer* slow = two.slow;
  // Four of the six lines are read by one reader only, which leaves two for the steps that follow.
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(fast->get(nullptr), nullptr);
    fast->release();
  }
  EXPECT_EQ(real->held_blocks(), 4u);  // the slow reader holds them all
  ASSERT_NE(slow->get(nullptr), nullptr);
  slow->release();
  // The first line has now been passed by both readers, so 4 held blocks become 3.
  EXPECT_EQ(real->held_blocks(), 3u);
  slow->destroy();  // ending one reader lets the other's releases free blocks
  // The fifth line. With the slow reader gone, its release also lets go of the three blocks that
  // were waiting for that reader.
  ASSERT_NE(fast->get(nullptr), nullptr);
  fast->release();
  EXPECT_LE(real->held_blocks(), 1u);
  fast->destroy();
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
}

// A reader held back keeps every block; its releases then free them from the
// front one at a time, whatever the list's compaction, and it reads what the
// other reader read.
TEST(BlockBuffer, AHeldBackReaderFreesItsBacklogBlockByBlock) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 100, 300);
  TwoReaders two(manager, header);
  ASSERT_TRUE(two.fast && two.slow);
  CIP_STBlockDstBuffer* real = two.real;
  CIP_SrcBuffer* fast = two.fast;
  CIP_SrcBuffer* slow = two.slow;
  // The rows are copied because a pointer from get() is not to be relied on after release().
  std::vector<std::vector<uint8_t>> rows;
  for (int i = 0; i < 300; ++i) {
    uint64_t n = 0;
    const uint8_t* p = fast->get(&n);
    ASSERT_NE(p, nullptr) << "row " << i;
    rows.emplace_back(p, p + n);
    fast->release();
  }
  EXPECT_EQ(real->held_blocks(), 300u);
  for (int i = 0; i < 300; ++i) {
    uint64_t n = 0;
    const uint8_t* p = slow->get(&n);
    ASSERT_NE(p, nullptr) << "row " << i;
    EXPECT_EQ(std::vector<uint8_t>(p, p + n), rows[static_cast<size_t>(i)]) << "row " << i;
    slow->release();
    // After row 0 there are 299 blocks left, after row 299 none. A count that stayed and then
    // dropped by several would show blocks being freed in batches.
    EXPECT_EQ(real->held_blocks(), 300u - static_cast<size_t>(i) - 1) << "after row " << i;
  }
  fast->destroy();
  slow->destroy();
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
}

// The header describes 30 bytes but the array has 25. With raw encoding the short third block is
// an error and nothing is handed out; with pack bits the stored size need not match the image, so
// the last 5 bytes are given without a status.
TEST(ByteArray, StrictAndLenientReads) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 10, 3);
  uint8_t data[25];
  // Each byte holds its own index, so the first byte of a block tells where the block starts.
  for (int i = 0; i < 25; ++i) data[i] = static_cast<uint8_t>(i);
  struct Case {
    bool raw;
    uint64_t lengths[3];  // what three reads of 10 bytes answer
    uint32_t status;
  } cases[] = {{true, {10, 10, 0}, 0x80400000u}, {false, {10, 10, 5}, 0u}};
  for (const Case& c : cases) {
    manager.clear();
    header.encode_type(c.raw ? CIP_EncodeType_raw::instance() : CIP_EncodeType_pack_bits::instance());
    // Starts at 99 to show that initiate() sets it to 0.
    uint64_t position = 99;
    auto* b = manager.create_initiated<CIP_ByteArrayDstBuffer>(&header, data, uint64_t{25}, &position);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(position, 0u);
    ASSERT_TRUE(b->block_bytes(10));
    CIP_SrcBuffer* reader = b->src_buffer();
    ASSERT_NE(reader, nullptr);
    for (int i = 0; i < 3; ++i) {
      uint64_t len = 0;
      const uint8_t* p = reader->get(&len);
      EXPECT_EQ(len, c.lengths[i]) << c.raw << " " << i;
      // An empty read hands out no block, so it must not be followed by a release.
      if (len) {
        EXPECT_EQ(p[0], i * 10);
        reader->release();
      }
    }
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), c.status);
    if (c.status) {
      EXPECT_STREQ(manager.status().text(), "CIP_ByteArrayDstBuffer::src_get()");
    }
    // The data is supplied from outside, so there is no block for a writer to fill.
    EXPECT_EQ(b->get(), nullptr);
    reader->destroy();
    b->destroy();
  }
  manager.clear();
  // The null data is what fails here; a null position is accepted, as the next test shows.
  EXPECT_EQ(manager.create_initiated<CIP_ByteArrayDstBuffer>(&header, nullptr, uint64_t{1}, nullptr), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_ByteArrayDstBuffer::initiate()");
}

TEST(ByteArray, ByteProviderReadsEveryByte) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 7, 1);
  // With a compressed encoding, 19 bytes for a 7 byte image are accepted, and so is the short last
  // block.
  header.encode_type(CIP_EncodeType_win_rle8::instance());
  uint8_t data[19];
  for (int i = 0; i < 19; ++i) data[i] = static_cast<uint8_t>(200 - i);
  auto* b = manager.create_initiated<CIP_ByteArrayDstBuffer>(&header, data, uint64_t{19}, nullptr);
  // 19 bytes in blocks of 4 make four full blocks and one of 3. The provider has to cross each
  // border without losing or repeating a byte.
  ASSERT_TRUE(b->block_bytes(4));
  CIP_SrcBuffer* reader = b->src_buffer();
  auto* provider = manager.create_initiated<CIP_SourceDataProvider>(reader);
  ASSERT_NE(provider, nullptr);
  std::vector<uint8_t> got;
  uint8_t byte;
  while (provider->next(&byte)) got.push_back(byte);
  EXPECT_EQ(got, std::vector<uint8_t>(data, data + 19));
  provider->destroy();
  reader->destroy();
  b->destroy();
  EXPECT_NO_STATUS(manager);
}

TEST(Reader, BlockSizeRules) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 8, 4);
  CIP_Engine* gen = TestGenerate(&manager).engine(&header);
  CIP_SrcBuffer* reader = gen->src_buffer();
  EXPECT_FALSE(reader->block_bytes(0));
  EXPECT_STATUS(manager, 0x80800000u, "CIP_SrcBufferImpl::block_bytes()");
  manager.clear();
  ASSERT_TRUE(reader->block_bytes(16));  // two lines per read
  ASSERT_NE(reader->get(nullptr), nullptr);
  // The size may change only between reads; here a block is still out. The 0 above fails for its
  // value instead, hence the different code.
  EXPECT_FALSE(reader->block_bytes(8));
  EXPECT_STATUS(manager, 0x80080000u, "CIP_SrcBufferImpl::block_bytes()");
  manager.clear();
  EXPECT_FALSE(reader->get(nullptr, nullptr));
  EXPECT_STATUS(manager, 0x80800000u, "CIP_SrcBufferImpl::get()");
  reader->release();
  uint8_t copy[16];
  uint64_t len = 0;
  ASSERT_TRUE(reader->get(copy, &len));
  EXPECT_EQ(len, 16u);
  EXPECT_EQ(copy[8], pattern_byte(0, 3, 0));
  reader->release();
  reader->destroy();
  CIP_Status status(&manager);
  manager.terminate(status);
}

// A line engine that stores nothing while skipping: the reader's position
// stays, and the skipped bytes still count toward the end of the image.
TEST(Reader, SkippingThroughALineEngine) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 5, 4);
  CIP_Engine* gen = TestGenerate(&manager).engine(&header);
  CIP_SrcBuffer* reader = gen->src_buffer();
  EXPECT_TRUE(reader->skip());  // the generator's skip is its execute: the line is stored and passed
  const uint8_t* p = reader->get(nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], pattern_byte(0, 1, 0));
  reader->release();
  reader->destroy();
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
}

}  // namespace
