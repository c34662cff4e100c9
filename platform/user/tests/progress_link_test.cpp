// The progress bar's range, position and steps, and the link control's
// mark-up, focus and activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/data/testdlg.h"
#include "harness.h"
#include "platform/commctrl.h"

namespace {

// The control is made at run time on top of the harness's dialog, so no template has to contain
// it. For a WS_CHILD window the menu argument carries the control id, which is why the id is cast
// to HMENU. Each child lands at (4, 4), so two of them in one dialog overlap.
HWND child(peltest::Harness& t, const WCHAR* cls, const char16_t* text, DWORD style, int id, int w, int h) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 4, 4, w, h, t.dialog(),
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager, and FALSE for the rest
// leaves those messages to default handling.
INT_PTR quiet_dialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// One bar serves the whole table, so each row starts from the state the rows above it left. Moving
// or removing a row changes what the later ones must expect.
TEST(ProgressBar, MessagesAnswerAsWindows) {
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, quiet_dialog));
  HWND bar = child(t, PROGRESS_CLASSW, u"", 0, 3000, 100, 12);
  // The answer is what the message itself returns, often the old value, while posAfter is read
  // separately with PBM_GETPOS. For example, with range 0..20 and step 1, PBM_SETPOS 25 answers
  // the old 10 and leaves 20. The next PBM_STEPIT answers 20 and, since 21 is past the end, leaves
  // 1.
  struct Step {
    const char* what;
    UINT msg;
    WPARAM w;
    LPARAM l;
    LRESULT answer;
    int posAfter;
  } steps[] = {
      {"default range 0..100", PBM_GETRANGE, FALSE, 0, 100, 0},
      {"set range answers the old one", PBM_SETRANGE, 0, MAKELONG(0, 20), MAKELONG(0, 100), 0},
      {"default step 10", PBM_STEPIT, 0, 0, 0, 10},
      {"step answers the old position", PBM_SETSTEP, 1, 0, 10, 10},
      {"position beyond the range is clamped", PBM_SETPOS, 25, 0, 10, 20},
      {"a step past the end starts over", PBM_STEPIT, 0, 0, 20, 1},
      {"delta", PBM_DELTAPOS, 5, 0, 1, 6},
      {"32-bit range keeps the position inside", PBM_SETRANGE32, 10, 200, MAKELONG(0, 20), 10},
      {"low end", PBM_GETRANGE, TRUE, 0, 10, 10},
      {"bar colour answers the default", PBM_SETBARCOLOR, 0, 0x8D8300, static_cast<LRESULT>(CLR_DEFAULT), 10},
      {"background colour answers the default", PBM_SETBKCOLOR, 0, 0xD8D8D8, static_cast<LRESULT>(CLR_DEFAULT), 10},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(SendMessageW(bar, s.msg, s.w, s.l), s.answer);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), s.posAfter);
  }
  // Given a PBRANGE, the message fills in both limits at once. This also shows that the colour
  // messages sent after PBM_SETRANGE32 left the range alone.
  PBRANGE r{};
  SendMessageW(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.iLow, 10);
  EXPECT_EQ(r.iHigh, 200);
}

// Pixels of the bar's colour along the middle row of a smooth bar (a
// one-pixel frame around 200 pixels) and up the middle column of a vertical one.
TEST(ProgressBar, FillsItsShareOfTheBar) {
  // The expected fill is (pos - low) / (high - low) of the 200 inner pixels: 50 in 0..100 lights
  // 100. Position 10 lies below the range 50..150, so nothing is lit, and the empty range 0..0
  // must give an empty bar too.
  struct Case {
    DWORD style;
    int low, high, pos, filled;
  } cases[] = {
      {PBS_SMOOTH, 0, 200, 37, 37},
      {PBS_SMOOTH, 0, 100, 50, 100},
      {PBS_SMOOTH, 50, 150, 10, 0},
      {PBS_SMOOTH | PBS_VERTICAL, 0, 200, 37, 37},
      {PBS_SMOOTH, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.pos));
    peltest::Harness t;
    ASSERT_TRUE(t.Create(IDD_TREE, quiet_dialog));
    const bool vertical = c.style & PBS_VERTICAL;
    // The long side is 202, the 200 inner pixels plus one frame pixel at each end. The short side
    // is 12, so offset 6 below is its middle.
    HWND bar = child(t, PROGRESS_CLASSW, u"", c.style, 3000, vertical ? 12 : 202, vertical ? 202 : 12);
    SendMessageW(bar, PBM_SETRANGE32, c.low, c.high);
    SendMessageW(bar, PBM_SETPOS, c.pos, 0);
    SendMessageW(bar, PBM_SETBARCOLOR, 0, RGB(0, 131, 141));
    PelFrame f = t.Snapshot();
    // Window rectangles are in screen coordinates, so the dialog's corner is subtracted to index
    // into the snapshot.
    RECT d, b;
    GetWindowRect(t.dialog(), &d);
    GetWindowRect(bar, &b);
    int count = 0, first = -1;
    for (int k = 0; k < 202; ++k) {
      // A vertical bar fills from the bottom, so k runs upwards there. In both directions k = 0 is
      // the frame pixel at the start end.
      const int x = b.left - d.left + (vertical ? 6 : k), y = b.top - d.top + (vertical ? 201 - k : 6);
      // A COLORREF keeps red in its low byte and the frame keeps blue there, so RGB(0, 131, 141),
      // which is 0x8D8300, is looked for as 0x00838D.
      if ((f.pixels[static_cast<size_t>(y) * f.width + x] & 0xFFFFFF) == 0x00838D) {
        ++count;
        if (first < 0) first = k;
      }
    }
    EXPECT_EQ(count, c.filled);
    // With nothing lit, first is still -1 and has no place to check.
    if (c.filled) {
      EXPECT_EQ(first, 1) << "the fill starts inside the frame at the start end";
    }
  }
}

