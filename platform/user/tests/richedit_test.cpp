// The rich edit control as the installer drives it: a licence streamed in
// through a callback and painted, refused streams, and text appended in
// styled pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/richedit.h"
#include "platform/winerror.h"

namespace {

// A stream the callback hands out in small pieces, or misbehaves with.
struct Source {
  std::string data;
  size_t at = 0;
  size_t piece = 7;
  int calls = 0;
  LONG overstate = 0;  // added to the count reported
  DWORD error = 0;     // returned on the second call
  bool endless = false;
};

DWORD read_source(DWORD_PTR cookie, BYTE* buf, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<Source*>(cookie);
  ++s->calls;
  if (s->error && s->calls == 2) return s->error;
  if (s->endless) {
    std::memset(buf, 'a', static_cast<size_t>(cb));
    *pcb = cb;
    return 0;
  }
  const size_t n = std::min({static_cast<size_t>(cb), s->piece, s->data.size() - s->at});
  std::memcpy(buf, s->data.data() + s->at, n);
  s->at += n;
  *pcb = static_cast<LONG>(n) + (n ? s->overstate : 0);
  return 0;
}

LRESULT stream(HWND edit, Source& s, WPARAM format, DWORD* error = nullptr) {
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, read_source};
  LRESULT n = SendMessageW(edit, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&es));
  if (error) *error = es.dwError;
  return n;
}

std::u16string text_of(HWND edit) {
  std::u16string t(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, u'\0');
  t.resize(static_cast<size_t>(GetWindowTextW(edit, t.data(), static_cast<int>(t.size()))));
  return t;
}

// A top-level window holding one rich edit over its whole client area.
struct Host {
  HWND top = nullptr, edit = nullptr;
  Host(int width, int height, DWORD style) {
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"RichEditTestHost";
      return RegisterClassExW(&wc) != 0;
    }();
    EXPECT_TRUE(registered);
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    top = CreateWindowExW(0, u"RichEditTestHost", u"", WS_POPUP, 0, 0, width, height, nullptr, nullptr, nullptr,
                          nullptr);
    edit = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | style, 0, 0,
                           width, height, top, reinterpret_cast<HMENU>(1174), nullptr, nullptr);
    ShowWindow(top, SW_SHOW);
    pel_pump();
  }
  ~Host() { DestroyWindow(top); }
};

