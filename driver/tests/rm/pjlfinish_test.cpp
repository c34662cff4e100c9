// Finishing, stamp and label lines of the job header, from settings stored
// through the item table to the exact lines the writer is handed.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "JOBDATA.h"
#include "PjlFinish.h"
#include "item_device.h"
#include "pjl_capture.h"

namespace {

using Lines = std::vector<std::string>;
using Writer = int (*)(PDEV*);

// Runs the writers in list order under one capture and ignores their results; a writer with
// nothing to say simply adds no line.
Lines Written(PDEV* p, std::initializer_list<Writer> writers) {
  PjlCapture capture;
  for (Writer w : writers) w(p);
  return capture.lines;
}

// The older models' command family and the newer ones', each in header order.
Lines FoldFamily(PDEV* p) {
  return Written(p, {Pjl_WriteFolder, Pjl_WriteFoldRotate, Pjl_WriteFoldCorner, Pjl_WriteFoldMargin, Pjl_WriteFoldSize,
                 Pjl_WriteStacker, Pjl_WriteBaler, Pjl_WriteOutputTray});
}
Lines FinishFamily(PDEV* p) {
  return Written(p, {Pjl_WriteFinishProgram, Pjl_WriteFinishRotate, Pjl_WriteFinishCorner, Pjl_WriteFinishMargins,
                 Pjl_WriteFinishSize, Pjl_WriteFinishStackMode, Pjl_WriteFinishBale, Pjl_WriteOutputTray});
}

// Adds only the common start and the line feed. Spaces inside a command count: FINISHPROGID=FAN
// has none around the sign, FINISHPROGID = BYPASS has one on each side, and FINISHMARGINS takes
// two before it when a number follows.
Lines Prefixed(std::initializer_list<const char*> commands) {
  Lines out;
  for (const char* c : commands) out.push_back(std::string("@PJL DEFAULT ") + c + "\n");
  return out;
}

// One set of items, read by both families: fold and finish hold what each must write for it, and
// an empty list means no line at all.
struct UnitCase {
  const char* name;
  Items items;
  Lines fold, finish;
};

// Item 4646 gives the kind of unit, and the kind decides which items are read: 472 for kind 1, 473
// for 2, 474 for 3, 377 with 376 for 4, 379 for 5, 475 for 6 and 331 for 7. Some rows set an item
// of another kind to show that it is ignored, such as 472 = 4 beside kind 7.
TEST(PjlFinish, UnitKindsOneToSeven) {
  // Margins and sizes are codes, not amounts: item 411 = 1, 2, 3 and 5 stand for 0, 20, 25 and 50,
  // item 412 = 1, 2 and 3 for smaller, standard and bigger. Under kind 4 the bin is item 377 less
  // 3, so 10 gives bin 7 and 4 gives bin 1, while sorting (3) and the top tray (14) leave out the
  // folder line.
  const std::vector<UnitCase> cases = {
      {"kind 1, cross fold, rotated",
       {{4646, 1}, {472, 4}, {1320, 1}, {411, 3}, {412, 1}},
       Prefixed({"FOLDER = CROSS1", "FOLDROTATE = ON", "FOLDCORNER = OFF", "FOLDMARGIN = 25", "FOLDSIZE = SMALLER"}),
       Prefixed({"FINISHPROGID=CROSS", "FINISHCROSSFOLD=CROSSFOLDON", "FINISHROTATE = ON", "FINISHCORNER = OFF",
                 "FINISHMARGINS  = 25", "FINISHSIZE = SMALLER"})},
      {"kind 1, fan fold, corner",
       {{4646, 1}, {472, 3}, {1319, 1}, {411, 5}, {412, 2}},
       Prefixed({"FOLDER = FAN2", "FOLDROTATE = OFF", "FOLDCORNER = ON", "FOLDMARGIN = 50", "FOLDSIZE = STANDARD"}),
       Prefixed({"FINISHPROGID=FAN", "FINISHCROSSFOLD=CROSSFOLDOFF", "FINISHROTATE = OFF", "FINISHCORNER = ON",
                 "FINISHMARGINS  = 50", "FINISHSIZE = STANDARD"})},
      {"kind 1, program 1: no fold lines",
       {{4646, 1}, {472, 1}, {1320, 1}, {411, 3}},
       Prefixed({"FOLDER = UNFOLD"}),
       Prefixed({"FINISHPROGID = BYPASS"})},
      {"kind 1, unknown program counts as none", {{4646, 1}, {472, 9}}, {}, {}},
      {"kind 2, 170 mm",
       {{4646, 2}, {473, 8}, {411, 1}, {412, 3}, {1320, 1}},
       Prefixed({"FOLDER = 170mm2", "FOLDMARGIN = 0", "FOLDSIZE = BIGGER"}),
       Prefixed({"FINISHPROGID=170mm", "FINISHCROSSFOLD=CROSSFOLDOFF", "FINISHMARGINS = MARGINSOFF",
                 "FINISHSIZE = BIGGER"})},
      {"kind 2, other fold",
       {{4646, 2}, {473, 7}, {411, 2}},
       Prefixed({"FOLDER = OTHER2", "FOLDMARGIN = 20", "FOLDSIZE = BIGGER"}),
       Prefixed({"FINISHPROGID=SD1", "FINISHCROSSFOLD=CROSSFOLDOFF", "FINISHMARGINS  = 20", "FINISHSIZE = BIGGER"})},
      {"kind 3, bin 2",
       {{4646, 3}, {474, 5}},
       Prefixed({"STACKER = STACK", "STACKBIN = BIN2"}),
       Prefixed({"FINISHSTACKMODE = STACK", "FINISHBIN = BIN_2"})},
      {"kind 3, by size",
       {{4646, 3}, {474, 1}},
       Prefixed({"STACKER = SIZE"}),
       Prefixed({"FINISHSTACKMODE = SIZE"})},
      {"kind 3, mixed", {{4646, 3}, {474, 2}}, Prefixed({"STACKER = MIX"}), Prefixed({"FINISHSTACKMODE = MIX"})},
      {"kind 3, unknown stacking", {{4646, 3}, {474, 3}}, {}, {}},
      {"kind 4, sorted: no folder",
       {{4646, 4}, {377, 3}, {376, 9}},
       Prefixed({"STACKER = SORT"}),
       Prefixed({"FINISHSTACKMODE = SORT"})},
      {"kind 4, top tray: no folder",
       {{4646, 4}, {377, 14}, {376, 9}},
       Prefixed({"STACKER = STACK", "STACKBIN = TOPTRAY"}),
       Prefixed({"FINISHSTACKMODE = STACK", "FINISHBIN = BYPASS"})},
      {"kind 4, bin 7 with folding",
       {{4646, 4}, {377, 10}, {376, 10}},
       Prefixed({"FOLDER = FOLD", "STACKER = STACK", "STACKBIN = BIN7"}),
       Prefixed({"FINISHSTACKMODE = STACK", "FINISHBIN = BIN_7"})},
      {"kind 4, unfolded",
       {{4646, 4}, {377, 4}, {376, 9}},
       Prefixed({"FOLDER = UNFOLD", "STACKER = STACK", "STACKBIN = BIN1"}),
       Prefixed({"FINISHSTACKMODE = STACK", "FINISHBIN = BIN_1"})},
      {"kind 5, baler on", {{4646, 5}, {379, 2}}, Prefixed({"BALER = ON"}), Prefixed({"FINISHBALE = ON"})},
      {"kind 5, baler off", {{4646, 5}, {379, 1}}, Prefixed({"BALER = OFF"}), Prefixed({"FINISHBALE = OFF"})},
      {"kind 5, baler unset", {{4646, 5}, {379, 3}}, {}, {}},
      {"kind 1 has no baler", {{4646, 1}, {379, 2}}, {}, {}},
      {"kind 6, tray 2", {{4646, 6}, {475, 2}}, Prefixed({"OUTPUTTRAY = TRAY2"}), Prefixed({"OUTPUTTRAY = TRAY2"})},
      {"kind 6, item 381 wins",
       {{4646, 6}, {475, 2}, {381, 1}},
       Prefixed({"OUTPUTTRAY = TRAY1"}),
       Prefixed({"OUTPUTTRAY = TRAY1"})},
      {"kind 3 reads no tray item 475", {{4646, 3}, {475, 2}}, {}, {}},
      {"kind 7, program 3", {{4646, 7}, {331, 3}, {472, 4}}, {}, Prefixed({"FINISHPROGID = PROGRAM3"})},
      {"kind 7, no program", {{4646, 7}, {331, 0}}, {}, Prefixed({"FINISHPROGID = BYPASS"})},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ItemDevice dev;
    dev.set(c.items);
    EXPECT_EQ(FoldFamily(dev.pdev.get()), c.fold);
    EXPECT_EQ(FinishFamily(dev.pdev.get()), c.finish);
  }
}

// The short forms say less than the full ones. Programs 6 and 7 are both OTHER and are told apart
// only by the cross fold line of the unit 1 form; the bins of kind 3 go into the STACKER line
// itself; and sorting on kind 4 (377 = 3), which the full form writes as SORT, gives no line here.
TEST(PjlFinish, ShortLinesAndUnitOneProgram) {
  struct Row {
    Items items;
    Lines shortLines, unit1;
  };
  const std::vector<Row> rows = {
      {{{4646, 1}, {472, 1}}, Prefixed({"FOLDER = UNFOLD"}), Prefixed({"FINISHPROGID = BYPASS"})},
      {{{4646, 1}, {472, 3}}, Prefixed({"FOLDER = FAN"}), Prefixed({"FINISHPROGID=FAN", "FINISHCROSSFOLD=CROSSFOLDOFF"})},
      {{{4646, 1}, {472, 4}}, Prefixed({"FOLDER = CROSS"}), Prefixed({"FINISHPROGID=CROSS", "FINISHCROSSFOLD=CROSSFOLDON"})},
      {{{4646, 1}, {472, 6}}, Prefixed({"FOLDER = OTHER"}), Prefixed({"FINISHPROGID=SD1", "FINISHCROSSFOLD=CROSSFOLDON"})},
      {{{4646, 1}, {472, 7}}, Prefixed({"FOLDER = OTHER"}), Prefixed({"FINISHPROGID=SD1", "FINISHCROSSFOLD=CROSSFOLDOFF"})},
      {{{4646, 2}, {473, 8}}, Prefixed({"FOLDER = 170mm2"}), {}},
      {{{4646, 3}, {474, 4}}, Prefixed({"STACKER = BIN1"}), {}},
      {{{4646, 3}, {474, 5}}, Prefixed({"STACKER = BIN2"}), {}},
      {{{4646, 4}, {377, 1}}, Prefixed({"STACKER = SIZE"}), {}},
      {{{4646, 4}, {377, 2}}, Prefixed({"STACKER = MIX"}), {}},
      {{{4646, 4}, {377, 3}}, {}, {}},
  };
  for (const Row& r : rows) {
    ItemDevice dev;
    dev.set(r.items);
    EXPECT_EQ(Written(dev.pdev.get(), {Pjl_WriteFolderShort, Pjl_WriteStackerShort}), r.shortLines);
    EXPECT_EQ(Written(dev.pdev.get(), {Pjl_WriteFinishProgramUnit1}), r.unit1);
  }
}

// label is the text stored in item 456 before the call, and result is what Pjl_WriteStamp returns:
// 0 just for the row that writes nothing, 1 even when the only line turns the stamp off.
struct StampCase {
  const char* name;
  Items items;
  std::u16string label;
  Lines expected;
  int result;
};

// Item 454 chooses the path: 99 writes nothing, 0 only STAMPID = OFF, 5 the whole stamp. The date
// form is item 460 less 1, so 2 gives FORM1 and 4 gives FORM3; 1 switches the date off and, like
// 0, leaves out the delimiter, while 7 has no date line but keeps the delimiter. An unknown
// delimiter code is passed over.
TEST(PjlFinish, Stamps) {
  const std::vector<StampCase> cases = {
      {"99 writes nothing", {{454, 99}, {460, 2}, {457, 4}}, u"", {}, 0},
      {"0 is off", {{454, 0}, {460, 2}, {457, 4}}, u"", Prefixed({"STAMPID = OFF"}), 1},
      {"5, no date form but a delimiter",
       {{454, 5}, {460, 7}, {481, 2}, {457, 12}, {455, 1}, {1339, 1}},
       u"Draft",
       Prefixed({"STAMPDATEDELIMITER = HYPHEN", "STAMPID = 12", "STAMPCOLOR = RED", "STAMPLABEL = \"Draft\""}),
       1},
      {"5, first date form",
       {{454, 5}, {460, 2}, {481, 3}, {457, 300}, {455, 0}},
       u"",
       Prefixed({"STAMPDATE = FORM1", "STAMPDATEDELIMITER = SLASH", "STAMPID = 300", "STAMPCOLOR = GRAY",
                 "STAMPLABEL = OFF"}),
       1},
      {"5, third date form, unknown delimiter",
       {{454, 5}, {460, 4}, {481, 9}, {457, 1}, {455, 2}},
       u"",
       Prefixed({"STAMPDATE = FORM3", "STAMPID = 1", "STAMPCOLOR = BLACK", "STAMPLABEL = OFF"}),
       1},
      {"5, date off: no delimiter",
       {{454, 5}, {460, 1}, {481, 4}, {457, 2}, {455, 1}},
       u"",
       Prefixed({"STAMPDATE = OFF", "STAMPID = 2", "STAMPCOLOR = RED", "STAMPLABEL = OFF"}),
       1},
      {"5, no date",
       {{454, 5}, {460, 0}, {481, 4}, {457, 2}, {455, 1}},
       u"",
       Prefixed({"STAMPID = 2", "STAMPCOLOR = RED", "STAMPLABEL = OFF"}),
       1},
      {"label that would end its line",
       {{454, 5}, {457, 3}, {455, 0}, {1339, 1}},
       u"A\"B\nC\x1b" u"D\x7f",
       Prefixed({"STAMPID = 3", "STAMPCOLOR = GRAY", "STAMPLABEL = \"ABCD\""}),
       1},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.name);
    ItemDevice dev;
    dev.set(c.items);
    dev.setText(456, c.label);
    PjlCapture capture;
    EXPECT_EQ(Pjl_WriteStamp(dev.pdev.get()), c.result);
    EXPECT_EQ(capture.lines, c.expected);
  }
}

