// The PJL job: framing, copies by reference, job name and end-of-job,
// identity, held jobs, job authentication, sealed secrets and the
// independent checker.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Ctrl_Bnd.h"
#include "JOBDATA.h"
#include "Pjl.h"
#include "TzSecret.h"
#include "cCom.h"
#include "item_device.h"
#include "pjl_capture.h"
#include "platform/keys.h"
#include "test_keys.h"
#include "psmem.h"
#include "test_env.h"

namespace {
// Points at the page vector of the Capture in scope, or is null when there is none; the wrapper
// below picks between recording and really writing by this alone.
std::vector<std::string>* g_pageLines = nullptr;
}  // namespace

// Lines that go with the page data are watched while a test captures.
extern "C" int __real__Z19CtrlBnd_WritePjlPrdP4PDEVPKc(PDEV* pdev, const char* text);
// GNU ld's --wrap option sends calls of the mangled symbol here and lets the __real_ name reach
// the real function. Both need extern "C", or their own names would be mangled again and no longer
// match the symbol.
extern "C" int __wrap__Z19CtrlBnd_WritePjlPrdP4PDEVPKc(PDEV* pdev, const char* text) {
  if (!g_pageLines) return __real__Z19CtrlBnd_WritePjlPrdP4PDEVPKc(pdev, text);
  // A null text is kept as an empty string, because std::string cannot be built from a null
  // pointer.
  g_pageLines->push_back(text ? text : "");
  return 1;
}

namespace {

// Header lines and page lines apart, as their two destinations get them.
struct Capture {
  PjlCapture head;
  std::vector<std::string> page;
  // Only one Capture may live at a time: a second would take over the pointer, and its destructor
  // would set it to null rather than back to the first.
  Capture() { g_pageLines = &page; }
  ~Capture() { g_pageLines = nullptr; }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  static std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l;
    return s;
  }
  std::string header() const { return Join(head.lines); }
  std::string data() const { return Join(page); }
  // The vectors are emptied in place, so g_pageLines still points at page and recording goes on.
  void clear() {
    head.lines.clear();
    page.clear();
  }
};

