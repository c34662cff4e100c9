// Read-ahead decorator and an engine's output read as a storage.
#include <gtest/gtest.h>

#include <numeric>

#include "framework/io/cip_bytearrayinputstorage.h"
#include "core/storage/cip_dstengineinputstorage.h"
#include "framework/io/cip_inputstoragebuffer.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// A byte array that counts the reads that reach it.
class CountingStorage : public CIP_ByteArrayInputStorage {
 public:
  explicit CountingStorage(CIP_Manager* m) : CIP_ByteArrayInputStorage(m) {}
  int64_t read(void* dest, int64_t n) override {
    // Counted before forwarding, so a request is noted even if it delivers nothing.
    ++reads;
    last_request = n;
    return CIP_ByteArrayInputStorage::read(dest, n);
  }
  int reads = 0;
  int64_t last_request = 0;
};

struct Buffered {
  TestManager manager;
  std::vector<uint8_t> bytes = std::vector<uint8_t>(200);
  CountingStorage* inner = nullptr;
  CIP_InputStorageBuffer* buffer = nullptr;
  Buffered() {
    // Byte n has the value n, so a value read is also its offset; 0..199 fits in a byte.
    std::iota(bytes.begin(), bytes.end(), 0);
    inner = manager.create_initiated<CountingStorage>(static_cast<const void*>(bytes.data()), int64_t{200});
    buffer = manager.create_initiated<CIP_InputStorageBuffer>(inner, int64_t{16});
  }
  ~Buffered() {
    // The buffer goes first, because while ending it sets the position of the storage beneath it.
    cip_destroy(buffer);
    cip_destroy(inner);
  }
};

TEST(StreamBuffer, SmallReadsReachTheStorageInCapacityPieces) {
  Buffered b;
  ASSERT_NE(b.buffer, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(b.buffer->get(), i);
  // 32 single bytes at a capacity of 16 cost two reads.
  EXPECT_EQ(b.inner->reads, 2);
  EXPECT_EQ(b.inner->last_request, 16);
  uint8_t big[100];
  EXPECT_EQ(b.buffer->read(big, 100), 100);  // straight to the storage
  // The area is used up and the request exceeds its capacity, so it is passed on whole instead of
  // in pieces of 16.
  EXPECT_EQ(b.inner->last_request, 100);
  EXPECT_EQ(big[0], 32);
  // The logical position counts both ways of reading: 32 + 100.
  EXPECT_EQ(b.buffer->position(), 132);
}

TEST(StreamBuffer, MovesInsideAndOutsideTheArea) {
  Buffered b;
  EXPECT_EQ(b.buffer->get(), 0);
  // The get() loaded offsets 0..15. Skipping 10 from 1 gives 11 and moving back 5 gives 6, all
  // inside the area, so one storage read is enough.
  EXPECT_EQ(b.buffer->skip(10), 10);
  EXPECT_EQ(b.buffer->move(-5), -5);  // inside the area: no storage read
  EXPECT_EQ(b.buffer->get(), 6);
  EXPECT_EQ(b.inner->reads, 1);
  EXPECT_TRUE(b.buffer->seek(150));
  EXPECT_EQ(b.buffer->get(), 150);
  EXPECT_TRUE(b.buffer->seek(3));  // before the area: back in the storage
  EXPECT_EQ(b.buffer->get(), 3);
  EXPECT_TRUE(b.buffer->seek_end(-1));
  EXPECT_EQ(b.buffer->get(), 199);
  // The byte array's last offset is 199, so the buffer answers -1 here and must still be able to
  // go back to the beginning afterwards.
  EXPECT_EQ(b.buffer->get(), -1);
  EXPECT_TRUE(b.buffer->eof());
  EXPECT_TRUE(b.buffer->to_begin());
  EXPECT_EQ(b.buffer->get(), 0);
}

TEST(StreamBuffer, EndingLeavesTheStorageAtTheLogicalPosition) {
  Buffered b;
  for (int i = 0; i < 5; ++i) b.buffer->get();
  // A whole piece was fetched, although only five bytes were taken.
  EXPECT_EQ(b.inner->position(), 16);
  b.buffer->destroy();
  // Keeps the fixture's destructor from destroying the buffer a second time.
  b.buffer = nullptr;
  // Ending moves the storage back over the eleven bytes read ahead, so the next reader continues
  // at 5.
  EXPECT_EQ(b.inner->position(), 5);
}

TEST(StreamBuffer, RefusesBadArguments) {
  TestManager manager;
  EXPECT_EQ(manager.create_initiated<CIP_InputStorageBuffer>(nullptr, int64_t{16}), nullptr);
  // The null storage is refused by the decorator's initiate(), before any area is allocated.
  EXPECT_STATUS(manager, 0x80800000u, "CIP_InputStorageDecorator::initiate()");
  manager.clear();
  uint8_t data[4] = {};
  auto* inner = manager.create_initiated<CIP_ByteArrayInputStorage>(static_cast<const void*>(data), int64_t{4});
  EXPECT_EQ(manager.create_initiated<CIP_InputStorageBuffer>(inner, int64_t{0}), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_StreamBuffer::initial_allocate()");
  // A failed initiation leaves the storage with the test, which has to end it.
  inner->destroy();
}

TEST(DstEngineInputStorage, RunsTheEngineOnlyAsFarAsNeeded) {
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    CIP_Header header(&manager);
    // Each line gives 5000 bytes, 20000 in all, so ten bytes need only the first line.
    make_header(header, 5000, 4);
    auto* gen = static_cast<GeneratorEngine*>(TestGenerate(&manager).engine(&header, 9));
    auto* storage = manager.create_initiated<CIP_DstEngineInputStorage>(static_cast<CIP_Engine*>(gen));
    ASSERT_NE(storage, nullptr);
    uint8_t first[10];
    EXPECT_EQ(storage->read(first, 10), 10);
    EXPECT_EQ(first[3], pattern_byte(3, 0, 9));
    EXPECT_EQ(gen->lines(), 1u);  // one line was enough
    EXPECT_EQ(storage->size(), 20000);  // the size needs the whole output
    EXPECT_TRUE(storage->seek(15001));
    EXPECT_EQ(storage->get(), pattern_byte(1, 3, 9));
    // The storage ends before the engines it reads from are terminated.
    storage->destroy();
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status));
    EXPECT_EQ(manager.create_initiated<CIP_DstEngineInputStorage>(static_cast<CIP_Engine*>(nullptr)), nullptr);
    EXPECT_STATUS(manager, 0x80800000u, "CIP_DstEngineInputStorage::initiate()");
  }
  EXPECT_EQ(leaked, 0u);
}

}  // namespace
