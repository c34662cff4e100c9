// Whole pipelines: generator -> engines -> sink, branching, failures.
#include <gtest/gtest.h>

#include "core/operation/cip_nop.h"
#include "framework/buffer/cip_dstbufferproxy.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_processengine.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Runs whole pipelines and checks the bytes that come out, the error status and the memory used. A
// creator such as TestGenerate, CIP_Nop or Invert builds an engine on the one before it, pulling
// the sink draws the data through the chain, and terminate() ends the job and tells whether it
// succeeded. The leak count is read once the manager is gone, so tests that check it keep the
// manager in an inner block and the count outside. When building fails, the null result is passed
// on to the next creator and to pull(), and the job is still ended with terminate().
struct ChainResult {
  std::vector<uint8_t> bytes;
  uint64_t peak_blocks = 0;
  bool ok = false;
};

// generator -> copies x Nop -> sink on a fresh counting manager.
ChainResult run_chain(uint64_t width, uint64_t height, int copies) {
  ChainResult result;
  uint64_t leaked = 0;
  {
    // The manager is declared first in this block, so the header and the status, which refer to
    // it, are destroyed before it.
    TestManager manager(&leaked);
    CIP_Header header(&manager);
    make_header(header, width, height);
    // The creator is a temporary, while its engine lives on under the manager. The 3 selects the
    // pattern, and pattern_image() needs the same number to give matching bytes.
    CIP_Engine* e = TestGenerate(&manager).engine(&header, 3);
    for (int i = 0; i < copies; ++i) e = CIP_Nop(&manager).engine(e);
    CIP_Engine* sink = TestSink(&manager).engine(e, &result.bytes);
    EXPECT_NE(sink, nullptr);
    pull(sink);
    CIP_Status status(&manager);
    result.ok = manager.terminate(status);
    // Has to be read before the block ends, since the counter belongs to the manager.
    result.peak_blocks = manager.memory_manager().peak_blocks();
  }
  EXPECT_EQ(leaked, 0u);
  return result;
}

TEST(Pipeline, CopyingChainIsByteExactAndMemoryDoesNotGrowWithHeight) {
  for (uint64_t width : {8ull, 19866ull}) {
    SCOPED_TRACE(width);
    ChainResult tall = run_chain(width, 10000, 3);
    ASSERT_TRUE(tall.ok);
    EXPECT_EQ(tall.bytes, pattern_image(width, 10000, 3));
    ChainResult shorter = run_chain(width, 100, 3);
    ASSERT_TRUE(shorter.ok);
    EXPECT_EQ(shorter.bytes, pattern_image(width, 100, 3));
    // An engine that kept blocks for lines already passed on would peak higher at 10000 lines than
    // at 100, so equal peaks show that blocks are released as the stream moves.
    EXPECT_EQ(tall.peak_blocks, shorter.peak_blocks);
  }
}

TEST(Pipeline, BranchGivesEachReaderTheWholeStream) {
  uint64_t leaked = 0;
  {
    TestManager manager(&leaked);
    CIP_Header header(&manager);
    make_header(header, 37, 50);
    CIP_Engine* gen = TestGenerate(&manager).engine(&header, 5);
    // A plain output accepts one reader, so several readers need branch(), which gives one engine
    // for each.
    CIP_Vector<CIP_Engine*> branches = gen->branch(3);
    ASSERT_EQ(branches.size(), 3u);
    std::vector<uint8_t> out[3];
    CIP_Engine* sinks[3];
    for (int i = 0; i < 3; ++i) sinks[i] = TestSink(&manager).engine(branches[i], &out[i]);
    // Interleave the readers so the shared buffer must keep blocks for the slowest.
    bool any = true;
    while (any) {
      any = false;
      // execute() stands to the left of || so that it runs for each sink in every round. The other
      // way round, short-circuiting would skip the later sinks once one had made progress. The
      // loop ends after a round in which none did.
      for (int i = 0; i < 3; ++i) any = sinks[i]->execute() || any;
    }
    CIP_Status status(&manager);
    EXPECT_TRUE(manager.terminate(status));
    std::vector<uint8_t> expected = pattern_image(37, 50, 5);
    for (auto& o : out) EXPECT_EQ(o, expected);
  }
  EXPECT_EQ(leaked, 0u);
}

TEST(Pipeline, SecondReaderOfOneOutputIsRefused) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 4, 4);
  CIP_Engine* gen = TestGenerate(&manager).engine(&header);
  CIP_SrcBuffer* first = gen->src_buffer();
  ASSERT_NE(first, nullptr);
  // The first reader still holds the output, so this request gets null and leaves an error, which
  // later makes terminate() return false.
  EXPECT_EQ(gen->src_buffer(), nullptr);
  EXPECT_STATUS(manager, 0x80080000u, "CIP_DstBufferImpl::create_src_buffer()");
  // The test took this buffer itself and no engine has it, so the test must end it.
  first->destroy();
  CIP_Status status(&manager);
  EXPECT_FALSE(manager.terminate(status));
}

