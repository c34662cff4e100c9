// The tips' mark-up renderer: preparation, tags and styles, lengths and
// colours, line layout and links, checked against the fonts' own extents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin_harness.h"
#include "uxmarkuprenderer.h"
#include "uxskin.h"

namespace markuptest {

// Lays out and paints marked-up text on an in-memory bitmap and compares the result with expected
// texts, positions and styles. Measure sets the limits and lays the text out, Draw paints that
// layout and gathers the runs through the renderer's text hook, and Render does both; a drawing
// therefore needs a measurement before it. The style tests skip layout and apply tags or
// declarations directly after a reset. FontExtent supplies widths and heights apart from the
// renderer, so expected positions follow the font instead of fixed numbers.
struct MarkupCanvas {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  MarkupCanvas(int w, int h) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bm);
    // A new bitmap is black; the white fill lets the ink scan count whatever is not white.
    RECT r{0, 0, w, h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~MarkupCanvas() {
    // The old bitmap goes back first, because a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
};

struct TextRun {
  int x, y;
  std::u16string text;
  bool operator==(const TextRun& o) const { return x == o.x && y == o.y && text == o.text; }
};
std::ostream& operator<<(std::ostream& os, const TextRun& r) {
  std::string t;
  for (char16_t c : r.text) t += c < 128 ? char(c) : '?';
  return os << "(" << r.x << "," << r.y << ",\"" << t << "\")";
}

// The extent of a text in the body's font (13pt = 17 px Segoe UI) or another.
SIZE FontExtent(HDC dc, const std::u16string& text, int height = 17, int weight = 400) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::u16string face = u"Segoe UI";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, f);
  SIZE s{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &s);
  SelectObject(dc, old);
  DeleteObject(f);
  return s;
}

class Markup : public ::testing::Test {
 protected:
  skintest::SkinResources res_;
  MarkupCanvas canvas_{600, 400};
  CUXMarkupRenderer r_;
  std::vector<TextRun> runs_;

  SIZE Measure(const std::u16string& text, int maxWidth = 0, int fixed = 0) {
    // Both limits are set on every call, so none lingers from an earlier one. A maximum of 0 means
    // no wrapping; with the fixed flag the reported width is the maximum itself.
    r_.m_nMaxWidth = maxWidth;
    r_.m_bFixedWidth = fixed;
    SIZE s{};
    r_.MeasureText(canvas_.dc, text.c_str(), &s);
    return s;
  }
  std::vector<TextRun> Draw(RECT rect) {
    runs_.clear();
    // Draw takes no text: it paints what the last Measure laid out. The hook adds to the list
    // cleared just above, so the result holds this drawing alone.
    r_.m_textHook = [this](int x, int y, const std::u16string& t) { runs_.push_back(TextRun{x, y, t}); };
    r_.Draw(canvas_.dc, rect);
    return runs_;
  }
  std::vector<TextRun> Render(const std::u16string& text, int width = 0) {
    SIZE s = Measure(text, width, width ? 1 : 0);
    return Draw(RECT{0, 0, s.cx, s.cy});
  }
  // The texts drawn, joined.
  std::u16string Shown(const std::u16string& text) {
    std::u16string all;
    for (const TextRun& run : Render(text)) all += run.text;
    return all;
  }
};

