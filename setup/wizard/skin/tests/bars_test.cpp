// The progress bar's pixels (fill, frame, colours, an empty range, a position
// below the range) and its percentage text; the rich edit's appended runs and
// RTF files.
#include <gtest/gtest.h>

#include <fstream>

#include "classlib/dialog.h"
#include "data/skintest.h"
#include "skin_harness.h"
#include "uxprogressbar.h"
#include "uxrichedit.h"

namespace {

using skintest::PixelAt;
using skintest::Pump;

// Keeps the texts it draws; may answer a position of its own.
class TracedBar : public UXStyle::CUXProgressBar {
 public:
  // Notes the text before the base class draws, so an entry appears for each call and an empty
  // list proves that no text was drawn.
  void ClipBar(const DrawInfo& info, Span span, const CString& text, POINT origin) override {
    texts.push_back(text);
    CUXProgressBar::ClipBar(info, span, text, origin);
  }
  // Painting gets its position through PBM_GETPOS, so answering here can feed it a value below the
  // range, which the standard control would clamp if it were set with SetPos.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == PBM_GETPOS && answer) {
      *result = *answer;
      return TRUE;
    }
    return CUXProgressBar::OnWndMsg(message, wParam, lParam, result);
  }
  std::vector<CString> texts;
  // Not owned; null leaves the position to the control itself.
  const int* answer = nullptr;
};

class BarsDialog : public CDialog {
 public:
  BarsDialog() : CDialog(IDD_BARS) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_BAR, bar);
    DDX_Control(dx, IDC_BAR_TEXT, text);
    DDX_Control(dx, IDC_RICH, rich);
  }
  TracedBar bar, text;
  UXStyle::CUXRichEdit rich;
};

// The resources are declared before the dialog, so they exist before its controls load anything
// and outlive it.
class BarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg.Create(IDD_BARS));
    dlg.ShowWindow(SW_SHOW);
    Pump();
    dlg.bar.GetClientRect(&client);
  }
  void TearDown() override { dlg.DestroyWindow(); }
  // Samples the middle row, clear of the frame at top and bottom. The result reads 0xRRGGBB, while
  // the colour messages take a COLORREF, 0xBBGGRR: sending 0x0000FF is read back as 0xFF0000.
  uint32_t At(int x) { return PixelAt(dlg.bar, POINT{x, client.bottom / 2}); }
  skintest::SkinResources resources;
  BarsDialog dlg;
  RECT client{};
};

TEST_F(BarsTest, HalfOfTheRangeIsTealOverHalfTheWidthInAWhiteFrame) {
  dlg.bar.SetRange32(0, 100);
  dlg.bar.SetPos(50);
  Pump();
  // The samples stay 3 pixels to either side of the middle, so rounding of the fill's end cannot
  // upset them.
  const int half = client.right / 2;
  EXPECT_EQ(At(client.right / 4), 0x00838Du);
  EXPECT_EQ(At(half - 3), 0x00838Du);
  EXPECT_EQ(At(half + 3), 0xD8D8D8u);
  EXPECT_EQ(At(client.right * 3 / 4), 0xD8D8D8u);
  EXPECT_EQ(PixelAt(dlg.bar, POINT{client.right / 4, 0}), 0xFFFFFFu) << "the frame";
  EXPECT_EQ(At(0), 0xFFFFFFu);
  EXPECT_EQ(At(client.right - 1), 0xFFFFFFu);
}

TEST_F(BarsTest, BarColours) {
  dlg.bar.SetRange32(0, 100);
  dlg.bar.SetPos(100);
  // The message returns the colour it replaces, here the default since none was set before.
  EXPECT_EQ(dlg.bar.SendMessage(PBM_SETBARCOLOR, 0, 0x0000FF), static_cast<LRESULT>(CLR_DEFAULT));
  Pump();
  EXPECT_EQ(At(5), 0xFF0000u);
  EXPECT_EQ(At(client.right - 5), 0xFF0000u) << "wParam 0: one colour";
  // lParam is the colour at the left end and wParam the one it runs into: red 0x0000FF fades into
  // blue 0xFF0000. A wParam of 0, as above, gives one colour throughout.
  dlg.bar.SendMessage(PBM_SETBARCOLOR, 0xFF0000, 0x0000FF);
  dlg.bar.SendMessage(PBM_SETBKCOLOR, 0, 0x00FF00);
  dlg.bar.SetPos(50);
  Pump();
  const uint32_t start = At(5), end = At(client.right / 2 - 4);
  EXPECT_GT(start >> 16, end >> 16) << "red fades";
  EXPECT_LT(start & 0xFF, end & 0xFF) << "into blue";
  EXPECT_EQ(At(client.right * 3 / 4), 0x00FF00u) << "the background";
}