TEST(Pipeline, EveryFailedAllocationIsReportedAndLeaksNothing) {
  bool reached_end = false;
  // n picks the allocation that fails. It climbs until a run needs fewer than n allocations and so
  // meets no failure; 400 is only a bound, and the check of reached_end after the loop makes sure
  // that it was not what stopped it.
  for (uint64_t n = 1; n < 400 && !reached_end; ++n) {
    SCOPED_TRACE(n);
    // Starts at 1 so that a count that is never written fails the test.
    uint64_t leaked = 1;
    {
      TestManager manager(&leaked);
      // Building the manager allocates too, so the count is taken here and subtracted later.
      // fail_allocation(n) likewise counts from this point on.
      const uint64_t built = manager.memory_manager().allocations();
      manager.memory_manager().fail_allocation(n);
      CIP_Header header(&manager);
      make_header(header, 5000, 6);
      std::vector<uint8_t> out, out2;
      CIP_Engine* e = TestGenerate(&manager).engine(&header);
      e = e ? CIP_Nop(&manager).engine(e) : nullptr;
      // After a failure e is null and the list is empty or short, so no sinks are made. The job is
      // still ended below, which has to release whatever was built.
      CIP_Vector<CIP_Engine*> branches = e ? e->branch(2) : CIP_Vector<CIP_Engine*>(&manager);
      CIP_Engine* sink = branches.size() == 2 ? TestSink(&manager).engine(branches[0], &out) : nullptr;
      CIP_Engine* other = branches.size() == 2 ? TestSink(&manager).engine(branches[1], &out2) : nullptr;
      pull(sink);
      pull(other);
      CIP_Status status(&manager);
      bool ok = manager.terminate(status);
      if (manager.memory_manager().allocations() - built < n) {
        // The pipeline needed fewer allocations: it ran through untouched.
        reached_end = true;
        EXPECT_TRUE(ok);
        EXPECT_EQ(out, pattern_image(5000, 6, 0));
        EXPECT_EQ(out2, out);
      } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(static_cast<uint32_t>(status.code()), 0x80010000u);
        // rfind() with position 0 can match only at the start, so this tests the prefix and
        // ignores the text after it.
        EXPECT_EQ(std::string(status.text()).rfind("CIP_ManagerImpl::allocate() - ", 0), 0u) << status.text();
      }
    }
    EXPECT_EQ(leaked, 0u);
  }
  EXPECT_TRUE(reached_end);
}

TEST(Pipeline, FailuresWhileTheManagerIsBuiltLeaveItWithoutThatService) {
  for (uint64_t n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    uint64_t leaked = 1;
    {
      // Here the failing allocation falls inside the construction of the manager. The result of
      // terminate() and the output are left unchecked: the run only has to get through and leak
      // nothing.
      TestManager manager(&leaked, n);
      CIP_Header header(&manager);
      make_header(header, 16, 4);
      std::vector<uint8_t> out;
      CIP_Engine* sink = TestSink(&manager).engine(TestGenerate(&manager).engine(&header), &out);
      pull(sink);
      CIP_Status status(&manager);
      manager.terminate(status);
    }
    EXPECT_EQ(leaked, 0u);
  }
}

// Inverts every byte of a line.
class InvertEngine : public CIP_ProcessLineToLineWSEngine {
 public:
  explicit InvertEngine(CIP_Manager* manager) : CIP_ProcessLineToLineWSEngine(manager) {}
  bool process_line(const uint8_t* in, uint8_t* out) override {
    // A test that lets lines through must first point processed at a counter of its own, since it
    // starts as null.
    ++*processed;
    // The operator ~ works on int, so the cast brings the result back to a byte: 0x01 becomes
    // 0xFE.
    for (uint64_t i = 0; i < header_.line_bytes(); ++i) out[i] = static_cast<uint8_t>(~in[i]);
    return true;
  }
  // Counted outside: the engine is retired when it is done.
  static inline int* processed = nullptr;
};

