// Label-like controls (check boxes, radio buttons, static texts, links) as
// they draw: in the font they are given, on the ground their dialog asks
// for, links underlined in one stroke, Japanese wrapped between characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../tests/data/testdlg.h"
#include "harness.h"
#include "platform/commctrl.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// It is made before the dialog and deleted after it, so the handle white_dialog returns stays
// valid while the dialog can ask for it.
HBRUSH g_white = nullptr;

// The brush is the return value itself: WM_CTLCOLORSTATIC is among the few messages whose result a
// dialog procedure returns directly instead of through DWLP_MSGRESULT.
INT_PTR white_dialog(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(g_white);
  return FALSE;
}

struct Labels : ::testing::Test {
  void SetUp() override {
    g_white = CreateSolidBrush(kWhite);
    ASSERT_TRUE(t.Create(IDD_TREE, white_dialog));
    // A positive height asks for a 19-pixel cell; -19 would ask for the character height and give
    // a taller cell.
    font = CreateFontW(19, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, u"Segoe UI");
  }
  void TearDown() override {
    // The dialog goes first, because its child controls may still hold the font and the brush
    // deleted below.
    DestroyWindow(t.dialog());
    DeleteObject(font);
    DeleteObject(g_white);
  }
  // Each control lands on the same spot with the same id, so a test that makes several destroys
  // one before making the next. The font stays the fixture's, and FALSE asks for no immediate
  // redraw.
  HWND Make(const WCHAR* cls, const char16_t* text, DWORD style, int w, int h) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 4, 4, w, h, t.dialog(),
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(3000)), nullptr, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
  }
  // The control's pixels, 0x00RRGGBB, with its place in the dialog's picture.
  struct Picture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x] & 0xFFFFFF; }
  };
  // Both rectangles are in screen coordinates, so their difference is the control's place in the
  // dialog's picture. With the dialog at (100, 100) and the control at (107, 130), the control's
  // first pixel is read from column 7, row 30.
  Picture Of(HWND c) {
    PelFrame f = t.Snapshot();
    RECT d, r;
    GetWindowRect(t.dialog(), &d);
    GetWindowRect(c, &r);
    Picture p;
    p.w = r.right - r.left;
    p.h = r.bottom - r.top;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        p.px.push_back(f.pixels[static_cast<size_t>(y + r.top - d.top) * f.width + (x + r.left - d.left)]);
    return p;
  }
  // Rows holding dark ink from column `from` on.
  static int InkRows(const Picture& p, int from) {
    // Only blue and green are tested, each below 0x80. The result spans the first to the last
    // inked row, gaps included: ink on rows 5 and 9 alone gives 5, and no ink gives 0.
    int top = -1, bottom = -1;
    for (int y = 0; y < p.h; ++y)
      for (int x = from; x < p.w; ++x)
        if ((p.at(x, y) & 0xFF) < 0x80 && ((p.at(x, y) >> 8) & 0xFF) < 0x80) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    return top < 0 ? 0 : bottom - top + 1;
  }
  // The ink rows of `text` that the graphics layer draws in `font`.
  int GdiInkRows(const char16_t* text) {
    // This is the yardstick for the controls: the same font drawn straight into a bitmap and
    // measured by the same InkRows.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bmi{};
    // The negative height makes the bitmap top-down, so its rows lie in memory in the order
    // Picture expects.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -40, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldB = SelectObject(dc, b), oldF = SelectObject(dc, font);
    Picture p;
    p.w = 200;
    p.h = 40;
    p.px.assign(200 * 40, 0xFFFFFF);
    // A new DIB section is all zero, which is black; without this white ground every row would
    // count as ink.
    std::copy(p.px.begin(), p.px.end(), static_cast<uint32_t*>(bits));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0);
    RECT r{0, 0, 200, 40};
    DrawTextW(dc, text, -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    std::copy(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + p.px.size(), p.px.begin());
    // The bitmap must leave the DC before it can be deleted, and the font is still needed by the
    // fixture.
    SelectObject(dc, oldF);
    SelectObject(dc, oldB);
    DeleteObject(b);
    DeleteDC(dc);
    return InkRows(p, 0);
  }
  peltest::Harness t;
  HFONT font = nullptr;
};

