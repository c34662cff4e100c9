// First-error rule, terminate, allocation reports and the version check.
#include <gtest/gtest.h>

#include <string>

#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

using namespace cip;
using namespace cip_test;

namespace {

// Drives a manager's status through its rules: which of several reports is kept, how text and file
// name are stored, what terminate() hands back, and what failed allocations and failed initiations
// leave behind. Table cases that report start with a fresh TestManager, because a status already
// kept would decide the next case.
struct Report {
  uint32_t code;
  const char* text;
};

TEST(Status, FirstErrorRule) {
  struct Case {
    std::vector<Report> reports;
    uint32_t kept;
    const char* text;
  } cases[] = {
      {{{0x40200000, "w1"}, {0x40400000, "w2"}, {0x80800000, "e1"}, {0x80010000, "e2"}}, 0x80800000, "e1"},
      {{{0x80800000, "e1"}, {0x40200000, "w1"}}, 0x80800000, "e1"},
      {{{0, "zero"}}, 0, ""},
      {{{0x40200000, "w1"}, {0, "zero"}}, 0x40200000, "w1"},
      {{{0x40200000, "w1"}, {0x41000000, "w2"}}, 0x40200000, "w1"},
  };
  // An error replaces a warning, but neither a later error nor a later warning replaces an error.
  // Among warnings the first stays even if the next code is larger, as 0x40200000 does before
  // 0x41000000. A zero code changes nothing.
  for (const Case& c : cases) {
    TestManager manager;
    for (const Report& r : c.reports) manager.report(cip_code(r.code), r.text, "a/b\\c/cip_x.cpp", 7);
    EXPECT_STATUS(manager, c.kept, c.text);
  }
}

TEST(Status, TextIsCutAndFileKeepsItsBaseName) {
  TestManager manager;
  std::string long_text(300, 'x');
  manager.report(CIP_STATUS_WARNING_SHORT_DATA, long_text.c_str(), "dir\\sub/name.cpp", 12);
  // At most 255 characters of the 300 are kept.
  EXPECT_EQ(std::string(manager.status().text()), long_text.substr(0, 255));
  // Both kinds of slash end a directory part, even mixed in one path.
  EXPECT_STREQ(manager.status().file(), "name.cpp");
  EXPECT_EQ(manager.status().line(), 12);
  // Without this the first warning would be kept and the null text never seen.
  manager.clear();
  manager.report(CIP_STATUS_WARNING_SHORT_DATA, nullptr, "plain", 1);
  EXPECT_STREQ(manager.status().text(), "");
  EXPECT_STREQ(manager.status().file(), "plain");
  CIP_Status s(&manager, cip_code(0x40200010u), "t", "f", 1);
  // The kind drops the low detail bits: 0x40200010 becomes 0x40200000.
  EXPECT_EQ(static_cast<uint32_t>(s.kind()), 0x40200000u);
}

TEST(Status, TerminateMergesWhatEnginesReportWhileEnding) {
  struct Case {
    uint32_t before;     // stored before terminate
    uint32_t while_end;  // reported while the engines end
    bool answer;
    uint32_t outcome;
  } cases[] = {
      {0, 0, true, 0},
      {0x40200000, 0, true, 0x40200000},
      {0x40200000, 0x80800000, false, 0x80800000},
      {0x40200000, 0x40400000, true, 0x40200000},
      {0, 0x40400000, true, 0x40400000},
      {0x80800000, 0x80010000, false, 0x80800000},
  };
  // A sink that reports while it ends.
  struct Reporting : public CIP_Object {
    Reporting(CIP_Manager* m, uint32_t code) : CIP_Object(m), code(code) {}
    bool terminate() override {
      if (code) manager_->report(cip_code(code), "while ending");
      // True in every case, so a false answer from the manager's terminate() comes from the
      // reported error alone.
      return true;
    }
    uint32_t code;
  };
  for (const Case& c : cases) {
    TestManager manager;
    CIP_Header header(&manager);
    make_header(header, 4, 4);
    CIP_Engine* gen = TestGenerate(&manager).engine(&header);
    ASSERT_NE(gen, nullptr);
    Reporting* r = manager.create<Reporting>(c.while_end);
    ASSERT_TRUE(gen->depend(r));  // ends when the generator ends
    // Gives up the test's own hold only; the dependency keeps the object until the generator ends,
    // so its report comes after "before".
    r->destroy();
    if (c.before) manager.report(cip_code(c.before), "before");
    CIP_Status status(&manager);
    EXPECT_EQ(manager.terminate(status), c.answer);
    EXPECT_EQ(static_cast<uint32_t>(status.code()), c.outcome);
    // terminate() moves the outcome into the given status and leaves the manager's own at zero.
    EXPECT_EQ(manager.status().code(), 0);
  }
}

TEST(Status, AllocationFailureIsReportedWithTheByteCount) {
  TestManager manager;
  EXPECT_EQ(manager.allocate(UINT64_MAX), nullptr);
  EXPECT_STATUS(manager, 0x80010000u, "CIP_ManagerImpl::allocate() - 18446744073709551615 [bytes] required.");
  EXPECT_EQ(manager.callocate(UINT64_MAX - 1), nullptr);  // first error wins
  EXPECT_STATUS(manager, 0x80010000u, "CIP_ManagerImpl::allocate() - 18446744073709551615 [bytes] required.");
  manager.clear();
  // 1 << 62 is 4611686018427387904, the count in the text. After the clear, callocate() can show
  // its own name.
  EXPECT_EQ(manager.callocate(1ull << 62), nullptr);
  EXPECT_STATUS(manager, 0x80010000u, "CIP_ManagerImpl::callocate() - 4611686018427387904 [bytes] required.");
}

TEST(Status, MallocManagerRefusesImpossibleSizes) {
  CIP_ManagerImpl<> manager;
  EXPECT_EQ(manager.allocate(UINT64_MAX), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
}

TEST(Status, VersionCheck) {
  struct {
    uint32_t version;
    bool ok;
  } cases[] = {{0x01070000, true}, {0x01070001, false}, {0x0107FFFF, false},
               {0x01060000, false}, {0x01080000, false}, {0, false}};
  // A difference in the low half, as in 0x01070001, is refused just like a lower or higher upper
  // half.
  for (auto& c : cases) EXPECT_EQ(cip_check_version(c.version), c.ok) << std::hex << c.version;
}

struct Failing : public CIP_Object {
  explicit Failing(CIP_Manager* m) : CIP_Object(m) {}
  bool initiate(int value) {
    seen_flag = initiated_;
    manager_->report(CIP_STATUS_ERROR_ARGUMENT, "Failing::initiate()");
    return value > 0 && false;
  }
  bool terminate() override {
    // Counts through a pointer because the object is gone when the test looks; the test must set
    // it before creating one.
    ++*terminated;
    return true;
  }
  static inline int* terminated = nullptr;
  bool seen_flag = true;
};

TEST(Status, CreateInitiatedDestroysAnObjectWhoseInitiateFails) {
  // Starts nonzero, so the final 0 must have been written by the manager, which has to end first.
  uint64_t leaked = 1;
  int terminated = 0;
  Failing::terminated = &terminated;
  {
    TestManager manager(&leaked);
    EXPECT_EQ(manager.create_initiated<Failing>(1), nullptr);
    EXPECT_EQ(terminated, 1);
    EXPECT_STATUS(manager, 0x80800000u, "Failing::initiate()");
  }
  EXPECT_EQ(leaked, 0u);
}

}  // namespace