class Invert : public CIP_EngineCreator {
 public:
  explicit Invert(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  InvertEngine* engine(CIP_Engine* input) {
    // Null in gives null out, so creators can be nested without a check between them.
    if (!input) return nullptr;
    // This claims the single reader of the input, so the same engine cannot feed another consumer
    // directly.
    CIP_SrcBuffer* src = input->src_buffer();
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    // A missing buffer or a refused initiate() leaves e null. There is no early return:
    // regist_engine() is still called with whatever buffers exist, and the caller gets null.
    InvertEngine* e = (src && dst) ? manager_->create_initiated<InvertEngine>(input->header(), src, dst) : nullptr;
    return static_cast<InvertEngine*>(regist_engine(e, src, dst));
  }
};

TEST(Pipeline, LineEngineProcessesEachLineAndStopsAfterTheLast) {
  int processed = 0;
  InvertEngine::processed = &processed;
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 11, 9);
  std::vector<uint8_t> out;
  InvertEngine* inv = Invert(&manager).engine(TestGenerate(&manager).engine(&header, 1));
  ASSERT_NE(inv, nullptr);
  CIP_Engine* sink = TestSink(&manager).engine(inv, &out);
  // One step per line, so height 9 gives 9. The equal count in processed shows that no call
  // follows the last line.
  EXPECT_EQ(pull(sink), 9u);
  std::vector<uint8_t> expected = pattern_image(11, 9, 1);
  for (auto& b : expected) b = static_cast<uint8_t>(~b);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(processed, 9);
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
}

TEST(Pipeline, LineEngineSkipAdvancesWithoutProcessing) {
  int processed = 0;
  InvertEngine::processed = &processed;
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 6, 3);
  InvertEngine* inv = Invert(&manager).engine(TestGenerate(&manager).engine(&header));
  ASSERT_NE(inv, nullptr);
  // Takes the output's reader in place of a sink, so the test has to destroy it before ending the
  // job.
  CIP_SrcBuffer* reader = inv->src_buffer();
  // Each skip() uses up one of the 3 lines, so the fourth has nothing left to pass over.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(inv->skip());
  EXPECT_FALSE(inv->skip());
  EXPECT_EQ(processed, 0);
  EXPECT_FALSE(inv->execute());  // after the last line: nothing touched
  reader->destroy();
  CIP_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
}

TEST(Pipeline, LineEngineRefusesCodedInput) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 6, 3);
  header.encode_type(CIP_EncodeType_mmr::instance());
  CIP_Engine* gen = TestGenerate(&manager).engine(&header);
  // The generator accepts a coded header, so the refusal below comes from the line engine.
  ASSERT_NE(gen, nullptr);
  EXPECT_EQ(Invert(&manager).engine(gen), nullptr);
  EXPECT_STATUS(manager, 0x81000000u, "CIP_ProcessLineToLineEngine::initiate()");
}

TEST(Pipeline, NothingIsBuiltAfterAnErrorAndNothingMoreIsReported) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 6, 0);  // invalid: height 0
  EXPECT_EQ(TestGenerate(&manager).engine(&header), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_BufferOutputEngine::initiate()");
  // The header is valid now, but the manager still holds the first error, so creators go on
  // returning null and the status must stay as it was.
  make_header(header, 6, 3);
  EXPECT_EQ(TestGenerate(&manager).engine(&header), nullptr);
  EXPECT_EQ(CIP_Nop(&manager).engine(nullptr), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_BufferOutputEngine::initiate()");
  // terminate clears the job; the same manager runs a further pipeline.
  CIP_Status status(&manager);
  EXPECT_FALSE(manager.terminate(status));
  std::vector<uint8_t> out;
  pull(TestSink(&manager).engine(TestGenerate(&manager).engine(&header, 2), &out));
  EXPECT_EQ(out, pattern_image(6, 3, 2));
  EXPECT_TRUE(manager.terminate(status));
}

TEST(Pipeline, NoErrorIgnoresWarnings) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 2, 2);
  CIP_Engine* gen = TestGenerate(&manager).engine(&header);
  // The warning has to come first, because once an error is reported no_error() is false whether
  // or not warnings are ignored.
  manager.report(CIP_STATUS_WARNING_INVALID_DATA, "w");
  EXPECT_TRUE(gen->no_error());
  manager.report(CIP_STATUS_ERROR_ARGUMENT, "e");
  EXPECT_FALSE(gen->no_error());
  CIP_Status status(&manager);
  EXPECT_FALSE(manager.terminate(status));
}

TEST(Pipeline, SinkHasNoOutput) {
  TestManager manager;
  CIP_Header header(&manager);
  make_header(header, 2, 2);
  CIP_Engine* sink = TestSink(&manager).engine(TestGenerate(&manager).engine(&header), nullptr);
  // A refused branch() gives an empty list, so a caller must check the size before indexing it.
  EXPECT_TRUE(sink->branch(2).empty());
  EXPECT_STATUS(manager, 0x80080000u, "CIP_NoOutputEngine::branch()");
  CIP_Status status(&manager);
  manager.terminate(status);
}

}  // namespace