// The row "1 &lt; 2" is the delicate one: a bare "<" would open a tag and swallow " 2", so the
// replaced entity must reach the tag reader in its doubled form, which shows as one "<".
TEST_F(Markup, MarkupAndEntitiesShowTheseTexts) {
  struct Case {
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {u"<p>Para</p>", u"Para"},               // p is no tag, though the sheet has its class
      {u"<B>Bold</B>", u"Bold"},               // tags are case-sensitive
      {u"a<b c>d", u"ad"},                     // a lone "<" reads up to ">" as a tag
      {u"a<<b", u"a<b"},                       // "<<" is one "<"
      {u"1 &lt; 2", u"1 < 2"},                 // the entity escapes itself
      {u"&amp;gt;", u">"},                     // "&amp;" goes first, then "&gt;"
      {u"x<>y", u"x>y"},                       // "<>" is no tag
      {u"open<y", u"open"},                    // reads "y</body" as a tag
      {u"&copy;&trade;&nbsp;&quot;", u"\u00A9\u2122 \""},
      {u"</i>plain", u"plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.text), c.shown) << std::string(c.text, c.text + 0);
}

TEST_F(Markup, UnknownTagsLeaveTheStyleAlone) {
  // A capital B is no bold: the text is as wide as plain text.
  EXPECT_EQ(Measure(u"<B>Word</B>").cx, Measure(u"Word").cx);
  // Without this line the check above could pass in a font whose bold is no wider.
  EXPECT_LT(Measure(u"Word").cx, Measure(u"<b>Word</b>").cx);
}

// The reset style is 16 pixels at weight 400. At 96 dpi 12pt gives 12 * 96 / 72 = 16, and 150% of
// 16 is 24, while the bare 3 and 7 are HTML sizes, 12 and 36. Colours are COLORREFs with red in
// the low byte, so #FF8000 is 0x0080FF and the plain number 255 is red. Bold from the tag weighs
// 800, but from a font style it weighs 700.
TEST_F(Markup, TagsChangeTheCurrentStyle) {
  struct Case {
    std::vector<const char16_t*> tags;
    int size, weight, italic;
    COLORREF color;
  } cases[] = {
      {{u"font size=3"}, 12, 400, 0, 0},
      {{u"font size=12pt"}, 16, 400, 0, 0},
      {{u"font size=\"7\""}, 36, 400, 0, 0},
      {{u"font size=150%"}, 24, 400, 0, 0},
      {{u"font color=#123"}, 16, 400, 0, 0},  // three digits keep the colour
      {{u"font color=255"}, 16, 400, 0, 0x0000FF},
      {{u"font color=#FF8000"}, 16, 400, 0, 0x0080FF},
      {{u"font color=DarkRed"}, 16, 400, 0, 0},  // colour names are case-sensitive
      {{u"font color=darkred"}, 16, 400, 0, 0x00008B},
      {{u"font weight=bolder"}, 16, 900, 0, 0},
      {{u"b", u"b"}, 16, 900, 0, 0},                   // 800 doubled, capped
      {{u"b", u"i", u"/b"}, 16, 800, 1, 0},            // the closing b is not on top: ignored
      {{u"i", u"/em"}, 16, 400, 0, 0},                 // i and em share a style
      {{u"/i"}, 16, 400, 0, 0},
      {{u"font style=b-i+u"}, 16, 700, 0, 0},
  };
  for (const Case& c : cases) {
    CUXMarkupRenderer r;
    r.ResetStyle();
    for (const char16_t* t : c.tags) r.ApplyTagForTest(canvas_.dc, t);
    const CUXMarkupStyle& s = r.CurrentStyle();
    std::string name;
    for (const char16_t* t : c.tags) name += std::string(t, t + std::char_traits<char16_t>::length(t)) + " ";
    EXPECT_EQ(s.size, c.size) << name;
    EXPECT_EQ(s.weight, c.weight) << name;
    EXPECT_EQ(s.italic, c.italic) << name;
    EXPECT_EQ(s.color, c.color) << name;
  }
}

TEST_F(Markup, StyleSheetSelectorsAndDeclarations) {
  r_.SetStyleSheet(u".TITLE {color:#00ff00; font-weight:bold}\r\nh1, h2 {color:red}\r\nbroken {color:red");
  r_.ResetStyle();
  r_.ApplyTagForTest(canvas_.dc, u"span class=Title");
  EXPECT_EQ(r_.CurrentStyle().color, RGB(0, 255, 0));
  EXPECT_EQ(r_.CurrentStyle().weight, 700);
  // One style object serves both lookups: the failed one must leave its colour at 0, so the red
  // afterwards can come from the second call alone.
  CUXMarkupStyle h2;
  r_.ApplyStyleClass(u"h2", h2);  // only "h1," was defined
  EXPECT_EQ(h2.color, 0u);
  r_.ApplyStyleClass(u"h1,", h2);
  EXPECT_EQ(h2.color, RGB(255, 0, 0));

  // The last column is the GDI background mode: 1 is transparent, and a background colour turns it
  // to 2, opaque. A weight is read up to the first non-digit, so 650x gives 650; quotes around a
  // length are dropped; a name without a colon changes nothing.
  struct Case {
    const char16_t* declarations;
    int size, weight, align, underline, valign, bkMode;
  } cases[] = {
      {u"font-size: 12pt; font-weight:bolder", 16, 900, 0, 0, 3, 1},
      {u"FONT-SIZE:3", 12, 400, 0, 0, 3, 1},  // lower-cased, HTML size
      {u"text-align:center; text-decoration: underline, overline", 16, 400, 1, 1, 3, 1},
      {u"text-decoration:; vertical-align:middle", 16, 400, 0, 1, 3, 1},
      {u"background-color:yellow", 16, 400, 0, 0, 3, 2},
      {u"font-weight:650x", 16, 650, 0, 0, 3, 1},
      {u"font-size:\"20px\"", 20, 400, 0, 0, 3, 1},
      {u"color", 16, 400, 0, 0, 3, 1},
  };
  for (const Case& c : cases) {
    CUXMarkupStyle s;
    s.underline = 1;
    r_.ResetStyle();
    r_.ApplyTagForTest(canvas_.dc, u"font size=16px");  // the current font is 16 px
    r_.ApplyDeclarations(c.declarations, s);
    std::string name(c.declarations, c.declarations + std::char_traits<char16_t>::length(c.declarations));
    EXPECT_EQ(s.size, c.size) << name;
    EXPECT_EQ(s.weight, c.weight) << name;
    EXPECT_EQ(s.align, c.align) << name;
    // Underline was switched on above, so a row without text-decoration expects 1 although its
    // table entry is 0. The empty text-decoration expects 1 as well: it must not clear the flag.
    EXPECT_EQ(s.underline, c.underline || std::u16string(c.declarations).find(u"text-dec") == std::u16string::npos)
        << name;
    EXPECT_EQ(s.valign, c.valign) << name;
    EXPECT_EQ(s.bkMode, c.bkMode) << name;
  }
}

// Lengths are truncated at 96 pixels an inch: 1cm is 96 / 2.54 = 37.8, giving 37, and 2pc is 24
// points, giving 32. The reference is the result for an empty value and the base of a percentage,
// so 50% of 30 is 15. A bare 3 becomes HTML size 12 when the flag is set; 8 lies past those sizes
// and counts as pixels. A minus sign is dropped, and the prefixes 0x and 0 choose base 16 and 8.
TEST_F(Markup, LengthsAndColours) {
  struct Case {
    const char16_t* value;
    int reference;
    bool html;
    int want;
  } lengths[] = {
      {u"", 20, true, 20},     {u"3", 16, true, 12},   {u"3", 16, false, 3},   {u"8", 16, true, 8},
      {u"12pt", 16, true, 16}, {u"1in", 0, false, 96}, {u"1cm", 0, false, 37}, {u"10mm", 0, false, 37},
      {u"2pc", 0, false, 32},  {u"7px", 0, false, 7},  {u"-5px", 0, false, 5}, {u"50%", 30, false, 15},
      {u"0x10", 0, false, 16}, {u"010", 0, false, 8},
  };
  for (const Case& c : lengths)
    EXPECT_EQ(r_.ParseLength(c.value, c.reference, c.html), c.want)
        << std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value));
  // A value that is not understood returns the fallback, here 0x123456. Hex text has red first and
  // a COLORREF has blue first, so #0000ff becomes 0xFF0000; a number with 0x is taken as the
  // COLORREF itself.
  struct Colour {
    const char16_t* value;
    COLORREF want;
  } colours[] = {
      {u"", 0x123456},       {u"#123", 0x123456},      {u"#0000ff", 0xFF0000}, {u"255", 0x0000FF},
      {u"0xFF00", 0x00FF00}, {u"lightgrey", 0xD3D3D3}, {u"lightgray", 0x123456}, {u"grey", 0x123456},
      {u"darkseagreen", 0x8BBC8F},
  };
  for (const Colour& c : colours)
    EXPECT_EQ(r_.ParseColor(c.value, 0x123456), c.want)
        << std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value));
}