TEST_F(Labels, DrawInTheFontTheyAreGiven) {
  struct Case {
    const WCHAR* cls;
    DWORD style;
    int textFrom;  // the label's first column
  } cases[] = {
      {u"Button", BS_AUTOCHECKBOX, 17},
      {u"Button", BS_AUTORADIOBUTTON, 17},
      {WC_STATIC, SS_LEFT, 0},
      {WC_LINK, 0, 0},
  };
  const int want = GdiInkRows(u"Hg");
  ASSERT_GT(want, 12) << "a 19-pixel cell draws more than the 11-pixel default";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls, c.cls + 6) + " " + std::to_string(c.style));
    HWND h = Make(c.cls, u"Hg", c.style, 120, 26);
    // Counting starts at textFrom so that the box or circle of a button does not add rows to those
    // of the letters.
    EXPECT_EQ(InkRows(Of(h), c.textFrom), want);
    DestroyWindow(h);
  }
}

TEST_F(Labels, StandOnTheGroundTheirDialogGives) {
  for (const bool link : {false, true}) {
    HWND h = Make(link ? WC_LINK : u"Button", u"x", link ? 0 : BS_AUTOCHECKBOX, 120, 26);
    const Picture p = Of(h);
    // Column 118 of 120 on the second row lies well clear of the short text, so it shows the
    // ground alone.
    EXPECT_EQ(p.at(p.w - 2, 1), kWhite) << "beside the text";
    DestroyWindow(h);
  }
}

TEST_F(Labels, ALinkIsUnderlinedInOneStroke) {
  HWND h = Make(WC_LINK, u"Or <a>add printer manually.</a>", 0, 200, 26);
  const Picture p = Of(h);
  const DWORD link = GetSysColor(COLOR_HOTLIGHT);
  // A COLORREF is 0x00BBGGRR and the picture 0x00RRGGBB, so red and blue change places: 0xCC6600
  // becomes 0x0066CC.
  const uint32_t want = ((link & 0xFF) << 16) | (link & 0xFF00) | ((link >> 16) & 0xFF);
  // The longest run of the link's colour on any row is the underline.
  int longest = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0, run = 0; x < p.w; ++x) {
      // Any other colour ends the run. An underline broken at the blanks would therefore measure
      // only its longest word and fail the check below.
      run = p.at(x, y) == want ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE words{};
  GetTextExtentPoint32W(dc, u"add printer manually.", 21, &words);
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_GE(longest, words.cx - 2) << "the blanks between its words are underlined too";
}

TEST_F(Labels, JapaneseWrapsBetweenCharacters) {
  const char16_t* text = u"プリンターを検索しています。お待ちください。";
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE whole{};
  // The text is 22 UTF-16 units long and has no spaces, so a control that broke lines only at
  // blanks would keep it on one line.
  GetTextExtentPoint32W(dc, text, 22, &whole);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  for (const WCHAR* cls : {WC_STATIC, WC_LINK}) {
    SCOPED_TRACE(std::string(cls, cls + 6));
    // Half the text's width: two lines at least, none past the edge.
    HWND h = Make(cls, text, 0, whole.cx / 2 + 8, tm.tmHeight * 4);
    const Picture p = Of(h);
    int lines = 0;
    for (int row = 0; row < 4; ++row) {
      bool inked = false;
      // Each band is one text line high, and a single dark pixel marks it as used.
      for (int y = row * tm.tmHeight; y < (row + 1) * tm.tmHeight && !inked; ++y)
        for (int x = 0; x < p.w && !inked; ++x) inked = (p.at(x, y) & 0xFF) < 0x80;
      lines += inked;
    }
    EXPECT_GE(lines, 2);
    DestroyWindow(h);
  }
}

}  // namespace