TEST_F(BarsTest, PercentageTextAndTheEdgesOfTheRange) {
  struct Row {
    int lower, upper, pos;
    const int* answer;
    const char16_t* text;  // null: none drawn
    bool framed;
  };
  static const int below = -5;
  // 37 of 200 is 18.5 percent, cut to 18. The last row sets position 0, but the painting is told
  // -5 and then draws neither text nor frame.
  const Row rows[] = {
      {0, 200, 37, nullptr, u"18%", true},
      {0, 0, 0, nullptr, u"0%", true},    // an empty range draws without dividing
      {0, 100, 0, &below, nullptr, false},  // below the range: background only
  };
  for (const Row& r : rows) {
    // Earlier paints have left their texts here, and only those drawn for this row may count.
    dlg.text.texts.clear();
    dlg.text.answer = r.answer;
    dlg.text.SetRange32(r.lower, r.upper);
    dlg.text.SetPos(r.pos);
    dlg.text.Invalidate();
    Pump();
    SCOPED_TRACE(std::to_string(r.pos) + " of " + std::to_string(r.lower) + " to " + std::to_string(r.upper));
    if (r.text) {
      ASSERT_FALSE(dlg.text.texts.empty());
      for (const CString& t : dlg.text.texts) EXPECT_TRUE(t.str() == r.text);
    } else {
      EXPECT_TRUE(dlg.text.texts.empty());
    }
    RECT c;
    dlg.text.GetClientRect(&c);
    // The top pixel row belongs to the frame when there is one and shows the plain background
    // otherwise.
    EXPECT_EQ(PixelAt(dlg.text, POINT{c.right / 4, 0}), r.framed ? 0xFFFFFFu : 0xD8D8D8u);
  }
  dlg.text.answer = nullptr;
  dlg.text.SetRange32(0, 200);
  dlg.text.SetPos(37);
  Pump();
  RECT c;
  dlg.text.GetClientRect(&c);
  const std::vector<uint32_t> face = skintest::Face(dlg.text);
  int dark = 0;
  // Looks at 30 columns around the middle, leaving out the frame's rows. The packed value is
  // compared, so a pixel with little red counts as dark, the teal fill included; the position must
  // keep the fill left of this strip.
  for (int x = c.right / 2 - 15; x < c.right / 2 + 15; ++x)
    for (int y = 2; y < c.bottom - 2; ++y) dark += face[static_cast<size_t>(y) * c.right + x] < 0x404040u;
  EXPECT_GT(dark, 10) << "the text is drawn in the middle";
}

TEST_F(BarsTest, AppendTextGivesRunsOfTheirOwn) {
  // Twelve lines make the text long enough for the view to scroll when more is appended.
  CString lines;
  for (int i = 0; i < 12; ++i) lines = lines + CString(u"line\r\n");
  // The middle flag is bold; the first and third together give underline and italic, as the
  // expected effects below show.
  dlg.rich.AppendText(lines, 0x0000FF, FALSE, TRUE, FALSE);
  const int first = dlg.rich.GetFirstVisibleLine();
  dlg.rich.AppendText(CString(u"blue and slanted"), 0xFF0000, TRUE, FALSE, TRUE);
  EXPECT_EQ(dlg.rich.GetFirstVisibleLine(), first + 1) << "one line further down";
  struct Run {
    // The second range is 72 to 76, from 12 lines of 6 characters. If a line break takes one
    // position instead of two, the new run of 16 characters covers 60 to 76, so the range lies
    // inside it either way.
    LONG from, to;
    COLORREF colour;
    DWORD effects;
  } runs[] = {{0, 4, 0x0000FF, CFE_BOLD}, {lines.GetLength(), lines.GetLength() + 4, 0xFF0000, CFE_UNDERLINE | CFE_ITALIC}};
  for (const Run& r : runs) {
    dlg.rich.SetSel(r.from, r.to);
    CHARFORMAT2W cf{};
    dlg.rich.GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.crTextColor, r.colour);
    // CFE_AUTOCOLOR is in the mask because a run that still had it would ignore its own colour.
    EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_AUTOCOLOR), r.effects);
  }
}

TEST_F(BarsTest, LoadRtfFile) {
  // The result is 0 for a file that cannot be opened, 1 for a loaded text and -1 for one the
  // reader rejects.
  EXPECT_EQ(dlg.rich.LoadRtfFile(CString(u"/nonexistent/licence.rtf")), 0);
  EXPECT_EQ(dlg.rich.GetWindowText().GetLength(), 0) << "nothing loaded";
  const std::string path = resources.dir() + "/licence.rtf";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(path) << "{\\rtf1\\ansi {\\b Licence} terms.}";
  const std::u16string wide(path.begin(), path.end());
  EXPECT_EQ(dlg.rich.LoadRtfFile(CString(wide.c_str())), 1);
  EXPECT_TRUE(dlg.rich.GetWindowText().str() == u"Licence terms.");
  // A text the reader refuses loads nothing and says so.
  std::ofstream(path, std::ios::trunc) << "{\\rtf1\\ansi {\\b Licence";
  // The group is never closed, so the reader rejects it; the text loaded before must be gone as
  // well.
  EXPECT_EQ(dlg.rich.LoadRtfFile(CString(wide.c_str())), -1);
  EXPECT_EQ(dlg.rich.GetWindowText().GetLength(), 0) << "nothing left of the text before";
}

}  // namespace