const char kLicence[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    "{\\colortbl;\\red180\\green0\\blue0;\\red0\\green90\\blue160;}"
    "{\\info{\\title Licence}}\\f0\\fs20"
    "{\\b\\fs28 END-USER LICENCE AGREEMENT}\\par\\par "
    "Read this agreement {\\i carefully} before use.\\par "
    "{\\ul Grant.} You may install the software\\tab once.\\par "
    "{\\cf1 You may not rent it.} {\\cf2\\f1 See section 2.}\\par "
    "\\u169? 2026 The licensor\\par}";

// Rows of the picture with pixels other than the background, run together
// into bands: one band a line of text.
std::vector<std::pair<int, int>> ink_bands(const PelFrame& f, uint32_t background, int* rightmost) {
  std::vector<std::pair<int, int>> bands;
  *rightmost = -1;
  bool in = false;
  for (int y = 0; y < f.height; ++y) {
    bool ink = false;
    for (int x = 0; x < f.width; ++x)
      if (f.pixels[static_cast<size_t>(y) * f.width + x] != background) {
        ink = true;
        *rightmost = std::max(*rightmost, x);
      }
    if (ink && !in) bands.push_back({y, y});
    if (ink) bands.back().second = y;
    in = ink;
  }
  return bands;
}

TEST(RichEdit, LicencePaintsItsLines) {
  peltest::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  Host host(420, 150, WS_VSCROLL);
  ASSERT_NE(host.edit, nullptr);
  const COLORREF paper = RGB(250, 250, 240);
  SendMessageW(host.edit, EM_SETBKGNDCOLOR, 0, paper);
  Source s{kLicence};
  const LRESULT chars = stream(host.edit, s, SF_RTF);
  GETTEXTLENGTHEX count{GTL_DEFAULT, 1200};
  EXPECT_EQ(chars, SendMessageW(host.edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0));
  EXPECT_GT(chars, 100);
  pel_pump();
  PelFrame first, second;
  ASSERT_TRUE(pel_render(host.top, first));
  const std::string mine = dir.path() + "/richedit_licence.png";
  ASSERT_TRUE(pel_write_png(first, mine));
  const std::string golden = std::string(PEL_USER_TESTDATA) + "/richedit_licence.png";
  if (peltest::updating_golden()) peltest::write_file(golden, peltest::read_file(mine));
  EXPECT_EQ(peltest::read_file(mine), peltest::read_file(golden)) << "differs from the golden PNG";
  // A second load and paint gives the same bytes.
  s.at = 0;
  stream(host.edit, s, SF_RTF);
  pel_pump();
  ASSERT_TRUE(pel_render(host.top, second));
  ASSERT_TRUE(pel_write_png(second, dir.path() + "/again.png"));
  EXPECT_EQ(peltest::read_file(dir.path() + "/again.png"), peltest::read_file(mine));
  // Read back by libpng: five lines of text with ink (the empty paragraph
  // has none), all of it inside the window and no scroll bar, since it fits.
  PelFrame back;
  ASSERT_TRUE(peltest::decode_png(mine, back));
  int rightmost = 0;
  const uint32_t bg = 0xFAFAF0;
  EXPECT_EQ(ink_bands(back, bg, &rightmost).size(), 5u);
  EXPECT_LT(rightmost, 420);
  EXPECT_EQ(GetWindowLongPtrW(host.edit, GWL_STYLE) & WS_VSCROLL, 0);
}

// Long paragraphs wrap inside a narrow window, and the bar appears once the
// lines do not fit; every band of ink stays left of the bar.
TEST(RichEdit, WrapsAndScrolls) {
  Host host(160, 60, WS_VSCROLL);
  Source s{"{\\rtf1\\ansi words words words words words words words words words words words\\par end\\par}"};
  ASSERT_GT(stream(host.edit, s, SF_RTF), 0);
  pel_pump();
  EXPECT_NE(GetWindowLongPtrW(host.edit, GWL_STYLE) & WS_VSCROLL, 0);
  const LRESULT lines = SendMessageW(host.edit, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 3);
  PelFrame f;
  ASSERT_TRUE(pel_render(host.top, f));
  RECT client;
  GetClientRect(host.edit, &client);
  int rightmost = 0;
  // The picture's right part holds the bar: look at the text area only.
  PelFrame text = f;
  for (int y = 0; y < f.height; ++y)
    for (int x = client.right; x < f.width; ++x) text.pixels[static_cast<size_t>(y) * f.width + x] = 0xFFFFFF;
  const auto bands = ink_bands(text, 0xFFFFFF, &rightmost);
  EXPECT_GE(bands.size(), 2u);
  EXPECT_LT(rightmost, client.right);
  // Scrolling: by lines, held inside the text, the bar following.
  SendMessageW(host.edit, EM_LINESCROLL, 0, 1);
  EXPECT_EQ(SendMessageW(host.edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  SendMessageW(host.edit, WM_VSCROLL, SB_BOTTOM, 0);
  const LRESULT last = SendMessageW(host.edit, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(last, 1);
  EXPECT_LT(last, lines);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(host.edit, SB_VERT, &si));
  EXPECT_EQ(si.nPos, last);
  SendMessageW(host.edit, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(SendMessageW(host.edit, EM_GETFIRSTVISIBLELINE, 0, 0), std::max<LRESULT>(0, last - 3));
  SendMessageW(host.edit, EM_LINESCROLL, 0, -100);
  EXPECT_EQ(SendMessageW(host.edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // A skinned bar or our own tells the thumb's place with the message.
  SendMessageW(host.edit, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2), 0);
  EXPECT_EQ(SendMessageW(host.edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
}

// A stream that misbehaves or cannot be read leaves the text as it was.
TEST(RichEdit, RefusedStreamsKeepTheText) {
  Host host(200, 80, 0);
  Source good{"{\\rtf1 kept\\par}"};
  ASSERT_EQ(stream(host.edit, good, SF_RTF), 5);
  struct Case {
    const char* name;
    Source source;
    WPARAM format;
    DWORD error;
  } cases[] = {
      {"count above the asked", {"{\\rtf1 more than asked}", 0, 7, 0, 5000}, SF_RTF, ERROR_INVALID_PARAMETER},
      {"negative count", {"{\\rtf1 negative}", 0, 7, 0, -100}, SF_RTF, ERROR_INVALID_PARAMETER},
      {"callback error", {"{\\rtf1 broken off}", 0, 7, 0, 0, 31}, SF_RTF, 31},
      {"unbalanced", {"{\\rtf1 {\\b open}", 0, 7}, SF_RTF, ERROR_INVALID_DATA},
      {"bad escape", {"{\\rtf1 a\\'4x}", 0, 7}, SF_RTF, ERROR_INVALID_DATA},
      {"too deep", {"{\\rtf1 " + std::string(70, '{') + std::string(71, '}'), 0, 7}, SF_RTF, ERROR_INVALID_DATA},
      {"endless", {"", 0, 7, 0, 0, 0, true}, SF_TEXT, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD error = 0;
    EXPECT_EQ(stream(host.edit, c.source, c.format, &error), 0);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(text_of(host.edit), u"kept\r\n");
  }
  // The endless stream was cut at the reader's limit, not read on.
  Source endless{"", 0, 7, 0, 0, 0, true};
  stream(host.edit, endless, SF_TEXT);
  EXPECT_LE(static_cast<size_t>(endless.calls), (4u << 20) / 4096 + 1);
}

// Plain text through SF_TEXT and text that is not rich text through SF_RTF:
// line ends become paragraphs, answered with "\r\n" as Windows does.
TEST(RichEdit, PlainTextStreams) {
  Host host(200, 80, 0);
  struct Case {
    std::string data;
    WPARAM format;
    std::u16string text;
    LRESULT chars;
  } cases[] = {
      {"one\r\ntwo\nthree", SF_TEXT, u"one\r\ntwo\r\nthree", 13},
      {"caf\xE9", SF_TEXT | SF_USECODEPAGE | (1252 << 16), u"café", 4},
      {std::string("h\0i\0", 4), SF_TEXT | SF_UNICODE, u"hi", 2},
      {"not rich", SF_RTF, u"not rich", 8},
      // The window text ends at a NUL: the control keeps none.
      {std::string("ab\0cd", 5), SF_TEXT, u"abcd", 4},
      {std::string("a\0\0\0b\0", 6), SF_TEXT | SF_UNICODE, u"ab", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    Source s{c.data};
    EXPECT_EQ(stream(host.edit, s, c.format), c.chars);
    EXPECT_EQ(text_of(host.edit), c.text);
    GETTEXTLENGTHEX plain{GTL_DEFAULT, 1200};
    EXPECT_EQ(SendMessageW(host.edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&plain), 0), c.chars);
  }
}

// What the installer's summary does: set a default format, then append two
// pieces, each selected, formatted, the selection hidden and the view moved
// a line on.
TEST(RichEdit, AppendedPiecesKeepTheirFormats) {
  Host host(300, 40, WS_VSCROLL);
  CHARFORMATW def{};
  def.cbSize = sizeof def;
  def.dwMask = CFM_SIZE | CFM_FACE;
  def.yHeight = 180;
  std::memcpy(def.szFaceName, u"Segoe UI", sizeof u"Segoe UI");
  ASSERT_TRUE(SendMessageW(host.edit, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def)));
  SendMessageW(host.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
  struct Piece {
    const char16_t* text;
    COLORREF color;
    DWORD effects;
  } pieces[] = {{u"IP address: 192.0.2.7\r\nMask: 255.255.255.0\r\n", RGB(10, 10, 10), CFE_BOLD},
                {u"Gateway: 192.0.2.1\r\nDNS: none\r\n", RGB(200, 0, 0), CFE_ITALIC | CFE_UNDERLINE}};
  std::vector<CHARRANGE> ranges;
  for (const Piece& p : pieces) {
    const LONG n = static_cast<LONG>(SendMessageW(host.edit, WM_GETTEXTLENGTH, 0, 0));
    CHARRANGE at{n, n};
    SendMessageW(host.edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at));
    SendMessageW(host.edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(p.text));
    CHARRANGE end{};
    SendMessageW(host.edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&end));
    CHARRANGE piece{std::min(n, end.cpMax), end.cpMax};
    // The inserted text is as long as the caret moved (paragraphs are one character).
    piece.cpMin = end.cpMax - static_cast<LONG>(std::u16string(p.text).size()) +
                  static_cast<LONG>(std::count(p.text, p.text + std::u16string(p.text).size(), u'\n'));
    SendMessageW(host.edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&piece));
    CHARFORMATW cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    cf.dwEffects = p.effects;
    cf.crTextColor = p.color;
    ASSERT_TRUE(SendMessageW(host.edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
    SendMessageW(host.edit, EM_HIDESELECTION, TRUE, 0);
    SendMessageW(host.edit, EM_LINESCROLL, 0, 1);
    ranges.push_back(piece);
  }
  EXPECT_EQ(SendMessageW(host.edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  for (size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(i);
    SendMessageW(host.edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&ranges[i]));
    CHARFORMAT2W got{};
    got.cbSize = sizeof got;
    const DWORD same = static_cast<DWORD>(
        SendMessageW(host.edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got)));
    const DWORD all = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE;
    EXPECT_EQ(same & all, all);
    EXPECT_EQ(got.crTextColor, pieces[i].color);
    EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_AUTOCOLOR), pieces[i].effects);
    EXPECT_EQ(got.yHeight, 180);
    EXPECT_EQ(std::u16string(got.szFaceName), u"Segoe UI");
  }
  // Across both pieces the colour and effects differ, so the mask says so.
  CHARRANGE both{0, -1};
  SendMessageW(host.edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&both));
  CHARFORMATW mixed{};
  mixed.cbSize = sizeof mixed;
  const DWORD same = static_cast<DWORD>(
      SendMessageW(host.edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&mixed)));
  EXPECT_EQ(same & (CFM_COLOR | CFM_BOLD | CFM_ITALIC), 0u);
  EXPECT_EQ(same & CFM_SIZE, CFM_SIZE);
  // A record of another size is refused.
  CHARFORMATW wrong{};
  wrong.cbSize = sizeof wrong - 4;
  EXPECT_EQ(SendMessageW(host.edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&wrong)), 0);
  EXPECT_EQ(SendMessageW(host.edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&wrong)), 0);
}

// The event mask and the background answer with what they held before.
TEST(RichEdit, SettingsAnswerTheOldValue) {
  Host host(200, 80, 0);
  EXPECT_EQ(SendMessageW(host.edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_LINK), ENM_NONE);
  EXPECT_EQ(SendMessageW(host.edit, EM_GETEVENTMASK, 0, 0), ENM_CHANGE | ENM_LINK);
  EXPECT_EQ(SendMessageW(host.edit, EM_SETEVENTMASK, 0, ENM_NONE), ENM_CHANGE | ENM_LINK);
  EXPECT_EQ(SendMessageW(host.edit, EM_SETBKGNDCOLOR, 0, RGB(1, 2, 3)), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(SendMessageW(host.edit, EM_SETBKGNDCOLOR, 1, 0), RGB(1, 2, 3));
}

}  // namespace