TEST(PjlFinish, SecondStampUsesItsOwnItems) {
  ItemDevice dev;
  // The first stamp is 99 and so silent, but its date and number items are set to other values:
  // read by mistake, they would show as STAMP2DATE = OFF or STAMP2ID = 1.
  dev.set({{467, 5}, {471, 3}, {482, 1}, {468, 77}, {469, 1}, {1344, 1}, {454, 99}, {460, 1}, {457, 1}});
  dev.setText(470, u"Copy");
  EXPECT_EQ(Written(dev.pdev.get(), {Pjl_WriteStamp, Pjl_WriteStamp2}),
            Prefixed({"STAMP2DATE = FORM2", "STAMP2DATEDELIMITER = PERIOD", "STAMP2ID = 77", "STAMP2COLOR = RED",
                      "STAMP2LABEL = \"Copy\""}));
  dev.set({{467, 0}});
  EXPECT_EQ(Written(dev.pdev.get(), {Pjl_WriteStamp2}), Prefixed({"STAMP2ID = OFF"}));
}

// A label owner of our own: the owner text of printer-data item 4609.
void LabelOwner(ItemDevice& dev, std::u16string_view name) {
  dev.set({{4615, 1}});
  dev.setText(4609, name);
}

TEST(PjlFinish, LabelOffAndOn) {
  struct Row {
    const char* name;
    Items items;
    Lines expected;
  };
  // Builds the seven lines of a label that is on. Place 5, 3 and rotation 0 are the same for every
  // row, while corner, text and font size vary; width and height take the same number.
  const auto on = [](const char* corner, const char* text, int font) {
    Lines l = Prefixed({corner});
    l.push_back(std::string("@PJL DEFAULT LABELSTRING = \"") + text + "\"\n");
    for (const std::string& s : Prefixed({"LABELLOCX = 5", "LABELLOCY = 3", "LABELROTATE = 0"})) l.push_back(s);
    l.push_back("@PJL DEFAULT LABELFONTWIDTH = " + std::to_string(font) + "\n");
    l.push_back("@PJL DEFAULT LABELFONTHEIGHT = " + std::to_string(font) + "\n");
    return l;
  };
  // The font size hangs on both the size code in item 404 and the model: code 2 gives 33 on 2823
  // but 50 on 2830. Item 303 holds the corner, where 257 is top left, 769 top right and 259 bottom
  // left; 5, which is none of these, falls to bottom right.
  const std::vector<Row> rows = {
      {"all parts off", {{303, 257}, {404, 2}}, {}},
      {"text and user, older model",
       {{1299, 1}, {1304, 1}, {303, 769}, {404, 2}, {4625, 2823}},
       on("LABELCORNER = TOP_RIGHT", "Plan Kim", 33)},
      {"text only, newer model",
       {{1299, 1}, {303, 257}, {404, 2}, {4625, 2830}},
       on("LABELCORNER = TOP_LEFT", "Plan", 50)},
      {"user only, bottom left",
       {{1304, 1}, {303, 259}, {404, 0}, {4625, 2817}},
       on("LABELCORNER = BOTTOM_LEFT", "Kim", 22)},
      {"text, any other corner",
       {{1299, 1}, {303, 5}, {404, 7}, {4625, 7905}},
       on("LABELCORNER = BOTTOM_RIGHT", "Plan", 92)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ItemDevice dev;
    dev.set(r.items);
    dev.setText(299, u"Plan");
    // Text and owner are stored for every row, so whether they appear hangs on items 1299 and
    // 1304: the text-only row must not show Kim, nor the user-only row Plan.
    LabelOwner(dev, u"Kim");
    PjlCapture capture;
    EXPECT_EQ(Pjl_WriteLabel(dev.pdev.get()), r.expected.empty() ? 0 : 1);
    EXPECT_EQ(capture.lines, r.expected);
  }
}

TEST(PjlFinish, LabelDateAndTimeParts) {
  ItemDevice dev;
  dev.set({{1299, 1}, {1300, 1}, {1301, 1}});
  dev.setText(299, u"Plan");
  PjlCapture capture;
  // The last argument is a bit mask of the parts: 1 the text, 2 and 4 the date and time, 8 the
  // user as in the next test. The clock sets the digits, so only their pattern is checked.
  Pjl_WriteLabelString(dev.pdev.get(), u"Plan", 1 | 2 | 4);
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(capture.lines[0],
                               std::regex("@PJL DEFAULT LABELSTRING = \"Plan\\(\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d\\)\"\n")))
      << capture.lines[0];
}

