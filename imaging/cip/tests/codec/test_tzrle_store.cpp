// The run store, its cursors and the line reader and writer.
#include "codec/rle_test_util.h"
#include "core/tzrle/cip_tzrlebuffer.h"
#include "core/tzrle/cip_tzrleline.h"

using namespace cip;
using namespace rle_test;

namespace {

// A store over the stream with the given read block size.
struct Store {
  // Declared before the manager, which is given its address: members are destroyed in reverse
  // order, so the counter outlives the manager.
  uint64_t leaked_sink = 0;
  cip_test::TestManager manager{&leaked_sink};
  CIP_Header header{&manager};
  CIP_SrcBuffer* src = nullptr;
  CIP_TZRLEBuffer* store = nullptr;
  // A member, because the reader is handed a pointer into these bytes and is used long after the
  // constructor has returned.
  std::vector<uint8_t> data;

  // A non-empty raw replaces the encoded lines, which lets a test supply bytes that no list of
  // lines could produce. A block of 0 keeps the source buffer's own block size.
  Store(uint64_t width, uint64_t height, const Lines& lines, uint64_t block = 0, std::vector<uint8_t> raw = {}) {
    tz_header(header, width, height);
    data = raw.empty() ? stream_of(lines) : raw;
    CIP_Engine* in = CIP_ReadByteArray(&manager).engine(&header, data.data(), data.size());
    src = in ? in->src_buffer() : nullptr;
    // The block size is set before the store is created over the buffer.
    if (src && block) src->block_bytes(block);
    store = manager.create_initiated<CIP_TZRLEBuffer>(src, &header);
  }
  // The store goes first, since it was built over src. Either pointer may be null if construction
  // failed part way.
  ~Store() {
    if (store) store->destroy();
    if (src) src->destroy();
  }
  // Collects a line by walking a fresh cursor. A line that can't be read gives an invalid cursor
  // and so looks like an empty one; tests that care also check the manager's status.
  Runs line(uint64_t y) {
    Runs runs;
    for (CIP_TZRLERunIterator it = store->read_runs(y); it.valid(); it.advance())
      runs.push_back({it.run().first, it.run().second});
    return runs;
  }
};

}  // namespace

TEST(TZRLEBuffer, ReadsLinesInAnyOrderAcrossBlocks) {
  const Lines lines = {{{0, 3}, {5, 9}}, {}, {{2, 2}, {4, 4}, {6, 6}, {8, 8}}, {{0, 9}}};
  // A run takes 8 bytes, so blocks of 8, 16 and 24 bytes make lines begin and end at different
  // places within a block, and the four-run line can't fit in one.
  for (uint64_t block : {0u, 8u, 16u, 24u}) {
    Store s(10, 4, lines, block);
    ASSERT_NE(s.store, nullptr);
    EXPECT_EQ(s.store->line_count(), 4u);  // before anything is read
    for (uint64_t y : {3u, 0u, 2u, 1u, 0u}) EXPECT_EQ(s.line(y), lines[y]) << "block " << block;
    CIP_TZRLERunIterator end = s.store->append_runs(2);
    EXPECT_EQ(end.position(), 4u);
    EXPECT_NO_STATUS(s.manager);
  }
}

TEST(TZRLEBuffer, ExtraLinesAreIgnoredAndARunAtTheWidthPasses) {
  // The columns are 0 to 9, so a run at 10 is one past the last pixel and still accepted; 11 is
  // refused in the next test. The second line lies beyond the height of 1 and reads as empty.
  Store s(10, 1, {{{10, 10}}, {{1, 1}}});
  EXPECT_EQ(s.line(0), (Runs{{10, 10}}));
  EXPECT_TRUE(s.line(1).empty());
  EXPECT_NO_STATUS(s.manager);
}

TEST(TZRLEBuffer, DamagedStreamsAreReported) {
  struct Case {
    Lines lines;
    std::vector<uint8_t> raw;
  } cases[] = {
      {{{{11, 11}}, {}}, {}},          // start beyond the width
      {{{{3, 11}}, {}}, {}},           // end beyond the width
      {{{{5, 3}}, {}}, {}},            // start after end
      {{{{1, 1}}}, {}},                // a line short
      {{}, {0xFF, 0xFF, 0xFF, 0xFF}},  // half a pair
  };
  for (const Case& c : cases) {
    Store s(10, 2, c.lines, 0, c.raw);
    // Creating the store succeeds even on a damaged stream. The damage is reported when runs are
    // first asked for.
    ASSERT_NE(s.store, nullptr);
    EXPECT_FALSE(s.store->read_runs(0).valid());
    EXPECT_STATUS(s.manager, 0x80400000u, "CIP_TZRLEBuffer::regist_runarray()");
    // The store stays unregistered, and the spent input keeps failing.
    EXPECT_FALSE(s.store->append_runs(0).valid());
  }
}

