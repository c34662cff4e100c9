// Whole job headers, one model of each header sequence, against texts
// written by hand from the printer's command set (driver/tests/pjl/golden,
// "<ESC>" standing for the escape byte).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "JOBDATA.h"
#include "Pjl.h"
#include "cCom.h"
#include "item_device.h"
#include "pjl_capture.h"
#include "test_env.h"

namespace {

// A missing file gives an empty string, which the test rejects before it compares.
std::string Golden(const std::string& name) {
  std::ifstream in(std::string(PEL_PJL_TESTS) + "/golden/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // Each five-character mark becomes one escape byte. The search starts over every time and ends
  // because the replacement never contains the mark.
  for (size_t at; (at = s.find("<ESC>")) != std::string::npos;) s.replace(at, 5, "\033");
  return s;
}

// One header to produce: items and texts are applied on top of kBase, and labelMargin adds job
// data with the label margin set.
struct HeaderCase {
  const char* golden;
  WORD model;
  Items items;
  std::vector<std::pair<WORD, std::u16string>> texts;
  bool labelMargin = false;
};

// Settings every case starts from: one uncollated copy, nothing held or
// authenticated, no sizing, no rotation lines, automatic plain paper, no
// finishing unit, stamps and labels off, an end-of-job line.
const Items kBase = {{4616, 1}, {477, 1}, {12, 1}, {18, 0}, {295, 1}, {4615, 1}, {262, 273}, {437, 4},
                     {265, 7},  {388, 31}, {4646, 0}, {454, 99}, {467, 99}, {465, 0}, {334, 0}, {4644, 0},
                     {381, 0},  {405, 0},  {332, 0}};

TEST(PjlGolden, HeaderOfEachSequence) {
  const HeaderCase cases[] = {
      {"header_2817.txt", 2817, {{437, 0}, {4646, 1}, {472, 4}, {1320, 1}, {1319, 0}, {411, 3}, {412, 2}}, {}},
      {"header_2819.txt",
       2819,
       {{262, 345}, {4646, 2}, {473, 3}, {411, 1}, {412, 0}, {1283, 1}, {12, 3}, {1299, 1}, {303, 257}, {404, 2}},
       {{299, u"Lbl"}}},
      {"header_5000.txt",
       5000,
       {{262, 297}, {437, 0}, {4646, 3}, {474, 5}, {454, 5}, {460, 7}, {481, 2}, {457, 12}, {455, 1}, {1339, 0}},
       {}},
      {"header_2822.txt", 2822, {{4616, 2}, {262, 267}, {8, 8}, {334, 1}, {335, 0}},
       {{461, u"holder"}, {483, u"key-1"}, {347, u"Held"}}},
      {"header_2825.txt", 2825, {{262, 8}, {332, 1}, {4646, 6}, {475, 2}, {465, 1}, {454, 0}}, {}},
      {"header_2823.txt",
       2823,
       {{262, 8}, {332, 2}, {4646, 4}, {377, 3}, {454, 5}, {460, 2}, {481, 3}, {457, 3}, {455, 0}, {1339, 1},
        {1326, 1}, {334, 1}, {335, 1}},
       {{456, u"ST"}, {435, u"usr"}, {483, u"key-2"}}},
      {"header_2826.txt",
       2826,
       {{4644, 1}, {4645, 0}, {4647, 7}, {4646, 1}, {472, 2}, {1320, 0}, {1319, 1}, {411, 5}, {412, 1}, {381, 1},
        {467, 0}},
       {{4649, u"ua"}, {4652, u"pa"}, {4654, u"aa"}}},
      {"header_2827.txt", 2827, {{4644, 1}, {4645, 1}, {4648, 7}, {4646, 7}, {331, 4}, {405, 10}},
       {{4650, u"ub"}, {4653, u"pb"}, {4655, u"ab"}}},
      {"header_2824.txt",
       2824,
       {{262, 297}, {4646, 5}, {379, 2}, {465, 2}, {467, 5}, {471, 1}, {468, 7}, {469, 2}, {1344, 0}},
       {}},
      {"header_2830.txt",
       2830,
       {{262, 8}, {437, 0}, {4646, 6}, {475, 1}, {405, 9}, {4620, 2}, {1299, 1}, {404, 2}},
       {{299, u"LM"}},
       true},
  };
  TestRoot root;
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.golden);
    // A new device for each case, so no setting carries over from the one before.
    ItemDevice d;
    d.set(kBase);
    d.set({{4625, c.model}});
    // The order matters: the case's items come after kBase and replace its values, as {437, 0}
    // does for the base's {437, 4}.
    d.set(c.items);
    d.setText(4609, u"owner");
    for (const auto& [id, text] : c.texts) d.setText(id, text);
    // The 16 bytes are seven UTF-16 characters and the terminator, two bytes each.
    if (c.golden == std::string("header_2823.txt")) std::memcpy(d.pdev->docName, u"Doc.pgs", 16);
    if (c.golden == std::string("header_2822.txt")) d.pdev->paperKinds = 5;  // custom and A-series pages
    // Value-initialised, so the page fields not set below are zero.
    std::unique_ptr<JOBDATA> jd(new JOBDATA{});
    if (c.labelMargin) {
      jd->pageInfo.labelMarginOn = 1;
      jd->pageInfo.labelMarginSide = 2;
      jd->pageInfo.sheetSizeCode = 5;
      jd->pageInfo.sheetOrientation = 1;
      d.pdev->jobData = jd.get();
    }
    // Lines are collected only while this object lives, so it has to exist before the header is
    // written.
    PjlCapture cap;
    EXPECT_EQ(Pjl_WriteJobHeader(d.pdev.get(), "J7"), 1);
    // The job end asks for the end-of-job line only of item 4616 = 1.
    if (cCom_UsesPjlHeader(d.pdev.get()) == 1) Pjl_WriteEndOfJob(d.pdev.get());
    std::string got;
    // The lines are joined with nothing between them, so their own line endings are compared with
    // the golden text too.
    for (const std::string& l : cap.lines) got += l;
    const std::string want = Golden(c.golden);
    // Stops the whole test, not just this case: an empty text means the golden file was not read.
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(got, want);
    // jd is declared after d and is destroyed first, so the device lets go of the job data before
    // that happens.
    d.pdev->jobData = nullptr;
  }
}

}  // namespace