TEST(PjlFinish, LabelUserNames) {
  struct Row {
    std::u16string owner;
    std::string shown;
  };
  const std::vector<Row> rows = {
      {u"Kim", "Kim"},
      {std::u16string(31, u'k'), std::string(31, 'k')},
      // Too long for the label: nobody is named.
      {std::u16string(32, u'k'), "UnknownUser"},
      // Sixteen double-byte characters: 32 bytes in the ANSI code page.
      {std::u16string(16, u'\u3042'), "UnknownUser"},
      {u"K\"i\nm", "Kim"},
  };
  for (const Row& r : rows) {
    ItemDevice dev;
    LabelOwner(dev, r.owner);
    PjlCapture capture;
    Pjl_WriteLabelString(dev.pdev.get(), u"", 8);
    EXPECT_EQ(capture.lines, Lines{"@PJL DEFAULT LABELSTRING = \"" + r.shown + "\"\n"});
  }
}

TEST(PjlFinish, LabelTextCannotAddACommand) {
  ItemDevice dev;
  dev.set({{1299, 1}, {1304, 1}, {303, 257}, {404, 1}});
  LabelOwner(dev, u"Ann\x1b%-12345X");
  dev.setText(299, u"\"\n@PJL SET X=1\x1b%-12345X");
  PjlCapture capture;
  Pjl_WriteLabel(dev.pdev.get());
  int labelStrings = 0;
  for (const std::string& line : capture.lines) {
    // For an empty line size() - 1 would wrap round to the value of npos, which is also what find
    // gives when nothing is found, so the next check would pass.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_EQ(line.rfind("@PJL", 0), 0u) << line;
    if (line.rfind("@PJL DEFAULT LABELSTRING", 0) == 0) {
      ++labelStrings;
      // Both texts lose their quote, line feed and escapes and are joined by one space: the label
      // gives @PJL SET X=1%-12345X, the owner Ann%-12345X.
      EXPECT_EQ(line, "@PJL DEFAULT LABELSTRING = \"@PJL SET X=1%-12345X Ann%-12345X\"\n");
    }
  }
  EXPECT_EQ(labelStrings, 1);
}