TEST(TZRLEBuffer, RefusesOtherHeaders) {
  cip_test::TestManager manager;
  CIP_Header header(&manager);
  tz_header(header, 10, 2);
  EXPECT_EQ(manager.create_initiated<CIP_TZRLEBuffer>(static_cast<CIP_SrcBuffer*>(nullptr), &header), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_TZRLEBufferBase::initiate()");

  // A fresh manager, so that the status checked below belongs to this refusal and not to the one
  // above.
  cip_test::TestManager manager2;
  CIP_Header raw(&manager2);
  cip_test::make_header(raw, 10, 2, 1, 1);
  std::vector<uint8_t> data(4);
  CIP_Engine* in = CIP_ReadByteArray(&manager2).engine(&raw, data.data(), data.size());
  CIP_SrcBuffer* src = in->src_buffer();
  EXPECT_EQ(manager2.create_initiated<CIP_TZRLEBuffer>(src, &raw), nullptr);
  EXPECT_STATUS(manager2, 0x81000000u, "CIP_TZRLEBufferBase::initiate()");
  // The refused store did not take over the buffer, so the test still has to destroy it.
  src->destroy();
}

namespace {

// Makes a cursor that belongs to no store and holds just the given runs.
CIP_TZRLERunIterator cursor(CIP_Manager* m, const Runs& runs) {
  CIP_TZRLERunIterator it(m);
  for (auto [s, e] : runs) it.push_run(s, e);
  return it;
}

Runs runs_of(const CIP_TZRLERunIterator& it) {
  Runs r;
  // Stops at the smaller of count() and the vector's size, so the loop stays in bounds if the two
  // differ.
  for (size_t i = 0; i < it.count() && i < it.runs().size(); ++i) r.push_back({it.runs()[i].first, it.runs()[i].second});
  return r;
}

}  // namespace

TEST(TZRLERunIterator, UniteAndIntersect) {
  // Run ends are inclusive, so 0-3 and 4-9 share no pixel but touch, and their union is the single
  // run 0-9. For {0-4, 8-12} and 3-9 the intersection is 3-4 and 8-9, and the union closes the gap
  // to 0-12.
  struct Case {
    Runs a, b, both, either;
  } cases[] = {
      {{{0, 3}}, {{4, 9}}, {}, {{0, 9}}},
      {{{0, 10}}, {{2, 3}, {5, 6}}, {{2, 3}, {5, 6}}, {{0, 10}}},
      {{}, {{1, 2}}, {}, {{1, 2}}},
      {{{1, 2}}, {}, {}, {{1, 2}}},
      {{{0, 1}, {6, 7}}, {{3, 4}}, {}, {{0, 1}, {3, 4}, {6, 7}}},
      {{{0, 4}, {8, 12}}, {{3, 9}}, {{3, 4}, {8, 9}}, {{0, 12}}},
      {{{5, 5}}, {{5, 5}}, {{5, 5}}, {{5, 5}}},
      {{{0, 2}, {4, 6}}, {{3, 3}}, {}, {{0, 6}}},
  };
  cip_test::TestManager manager;
  for (const Case& c : cases) {
    CIP_TZRLERunIterator a = cursor(&manager, c.a), b = cursor(&manager, c.b), out(&manager);
    ASSERT_TRUE(out.intersect(a, b));
    EXPECT_EQ(runs_of(out), c.both);
    EXPECT_EQ(out.count(), c.both.size());
    // The same cursor still holds the intersection here, so unite() has to replace its runs and
    // not add to them.
    ASSERT_TRUE(out.unite(a, b));
    EXPECT_EQ(runs_of(out), c.either);
    // The result may be one of the arguments.
    ASSERT_TRUE(a.unite(a, b));
    EXPECT_EQ(runs_of(a), c.either);
  }
  EXPECT_NO_STATUS(manager);
}

TEST(TZRLERunIterator, CopyOnWriteAndAssignment) {
  Store s(10, 1, {{{1, 2}, {5, 6}}});
  CIP_TZRLERunIterator it = s.store->read_runs(0);
  it = it;  // self-assignment keeps everything
  EXPECT_EQ(it.count(), 2u);
  EXPECT_EQ(it, s.store->read_runs(0));
  // The cursor was reading the store's line, so the push must give it runs of its own. It then has
  // three runs while the store still shows two.
  EXPECT_TRUE(it.push_run(8, 9));
  EXPECT_EQ(it.count(), 3u);
  EXPECT_EQ(s.line(0), (Runs{{1, 2}, {5, 6}}));  // the store's line is untouched
  CIP_TZRLERunIterator copy(&s.manager);
  copy = it;
  EXPECT_EQ(runs_of(copy), (Runs{{1, 2}, {5, 6}, {8, 9}}));
  EXPECT_NE(copy, s.store->read_runs(0));
  // The end cursor of a line meets a reading cursor advanced over all runs.
  CIP_TZRLERunIterator r = s.store->read_runs(0), end = s.store->append_runs(0);
  while (r != end) r.advance();
  // The loop above tests nothing but equality with the end cursor, so it stops only if the two
  // compare equal at the same position, here after two runs.
  EXPECT_EQ(r.position(), 2u);
}

namespace {

// Writes lines through a CIP_TZRLELine writer.
class WriterEngine : public CIP_GenerateEngine {
 public:
  explicit WriterEngine(CIP_Manager* m) : CIP_GenerateEngine(m) {}
  using CIP_GenerateEngine::initiate;
  // The base class is initiated first, and the line writer is then created over the same
  // destination. A non-zero block sets the destination's block size, and a refused size fails the
  // whole call.
  bool initiate(const CIP_Header* header, CIP_DstBuffer* dst, const Lines* lines, uint64_t block, bool cursor) {
    if (!CIP_GenerateEngine::initiate(header, dst)) return false;
    lines_ = lines;
    cursor_ = cursor;
    line_ = manager_->create_initiated<CIP_TZRLELine>(dst, header);
    return line_ && (block == 0 || dst->block_bytes(block));
  }
  // Clearing the pointer keeps a second call from destroying the line writer twice.
  bool terminate() override {
    if (line_) line_->destroy();
    line_ = nullptr;
    return CIP_GenerateEngine::terminate();
  }
  // Writes one line per call. False means either that all lines are out or that a write failed.
  bool execute() override {
    if (y_ >= lines_->size()) return false;
    const Runs& runs = (*lines_)[y_++];
    if (cursor_) {
      CIP_TZRLERunIterator it(manager_);
      for (auto [s, e] : runs) it.push_run(s, e);
      return it.write_line(dst_);
    }
    // The line writer is shared by all rows, so write_line() has to leave its run list empty;
    // otherwise the runs of one row would show up again in the next.
    for (auto [s, e] : runs) line_->runs().push(s, e);
    return line_->write_line();
  }

 private:
  const Lines* lines_ = nullptr;
  CIP_TZRLELine* line_ = nullptr;
  size_t y_ = 0;
  bool cursor_ = false;
};

class Writer : public CIP_EngineCreator {
 public:
  explicit Writer(CIP_Manager* m) : CIP_EngineCreator(m) {}
  CIP_Engine* engine(const CIP_Header* h, const Lines* lines, uint64_t block, bool cursor) {
    CIP_DstBuffer* dst = manager_->create_dst_buffer_proxy();
    CIP_Engine* e = dst ? manager_->create_initiated<WriterEngine>(h, dst, lines, block, cursor) : nullptr;
    // A failed creation is not handled here: null pointers are passed on to regist_engine() as
    // they are.
    return regist_engine(e, nullptr, dst);
  }
};

}  // namespace

// Lines written through the line writer or a cursor, also over blocks
// smaller than a line, come out in the stream format.
TEST(TZRLELine, WritersSpanBlocks) {
  // The empty middle line checks that a line without runs still gets its place in the stream.
  const Lines lines = {{{0, 0}, {2, 3}, {5, 9}}, {}, {{1, 8}}};
  for (auto [block, cursor] : {std::pair{0u, false}, {8u, false}, {16u, false}, {0u, true}, {8u, true}, {24u, true}}) {
    std::vector<uint8_t> out;
    uint64_t leaked = 0;
    {
      // The manager lives in an inner scope so that it is gone before leaked is compared.
      cip_test::TestManager manager(&leaked);
      CIP_Header header(&manager);
      tz_header(header, 10, 3);
      CIP_Engine* w = Writer(&manager).engine(&header, &lines, block, cursor);
      ASSERT_NE(w, nullptr);
      cip_test::pull(cip_test::TestSink(&manager).engine(w, &out));
      EXPECT_NO_STATUS(manager);
      CIP_Status status(&manager);
      manager.terminate(status);
    }
    EXPECT_EQ(out, stream_of(lines)) << block;
    EXPECT_EQ(leaked, 0u);
  }
}

TEST(TZRLELine, InitiateChecksArgumentsAndHeader) {
  cip_test::TestManager manager;
  CIP_Header header(&manager);
  tz_header(header, 10, 2);
  EXPECT_EQ(manager.create_initiated<CIP_TZRLELine>(static_cast<CIP_DstBuffer*>(nullptr), &header), nullptr);
  EXPECT_STATUS(manager, 0x80800000u, "CIP_TZRLELineBase::initiate()");
  cip_test::TestManager manager2;
  CIP_Header wide(&manager2);
  // A width of 2^32 is the smallest that does not fit in 32 bits.
  tz_header(wide, 0x100000000ull, 2);
  CIP_DstBuffer* dst = manager2.create_dst_buffer_proxy();
  EXPECT_EQ(manager2.create_initiated<CIP_TZRLELine>(dst, &wide), nullptr);
  EXPECT_STATUS(manager2, 0x81000000u, "CIP_TZRLELineBase::initiate()");
  // As the line writer was refused, the destination buffer is still the test's to destroy.
  dst->destroy();
}