// Lines of a text that begin with a prefix.
std::vector<std::string> LinesWith(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

std::string CheckerPath() { return std::string(PEL_PJL_TESTS) + "/pjl_check.py"; }

// A device of a model with a PJL header; lines of the framing go with the
// print data.
struct PjlDevice : ItemDevice {
  // Starting values that a later set() overrides item by item: one copy (12), uncollated (18 = 0),
  // one page per sheet (295), owner taken from item 4609 (4615 = 1), and framing sent with the
  // page data (477 = 1).
  explicit PjlDevice(uint64_t model = 5000) {
    set({{4625, model}, {4616, 1}, {477, 1}, {262, 273}, {12, 1}, {18, 0}, {295, 1}, {4615, 1}});
    setText(4609, u"owner");
  }
  PDEV* p() { return pdev.get(); }
};

// ---------------------------------------------------------------- framing

TEST(PjlFraming, PageFramesAndReferenceCopies) {
  const std::string uel = "\033%-12345X";
  struct Case {
    const char* name;
    Items items;
    int named;
    std::string text;
  } cases[] = {
      {"three uncollated copies by reference", {{12, 3}, {1283, 1}, {18, 0}}, 1,
       "@PJL SET FILENAME = \"data7\"\n@PJL ENTER LANGUAGE = TIFF6\n<page>\n" + uel + "\n" +
           "@PJL SET REFERNAME = \"data7\"\n@PJL ENTER LANGUAGE = TIFF6\n" + uel + "\n" +
           "@PJL SET REFERNAME = \"data7\"\n@PJL ENTER LANGUAGE = TIFF6\n" + uel + "\n"},
      {"collated: the printer copies the job", {{12, 3}, {1283, 1}, {18, 1}}, 0,
       "@PJL ENTER LANGUAGE = TIFF6\n<page>\n" + uel + "\n"},
      {"one copy keeps the page name", {{12, 1}, {1283, 1}}, 1,
       "@PJL SET FILENAME = \"data7\"\n@PJL ENTER LANGUAGE = TIFF6\n<page>\n" + uel + "\n"},
      {"N-up: no references", {{12, 3}, {1283, 1}, {295, 4}}, 0, "@PJL ENTER LANGUAGE = TIFF6\n<page>\n" + uel + "\n"},
      {"without the flag", {{12, 3}}, 0, "@PJL ENTER LANGUAGE = TIFF6\n<page>\n" + uel + "\n"},
      {"7905 reads TIFF", {{4625, 7905}}, 0, "@PJL ENTER LANGUAGE = TIFF\n<page>\n" + uel + "\n"},
      {"TZMMR before the model", {{4625, 7906}, {1326, 1}}, 0, "@PJL ENTER LANGUAGE = TZMMR\n<page>\n" + uel + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlDevice d;
    d.set(c.items);
    Capture cap;
    EXPECT_EQ(Pjl_WritePageStart(d.p(), 7), c.named);
    cap.page.push_back("<page>");
    // With three uncollated copies the page is sent once and Pjl_WritePageEnd adds 3 - 1 = 2
    // blocks that call it up by name. The line feed after <page> is also its work, since the page
    // was pushed without one.
    EXPECT_EQ(Pjl_WritePageEnd(d.p(), 7, c.named), 1);
    EXPECT_EQ(cap.data(), c.text);
    EXPECT_EQ(cap.header(), "");
  }
  // Page data not through the print-data file: the framing joins the header.
  PjlDevice d;
  d.set({{477, 0}});
  Capture cap;
  Pjl_WritePageStart(d.p(), 1);
  EXPECT_EQ(cap.header(), "@PJL ENTER LANGUAGE = TIFF6\n");
  // A caller's flag without a stored page makes no references.
  d.set({{12, 3}, {1283, 1}, {18, 1}});
  cap.clear();
  Pjl_WritePageEnd(d.p(), 1, TRUE);
  EXPECT_EQ(cap.header(), "\n" + uel + "\n");
}

// Only uncollated copies by reference lower the printer's count: with item 12 = 3 the page goes
// out once and is called up twice, so COPIES is 1. Collated, the printer makes the copies and
// COPIES stays 3. With two pages per sheet (295 = 2) item 1283 has no effect.
TEST(PjlFraming, CopiesAndCollation) {
  struct Case {
    const char* name;
    Items items;
    std::string text;
  } cases[] = {
      {"by reference, uncollated", {{12, 3}, {1283, 1}, {18, 0}},
       "@PJL DEFAULT COLLATIONENABLE = REVERSE\n@PJL DEFAULT COPIES = 1\n"},
      {"by reference, collated", {{12, 3}, {1283, 1}, {18, 1}},
       "@PJL DEFAULT COLLATIONENABLE = REVERSE\n@PJL DEFAULT COPIES = 3\n"},
      {"collated", {{12, 4}, {18, 1}}, "@PJL DEFAULT COLLATIONENABLE = ON\n@PJL DEFAULT COPIES = 4\n"},
      {"plain", {{12, 2}}, "@PJL DEFAULT COPIES = 2\n"},
      {"N-up", {{12, 2}, {1283, 1}, {295, 2}}, "@PJL DEFAULT COPIES = 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlDevice d;
    d.set(c.items);
    Capture cap;
    Pjl_WriteCollation(d.p());
    Pjl_WriteCopies(d.p());
    EXPECT_EQ(cap.header(), c.text);
  }
}

// Pjl_WriteEndOfJob takes no name: it repeats what the last Pjl_WriteJobName left behind, and
// writes nothing if that was null or the label margin was on. cap.clear() drops the captured lines
// but not that state, so each step names the job again first.
TEST(PjlFraming, JobNameAndEndOfJob) {
  PjlDevice d;
  Capture cap;
  Pjl_WriteJobName(d.p(), "job-42");
  Pjl_WriteEndOfJob(d.p());
  EXPECT_EQ(cap.header(), "@PJL JOB NAME = \"job-42\"\n@PJL EOJ NAME = \"job-42\"\n");
  // No name: neither line.
  cap.clear();
  Pjl_WriteJobName(d.p(), nullptr);
  Pjl_WriteEndOfJob(d.p());
  EXPECT_EQ(cap.header(), "");
  // Label margins: an empty name and no end-of-job line.
  std::unique_ptr<JOBDATA> jd(new JOBDATA{});
  jd->pageInfo.labelMarginOn = 1;
  // The device only borrows the job data. jd is destroyed before d, which is why the pointer goes
  // back to null after the check.
  d.pdev->jobData = jd.get();
  Pjl_WriteJobName(d.p(), "job-43");
  Pjl_WriteEndOfJob(d.p());
  EXPECT_EQ(cap.header(), "@PJL JOB NAME = \"\"\n");
  d.pdev->jobData = nullptr;
  // A long name is cut on a character boundary, the line keeps its end, and
  // the end-of-job line names the same job.
  cap.clear();
  const std::u16string wide = u"a" + std::u16string(60, u'\u5c71');  // two bytes each in code page 932
  char longName[200] = {};
  ASSERT_EQ(cCom_WideToAnsi(wide.c_str(), longName, sizeof longName), 1);
  ASSERT_EQ(std::strlen(longName), 121u);
  Pjl_WriteJobName(d.p(), longName);
  Pjl_WriteEndOfJob(d.p());
  ASSERT_EQ(cap.head.lines.size(), 2u);
  const std::string& job = cap.head.lines[0];
  EXPECT_LE(job.size(), 127u);
  // 17 bytes of command up to the opening quote, 107 of name, then quote and line feed make 126.
  // One more double-byte character would need 128, over the limit of 127.
  EXPECT_EQ(job.size(), 17u + 107 + 2);  // "a" and 53 characters of two bytes
  EXPECT_EQ(job.substr(job.size() - 2), "\"\n");
  EXPECT_EQ(cap.head.lines[1].substr(17), job.substr(17));
}

// In a UTF-8 code page a long name is cut before a whole character of up
// to three bytes.
TEST(PjlFraming, JobNameCutInUtf8) {
  TestRoot root;
  root.setAnsiCodePage(65001);
  PjlDevice d;
  Capture cap;
  std::string name = "a";
  for (int i = 0; i < 60; ++i) name += "\xE5\xB1\xB1";  // three bytes each
  Pjl_WriteJobName(d.p(), name.c_str());
  Pjl_WriteEndOfJob(d.p());
  ASSERT_EQ(cap.head.lines.size(), 2u);
  const std::string& job = cap.head.lines[0];
  // 1 + 35 * 3 = 106 bytes of name give a line of 17 + 106 + 2 = 125; a 36th character would make
  // 128.
  EXPECT_EQ(job, "@PJL JOB NAME = \"" + name.substr(0, 1 + 35 * 3) + "\"\n");
  EXPECT_EQ(cap.head.lines[1].substr(17), job.substr(17));
}

// Codes and sequences do not run in step: 2818 has 3 while 2819 has 2, and 7907 has 9 while 7905
// and 7906 have 10. The default model of PjlDevice, 5000, runs sequence 3.
TEST(PjlHeader, SequenceByModelCode) {
  struct Case {
    int model, sequence;
  } cases[] = {{2817, 1}, {2819, 2}, {5000, 3}, {2818, 3}, {2822, 4}, {2825, 5}, {2823, 6}, {2826, 7}, {2829, 7},
               {2827, 8}, {2828, 8}, {2824, 9}, {7907, 9}, {2830, 10}, {2831, 10}, {7905, 10}, {7906, 10}};
  for (const Case& c : cases) EXPECT_EQ(Pjl_HeaderSequence(c.model), c.sequence) << c.model;
}

// Items 4616 = 2: the header and pages are framed but the delivery does
// not ask for the end-of-job line; the header itself carries the job name.
TEST(PjlHeader, StartsWithTheUniversalExitAndNamesTheJob) {
  TestRoot root;
  PjlDevice d(2819);
  Capture cap;
  EXPECT_EQ(Pjl_WriteJobHeader(d.p(), "job-9"), 1);
  const std::string h = cap.header();
  EXPECT_EQ(h.rfind("\033%-12345X@PJL\n@PJL JOB NAME = \"job-9\"\n@PJL DEFAULT OWNER = \"owner\"\n", 0), 0u) << h;
  EXPECT_EQ(h.find("SCALE"), std::string::npos);  // item 262 = 273
  EXPECT_EQ(h.find('\r'), std::string::npos);
  EXPECT_EQ(h.back(), '\n');
  EXPECT_EQ(cap.data(), "");
}

// ---------------------------------------------------------------- identity

TEST(PjlIdentity, Owner) {
  // An owner may have at most 31 bytes; at 32 the whole name gives way to UnknownUser instead of
  // being cut. Filtering turns a, quote, b, line feed, c, escape, d, delete into abcd.
  struct Case {
    const char* name;
    uint64_t source;
    std::u16string text;
    std::string owner;
  } cases[] = {
      {"item 4609", 1, u"alice", "alice"},
      {"item 4638", 2, u"bob", "bob"},
      {"any other source is item 4638", 9, u"bob", "bob"},
      {"31 bytes", 1, std::u16string(31, u'o'), std::string(31, 'o')},
      {"32 bytes is too long", 1, std::u16string(32, u'o'), "UnknownUser"},
      {"quotes and controls dropped", 1, u"a\"b\nc\x1b" u"d\x7f", "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlDevice d;
    d.set({{4615, c.source}});
    // The item that must not be read holds "x", so taking the owner from the wrong one shows in
    // the line.
    d.setText(4609, c.source == 1 ? c.text : u"x");
    d.setText(4638, c.source == 1 ? u"x" : c.text);
    Capture cap;
    EXPECT_EQ(Pjl_WriteOwner(d.p()), 1);
    EXPECT_EQ(cap.header(), "@PJL DEFAULT OWNER = \"" + c.owner + "\"\n");
  }
  // Source 0: the user the process runs as.
  PjlDevice d;
  d.set({{4615, 0}});
  Capture cap;
  Pjl_WriteOwner(d.p());
  EXPECT_NE(cap.header(), "@PJL DEFAULT OWNER = \"\"\n");
}

// Item 4645 picks the set: 0 reads set A under item 4647, 1 reads set B under item 4648. With 2
// neither is read, yet the three lines still go out empty and the result is 1. A 3 in place of 7
// leaves out the user alone.
TEST(PjlIdentity, JobAuthentication) {
  tzLib_SetBlobCodec(FALSE);  // stored forms go out as they are
  struct Case {
    const char* name;
    Items items;
    int result;
    std::string text;
  } cases[] = {
      {"off", {{4644, 0}}, 0, ""},
      {"set A", {{4644, 1}, {4645, 0}, {4647, 7}}, 1,
       "@PJL SET JOBATTR = \"@JOAU=userA\"\n@PJL SET JOBATTR = \"@JOEP=passA\"\n@PJL SET JOBATTR = \"@DAID=acctA\"\n"},
      {"set B", {{4644, 1}, {4645, 1}, {4648, 7}}, 1,
       "@PJL SET JOBATTR = \"@JOAU=userB\"\n@PJL SET JOBATTR = \"@JOEP=passB\"\n@PJL SET JOBATTR = \"@DAID=acctB\"\n"},
      {"set B, no user source", {{4644, 1}, {4645, 1}, {4648, 3}}, 1,
       "@PJL SET JOBATTR = \"@JOAU=\"\n@PJL SET JOBATTR = \"@JOEP=passB\"\n@PJL SET JOBATTR = \"@DAID=acctB\"\n"},
      {"neither set", {{4644, 1}, {4645, 2}, {4647, 7}}, 1,
       "@PJL SET JOBATTR = \"@JOAU=\"\n@PJL SET JOBATTR = \"@JOEP=\"\n@PJL SET JOBATTR = \"@DAID=\"\n"},
      {"at print time, settings unreadable", {{4644, 1}, {4645, 0}, {4656, 1}}, 1,
       "@PJL SET JOBATTR = \"@JOAU=\"\n@PJL SET JOBATTR = \"@JOEP=\"\n@PJL SET JOBATTR = \"@DAID=\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlDevice d;
    d.set(c.items);
    d.setText(4649, u"userA");
    d.setText(4650, u"userB");
    d.setText(4652, u"passA");
    d.setText(4653, u"passB");
    d.setText(4654, u"acctA");
    d.setText(4655, u"acct\"B\n@PJL SET X=1");
    Capture cap;
    EXPECT_EQ(Pjl_WriteJobAttributes(d.p()), c.result);
    // The stored account of set B carries a quote and a line feed. Both are dropped and the rest
    // stays, so the table's acctB is widened to what is really sent.
    std::string want = c.text;
    const size_t b = want.find("acctB");
    if (b != std::string::npos) want.replace(b, 5, "acctB@PJL SET X=1");
    EXPECT_EQ(cap.header(), want);
  }
  // 32 bytes pass @JOAU; 33 bytes (a double-byte character last) do not.
  struct Name {
    std::u16string stored;
    std::string sent;
  } names[] = {{std::u16string(32, u'u'), std::string(32, 'u')},
               {std::u16string(31, u'u') + u"\u5c71", "UnknownUser"}};
  // Length is counted in bytes: the second name has 32 characters like the first but 31 + 2 = 33
  // bytes. The owner line allows one byte less.
  for (const Name& n : names) {
    PjlDevice d;
    d.set({{4644, 1}, {4645, 0}, {4647, 7}});
    d.setText(4649, n.stored);
    Capture cap;
    Pjl_WriteJobAttributes(d.p());
    EXPECT_EQ(LinesWith(cap.header(), "@PJL SET JOBATTR = \"@JOAU="),
              std::vector<std::string>{"@PJL SET JOBATTR = \"@JOAU=" + n.sent + "\""});
  }
}

// Only item 334 = 1 holds a job; 0 and 2 write nothing and return 0. The forms differ in the user
// name, item 461 in the full one and 435 in the short one. In the full form item 335 chooses the
// job name: 0 the entered text of item 347, 1 the document name.
TEST(PjlIdentity, HeldJobBlocks) {
  tzLib_SetBlobCodec(FALSE);  // stored forms go out as they are
  const std::string fullLines = "@PJL SET HOLD = STORE\n@PJL SET HOLDTYPE = PRIVATE\n";
  struct Case {
    const char* name;
    bool full;
    Items items;
    std::string text;
  } cases[] = {
      {"full, entered name", true, {{334, 1}, {335, 0}},
       fullLines + "@PJL SET USERNAME = \"long holder\"\n@PJL SET HOLDENCRYPTKEY = \"key-1234\"\n"
                   "@PJL SET JOBNAME = \"entered job name\"\n"},
      {"full, document name", true, {{334, 1}, {335, 1}},
       fullLines + "@PJL SET USERNAME = \"long holder\"\n@PJL SET HOLDENCRYPTKEY = \"key-1234\"\n"
                   "@PJL SET JOBNAME = \"report.pgs\"\n"},
      {"short", false, {{334, 1}, {335, 1}},
       fullLines + "@PJL SET USERNAME = \"short\"\n@PJL SET HOLDENCRYPTKEY = \"key-1234\"\n"
                   "@PJL SET JOBNAME = \"report.pgs\"\n"},
      {"not held", true, {{334, 2}}, ""},
      {"short, not held", false, {{334, 0}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlDevice d;
    d.set(c.items);
    d.setText(461, u"long holder");
    d.setText(435, u"short");
    d.setText(483, u"key-1234");
    d.setText(347, u"entered job name");
    std::memcpy(d.pdev->docName, u"report.pgs", 22);
    Capture cap;
    EXPECT_EQ(c.full ? Pjl_WriteHoldJob(d.p()) : Pjl_WriteHoldJobShort(d.p()), c.text.empty() ? 0 : 1);
    EXPECT_EQ(cap.header(), c.text);
  }
  // 30 double-byte characters: 12 of them fill the 24 bytes.
  PjlDevice d;
  d.set({{334, 1}, {335, 1}});
  const std::u16string doc(30, u'\u5c71');
  std::memcpy(d.pdev->docName, doc.c_str(), 62);
  Capture cap;
  Pjl_WriteHoldJob(d.p());
  const auto job = LinesWith(cap.header(), "@PJL SET JOBNAME");
  ASSERT_EQ(job.size(), 1u);
  // 20 bytes of command up to the opening quote, 24 of name and the closing quote; LinesWith has
  // taken off the line feed. The 60 bytes of name are cut to 12 whole characters.
  EXPECT_EQ(job[0].size(), 20u + 24 + 1);
  // A 40-character stored key keeps its whole line in the short form too.
  PjlDevice s;
  s.set({{334, 1}});
  const std::u16string key(40, u'K');
  s.setText(483, key);
  cap.clear();
  Pjl_WriteHoldJobShort(s.p());
  EXPECT_EQ(LinesWith(cap.header(), "@PJL SET HOLDENCRYPTKEY")[0],
            "@PJL SET HOLDENCRYPTKEY = \"" + std::string(40, 'K') + "\"");
}

TEST(PjlIdentity, Wicp) {
  for (auto [value, line] : std::vector<std::pair<uint64_t, std::string>>{
           {0, ""}, {1, "@PJL DEFAULT JOBATTR = \"@WICP=K\"\n"}, {2, "@PJL DEFAULT JOBATTR = \"@WICP=\"\n"}}) {
    PjlDevice d;
    d.set({{465, value}});
    Capture cap;
    EXPECT_EQ(Pjl_WriteWicp(d.p()), line.empty() ? 0 : 1);
    EXPECT_EQ(cap.header(), line);
  }
}

// Outside text can neither end its line nor start a command.
TEST(PjlIdentity, InjectedTextStaysInsideItsValue) {
  TestRoot root;
  const std::u16string evil = u"x\"y\n@PJL SET X=1\x1b%-12345X\r\"z";
  const std::string evilAnsi(evil.begin(), evil.end());
  PjlDevice d(2830);
  // The same text now enters by three ways: the job name argument, the document name (334 and 335
  // = 1) and the label text of item 299 (1299 = 1).
  d.set({{334, 1}, {335, 1}, {1299, 1}});
  d.setText(299, evil);
  std::memcpy(d.pdev->docName, evil.c_str(), (evil.size() + 1) * 2);
  Capture cap;
  Pjl_WriteJobHeader(d.p(), evilAnsi.c_str());
  Pjl_WriteEndOfJob(d.p());
  const std::string h = cap.header();
  EXPECT_EQ(LinesWith(h, "@PJL SET JOBNAME").size(), 1u);
  EXPECT_EQ(LinesWith(h, "@PJL JOB NAME").size(), 1u);
  EXPECT_EQ(LinesWith(h, "@PJL EOJ NAME").size(), 1u);
  EXPECT_EQ(LinesWith(h, "@PJL SET X").size(), 0u);
  EXPECT_EQ(LinesWith(h, "@PJL DEFAULT LABELSTRING").size(), 1u);
  EXPECT_EQ(LinesWith(h, "@PJL JOB NAME")[0], "@PJL JOB NAME = \"xy@PJL SET X=1%-12345Xz\"");
  // The cut to 24 bytes comes before the filter: the first 24 characters of the raw text end at
  // %-12345, and the quote, line feed and escape among them then drop out, leaving 21.
  EXPECT_EQ(LinesWith(h, "@PJL SET JOBNAME")[0], "@PJL SET JOBNAME = \"xy@PJL SET X=1%-12345\"");
  // One universal exit: the header's first bytes.
  EXPECT_EQ(h.find('\033', 1), std::string::npos);
  EXPECT_EQ(h.find('\r'), std::string::npos);
  std::istringstream in(h);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("\033%-12345X", 0) == 0) l = l.substr(9);
    EXPECT_EQ(l.rfind("@PJL", 0), 0u) << l;
    const size_t q = l.find('"');
    // One quoted value a line (the media substitution comment has two).
    if (q != std::string::npos && l.rfind("@PJL COMMENT", 0) != 0) {
      // The quote that closes the value must be the last byte. A lone opening quote fails too, as
      // find then gives npos.
      EXPECT_EQ(l.find('"', q + 1), l.size() - 1) << l;
    }
  }
}

// ---------------------------------------------------------------- secrets

// The machine's key file: the public half of the test key configured
// machine-wide, as the settings library reads it.
void WriteKeys(const TestRoot& root) { WriteKeys(root, std::string(64, 'a'), std::string(24, 'b')); }

// Turns plain text into the form the settings keep; the caller sets the codec switch beforehand.
// The result is copied and its buffer freed with psmem_memfree. A failed call is reported, and an
// empty string comes back if there is no buffer.
std::u16string Stored(const char16_t* plain) {
  WCHAR* out = nullptr;
  EXPECT_EQ(tzLib_ConvertSecretText(1, plain, &out), 1);
  std::u16string s = out ? out : u"";
  if (out) psmem_memfree(out, __FILE__, __LINE__);
  return s;
}

// The prefix must run up to the first byte of the value, and the last byte of the line is taken to
// be the closing quote. Unless exactly one line matches, the count comes back, as in <0 lines>, so
// a missing line differs from an empty value.
std::string ValueOf(const std::string& text, const std::string& prefix) {
  const auto lines = LinesWith(text, prefix);
  if (lines.size() != 1) return "<" + std::to_string(lines.size()) + " lines>";
  return lines[0].substr(prefix.size(), lines[0].size() - prefix.size() - 1);
}

TEST(PjlSecrets, SealedForTheModel7905) {
  TestRoot root;
  WriteKeys(root);
  // Stored as the settings keep them in the sealed form.
  tzLib_SetBlobCodec(TRUE);
  // The hold key carries a quote mark: it is sealed whole.
  const std::u16string key = Stored(u"hold\"5678"), password = Stored(u"job-pass-1");
  const std::string dir = root.root();
  std::ofstream(dir + "/key.pem") << TestPem();
  // The script reads this layout: bytes 48 to 79 feed the HMAC, 80 to 335 hold the 256-byte
  // RSA-wrapped key, 336 to 347 the nonce, 348 to 363 the tag, and the ciphertext follows. The
  // HMAC under the unwrapped key gives the AES key. AESGCM wants the tag last, hence the swap.
  std::ofstream(dir + "/open.py")
      << "import base64,hmac,hashlib,sys\n"
         "from cryptography.hazmat.primitives import hashes, serialization\n"
         "from cryptography.hazmat.primitives.asymmetric import padding\n"
         "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
         "key=serialization.load_pem_private_key(open(sys.argv[1],'rb').read(),None)\n"
         "for t in sys.argv[2:]:\n"
         "  b=base64.b64decode(t)\n"
         "  k=key.decrypt(b[80:336],padding.OAEP(mgf=padding.MGF1(hashes.SHA256()),algorithm=hashes.SHA256(),label=None))\n"
         "  d=hmac.new(k,b[48:80],hashlib.sha256).digest()\n"
         "  print(AESGCM(d).decrypt(b[336:348],b[364:]+b[348:364],None).decode())\n";
  std::vector<std::string> holdKeys, passwords;
  for (int job = 0; job < 2; ++job) {
    PjlDevice d(7905);
    d.set({{334, 1}, {4644, 1}, {4645, 0}, {4647, 7}});
    d.setText(483, key);
    d.setText(4652, password);
    d.setText(4649, u"user");
    Capture cap;
    Pjl_WriteJobHeader(d.p(), nullptr);
    // The header writer sets the codec itself: on for 7905 and, further down, off for 2830, where
    // it starts out on.
    EXPECT_TRUE(tzLib_IsBlobCodecOn());
    holdKeys.push_back(ValueOf(cap.header(), "@PJL SET HOLDENCRYPTKEY = \""));
    passwords.push_back(ValueOf(cap.header(), "@PJL SET JOBATTR = \"@JOEP="));
    // The fields in front of the ciphertext alone take 364 bytes, 488 characters in base64, so a
    // sealed value is well past 400. An empty value or the <0 lines> of ValueOf stops the test
    // before the shell runs.
    ASSERT_GT(holdKeys.back().size(), 400u);
    ASSERT_GT(passwords.back().size(), 400u);
    int status = -1;
    const std::string opened = Shell("/usr/bin/python3 " + dir + "/open.py " + dir + "/key.pem " + holdKeys.back() + " " +
                                         passwords.back() + " 2>&1",
                                     &status);
    EXPECT_EQ(status, 0) << opened;
    EXPECT_EQ(opened, "hold\"5678\njob-pass-1\n");
  }
  // New key material for every job.
  EXPECT_NE(holdKeys[0], holdKeys[1]);
  EXPECT_NE(passwords[0], passwords[1]);

  // Another model of the same sequence: the stored form as it stands.
  PjlDevice other(2830);
  other.set({{334, 1}, {4644, 1}, {4645, 0}, {4647, 7}});
  other.setText(483, key);
  other.setText(4652, password);
  Capture cap;
  Pjl_WriteJobHeader(other.p(), nullptr);
  EXPECT_FALSE(tzLib_IsBlobCodecOn());
  std::string k8(key.begin(), key.end()), p8(password.begin(), password.end());
  EXPECT_EQ(ValueOf(cap.header(), "@PJL SET HOLDENCRYPTKEY = \""), k8);
  EXPECT_EQ(ValueOf(cap.header(), "@PJL SET JOBATTR = \"@JOEP="), p8);
}

// Without the job's key material no secret is sealed with stale keys.
TEST(PjlSecrets, NoKeysNoSealedSecret) {
  TestRoot root;  // no key file
  PjlDevice d(7906);
  d.set({{334, 1}});
  d.setText(483, u"QUJDREVGR0hJSktMTU5PUA==");
  Capture cap;
  Pjl_WriteJobHeader(d.p(), nullptr);
  // ValueOf would give <0 lines> for a missing line, so the hold key line is written, with nothing
  // in it.
  EXPECT_EQ(ValueOf(cap.header(), "@PJL SET HOLDENCRYPTKEY = \""), "");
  tzLib_SetBlobCodec(FALSE);
}

// ---------------------------------------------------------------- checker

// A whole job as the spool gets it: the header with the end-of-job line,
// then the pages and their framing.
std::string WholeJob(PjlDevice& d, int pages, const char* name) {
  // Header and pages are captured apart and joined only in the return, so the header can be
  // written last and still come first in the job.
  Capture cap;
  for (int n = 1; n <= pages; ++n) {
    const int named = Pjl_WritePageStart(d.p(), n);
    // The length 16 is needed because of the zero bytes, at which a plain literal would end. The
    // sample holds a line feed and the start of an exit, but page 1 makes it %-12341, so the
    // checker must not take it for a real one.
    cap.page.push_back(std::string("II*\0\x08\0\0\0\n\x1b%-1234", 16) + std::to_string(n));
    Pjl_WritePageEnd(d.p(), n, named);
  }
  Pjl_WriteJobHeader(d.p(), name);
  if (cCom_UsesPjlHeader(d.p()) == 1) Pjl_WriteEndOfJob(d.p());
  return cap.header() + cap.data();
}

// Gives back the checker's exit status, or -1 if the temporary file could not be made or was
// written short. The tests ask for exactly 0 or 1, so a job that was not checked passes for
// neither. On a failed mkstemp *out is left as it was.
int RunChecker(const std::string& job, const std::string& args, std::string* out = nullptr) {
  char path[] = "/tmp/pel-pjljob-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  const ssize_t written = write(fd, job.data(), job.size());
  close(fd);
  int status = -1;
  const std::string o =
      written == static_cast<ssize_t>(job.size())
          ? Shell("/usr/bin/python3 " + CheckerPath() + " " + path + " " + args + " 2>&1", &status)
          : "";
  unlink(path);
  if (out) *out = o;
  return status;
}

// The arguments state what the checker must find. By reference, both pages are stored and reach 3
// copies; collated, nothing is stored and the copies are left to the printer.
TEST(PjlChecker, WholeJobsPass) {
  TestRoot root;
  struct Case {
    const char* name;
    Items items;
    int pages;
    std::string args;
  } cases[] = {
      {"copies by reference", {{12, 3}, {1283, 1}, {18, 0}}, 2, "--pages 2 --copies 3 --stored 2 --eoj 1 --language TIFF6"},
      {"collated", {{12, 3}, {1283, 1}, {18, 1}}, 2, "--pages 2 --stored 0 --eoj 1"},
      {"7905", {{4625, 7905}}, 1, "--pages 1 --language TIFF --eoj 1"},
      {"no end-of-job line", {{4616, 2}}, 2, "--pages 2 --eoj 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PjlDevice d(2819);
    d.set(c.items);
    std::string out;
    EXPECT_EQ(RunChecker(WholeJob(d, c.pages, "job-1"), c.args, &out), 0) << out;
    // These checks hang on the name in the table: renaming the case would skip them without a
    // failure.
    if (std::string(c.name) == "copies by reference") {
      EXPECT_NE(out.find("\"@PJL DEFAULT COPIES = 1\\n\""), std::string::npos) << out;
      EXPECT_NE(out.find("\"@PJL DEFAULT COLLATIONENABLE = REVERSE\\n\""), std::string::npos) << out;
    }
    if (std::string(c.name) == "collated") {
      EXPECT_NE(out.find("\"@PJL DEFAULT COPIES = 3\\n\""), std::string::npos) << out;
      EXPECT_NE(out.find("\"@PJL DEFAULT COLLATIONENABLE = REVERSE\\n\""), std::string::npos) << out;
      EXPECT_NE(out.find("\"references\": 0"), std::string::npos) << out;
    }
  }
}

TEST(PjlChecker, FindsBrokenFraming) {
  const std::string uel = "\033%-12345X";
  const std::string good = uel + "@PJL\n@PJL JOB NAME = \"a\"\n@PJL ENTER LANGUAGE = TIFF6\nDATA\n" + uel + "\n";
  // The unbroken text has to pass first; otherwise a failure below would say nothing about the
  // fault each text carries. Those runs ask for no counts, so their 1 must come from the framing.
  ASSERT_EQ(RunChecker(good, "--pages 1"), 0);
  for (const std::string& bad : {
           std::string("@PJL\n@PJL ENTER LANGUAGE = TIFF6\nDATA\n") + uel + "\n",           // no leading exit
           uel + "@PJL\r\n@PJL ENTER LANGUAGE = TIFF6\nDATA\n" + uel + "\n",                 // CR
           uel + "@PJL\n@PJL ENTER LANGUAGE = TIFF6\nDATA\n" + uel,                          // exit without LF
           uel + "@PJL\n@PJL SET REFERNAME = \"data1\"\n@PJL ENTER LANGUAGE = TIFF6\n" + uel + "\n",  // unknown page
           uel + "@PJL\n@PJL SET FILENAME = \"data1\"\n@PJL ENTER LANGUAGE = TIFF6\nD\n" + uel + "\n" +
               "@PJL SET REFERNAME = \"data1\"\n@PJL ENTER LANGUAGE = TIFF6\nX" + uel + "\n",  // data in a copy
       })
    EXPECT_EQ(RunChecker(bad, ""), 1) << bad;
  EXPECT_EQ(RunChecker(good, "--pages 2"), 1);
}

}  // namespace
