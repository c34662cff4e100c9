// Pipelines that end in the caller's memory: one buffer, or a chain of buffers
// handed over by a callback.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory/cip_readbytearray.h"
#include "core/memory/cip_writememory.h"
#include "core/memory/cip_writememoryengine.h"
#include "core/memory/cip_writerawbytearray.h"
#include "core/memory/cip_writerawbytearrayengine.h"
#include "pixel/netpbm_check.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;

namespace {

// The callback's side: buffers of a fixed size, each kept after it is filled.
struct Chain {
  uint64_t buffer_size = 0;
  uint64_t give = 100;  // buffers to hand out before refusing
  bool hand_out_empty = false;
  // The writer holds data() pointers into these. Growing the outer vector moves the inner ones,
  // which keeps their storage where it is.
  std::vector<std::vector<uint8_t>> buffers;
  std::vector<uint64_t> calls;
  std::vector<uintptr_t> users;

  // What was written, in order: every buffer in full but the current one.
  std::vector<uint8_t> joined(uint64_t bytes) const {
    // Only buffers from the callback are joined, not the caller's first one. The resize cuts the
    // unused tail of the last buffer, or adds zeros if too few bytes were handed out.
    std::vector<uint8_t> all;
    for (const auto& b : buffers) all.insert(all.end(), b.begin(), b.end());
    all.resize(bytes);
    return all;
  }
};

bool next_buffer(CIP_WriteMemoryCallbackInfo* info) {
  Chain* chain = reinterpret_cast<Chain*>(info->user);
  // The call is recorded before any decision, so a refused request is counted too.
  chain->calls.push_back(info->call);
  chain->users.push_back(info->user);
  if (chain->give == 0) return false;
  --chain->give;
  // This is the second way to end a run: the callback answers true but gives no room. It uses up
  // one of give like a normal buffer.
  if (chain->hand_out_empty) {
    info->data = nullptr;
    info->size = 0;
    return true;
  }
  // The 0xEE filler makes bytes that the writer skipped differ from the expected data in nearly
  // every case.
  chain->buffers.emplace_back(chain->buffer_size, 0xEE);
  info->data = chain->buffers.back().data();
  info->size = chain->buffer_size;
  return true;
}

struct Source {
  uint64_t width = 8, height = 4;
  uint16_t bits = 8, samples = 1;
  bool coded = false;
  std::vector<uint8_t> data;
};

struct Written {
  bool built = false;
  bool raw_writer = false;  // the engine is the one-buffer writer
  bool callback_writer = false;
  // Counts the pulls that succeeded; the one that fails or finds the end is not included.
  uint64_t steps = 0;
  uint64_t counter = 0;
  uint32_t code = 0;
  std::string text;
  uint64_t leaked = 0;
  uint64_t allocations = 0;
};

// Builds the engine under test on top of the reader. The last argument is the byte counter, which
// lives in Written and so outlasts the engine.
typedef std::function<CIP_Engine*(CIP_Manager*, CIP_Engine*, uint64_t*)> Writer;

// Reader over src -> writer; pulls the writer until it answers false.
// fail_at fails that allocation counted from the start of the job (0: none).
Written write(const Source& src, const Writer& writer, uint64_t fail_at = 0) {
  Written out;
  {
    // The manager reports through a pointer into out, so the block closes before out is returned.
    cip_test::TestManager manager(&out.leaked, fail_at);
    CIP_Header header(&manager);
    cip_test::make_header(header, src.width, src.height, src.bits, src.samples);
    if (src.samples == 2) header.color_type(CIP_ColorType_none::instance());
    // The data is only labelled as coded, never really encoded. The writers are expected to pass
    // such bytes on unchanged.
    if (src.coded) header.encode_type(CIP_EncodeType_tz_rle::instance());
    CIP_Engine* reader = CIP_ReadByteArray(&manager).engine(&header, src.data.data(), src.data.size());
    CIP_Engine* e = writer(&manager, reader, &out.counter);
    out.built = e != nullptr;
    // A dynamic_cast of null is null, so after a refused build both writer flags stay false.
    out.raw_writer = dynamic_cast<CIP_WriteRawByteArrayEngine*>(e) != nullptr;
    out.callback_writer = dynamic_cast<CIP_WriteMemoryEngine*>(e) != nullptr;
    out.steps = cip_test::pull(e);
    CIP_Status status(&manager);
    // Terminating comes after the pull, so one status covers errors from building and from
    // running.
    manager.terminate(status);
    out.code = static_cast<uint32_t>(status.code());
    out.text = status.text() ? status.text() : "";
    // Read while the manager still exists; the allocation test uses it as the upper end of its
    // loop.
    out.allocations = manager.memory_manager().allocations();
  }
  return out;
}

// Pad bits are dirty unless the caller asks otherwise, so a writer that merely copies lines fails
// against clean().
Source image(uint64_t width, uint64_t height, uint16_t bits, uint16_t samples, bool dirty_pad = true) {
  netpbm_check::Image im = netpbm_check::random_image(width, height, bits, samples, 7, dirty_pad);
  return Source{width, height, bits, samples, false, im.data};
}

// The expected output: the same samples with the unused low bits of each line's last byte set to
// zero.
std::vector<uint8_t> clean(const Source& s) {
  return netpbm_check::clean_pad(netpbm_check::Image{s.width, s.height, s.bits, s.samples, s.data}).data;
}

TEST(WriteMemory, OneBufferClearsPadBitsAndCountsBytes) {
  const struct {
    uint64_t width;
    uint16_t bits, samples;
    // The mask keeps the used bits of a line's last byte. 13 pixels of 1 bit are 8 + 5, giving
    // 0xF8; 3 pixels of 3 x 2 bits are 18 = 16 + 2, giving 0xC0. A mask of 0xFF means no pad, and
    // then the image goes out in one step instead of five.
    uint8_t last_mask;  // of each line
    uint64_t steps;     // whole image at once, or line by line
  } cases[] = {
      {13, 1, 1, 0xF8, 5},  // d = 5
      {9, 1, 1, 0x80, 5},   // d = 1
      {15, 1, 1, 0xFE, 5},  // d = 7
      {5, 4, 1, 0xF0, 5},  {3, 2, 3, 0xC0, 5},  {16, 1, 1, 0xFF, 1},
      {7, 8, 3, 0xFF, 1},  {3, 16, 3, 0xFF, 1}, {2, 4, 2, 0xFF, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.bits << "-bit x" << c.samples);
    Source src = image(c.width, 5, c.bits, c.samples);
    // Rounds the bits of a line up to whole bytes: 18 bits give (18 + 7) / 8 = 3.
    const uint64_t line = (uint64_t{c.bits} * c.samples * c.width + 7) / 8;
    std::vector<uint8_t> dst(line * 5, 0x5A);
    Written w = write(src, [&](CIP_Manager* m, CIP_Engine* in, uint64_t* counter) {
      return CIP_WriteMemory(m).engine(in, dst.data(), dst.size(), counter);
    });
    EXPECT_TRUE(w.raw_writer);
    EXPECT_EQ(w.code, 0u) << w.text;
    EXPECT_EQ(w.steps, c.steps);
    EXPECT_EQ(w.counter, dst.size());
    EXPECT_EQ(dst, clean(src));
    // Looks at the pad bits directly, so this check does not depend on clean() being right.
    for (uint64_t y = 0; y < 5; ++y) EXPECT_EQ(dst[(y + 1) * line - 1] & ~c.last_mask, 0);
    EXPECT_EQ(w.leaked, 0u);
  }
}

TEST(WriteMemory, OneBufferTooSmall) {
  // Whole image: nothing is written. Line by line: the lines that fit are.
  const struct {
    // At width 16 a line is 2 bytes without pad, and the 10-byte image misses the 9-byte buffer as
    // a whole. At width 13 a line is 2 bytes with pad, so 6 bytes take three lines; a seventh byte
    // cannot hold the fourth line and stays unused.
    uint64_t width, buffer;  // buffer in bytes
    uint64_t steps, counter;
  } cases[] = {{16, 2 * 5 - 1, 0, 0}, {13, 2 * 3, 3, 6}, {13, 2 * 3 + 1, 3, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " buffer " << c.buffer);
    Source src = image(c.width, 5, 1, 1);
    std::vector<uint8_t> dst(c.buffer, 0x5A);
    Written w = write(src, [&](CIP_Manager* m, CIP_Engine* in, uint64_t* counter) {
      return CIP_WriteMemory(m).engine(in, dst.data(), dst.size(), counter);
    });
    // A short buffer is no reason to refuse the build; it shows only when the engine runs.
    ASSERT_TRUE(w.built);
    EXPECT_EQ(w.steps, c.steps);
    EXPECT_EQ(w.counter, c.counter);
    EXPECT_EQ(w.code, 0x80020000u);
    EXPECT_EQ(w.text, "CIP_WriteRawByteArrayEngine::execute()");
    std::vector<uint8_t> expected = clean(src);
    // Two resizes build the expectation: cut to the bytes counted, then grow back with the filler.
    // Any byte touched past the last whole line is thus noticed.
    expected.resize(c.counter);
    expected.resize(c.buffer, 0x5A);
    EXPECT_EQ(dst, expected);
    EXPECT_EQ(w.leaked, 0u);
  }
}

TEST(WriteMemory, CallbackChainOfBuffers) {
  // Buffers smaller than, equal to and larger than a line; a dirty 1-bit pad
  // is cleared in whichever buffer a line ends.
  const struct {
    uint64_t width;
    uint16_t bits, samples;
    // A first size of 0 starts without a buffer. Lines are 15 bytes in the 8-bit cases and 2 bytes
    // in the 1-bit ones, so the sizes split lines at differing places, down to one byte per
    // buffer.
    uint64_t first, next;  // buffer sizes
  } cases[] = {{5, 8, 3, 7, 7}, {5, 8, 3, 0, 15}, {5, 8, 3, 40, 1}, {13, 1, 1, 3, 3}, {13, 1, 1, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.bits << "-bit, buffers " << c.first << "/" << c.next);
    Source src = image(c.width, 4, c.bits, c.samples);
    const uint64_t total = src.data.size();
    Chain chain;
    chain.buffer_size = c.next;
    std::vector<uint8_t> first(c.first, 0xEE);
    Written w = write(src, [&](CIP_Manager* m, CIP_Engine* in, uint64_t* counter) {
      return CIP_WriteMemory(m).engine(in, c.first ? first.data() : nullptr, c.first, counter, &next_buffer,
                                       reinterpret_cast<uintptr_t>(&chain));
    });
    EXPECT_TRUE(w.callback_writer);
    EXPECT_EQ(w.code, 0u) << w.text;
    // One step per line, however many buffers that line crosses.
    EXPECT_EQ(w.steps, 4u);
    EXPECT_EQ(w.counter, total);
    // The output is the first buffer followed by the callback's buffers; the cut to total drops
    // what the last one did not need.
    std::vector<uint8_t> all(first);
    for (const auto& b : chain.buffers) all.insert(all.end(), b.begin(), b.end());
    all.resize(total);
    EXPECT_EQ(all, clean(src));
    // Call numbers 1, 2, ... and the user value every time.
    for (size_t i = 0; i < chain.calls.size(); ++i) {
      EXPECT_EQ(chain.calls[i], i + 1);
      EXPECT_EQ(chain.users[i], reinterpret_cast<uintptr_t>(&chain));
    }
    const uint64_t after_first = total > c.first ? total - c.first : 0;
    // The division rounds up. With 60 bytes, a first buffer of 7 and then 7 each, 53 remain and
    // take 8 calls. With 0 and 15 it is exactly 4: a buffer that ends with the image must not
    // cause a further request.
    EXPECT_EQ(chain.calls.size(), (after_first + c.next - 1) / c.next);
    EXPECT_EQ(w.leaked, 0u);
  }
}

TEST(WriteMemory, CallbackStops) {
  // A refusal, or a buffer of size 0, stops with an I/O error; what was
  // written stays counted.
  const struct {
    uint64_t give;
    bool empty;
    uint64_t counter;
    uint64_t steps;
  } cases[] = {{0, false, 10, 0}, {1, false, 20, 1}, {1, true, 10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "give " << c.give << (c.empty ? " empty" : ""));
    Source src = image(5, 4, 8, 3);  // lines of 15 bytes
    Chain chain;
    chain.buffer_size = 10;
    chain.give = c.give;
    chain.hand_out_empty = c.empty;
    std::vector<uint8_t> first(10);
    Written w = write(src, [&](CIP_Manager* m, CIP_Engine* in, uint64_t* counter) {
      return CIP_WriteMemory(m).engine(in, first.data(), first.size(), counter, &next_buffer,
                                       reinterpret_cast<uintptr_t>(&chain));
    });
    EXPECT_EQ(w.steps, c.steps);
    EXPECT_EQ(w.counter, c.counter);
    EXPECT_EQ(w.code, 0x80020000u);
    EXPECT_EQ(w.text, "CIP_WriteMemoryEngine::execute()");
    // Compares only the part that went to the callback's buffers, which starts at byte 10 of the
    // image.
    EXPECT_EQ(chain.joined(c.counter - 10), std::vector<uint8_t>(src.data.begin() + 10, src.data.begin() + c.counter));
    EXPECT_EQ(w.leaked, 0u);
  }
}

TEST(WriteMemory, NullBufferAsksTheCallbackFirst) {
  Source src = image(4, 2, 8, 1);
  Chain chain;
  chain.buffer_size = 100;
  Written w = write(src, [&](CIP_Manager* m, CIP_Engine* in, uint64_t* counter) {
    return CIP_WriteMemory(m).engine(in, nullptr, 0, counter, &next_buffer, reinterpret_cast<uintptr_t>(&chain));
  });
  EXPECT_EQ(w.code, 0u) << w.text;
  // Two lines of 4 bytes fit into one buffer of 100, so the second line must go on in the same
  // buffer without a new call.
  ASSERT_EQ(chain.calls.size(), 1u);
  EXPECT_EQ(chain.calls[0], 1u);
  EXPECT_EQ(chain.joined(8), src.data);
}

TEST(WriteMemory, CodedInputGoesThroughTheCallbackWriter) {
  // A coded stream moves in workflow blocks, whatever the callback.
  Source src = image(100, 50, 8, 1);
  src.coded = true;
  src.data.resize(5000);
  std::vector<uint8_t> dst(6000, 0);
  Written w = write(src, [&](CIP_Manager* m, CIP_Engine* in, uint64_t* counter) {
    // No callback is passed, yet the header's encode type alone must select the callback writer.
    return CIP_WriteMemory(m).engine(in, dst.data(), dst.size(), counter);
  });
  EXPECT_TRUE(w.callback_writer);
  EXPECT_EQ(w.code, 0u) << w.text;
  // Coded data is not stepped through by line: two steps move all 5000 bytes, where 50 lines would
  // take 50.
  EXPECT_EQ(w.steps, 2u);
  EXPECT_EQ(w.counter, 5000u);
  EXPECT_TRUE(std::equal(src.data.begin(), src.data.end(), dst.begin()));

  // With the default callback a full buffer ends the run.
  std::vector<uint8_t> small(4096 + 10);
  w = write(src, [&](CIP_Manager* m, CIP_Engine* in, uint64_t* counter) {
    return CIP_WriteMemory(m).engine(in, small.data(), small.size(), counter);
  });
  // Unlike the one-buffer writer, which leaves out a line that does not fit, this one fills the
  // buffer to its last byte, 4106 of 5000, before the request for more fails.
  EXPECT_EQ(w.counter, small.size());
  EXPECT_EQ(w.code, 0x80020000u);
  EXPECT_EQ(w.text, "CIP_WriteMemoryEngine::execute()");
  EXPECT_EQ(w.leaked, 0u);
}

TEST(WriteMemory, RefusedArguments) {
  std::vector<uint8_t> buffer(64);
  Chain chain;
  const struct {
    const char* name;
    bool coded;
    Writer writer;
    uint32_t code;
    // The text tells which layer refused: a null input is caught by the engine() method called, a
    // bad buffer, callback or encoding by initiate() of the chosen engine.
    const char* text;
  } cases[] = {
      {"no input", false,
       [&](CIP_Manager* m, CIP_Engine*, uint64_t* n) {
         return CIP_WriteMemory(m).engine(nullptr, buffer.data(), 64, n);
       },
       0x80800000u, "CIP_WriteMemory::engine()"},
      {"no input, raw writer", false,
       [&](CIP_Manager* m, CIP_Engine*, uint64_t* n) {
         return CIP_WriteRawByteArray(m).engine(nullptr, buffer.data(), 64, n);
       },
       0x80800000u, "CIP_WriteRawByteArray::engine()"},
      {"null callback", false,
       [&](CIP_Manager* m, CIP_Engine* in, uint64_t* n) {
         // Passing the callback argument selects the callback writer even when it is null; the
         // error text shows this.
         return CIP_WriteMemory(m).engine(in, buffer.data(), 64, n, nullptr, 0);
       },
       0x80800000u, "CIP_WriteMemoryEngine::initiate()"},
      {"null data with a size", false,
       [&](CIP_Manager* m, CIP_Engine* in, uint64_t* n) {
         // Null data is accepted only together with size 0, where it means that the callback is
         // asked first.
         return CIP_WriteMemory(m).engine(in, nullptr, 64, n, &next_buffer, reinterpret_cast<uintptr_t>(&chain));
       },
       0x80800000u, "CIP_WriteMemoryEngine::initiate()"},
      {"null data, raw writer", false,
       [&](CIP_Manager* m, CIP_Engine* in, uint64_t* n) { return CIP_WriteMemory(m).engine(in, nullptr, 64, n); },
       0x80800000u, "CIP_WriteRawByteArrayEngine::initiate()"},
      {"size 0, raw writer", false,
       [&](CIP_Manager* m, CIP_Engine* in, uint64_t* n) { return CIP_WriteMemory(m).engine(in, buffer.data(), 0, n); },
       0x80800000u, "CIP_WriteRawByteArrayEngine::initiate()"},
      {"coded input, raw writer", true,
       [&](CIP_Manager* m, CIP_Engine* in, uint64_t* n) {
         // Calling the raw writer directly skips the choice that CIP_WriteMemory makes for coded
         // input, so the engine itself has to refuse it.
         return CIP_WriteRawByteArray(m).engine(in, buffer.data(), 64, n);
       },
       0x81000000u, "CIP_WriteRawByteArrayEngine::initiate()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Source src = image(4, 4, 8, 1);
    src.coded = c.coded;
    Written w = write(src, c.writer);
    EXPECT_FALSE(w.built);
    EXPECT_EQ(w.code, c.code);
    EXPECT_EQ(w.text, c.text);
    EXPECT_EQ(w.leaked, 0u);
  }
}

TEST(WriteMemory, EveryAllocationFailureIsCleanedUp) {
  // One chain serves all runs. A complete run writes 8 bytes and takes 2 buffers of 7 out of the
  // 100 in give, so a job with many more allocations would need a larger give.
  Chain chain;
  chain.buffer_size = 7;
  std::vector<uint8_t> dst(64);
  const Writer writers[] = {
      [&](CIP_Manager* m, CIP_Engine* in, uint64_t* n) { return CIP_WriteMemory(m).engine(in, dst.data(), 64, n); },
      [&](CIP_Manager* m, CIP_Engine* in, uint64_t* n) {
        return CIP_WriteMemory(m).engine(in, nullptr, 0, n, &next_buffer, reinterpret_cast<uintptr_t>(&chain));
      },
  };
  for (const Writer& writer : writers) {
    Source src = image(13, 4, 1, 1);
    Written good = write(src, writer);
    ASSERT_EQ(good.code, 0u) << good.text;
    // The run without a failure gives the number of allocations; each one is then made to fail in
    // turn.
    for (uint64_t n = 1; n <= good.allocations; ++n) {
      SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
      Written w = write(src, writer, n);
      EXPECT_EQ(w.leaked, 0u);
      // A run may still end with code 0 and is then checked for leaks only; any other code must be
      // the allocation error.
      if (w.code != 0) {
        EXPECT_EQ(w.code, 0x80010000u) << w.text;
      }
    }
  }
}

}  // namespace