// With the label margin on, side, sheet size and orientation settle corner, place and rotation
// together. On side 1, size 5 with orientation 1 is BOTTOM_LEFT at 5, 5; the same sheet on side 2
// is BOTTOM_RIGHT at 116, 5 turned by 90. Size 2 with orientation 1 also changes corner with the
// side, size 3 with orientation 0 does not.
TEST(PjlFinish, LabelMarginForm) {
  struct Row {
    int side, size, orientation;
    const char* corner;
    int x, y, rotation;
  };
  const std::vector<Row> rows = {
      {1, 5, 1, "BOTTOM_LEFT", 5, 5, 0},   {1, 5, 0, "BOTTOM_RIGHT", 5, 5, 270},
      {1, 2, 1, "BOTTOM_RIGHT", 5, 5, 270}, {1, 3, 0, "BOTTOM_LEFT", 5, 5, 0},
      {2, 2, 1, "BOTTOM_LEFT", 5, 5, 0},   {2, 4, 0, "BOTTOM_RIGHT", 5, 5, 270},
      {2, 5, 1, "BOTTOM_RIGHT", 116, 5, 90}, {2, 5, 0, "TOP_RIGHT", 5, 116, 0},
      {2, 1, 1, "BOTTOM_RIGHT", 5, 5, 270}, {2, 3, 0, "BOTTOM_LEFT", 5, 5, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.side) + "/" + std::to_string(r.size) + "/" + std::to_string(r.orientation));
    ItemDevice dev;
    // Item 303 = 257 would be top left in the ordinary form; no row expects that, so the corner
    // must come from the sheet. The 56 below is the font for size code 3 on model 2830.
    dev.set({{1299, 1}, {303, 257}, {404, 3}, {4625, 2830}, {4620, static_cast<uint64_t>(r.side)}});
    dev.setText(299, u"Plan");
    std::unique_ptr<JOBDATA> jd(new JOBDATA{});
    jd->pageInfo.labelMarginOn = 1;
    jd->pageInfo.sheetSizeCode = static_cast<uint32_t>(r.size);
    jd->pageInfo.sheetOrientation = static_cast<uint32_t>(r.orientation);
    dev.pdev->jobData = jd.get();
    const Lines expected = {
        std::string("@PJL DEFAULT LABELCORNER = ") + r.corner + "\n",
        "@PJL DEFAULT LABELSTRING = \"Plan\"\n",
        "@PJL DEFAULT LABELLOCX = " + std::to_string(r.x) + "\n",
        "@PJL DEFAULT LABELLOCY = " + std::to_string(r.y) + "\n",
        "@PJL DEFAULT LABELROTATE = " + std::to_string(r.rotation) + "\n",
        "@PJL DEFAULT LABELFONTWIDTH = 56\n",
        "@PJL DEFAULT LABELFONTHEIGHT = 56\n",
    };
    EXPECT_EQ(Written(dev.pdev.get(), {Pjl_WriteLabel}), expected);
    dev.pdev->jobData = nullptr;
  }
  // Side 0 has no corner and no placement; parts off write nothing at all.
  ItemDevice dev;
  dev.set({{1299, 1}});
  // Lambdas without a capture convert to the Writer pointer, which lets functions with more
  // arguments go through Written. Item 1299 is on here, so the silence comes from side 0.
  EXPECT_EQ(Written(dev.pdev.get(), {[](PDEV* p) { return Pjl_WriteLabelCornerForSheet(p, 0, 1, 1); },
                                 [](PDEV* p) { return Pjl_WriteLabelPlacement(p, 0, 1, 1); }}),
            Lines{});
  ItemDevice off;
  EXPECT_EQ(Written(off.pdev.get(), {[](PDEV* p) { return Pjl_WriteLabelForSheet(p, 2, 5, 1); }}), Lines{});
}

}  // namespace
