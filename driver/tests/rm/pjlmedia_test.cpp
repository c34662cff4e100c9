// Paper, media and output-size lines of the job header, from settings
// stored through the item table to the exact lines the writer is handed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "JOBDATA.h"
#include "PjlMedia.h"
#include "item_device.h"
#include "pjl_capture.h"

namespace {

using Lines = std::vector<std::string>;

// Writes the numbers 1 to 15 into the command in place of its '#', while the values go round the
// list of five: numbers 1, 6 and 11 take the first, 5, 10 and 15 the last. The command must
// contain a '#', since replace throws when find comes back with npos, and the list needs at least
// five entries because the index is not checked.
Lines Repeat(const std::string& command, const std::vector<std::string>& five) {
  Lines out;
  for (int n = 1; n <= 15; ++n) {
    std::string c = command;
    // Exactly one character is replaced, so a two-digit number lengthens the name: PAPER#SIZE
    // becomes PAPER7SIZE at 7 and PAPER12SIZE at 12.
    c.replace(c.find('#'), 1, std::to_string(n));
    // The number counts from 1 and the list from 0. For n = 7 the index is (7 - 1) % 5 = 1, the
    // second value.
    out.push_back("@PJL DEFAULT " + c + " = " + five[(n - 1) % 5] + "\n");
  }
  return out;
}
// The five values stand for numbers 1 to 5, and 6 to 15 repeat them, so an expected list of
// fifteen lines reads as one short row.
Lines Trays(const std::vector<std::string>& five) { return Repeat("PAPER#SIZE", five); }
Lines AllTrays(const std::string& w) { return Trays({w, w, w, w, w}); }
// The X and Y lines of one number stand next to each other, thirty lines in all. Two Repeat calls
// joined together would give all the X lines first and fail the comparison, which depends on
// order.
Lines Layout(const std::string& v) {
  Lines out;
  for (int n = 1; n <= 15; ++n) {
    out.push_back("@PJL DEFAULT IMAGE" + std::to_string(n) + "LAYOUTX = " + v + "\n");
    out.push_back("@PJL DEFAULT IMAGE" + std::to_string(n) + "LAYOUTY = " + v + "\n");
  }
  return out;
}
Lines Rotate(const std::string& v) { return Repeat("IMAGE#ROTATE", {v, v, v, v, v}); }
// Keeps the parts in the order given, because the tests compare whole vectors and a line in the
// wrong place fails like a missing one. An empty part adds nothing.
Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
std::string Input(const std::string& w) { return "@PJL DEFAULT INPUTMODE = " + w + "\n"; }
std::string Output(const std::string& w) { return "@PJL DEFAULT OUTPUTMODE = " + w + "\n"; }
// First line of each size block expected below that is not empty.
const std::string kScaleOff = "@PJL DEFAULT SCALE = OFF\n";

// A device with its items, the job's paper kinds (bit 0 standard pages,
// bit 2 custom pages) and, for the label-margin form, a page record.
struct Job {
  ItemDevice dev;
  // Owns the page record that the device refers to by raw pointer. It is declared after dev and so
  // is destroyed before it, which is why the destructor has to clear that pointer.
  std::unique_ptr<JOBDATA> jd;
  Job(const Items& items, DWORD paperKinds = 0) {
    dev.set(items);
    dev.pdev->paperKinds = paperKinds;
  }
  // Spreads one label sheet over two places: the side is stored as item 4620, while size and
  // orientation go into the page record. A second call replaces the record, so the device pointer
  // is set again at the end.
  void labelSheet(int side, int size, int orientation) {
    jd.reset(new JOBDATA{});
    jd->pageInfo.labelMarginOn = 1;
    jd->pageInfo.sheetSizeCode = static_cast<uint32_t>(size);
    jd->pageInfo.sheetOrientation = static_cast<uint32_t>(orientation);
    dev.set({{4620, static_cast<uint64_t>(side)}});
    dev.pdev->jobData = jd.get();
  }
  // The body runs before the members are destroyed, so the device has let go of the record by the
  // time jd frees it.
  ~Job() { dev.pdev->jobData = nullptr; }
  PDEV* p() { return dev.pdev.get(); }
};

// Runs one writer with a capture that lives only for this call, so lines from an earlier call on
// the same job do not mix in. The return value is handed back only to callers that pass a place
// for it.
Lines Capture(PDEV* p, int (*writer)(PDEV*), int* result = nullptr) {
  PjlCapture capture;
  const int r = writer(p);
  if (result) *result = r;
  return capture.lines;
}

// Fixes the second argument so that the writer fits the one-parameter pointer Capture takes.
// EspaBlock does the same with TRUE, and a case picks the form by naming one of the two.
int PlainBlock(PDEV* p) { return Pjl_WriteSizeBlock(p, FALSE); }
int EspaBlock(PDEV* p) { return Pjl_WriteSizeBlock(p, TRUE); }

// One row of the size block test. An empty expected list also means that the writer has to return
// 0; any other list requires 1.
struct BlockCase {
  const char* name;
  Items items;
  DWORD paperKinds;
  int (*writer)(PDEV*);
  Lines expected;
};

// Expected blocks run in a fixed order: scale, input mode, output mode, then fifteen tray lines
// and thirty layout lines where the case has them. Some settings appear with both writers to show
// what the flag changes: 262 and 478 at 297 give AUTO_SPECIAL and SPECIAL_A1 from PlainBlock, but
// AUTO_ESPA and ESPA_A1 from EspaBlock.
TEST(PjlMedia, SizeBlockFromSettings) {
  const std::vector<BlockCase> cases = {
      {"printer sizes: no block", {{262, 273}, {478, 8}}, 0, PlainBlock, {}},
      {"JIS A standard sizes",
       {{262, 345}, {478, 8}},
       0,
       PlainBlock,
       Join({{kScaleOff, Input("STD_SIZE_JISA"), Output("AUTO_JISA")}, AllTrays("AUTO_JISA")})},
      {"special A1, plain",
       {{262, 297}, {478, 297}},
       0,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_SPECIAL"), Output("SPECIAL_A1")}, AllTrays("AUTO_SPECIAL")})},
      {"special A1, ESPA",
       {{262, 297}, {478, 297}},
       0,
       EspaBlock,
       Join({{kScaleOff, Input("AUTO_ESPA"), Output("ESPA_A1")}, AllTrays("AUTO_ESPA")})},
      {"by document, custom and JIS A pages",
       {{262, 267}, {8, 8}},
       5,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_JISA"), Output("MIX2_JISA")}, AllTrays("AUTO_JISA")})},
      {"by document, custom and JIS B pages",
       {{262, 267}, {8, 12}},
       4 | 8,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_JISB"), Output("MIX2_JISB")}, AllTrays("AUTO_JISB")})},
      {"by document, only custom-size pages, ESPA",
       {{262, 267}, {479, 297}, {1281, 1}},
       4,
       EspaBlock,
       Join({{kScaleOff, Input("AUTO_ESPA"), Output("MIX2_ESPA")}, AllTrays("AUTO_ESPA")})},
      {"by document, only custom-size pages, plain",
       {{262, 267}, {479, 297}, {1281, 1}},
       4,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_SPECIAL"), Output("MIX2_SPECIAL")}, AllTrays("AUTO_SPECIAL")})},
      {"every page by its size, automatic layout",
       {{262, 305}, {478, 8}, {1302, 1}},
       0,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_JISA"), Output("AUTO_JISA")}, AllTrays("AUTO_JISA"), Layout("AUTO")})},
      {"tray mode 1, A3",
       {{262, 8}, {478, 8}, {332, 1}},
       0,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_JISA"), Output("JIS_A3")},
             Trays({"JIS_A0", "JIS_A1", "JIS_A2", "JIS_A3", "JIS_A4"})})},
      {"tray mode 2, A3",
       {{262, 8}, {478, 8}, {332, 2}},
       0,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_JISA"), Output("JIS_A3")},
             Trays({"JIS_A0", "JIS_A0", "JIS_A1", "JIS_A2", "JIS_A3"})})},
      {"tray mode 1, A3 with sizes by paper",
       {{262, 8}, {478, 8}, {332, 1}, {1281, 1}},
       0,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_JISA"), Output("JIS_A3")},
             Trays({"JIS_A0", "JIS_A1", "JIS_A2", "JIS_A3", "JIS_A4"}), Layout("0")})},
      {"tray mode 1, a JIS A0 roll length",
       {{262, 330}, {478, 8}, {332, 1}},
       0,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_JISA"), Output("JIS_A0")}, AllTrays("JIS_A0"), Layout("0")})},
      {"tray mode 2, ANSI D with automatic layout",
       {{262, 25}, {478, 25}, {332, 2}, {1302, 1}},
       0,
       EspaBlock,
       Join({{kScaleOff, Input("AUTO_ANSI"), Output("ANSI_D")},
             Trays({"ANSI_E", "ANSI_E", "ANSI_D", "ANSI_C", "ANSI_B"}), Layout("AUTO")})},
      {"tray mode 3: no tray lines",
       {{262, 8}, {478, 8}, {332, 3}},
       0,
       PlainBlock,
       {kScaleOff, Input("AUTO_JISA"), Output("JIS_A3")}},
      // Without a printer the custom form reads 297 mm short side: JIS A3 roll.
      {"custom paper",
       {{262, 262}, {478, 262}},
       4,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_JISA"), Output("OTHER_JISA")}, AllTrays("JIS_A3")})},
      {"ESPA A1 roll, ESPA",
       {{262, 284}, {478, 284}},
       0,
       EspaBlock,
       Join({{kScaleOff, Input("AUTO_ESPA"), Output("OTHER_ESPA")}, AllTrays("AUTO_ESPA"), Layout("0")})},
      {"ESPA A1 roll, plain",
       {{262, 284}, {478, 284}, {1281, 1}},
       0,
       PlainBlock,
       Join({{kScaleOff, Input("AUTO_SPECIAL"), Output("OTHER_SPECIAL")}, AllTrays("SPECIAL_A1"), Layout("0")})},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new job for each case keeps items and paper kinds of one row out of the next.
    Job job(c.items, c.paperKinds);
    // Starts at a value that neither outcome expects, so it cannot pass for a real result.
    int result = -1;
    EXPECT_EQ(Capture(job.p(), c.writer, &result), c.expected);
    EXPECT_EQ(result, c.expected.empty() ? 0 : 1);
  }
}

// The same 262, 478 and 332 values without a label sheet give JIS_A3 output and trays from JIS_A0
// to JIS_A4 in the size block test. With side 2, size 5 and orientation 1, the output becomes
// OTHER_JISA, every tray JIS_A2, and layout lines of 0 follow.
TEST(PjlMedia, LabelMarginFormReplacesTheSizeLines) {
  Job job({{262, 8}, {478, 8}, {332, 1}, {437, 0}});
  job.labelSheet(2, 5, 1);
  EXPECT_EQ(Capture(job.p(), PlainBlock),
            Join({{kScaleOff, Input("AUTO_JISA"), Output("OTHER_JISA")}, AllTrays("JIS_A2"), Layout("0")}));
  // Item 437 at 0 gives LAST when no label sheet is set, as the rotation test shows, so FIRST here
  // can only come from the sheet.
  EXPECT_EQ(Capture(job.p(), Pjl_WriteImageRotate), Rotate("FIRST"));
}

// The tray size depends on side and size together: size 5 gives JIS_A3 on side 1 but JIS_A2 on
// side 2. Orientation 0 does not by itself mean LAST, as rows 1/2/0 and 2/1/0 expect FIRST.
TEST(PjlMedia, LabelMarginSheetsTable) {
  struct Row {
    int side, size, orientation;
    std::string tray;
    // True where fifteen pairs of layout lines with value 0 are expected; false expects no layout
    // line at all.
    bool layout;
    std::string rotate;
  };
  const std::vector<Row> rows = {
      {1, 1, 1, "JIS_A0", false, "FIRST"}, {1, 2, 0, "JIS_A1", false, "FIRST"},
      {1, 3, 1, "JIS_A2", false, "FIRST"}, {1, 5, 0, "JIS_A3", false, "LAST"},
      {1, 5, 1, "JIS_A3", false, "FIRST"}, {2, 1, 0, "JIS_A0", false, "FIRST"},
      {2, 2, 0, "JIS_A0", false, "LAST"},  {2, 4, 0, "JIS_A2", false, "LAST"},
      {2, 4, 1, "JIS_A2", false, "FIRST"}, {2, 5, 0, "JIS_A2", true, "FIRST"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.side) + "/" + std::to_string(r.size) + "/" + std::to_string(r.orientation));
    // With 437 at 4 and no label sheet, no rotation line is written, so the lines checked below
    // must stem from the sheet.
    Job job({{262, 8}, {478, 8}, {437, 4}});
    job.labelSheet(r.side, r.size, r.orientation);
    EXPECT_EQ(Capture(job.p(), Pjl_WritePaperSizes), AllTrays(r.tray));
    EXPECT_EQ(Capture(job.p(), Pjl_WriteImageLayout), r.layout ? Layout("0") : Lines{});
    // The sheet decides, not item 437.
    EXPECT_EQ(Capture(job.p(), Pjl_WriteImageRotate), Rotate(r.rotate));
  }
  // labelSheet is not called on this job, and only the return value is checked.
  Job none({});
  EXPECT_EQ(Pjl_WritePaperSizesForLabel(none.p(), 0, 1), 0);
}

TEST(PjlMedia, RotationSourceTypeAndSubstitution) {
  struct Row {
    const char* name;
    Items items;
    int (*writer)(PDEV*);
    Lines expected;
  };
  const auto source = [](const char* w) { return Lines{std::string("@PJL DEFAULT MEDIASOURCE = ") + w + "\n"}; };
  const auto type = [](const char* w) { return Lines{std::string("@PJL DEFAULT MEDIATYPE = ") + w + "\n"}; };
  // Unlike the source and type lines this is a COMMENT line, with both values in quotes and the
  // name fixed to ALL; only the mode varies. The rows expect it with 265 at 7 and a mode from 9 to
  // 14, and expect nothing once 332 is 1.
  const auto subst = [](const char* w) {
    return Lines{std::string("@PJL COMMENT MEDIASUBST NAME=\"ALL\" MISMATCHMODE=\"") + w + "\"\n"};
  };
  const std::vector<Row> rows = {
      {"rotation last", {{437, 0}}, Pjl_WriteImageRotate, Rotate("LAST")},
      {"rotation first", {{437, 1}}, Pjl_WriteImageRotate, Rotate("FIRST")},
      {"rotation none", {{437, 4}}, Pjl_WriteImageRotate, {}},
      {"auto", {{265, 7}}, Pjl_WriteMediaSource, source("AUTO")},
      {"tray 1", {{265, 1}}, Pjl_WriteMediaSource, source("TRAY1")},
      {"tray 2", {{265, 3}}, Pjl_WriteMediaSource, source("TRAY2")},
      {"tray 3", {{265, 2}}, Pjl_WriteMediaSource, source("TRAY3")},
      {"tray 4", {{265, 257}}, Pjl_WriteMediaSource, source("TRAY4")},
      {"tray 5", {{265, 268}}, Pjl_WriteMediaSource, source("TRAY5")},
      {"manual", {{265, 4}}, Pjl_WriteMediaSource, source("MANUAL_FD")},
      {"ordinary", {{388, 31}}, Pjl_WriteMediaType, type("ORDINARY")},
      {"tracing", {{388, 5}}, Pjl_WriteMediaType, type("TRACING")},
      {"film", {{388, 6}}, Pjl_WriteMediaType, type("FILM")},
      {"other type", {{388, 7}}, Pjl_WriteMediaType, {}},
      {"block", {{265, 7}, {405, 9}}, Pjl_WriteMediaSubst, subst("BLOCK")},
      {"large", {{265, 7}, {405, 10}}, Pjl_WriteMediaSubst, subst("LARGE")},
      {"large scale", {{265, 7}, {405, 11}}, Pjl_WriteMediaSubst, subst("LARGE_SCALE")},
      {"large clip", {{265, 7}, {405, 12}}, Pjl_WriteMediaSubst, subst("LARGE_CLIP")},
      {"near scale", {{265, 7}, {405, 13}}, Pjl_WriteMediaSubst, subst("NEAR_SCALE")},
      {"near clip", {{265, 7}, {405, 14}}, Pjl_WriteMediaSubst, subst("NEAR_CLIP")},
      {"other mode", {{265, 7}, {405, 15}}, Pjl_WriteMediaSubst, {}},
      {"not automatic", {{265, 1}, {405, 9}}, Pjl_WriteMediaSubst, {}},
      {"tray sizes set", {{265, 7}, {405, 9}, {332, 1}}, Pjl_WriteMediaSubst, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Job job(r.items);
    EXPECT_EQ(Capture(job.p(), r.writer), r.expected);
  }
}

// Custom paper turns modes 0 and 2 into 1 but leaves 3 alone; other paper keeps the value of item
// 332. Where 262 is 267, the custom size 263 is found in item 478 with paper kinds 0, and in item
// 8 with paper kinds 5.
TEST(PjlMedia, CustomSizeAndTrayMode) {
  struct Row {
    Items items;
    DWORD paperKinds;
    // Expected results of Pjl_IsCustomPaper and Pjl_GetPaperSizeMode, both asked of the same job.
    int custom, mode;
  };
  const std::vector<Row> rows = {
      {{{262, 8}, {332, 0}}, 0, 0, 0},           {{{262, 8}, {332, 2}}, 0, 0, 2},
      {{{262, 262}, {332, 0}}, 0, 1, 1},         {{{262, 291}, {332, 2}}, 0, 1, 1},
      {{{262, 287}, {332, 3}}, 0, 1, 3},         {{{262, 267}, {478, 263}, {332, 0}}, 0, 1, 1},
      {{{262, 267}, {8, 263}, {332, 2}}, 5, 1, 1}, {{{262, 267}, {478, 8}, {332, 2}}, 0, 0, 2},
  };
  for (const Row& r : rows) {
    Job job(r.items, r.paperKinds);
    EXPECT_EQ(Pjl_IsCustomPaper(job.p()), r.custom);
    EXPECT_EQ(Pjl_GetPaperSizeMode(job.p()), r.mode);
  }
}

}  // namespace