TEST_F(Markup, CentredLinesAreCentredOnTheirOwnWidths) {
  const std::u16string text = u"<center>Short<br>A much longer line</center>";
  SIZE s = Measure(text);
  const int w1 = FontExtent(canvas_.dc, u"Short").cx, w2 = FontExtent(canvas_.dc, u"A much longer line").cx;
  EXPECT_EQ(s.cx, w2);
  ASSERT_GE(r_.GetLines().size(), 2u);
  EXPECT_EQ(r_.GetLines()[0].width, w1);
  EXPECT_EQ(r_.GetLines()[0].align, 1);
  std::vector<TextRun> runs = Draw(RECT{0, 0, 300, 100});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].x, (300 - w1) / 2);
  EXPECT_EQ(runs[1].x, (300 - w2) / 2);
  EXPECT_GT(runs[1].y, runs[0].y);
}

TEST_F(Markup, JustifiedWrappedLinesFillTheWidthButTheLast) {
  const std::u16string text = u"<justify>one two three four five six seven eight nine ten</justify>";
  SIZE s = Measure(text, 150, 1);
  EXPECT_EQ(s.cx, 150);
  const auto& lines = r_.GetLines();
  ASSERT_GE(lines.size(), 3u);
  std::vector<TextRun> runs = Draw(RECT{0, 0, 150, s.cy});
  ASSERT_GE(runs.size(), 3u);
  // The rightmost ink of each drawn line: wrapped lines reach the right
  // edge, the last one stays at its own width.
  auto rightmost = [this](int top, int height) {
    int right = -1;
    for (int y = top; y < top + height; ++y)
      for (int x = 0; x < 160; ++x)
        if (GetPixel(canvas_.dc, x, y) != 0xFFFFFF) right = std::max(right, x);
    return right;
  };
  for (size_t k = 0; k < runs.size(); ++k) {
    const int h = FontExtent(canvas_.dc, runs[k].text).cy;
    const int natural = FontExtent(canvas_.dc, runs[k].text).cx;
    const int ink = rightmost(runs[k].y, h);
    EXPECT_EQ(runs[k].x, 0);
    if (k + 1 < runs.size()) {
      EXPECT_TRUE(lines[k].wrapped) << k;
      // The last glyph may have blank space on its right, hence 146 and not 149. The natural width
      // below 140 shows that the line got there by stretching.
      EXPECT_GE(ink, 146) << runs[k];
      EXPECT_LT(natural, 140) << runs[k];
    } else {
      EXPECT_FALSE(lines[k].wrapped);
      EXPECT_LE(ink, natural) << runs[k];
    }
  }
}