struct Clicked {
  std::vector<std::string> links;
};
// A dialog procedure gets no context argument, so it finds the test's record here. While this is
// null, notifications go unrecorded.
Clicked* g_clicked = nullptr;

// Each unit is cut to one char, which is right only for ASCII such as these ids and URLs.
std::string narrow(const WCHAR* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(*s);
  return out;
}

// Only the header is read until the code is known to be NM_CLICK, because other notifications need
// not carry an NMLINK.
INT_PTR link_dialog(HWND, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_NOTIFY || !g_clicked) return FALSE;
  auto* nm = reinterpret_cast<const NMLINK*>(lParam);
  if (nm->hdr.code != NM_CLICK) return FALSE;
  g_clicked->links.push_back(std::to_string(nm->item.iLink) + " id=" + narrow(nm->item.szID) +
                             " url=" + narrow(nm->item.szUrl));
  return TRUE;
}

TEST(SysLink, MarkupIsReadSafely) {
  // LITEM holds an id of at most 48 characters with its terminator, so 60 cannot fit.
  const std::u16string longId(60, u'x');
  struct Case {
    const char* name;
    std::u16string markup, shown;
    std::vector<std::string> links;  // id and url of each
  } cases[] = {
      {"two links", u"Read the <a href=\"lic.rtf\">licence</a> or <a id=\"web\">site</a>.",
       u"Read the licence or site.", {"|lic.rtf", "web|"}},
      {"upper case and single quotes", u"<A HREF='x'>go</A>", u"go", {"|x"}},
      {"an unclosed link is text", u"see <a href=\"y\">here", u"see <a href=\"y\">here", {}},
      {"an unquoted value is text", u"<a href=y>z</a>", u"<a href=y>z</a>", {}},
      {"an id too long is text", u"<a id=\"" + longId + u"\">z</a>", u"<a id=\"" + longId + u"\">z</a>", {}},
      {"other tags are text", u"<b>bold</b> <abbr>x</abbr>", u"<b>bold</b> <abbr>x</abbr>", {}},
      {"an empty link is dropped", u"a<a></a>b", u"ab", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peltest::Harness t;
    ASSERT_TRUE(t.Create(IDD_TREE, quiet_dialog));
    HWND link = child(t, WC_LINK, c.markup.c_str(), 0, 3001, 600, 20);
    // The shown text measures as the same text without mark-up.
    HWND plain = child(t, WC_LINK, c.shown.c_str(), 0, 3002, 600, 20);
    // The two controls share a dialog and differ only in mark-up, so equal widths mean that the
    // tags were left out of the measured text, or kept where they count as text.
    SIZE a{}, b{};
    SendMessageW(link, LM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&a));
    SendMessageW(plain, LM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a.cx, b.cx);
    std::vector<std::string> links;
    // The loop asks for links by index until the control refuses one, so a surplus link shows up
    // in the comparison just as a lost one does.
    for (int k = 0;; ++k) {
      LITEM item{};
      item.mask = LIF_ITEMINDEX | LIF_ITEMID | LIF_URL;
      item.iLink = k;
      if (!SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) break;
      links.push_back(narrow(item.szID) + "|" + narrow(item.szUrl));
    }
    EXPECT_EQ(links, c.links);
  }
}

TEST(SysLink, EnterAndClicksTellTheParent) {
  Clicked clicked;
  // This points at a local, so it is cleared again before the test returns.
  g_clicked = &clicked;
  peltest::Harness t;
  ASSERT_TRUE(t.Create(IDD_TREE, link_dialog));
  HWND link = child(t, WC_LINK, u"<a id=\"one\" href=\"a.txt\">First</a> and <a id=\"two\">second</a>", WS_TABSTOP,
                    3001, 300, 20);
  SetFocus(link);
  t.Key(VK_RETURN);  // the first link has the focus
  t.Key(VK_TAB);     // on to the second link, still inside the control
  EXPECT_EQ(GetFocus(), link);
  t.Key(VK_RETURN);
  // A click on the first link's text, and one beside both.
  LHITTESTINFO hit{};
  // The hit test takes the control's own coordinates, while the clicks below add the control's
  // offset within the dialog.
  hit.pt = POINT{5, 5};
  EXPECT_TRUE(SendMessageW(link, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  EXPECT_EQ(hit.item.iLink, 0);
  RECT d, l;
  GetWindowRect(t.dialog(), &d);
  GetWindowRect(link, &l);
  t.ClickAt(l.left - d.left + 5, l.top - d.top + 5);
  // x = 290 is still inside the 300-pixel control but beyond its text, so no link may answer.
  t.ClickAt(l.left - d.left + 290, l.top - d.top + 5);
  // A disabled link is not told.
  LITEM item{};
  // stateMask names the bits to change and state gives their new values, so this clears
  // LIS_ENABLED on link 0 and nothing else.
  item.mask = LIF_ITEMINDEX | LIF_STATE;
  item.iLink = 0;
  item.stateMask = LIS_ENABLED;
  item.state = 0;
  EXPECT_TRUE(SendMessageW(link, LM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  t.ClickAt(l.left - d.left + 5, l.top - d.top + 5);
  g_clicked = nullptr;
  // Three entries from five actions: Enter on each link and the first click. Enter must arrive as
  // NM_CLICK, since link_dialog drops other codes.
  EXPECT_EQ(clicked.links, (std::vector<std::string>{"0 id=one url=a.txt", "1 id=two url=", "0 id=one url=a.txt"}));
}

}  // namespace
