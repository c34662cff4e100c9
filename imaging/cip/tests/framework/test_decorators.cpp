// Decorators over input and output storages.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/io/cip_bitreverseinput.h"
#include "framework/io/cip_bytearrayinputstorage.h"
#include "framework/io/cip_datainput.h"
#include "framework/io/cip_dataoutput.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "framework/io/cip_inputstoragebound.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "framework/io/cip_moveinmoveoutinputstorage.h"
#include "framework/io/cip_mutexinputstorage.h"
#include "framework/io/cip_stripcombineinputstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Stacks storages on one another and checks that each layer changes only its own aspect: bit
// order, byte order, a window, joined strips, a private position or a lock. A layer keeps its own
// hold on the storage below it, so a test may destroy the inner one as soon as the outer exists,
// and ending the outermost then ends the stack. Layers without a private position move the storage
// they wrap. Test data follows i * 7 + 3, so a read at a wrong offset shows up as a wrong value.
std::vector<uint8_t> sequence(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

// The caller owns the storage returned and has to destroy it, also when a decorator over it is
// refused.
CIP_InputStorage* over(CIP_Manager* manager, const std::vector<uint8_t>& data) {
  return manager->create_initiated<CIP_ByteArrayInputStorage>(data.data(), static_cast<int64_t>(data.size()));
}

// Takes at most one byte per write.
class OneByteOutput : public CIP_OutputStorage {
 public:
  explicit OneByteOutput(CIP_Manager* manager) : CIP_OutputStorage(manager) {}
  bool terminate() override { return true; }
  // Has to be false: the output decorators refuse a storage that calls itself null.
  bool is_null() const override { return false; }
  int put(uint8_t byte) override { return byte; }
  // Answers 1 for any positive length, which is a short write without an error of its own. The
  // caller has to notice it from the count.
  int64_t write(const void*, int64_t n) override { return n > 0 ? 1 : 0; }
  int64_t skip(int64_t) override { return 0; }
  CIP_InputStorage* create_input() override { return nullptr; }
  int64_t move(int64_t) override { return 0; }
  int64_t position() const override { return 0; }
  int64_t size() const override { return 0; }
  bool to_begin() override { return true; }
  bool to_end() override { return true; }
};

TEST(ByteSwapper, ReversesEveryByteOrderButTheHosts) {
  struct Case {
    int endian;
    // Orders 2 and 0 turn the whole value around whatever its length, so {1, 2, 3} becomes {3, 2,
    // 1} with the middle byte in place. Order 1 leaves the bytes alone, which makes it the host's
    // order in these tests.
    std::vector<uint8_t> in, out;
  } cases[] = {
      {2, {0x12, 0x34}, {0x34, 0x12}},
      {0, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {2, {1, 2, 3}, {3, 2, 1}},
      {2, {9}, {9}},
      {1, {0x12, 0x34}, {0x12, 0x34}},
      {1, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    CIP_ByteSwapper swapper(c.endian);
    std::vector<uint8_t> value = c.in;
    swapper.apply(value.data(), value.size());
    EXPECT_EQ(value, c.out);
  }
  CIP_ByteSwapper swapper;
  // The answer tells whether the new order swaps, not whether the call worked: order 1 gives false
  // and leaves an identity.
  EXPECT_TRUE(swapper.reset(2));
  EXPECT_FALSE(swapper.reset(1));
  EXPECT_TRUE(swapper.is_identity());
}

TEST(Decorators, NullInnerStoragesAreRefused) {
  TestManager manager;
  // A typed variable, so that the template passes on a storage pointer and not a nullptr_t.
  CIP_InputStorage* none = nullptr;
  struct Case {
    // A function, so that each decorator is made inside the loop and its status can be checked and
    // cleared before the next one.
    std::function<CIP_Object*()> make;
    // Names the class that makes the check, which for several of the decorators is their common
    // base.
    const char* text;
  } cases[] = {
      {[&] { return manager.create_initiated<CIP_BitReverseInput<>>(none); }, "CIP_InputStorageDecorator::initiate()"},
      {[&] { return manager.create_initiated<CIP_MutexInputStorage>(none); }, "CIP_InputStorageDecorator::initiate()"},
      {[&] { return manager.create_initiated<CIP_InputStorageBound<>>(none); }, "CIP_InputStorageBound::initiate()"},
      {[&] { return manager.create_initiated<CIP_MoveInMoveOutInputStorage<>>(none); },
       "CIP_InputStorageDecorator::initiate()"},
      {[&] { return manager.create_initiated<CIP_DataInput<>>(none, 2); }, "CIP_InputStorageDecorator::initiate()"},
      {[&] { return manager.create_initiated<CIP_DataOutput<>>(static_cast<CIP_OutputStorage*>(nullptr), 2); },
       "CIP_OutputStorageDecorator::initiate()"},
      {[&] {
         // An output storage without a file is null too.
         auto* empty = manager.create_initiated<CIP_FileOutputStorage>(static_cast<const char*>(nullptr));
         CIP_Object* made = manager.create_initiated<CIP_DataOutput<>>(static_cast<CIP_OutputStorage*>(empty));
         // The refused decorator took no ownership, so the storage is ended here. Its result was
         // stored first because the storage must still exist while the decorator is tried.
         empty->destroy();
         return made;
       },
       "CIP_OutputStorageDecorator::initiate()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.make(), nullptr);
    EXPECT_STATUS(manager, 0x80800000, c.text);
    manager.clear();
  }
}

TEST(BitReverseInput, ReversesBitsOfEveryByte) {
  struct Case {
    // 0x12 is 00010010 and reads backwards as 01001000, or 0x48. 0xA5 is the same in both
    // directions.
    uint8_t in, out;
  } cases[] = {{0x01, 0x80}, {0xF0, 0x0F}, {0x00, 0x00}, {0xFF, 0xFF}, {0x12, 0x48}, {0xA5, 0xA5}};
  std::vector<uint8_t> data, expected;
  for (const Case& c : cases) {
    data.push_back(c.in);
    expected.push_back(c.out);
  }
  TestManager manager;
  auto* in = over(&manager, data);
  auto* reversed = manager.create_initiated<CIP_BitReverseInput<>>(in);
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ(reversed->get(), expected[0]);
  std::vector<uint8_t> rest(16);
  // get() and read() must both reverse. One byte has gone through get(), so the 16 asked for yield
  // the 5 that are left.
  EXPECT_EQ(reversed->read(rest.data(), 16), static_cast<int64_t>(data.size() - 1));
  rest.resize(data.size() - 1);
  EXPECT_EQ(rest, std::vector<uint8_t>(expected.begin() + 1, expected.end()));
  reversed->destroy();
  in->destroy();
}

TEST(InputStorageBound, TenByteWindow) {
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    std::vector<uint8_t> data = sequence(40);
    auto* in = over(&manager, data);
    // The window starts at the inner position of the moment, so its 10 bytes are data[5] to
    // data[14].
    ASSERT_TRUE(in->seek(5));
    auto* bound = manager.create_initiated<CIP_InputStorageBound<>>(in, int64_t{10});
    ASSERT_NE(bound, nullptr);
    in->destroy();  // the window keeps it
    EXPECT_EQ(bound->size(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bound->get(), data[5 + i]);
    // The inner storage has 25 bytes more, but the window ends here. Reaching its end is no error,
    // as the status check at the end confirms.
    EXPECT_EQ(bound->get(), -1);
    EXPECT_EQ(bound->position(), 10);
    EXPECT_TRUE(bound->eof());
    // The move stops at the start of the window and answers the distance really covered, -10 from
    // position 10.
    EXPECT_EQ(bound->move(-20), -10);
    EXPECT_EQ(bound->position(), 0);
    std::vector<uint8_t> part(30);
    EXPECT_EQ(bound->read(part.data(), 30), 10);
    EXPECT_TRUE(bound->seek(3));
    // Positions count from the start of the window: 3 is data[5 + 3].
    EXPECT_EQ(bound->get(), data[8]);
    EXPECT_TRUE(bound->unget());
    EXPECT_EQ(bound->position(), 3);
    // One byte before the end is position 9, which is data[14].
    EXPECT_TRUE(bound->seek_end(-1));
    EXPECT_EQ(bound->get(), data[14]);
    EXPECT_TRUE(bound->to_begin());
    // At position 0 the window refuses to step back, although the inner storage has five bytes
    // before it.
    EXPECT_FALSE(bound->unget());
    EXPECT_EQ(bound->skip(50), 10);
    EXPECT_EQ(bound->position(), 10);
    bound->destroy();
    EXPECT_NO_STATUS(manager);
  }
  EXPECT_EQ(leaked, 0u);
}

TEST(InputStorageBound, WindowsSetAfterwards) {
  TestManager manager;
  std::vector<uint8_t> data = sequence(40);
  auto* in = over(&manager, data);
  // A negative length is a bad argument, 0x80800000. The next case has a valid form but starts at
  // 50 in a storage of 40 bytes, which is reported as 0x80020000.
  EXPECT_EQ(manager.create_initiated<CIP_InputStorageBound<>>(in, int64_t{-1}), nullptr);
  EXPECT_STATUS(manager, 0x80800000, "CIP_InputStreamBound::initiate()");
  manager.clear();
  EXPECT_EQ(manager.create_initiated<CIP_InputStorageBound<>>(in, int64_t{50}, int64_t{60}), nullptr);
  EXPECT_STATUS(manager, 0x80020000, "CIP_MovableInputStreamBound::initiate()");
  manager.clear();

  auto* bound = manager.create_initiated<CIP_InputStorageBound<>>(in, int64_t{20}, int64_t{30});
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->get(), data[20]);
  // A new window that holds the inner position keeps it.
  EXPECT_TRUE(bound->set_remain(int64_t{15}, int64_t{25}));
  // The inner storage stands at 21 after one read, and the window now starts at 15, which makes 6.
  EXPECT_EQ(bound->position(), 6);
  EXPECT_EQ(bound->get(), data[21]);
  EXPECT_TRUE(bound->set_bound(8));
  EXPECT_EQ(bound->size(), 8);
  std::vector<uint8_t> part(20);
  // Two reads have brought the position to 7 of 8, so one byte is left of the 20 asked for.
  EXPECT_EQ(bound->read(part.data(), 20), 1);
  EXPECT_FALSE(bound->set_bound(100));
  EXPECT_STATUS(manager, 0x80020000, "CIP_MovableInputStreamBound::set_bound()");
  manager.clear();
  EXPECT_FALSE(bound->set_remain(int64_t{45}, int64_t{50}));
  // The window still starts at 15 and stands at its end, 8: 15 + 8 = 23. The refused window must
  // not leave the inner storage moved.
  EXPECT_EQ(in->position(), 23);  // put back where it was
  EXPECT_STATUS(manager, 0x80020000, "CIP_MovableInputStreamBound::set_remain()");
  // The rest of the inner storage when no length is given.
  ASSERT_TRUE(in->seek(32));
  auto* rest = manager.create_initiated<CIP_InputStorageBound<>>(in);
  ASSERT_NE(rest, nullptr);
  // 40 bytes less the 32 already passed.
  EXPECT_EQ(rest->size(), 8);
  EXPECT_TRUE(rest->to_end());
  // The window has no position apart from the inner storage, so going to its end moves that
  // storage to 32 + 8.
  EXPECT_EQ(in->position(), 40);
  rest->destroy();
  bound->destroy();
  in->destroy();
}

TEST(StripCombine, ReadsStripsAsOneStream) {
  std::vector<uint8_t> data = sequence(600);
  struct Case {
    // The lists must have the same length and not be empty. A strip of 0 bytes is passed over, and
    // offsets need not ascend: 0, 300, 50 is read in that order.
    std::vector<uint32_t> offsets, counts;
    bool ok;
    std::vector<std::pair<size_t, size_t>> pieces;  // (offset, length) read in order
  } cases[] = {
      {{100, 500}, {10, 0, 5}, false, {}},
      {{}, {}, false, {}},
      {{100, 500}, {10, 5}, true, {{100, 10}, {500, 5}}},
      {{100, 200, 500}, {10, 0, 5}, true, {{100, 10}, {500, 5}}},
      {{0, 300, 50}, {4, 3, 2}, true, {{0, 4}, {300, 3}, {50, 2}}},
  };
  for (const Case& c : cases) {
    // Shows the list lengths as one number: two offsets and three counts give 23.
    SCOPED_TRACE(c.offsets.size() * 10 + c.counts.size());
    TestManager manager;
    auto* in = over(&manager, data);
    CIP_Vector<uint32_t> offsets(&manager), counts(&manager);
    offsets.assign(c.offsets.begin(), c.offsets.end());
    counts.assign(c.counts.begin(), c.counts.end());
    auto* strips = manager.create_initiated<CIP_StripCombineInputStorage>(in, offsets, counts);
    // Holds for refused lists too: they answer null without a status, so a caller has to check the
    // pointer.
    EXPECT_NO_STATUS(manager);
    ASSERT_EQ(strips != nullptr, c.ok);
    if (!strips) {
      // A refused combination leaves the inner storage with the test.
      in->destroy();
      continue;
    }
    std::vector<uint8_t> expected;
    for (auto& p : c.pieces) expected.insert(expected.end(), data.begin() + p.first, data.begin() + p.first + p.second);
    // Read in pieces of 3 so that reads cross strip ends.
    std::vector<uint8_t> got;
    uint8_t part[3];
    // Adds the n bytes really read, so the result is the same whether a read crosses a strip end
    // or stops short at it.
    for (int64_t n; (n = strips->read(part, 3)) > 0;) got.insert(got.end(), part, part + n);
    EXPECT_EQ(got, expected);
    // Going back to the start is the one seek accepted here. It puts the inner storage at the
    // first strip's offset; seek(1) is refused without a status.
    EXPECT_TRUE(strips->seek(0));
    EXPECT_EQ(in->position(), static_cast<int64_t>(c.offsets[0]));
    EXPECT_FALSE(strips->seek(1));
    strips->destroy();
    in->destroy();
    EXPECT_NO_STATUS(manager);
  }
}

TEST(DataStreams, BinaryValuesInAByteOrder) {
  TestManager manager;
  auto* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{8});
  auto* data_out = manager.create_initiated<CIP_DataOutput<>>(static_cast<CIP_OutputStorage*>(out), 2);
  ASSERT_NE(data_out, nullptr);
  // write_binary() turns the bytes around in the caller's own buffer, so a value that is needed
  // later has to be copied before the call.
  uint8_t value[4] = {1, 2, 3, 4};
  EXPECT_TRUE(data_out->write_binary(value, 4));
  EXPECT_EQ(std::vector<uint8_t>(value, value + 4), (std::vector<uint8_t>{4, 3, 2, 1}));  // left swapped
  uint16_t word = 0x1234;
  EXPECT_TRUE(data_out->write_binary(&word, 2));
  // Writing nothing succeeds and adds nothing, so exactly six bytes are stored.
  EXPECT_TRUE(data_out->write_binary(value, 0));

  CIP_InputStorage* in = out->create_input();
  std::vector<uint8_t> stored(6);
  ASSERT_EQ(in->read(stored.data(), 6), 6);
  EXPECT_EQ(stored, (std::vector<uint8_t>{4, 3, 2, 1, 0x12, 0x34}));
  // The stored bytes 4, 3, 2, 1 read as 0x04030201 in order 2. Order 1 takes them unswapped, which
  // gives 0x01020304 on a little endian host.
  struct Case {
    int order;
    uint32_t first;
    uint16_t second;
  } cases[] = {{2, 0x04030201u, 0x1234}, {1, 0x01020304u, 0x3412}};
  for (const Case& c : cases) {
    // Both inputs read through the same storage, so it has to be rewound for the second.
    ASSERT_TRUE(in->to_begin());
    auto* data_in = manager.create_initiated<CIP_DataInput<>>(in, c.order);
    ASSERT_NE(data_in, nullptr);
    uint32_t first = 0;
    uint16_t second = 0;
    EXPECT_TRUE(data_in->read_binary(&first, 4));
    EXPECT_TRUE(data_in->read_binary(&second, 2));
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_FALSE(data_in->read_binary(&first, 1));  // nothing left
    data_in->destroy();
  }
  EXPECT_NO_STATUS(manager);
  in->destroy();
  data_out->destroy();
  out->destroy();
  // A short write is reported.
  auto* tiny = manager.create<OneByteOutput>();
  auto* data_tiny = manager.create_initiated<CIP_DataOutput<>>(static_cast<CIP_OutputStorage*>(tiny), 2);
  ASSERT_NE(data_tiny, nullptr);
  // The decorator keeps its own hold, so the output goes on existing for the write below.
  tiny->destroy();
  // One byte of four is taken, which must count as a failure and not as partial success.
  EXPECT_FALSE(data_tiny->write_binary(value, 4));
  EXPECT_STATUS(manager, 0x80020000, "CIP_DataOutput::write_binary()");
  data_tiny->destroy();
}

TEST(MoveInMoveOut, ReadersKeepTheirOwnPositions) {
  std::vector<uint8_t> data = sequence(100);
  // Runs once over the plain storage and once through a mutex storage; the positions must come out
  // the same.
  for (bool shared_mutex : {false, true}) {
    SCOPED_TRACE(shared_mutex);
    uint64_t leaked = 1;
    {
      TestManager manager(&leaked);
      CIP_InputStorage* base = over(&manager, data);
      CIP_InputStorage* inner = base;
      if (shared_mutex) {
        inner = manager.create_initiated<CIP_MutexInputStorage>(base);
        base->destroy();
      }
      ASSERT_TRUE(inner->seek(50));
      // Without a start the reader begins at the inner position, 50; the other one is given 10.
      auto* a = manager.create_initiated<CIP_MoveInMoveOutInputStorage<>>(inner);
      auto* b = manager.create_initiated<CIP_MoveInMoveOutInputStorage<>>(inner, int64_t{10});
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      inner->destroy();
      uint8_t part[4];
      // The reads alternate, so each reader has to bring the inner storage to its own position
      // before reading. After five rounds a has taken 20 bytes and stands at 70, b has taken 5 and
      // stands at 15.
      for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(a->read(part, 4), 4);
        EXPECT_EQ(std::vector<uint8_t>(part, part + 4),
                  std::vector<uint8_t>(data.begin() + 50 + round * 4, data.begin() + 54 + round * 4));
        EXPECT_EQ(b->get(), data[10 + round]);
      }
      EXPECT_EQ(a->position(), 70);
      EXPECT_EQ(b->position(), 15);
      // Positions are those of the whole storage, not counted from where the reader began, so b
      // can go back past 10 to 0, a distance of -15.
      EXPECT_EQ(b->move(-20), -15);
      EXPECT_FALSE(b->unget());
      EXPECT_TRUE(a->seek_end(-1));
      EXPECT_EQ(a->get(), data[99]);
      // True right after the last byte, before any read has failed.
      EXPECT_TRUE(a->eof());
      // Has to come before the next get(), which does leave a status.
      EXPECT_NO_STATUS(manager);
      EXPECT_EQ(a->get(), -1);  // the byte array reports reading past its end
      EXPECT_STATUS(manager, 0x80020000, "CIP_ByteArrayInputStorage::get()");
      EXPECT_EQ(a->position(), 100);
      b->destroy();
      a->destroy();
    }
    EXPECT_EQ(leaked, 0u);
  }
  TestManager manager;
  auto* in = over(&manager, data);
  EXPECT_EQ(manager.create_initiated<CIP_MoveInMoveOutInputStorage<>>(in, int64_t{-1}), nullptr);
  EXPECT_STATUS(manager, 0x80800000, "CIP_MoveInMoveOutMovableInputStream::initiate()");
  in->destroy();
}

// The stack a strip reader builds: shared mutex, own position, window, bit order.
TEST(Decorators, StripReaderStack) {
  std::vector<uint8_t> data = sequence(64);
  uint64_t leaked = 1;
  {
    TestManager manager(&leaked);
    auto* out = manager.create_initiated<CIP_MemoryOutputStorage>(int64_t{16});
    ASSERT_EQ(out->write(data.data(), 64), 64);
    CIP_InputStorage* file = out->create_input();
    // Each layer is let go as soon as the next one holds it. The input goes on reading what was
    // written after the output has been destroyed.
    out->destroy();
    auto* shared = manager.create_initiated<CIP_MutexInputStorage>(file);
    file->destroy();
    auto* strip = manager.create_initiated<CIP_MoveInMoveOutInputStorage<>>(shared, int64_t{20});
    shared->destroy();
    // The window opens at the strip's own position, so it covers bytes 20 to 25 of the data.
    auto* window = manager.create_initiated<CIP_InputStorageBound<>>(strip, int64_t{6});
    strip->destroy();
    auto* reversed = manager.create_initiated<CIP_BitReverseInput<>>(window);
    window->destroy();
    ASSERT_NE(reversed, nullptr);
    std::vector<uint8_t> got(10);
    EXPECT_EQ(reversed->read(got.data(), 10), 6);
    // Compares with the library's own table, so this checks which bytes arrive; that the bits are
    // reversed correctly is checked by the BitReverseInput test.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], kBitReverseInputTable[data[20 + i]]);
    EXPECT_EQ(reversed->get(), -1);
    reversed->destroy();  // ends the whole stack
    EXPECT_NO_STATUS(manager);
  }
  EXPECT_EQ(leaked, 0u);
}

// Readers on two threads share one storage through its mutex.
TEST(MoveInMoveOut, ThreadsOverOneMutexStorage) {
  std::vector<uint8_t> data = sequence(4000);
  TestManager manager;
  CIP_InputStorage* base = over(&manager, data);
  auto* shared = manager.create_initiated<CIP_MutexInputStorage>(base);
  ASSERT_NE(shared, nullptr);
  // The readers start at 0 and 2000 and take 2000 bytes each, so every byte is read once, by one
  // thread.
  CIP_MoveInMoveOutInputStorage<>* readers[2] = {
      manager.create_initiated<CIP_MoveInMoveOutInputStorage<>>(shared, int64_t{0}),
      manager.create_initiated<CIP_MoveInMoveOutInputStorage<>>(shared, int64_t{2000})};
  ASSERT_NE(readers[0], nullptr);
  ASSERT_NE(readers[1], nullptr);
  // Counted by both threads at once, hence atomic, and judged on the main thread after both have
  // joined.
  std::atomic<int> mismatches{0};
  // Both readers move the same inner storage. Going to the position and reading must therefore
  // happen under one hold of the mutex; otherwise the other thread could move the storage in
  // between and a wrong byte would come back.
  auto run = [&](int r) {
    for (int i = 0; i < 2000; ++i)
      if (readers[r]->get() != data[r * 2000 + i]) ++mismatches;
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();
  EXPECT_EQ(mismatches.load(), 0);
  // The lockable face: a held lock is not free for another thread.
  ASSERT_TRUE(shared->lock());
  // Starts as true so that the false below can come only from try_lock(). The attempt needs a
  // second thread because one made by the lock's holder would not show that others are kept out.
  bool taken = true;
  std::thread([&] { taken = shared->try_lock(); }).join();
  EXPECT_FALSE(taken);
  EXPECT_TRUE(shared->unlock());
  std::thread([&] {
    taken = shared->try_lock();
    // The thread that took the lock has to give it back before it ends.
    if (taken) shared->unlock();
  }).join();
  EXPECT_TRUE(taken);
  readers[0]->destroy();
  readers[1]->destroy();
  shared->destroy();
  base->destroy();
  EXPECT_NO_STATUS(manager);
}

}  // namespace