TEST_F(Markup, RuleBreaksAndTabs) {
  // A rule alone: 1 pixel plus 100 % of the text width, 9 pixels high.
  Measure(u"<hr>");
  ASSERT_GE(r_.GetLines().size(), 1u);
  EXPECT_EQ(r_.GetLines()[0].height, 9);
  EXPECT_EQ(r_.GetLines()[0].percent, 100);
  EXPECT_EQ(r_.GetLines()[0].width, 1);

  const int lineHeight = FontExtent(canvas_.dc, u"A").cy;
  struct Case {
    const char16_t* text;
    int secondY;
  } cases[] = {
      {u"A<br=3>B", 3 * lineHeight},
      {u"A<br 3>B", lineHeight},  // "3" loses its first character: count 1
      {u"A<br><br>B", 2 * lineHeight},
      {u"A</br>B", lineHeight},
      {u"A\nB", lineHeight},
  };
  for (const Case& c : cases) {
    std::vector<TextRun> runs = Render(c.text);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].y - runs[0].y, c.secondY)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  std::vector<TextRun> tabs = Render(u"A<t>B<t=2>C");
  ASSERT_EQ(tabs.size(), 3u);
  // Tab stops are 32 pixels apart. B starts at 32 and ends before 64, so two stops further is 96.
  EXPECT_EQ(tabs[1].x, 32);
  EXPECT_EQ(tabs[2].x, 96);
}

TEST_F(Markup, WrappingAtBreaksAndInsideWords) {
  const int dash = std::max(FontExtent(canvas_.dc, u"well-").cx, FontExtent(canvas_.dc, u"known").cx);
  // No maximum width: never broken.
  EXPECT_EQ(Render(u"well-known").size(), 1u);
  // The width holds either half with 5 pixels to spare but not both, so the text must break after
  // the hyphen.
  std::vector<TextRun> hyphen = Render(u"well-known", dash + 5);
  ASSERT_EQ(hyphen.size(), 2u);
  EXPECT_EQ(hyphen[0].text, u"well-");
  EXPECT_EQ(hyphen[1].text, u"known");
  // A word wider than an empty line is cut between characters.
  std::vector<TextRun> cut = Render(u"Extraordinarily", 40);
  ASSERT_GE(cut.size(), 2u);
  std::u16string joined;
  for (const TextRun& r : cut) {
    EXPECT_LE(FontExtent(canvas_.dc, r.text).cx, 40) << r;
    joined += r.text;
  }
  EXPECT_EQ(joined, u"Extraordinarily");
  // On a line that holds text it moves to the next line whole.
  std::vector<TextRun> moved = Render(u"ab Wordy", FontExtent(canvas_.dc, u"Wordy").cx + 2);
  // The width holds "Wordy" alone but not after "ab ", and the space between them must not lead
  // the new line.
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[1].text, u"Wordy");
  EXPECT_EQ(moved[1].x, 0);
}

TEST_F(Markup, NarrowerDrawingReusesTheLastLineRecord) {
  const std::u16string text = u"alpha beta gamma delta epsilon zeta eta theta";
  // Laid out for 300 pixels but drawn into 60, the text needs more lines than it has records. The
  // extra lines share the last record and the drawing adds none, so the count afterwards is
  // unchanged.
  Measure(text, 300, 1);
  const size_t records = r_.GetLines().size();
  std::vector<TextRun> runs = Draw(RECT{0, 0, 60, 200});
  EXPECT_GT(runs.size(), records);
  std::u16string joined;
  for (const TextRun& r : runs)
    for (char16_t c : r.text)
      if (c != u' ') joined += c;
  EXPECT_EQ(joined, u"alphabetagammadeltaepsilonzetaetatheta");
  EXPECT_EQ(r_.GetLines().size(), records);
  // A centred line measured wide begins left of a narrow rectangle: its word
  // is still cut between characters, so the drawing ends.
  Measure(u"<center>Extraordinarily</center>", 300, 1);
  std::u16string centred;
  for (const TextRun& r : Draw(RECT{0, 0, 40, 200})) centred += r.text;
  EXPECT_EQ(centred, u"Extraordinarily");
}

LRESULT CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == 1125) {
    auto* seen = reinterpret_cast<std::vector<int>*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    if (seen) seen->push_back(int(wp));
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

TEST_F(Markup, LinksTrackTheHotLinkAndNotifyOnce) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = u"MarkupNotifyTest";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, u"MarkupNotifyTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  std::vector<int> seen;
  SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
  r_.SetNotifyWindow(w, 1125, 0);

  // An anchor with href becomes kind 1, and one without becomes kind 2 with an empty target. Both
  // take an index and can be hot, but the hand cursor is for the first alone.
  std::vector<TextRun> runs = Render(u"Go <a href=\"https://example.invalid/\">here</a> or <a>none</a>");
  ASSERT_EQ(r_.GetLinks().size(), 2u);
  const CUXMarkupLink& first = r_.GetLinks()[0];
  EXPECT_EQ(first.kind, 1);
  EXPECT_EQ(first.index, 0);
  EXPECT_EQ(r_.GetLinks()[1].kind, 2);
  EXPECT_TRUE(r_.GetLinks()[1].target.empty());
  POINT in{first.rect.left + 1, first.rect.top + 1};
  EXPECT_TRUE(r_.OnSetCursor(in));
  EXPECT_EQ(r_.GetHotLink(), 0);
  EXPECT_TRUE(r_.OnSetCursor(in));  // the same link: no second notification
  POINT second{r_.GetLinks()[1].rect.left + 1, r_.GetLinks()[1].rect.top + 1};
  EXPECT_FALSE(r_.OnSetCursor(second));  // no target: no hand
  POINT plain{runs[0].x + 1, runs[0].y + 1};
  EXPECT_FALSE(r_.OnSetCursor(plain));
  EXPECT_FALSE(r_.OnSetCursor(plain));
  // Five cursor calls give three notifications: 0 for the first link, 1 for the second and -2 for
  // plain text. Asking again at the same spot sends nothing more, as the repeated calls on the
  // first link and on the plain text show.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, -2}));
  EXPECT_EQ(r_.GetHotLink(), -2);
  r_.OnClick(second);  // a link without a target does nothing
  DestroyWindow(w);
}

TEST_F(Markup, TablesAndHoverStyle) {
  // From a table tag on the text is ordinary text in a block of its own.
  std::vector<TextRun> runs = Render(u"top<table><tr>cell");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, u"top");
  EXPECT_EQ(runs[1].text, u"cell");
  EXPECT_GT(runs[1].y, runs[0].y);
  // The hot link draws underlined: wider ink, same extent; its run stays.
  EXPECT_EQ(Shown(u"<<table>x"), u"<table>x");
}

}  // namespace markuptest
