// The window calls a wizard page makes around its controls: a page in silent
// mode taking SWP_SHOWWINDOW back in WM_WINDOWPOSCHANGING, its window icons,
// a copy of the dialog class under its own name, RedrawWindow's painting at
// once, the first child and the foreground, copied cursors, its template
// found in its language and shown from the resource's bytes, its frame
// asked in WM_NCCALCSIZE, and the fixed answers its skin reads.
#include "harness.h"
#include "platform/commctrl.h"
#include "platform/winmessage.h"
#include "platform/winresource.h"

namespace {

struct Page {
  bool silent = false;  // takes SWP_SHOWWINDOW back
  int nudge = 0;        // added to every x it is moved to
  int paints = 0;
  RECT lastPaint{};
  WINDOWPOS last{};
};
Page* g_page = nullptr;

LRESULT page_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_page && m == WM_WINDOWPOSCHANGING) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(l);
    g_page->last = *wp;
    if (g_page->silent) wp->flags &= ~SWP_SHOWWINDOW;
    if (!(wp->flags & SWP_NOMOVE)) wp->x += g_page->nudge;
    return 0;
  }
  if (m == WM_NCHITTEST) {  // a caption band 20 pixels high
    POINT p{static_cast<SHORT>(LOWORD(l)), static_cast<SHORT>(HIWORD(l))};
    ScreenToClient(h, &p);
    if (p.y >= 0 && p.y < 20) return HTCAPTION;
  }
  if (g_page && m == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    ++g_page->paints;
    g_page->lastPaint = ps.rcPaint;
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

struct PageCalls : ::testing::Test {
  void SetUp() override {
    ::setenv("PEL_FAKE_TIME", "1700000000", 1);
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = page_proc;
    wc.lpszClassName = u"PelPageCallsTest";
    RegisterClassExW(&wc);
    g_page = &page;
    h = CreateWindowExW(0, u"PelPageCallsTest", u"", WS_POPUP, 100, 80, 200, 120, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(h);
    pel_pump();
    g_page = nullptr;
  }
  Page page;
  HWND h = nullptr;
};

TEST_F(PageCalls, PositionChangesAskTheWindowFirst) {
  struct Case {
    const char* what;
    bool silent;
    bool viaSetWindowPos;
    bool visible;
  } cases[] = {
      {"ShowWindow", false, false, true},
      {"ShowWindow in silent mode", true, false, false},
      {"SWP_SHOWWINDOW", false, true, true},
      {"SWP_SHOWWINDOW in silent mode", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowWindow(h, SW_HIDE);
    page.silent = c.silent;
    page.last = WINDOWPOS{};
    if (c.viaSetWindowPos)
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    else
      ShowWindow(h, SW_SHOW);
    EXPECT_EQ(IsWindowVisible(h) != FALSE, c.visible);
    // The record tells the window where it stands when it is not moved.
    EXPECT_EQ(page.last.hwnd, h);
    EXPECT_TRUE(page.last.flags & SWP_SHOWWINDOW);
    EXPECT_EQ(page.last.x, 100);
    EXPECT_EQ(page.last.y, 80);
    EXPECT_EQ(page.last.cx, 200);
    EXPECT_EQ(page.last.cy, 120);
  }
  // What the window changes is what happens.
  page.silent = false;
  page.nudge = 7;
  SetWindowPos(h, nullptr, 300, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 307);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 200);
}

TEST_F(PageCalls, IconsAndTheDialogClassCopy) {
  HICON big = LoadIconW(nullptr, MAKEINTRESOURCEW(32512)), small = LoadCursorW(nullptr, IDC_HAND);
  EXPECT_EQ(SendMessageW(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  EXPECT_EQ(SendMessageW(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  EXPECT_EQ(SendMessageW(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(small)), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageW(h, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessageW(h, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
  EXPECT_EQ(SendMessageW(h, WM_GETICON, 2, 0), 0);

  // A page's class: the dialog class's record under a name of its own.
  WNDCLASSW dlg{};
  ASSERT_TRUE(GetClassInfoW(nullptr, u"#32770", &dlg));
  ASSERT_NE(dlg.lpfnWndProc, nullptr);
  EXPECT_EQ(std::u16string(dlg.lpszClassName), u"#32770");
  dlg.lpszClassName = u"PelPageCalls.class.Dialog";
  RegisterClassW(&dlg);
  WNDCLASSEXW copy{};
  ASSERT_TRUE(GetClassInfoExW(nullptr, u"pelpagecalls.CLASS.dialog", &copy));
  EXPECT_EQ(copy.lpfnWndProc, dlg.lpfnWndProc);
  WNDCLASSW button{};
  EXPECT_TRUE(GetClassInfoW(nullptr, u"Button", &button));
  SetLastError(0);
  EXPECT_FALSE(GetClassInfoW(nullptr, u"PelNoSuchClass", &button));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
  EXPECT_FALSE(GetClassInfoW(nullptr, u"Button", nullptr));
}

TEST_F(PageCalls, RedrawWindowPaintsAtOnce) {
  ShowWindow(h, SW_SHOW);
  pel_pump();
  struct Case {
    const char* what;
    const RECT* rect;
    bool region;
    UINT flags;
    int paints;
    RECT painted;
  };
  const RECT part{10, 20, 60, 50};
  const Case cases[] = {
      {"whole client", nullptr, false, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW, 1, RECT{0, 0, 200, 120}},
      {"a rectangle", &part, false, RDW_INVALIDATE | RDW_UPDATENOW, 1, part},
      {"a region", nullptr, true, RDW_INVALIDATE | RDW_ERASENOW, 1, RECT{30, 5, 70, 45}},
      {"nothing pending", nullptr, false, RDW_UPDATENOW, 0, RECT{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page.paints = 0;
    page.lastPaint = RECT{};
    HRGN rgn = c.region ? CreateRectRgn(30, 5, 70, 45) : nullptr;
    EXPECT_TRUE(RedrawWindow(h, c.rect, rgn, c.flags));
    if (rgn) DeleteObject(rgn);
    // No pump: RDW_UPDATENOW paints before it returns.
    EXPECT_EQ(page.paints, c.paints);
    if (c.paints) {
      EXPECT_EQ(page.lastPaint.left, c.painted.left);
      EXPECT_EQ(page.lastPaint.top, c.painted.top);
      EXPECT_EQ(page.lastPaint.right, c.painted.right);
      EXPECT_EQ(page.lastPaint.bottom, c.painted.bottom);
    }
    pel_pump();
  }
  EXPECT_FALSE(RedrawWindow(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7777)), nullptr, nullptr, RDW_INVALIDATE));
}

TEST_F(PageCalls, FirstChildForegroundAndCopiedCursors) {
  HWND a = CreateWindowExW(0, u"Static", u"a", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, h, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Static", u"b", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, h, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetTopWindow(h), a);
  EXPECT_EQ(GetWindow(GetTopWindow(h), GW_HWNDNEXT), b);
  EXPECT_EQ(GetTopWindow(a), nullptr);
  HWND other = CreateWindowExW(0, u"PelPageCallsTest", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
  ShowWindow(other, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_TRUE(SetForegroundWindow(b));  // a child brings its top level
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetTopWindow(nullptr), h);
  EXPECT_FALSE(SetForegroundWindow(nullptr));
  DestroyWindow(other);

  // The system's hand answers itself; a cursor made from data gets a twin.
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  EXPECT_EQ(CopyIcon(hand), hand);
  ICONINFO ii{FALSE, 3, 4, nullptr, nullptr};
  ii.hbmMask = CreateBitmap(16, 32, 1, 1, nullptr);  // monochrome: the AND half over the XOR half
  HCURSOR made = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmMask);
  ASSERT_NE(made, nullptr);
  HCURSOR twin = CopyIcon(made);
  ASSERT_NE(twin, nullptr);
  EXPECT_NE(twin, made);
  ICONINFO got{};
  ASSERT_TRUE(GetIconInfo(twin, &got));
  EXPECT_FALSE(got.fIcon);
  EXPECT_EQ(got.xHotspot, 3u);
  EXPECT_EQ(got.yHotspot, 4u);
  BITMAP bm{};
  GetObjectW(got.hbmMask, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 32);
  DeleteObject(got.hbmMask);
  if (got.hbmColor) DeleteObject(got.hbmColor);
  DestroyIcon(twin);
  DestroyIcon(made);
  EXPECT_EQ(CopyIcon(nullptr), nullptr);
}

// A skinned list's frame: the system's bar taken off, a thinner one of its
// own (8 pixels) given back; or an answer past the window's edges.
int g_frameRight = 0;
LRESULT skinned_frame(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCCALCSIZE && w) {
    DefWindowProcW(h, m, w, l);
    RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
    r.right = g_frameRight ? r.right + g_frameRight : r.right + GetSystemMetrics(SM_CXVSCROLL) - 8;
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

TEST_F(PageCalls, TheFrameIsWhatTheWindowAsks) {
  HWND list = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, 100, 60, h, nullptr,
                              nullptr, nullptr);
  RECT c{};
  GetClientRect(list, &c);
  EXPECT_EQ(c.right, 100 - GetSystemMetrics(SM_CXVSCROLL)) << "DefWindowProcW takes off the bar";
  const struct {
    const char* what;
    int frameRight;
    LONG width;
  } cases[] = {{"a thinner bar", 0, 92}, {"past the edge", 500, 100}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    g_frameRight = k.frameRight;
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&skinned_frame));
    SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    GetClientRect(list, &c);
    EXPECT_EQ(c.right, k.width);
    EXPECT_EQ(c.bottom, 60);
    // The window's edge past its client area is still its own.
    RECT wr{};
    GetWindowRect(list, &wr);
    EXPECT_EQ(wr.right - wr.left, 100);
  }
  g_frameRight = 0;
}

// A page's template in the page's language, else English, shown modally
// from the resource's own bytes.
TEST(PageTemplates, FoundByLanguageAndShownIndirectly) {
  ::setenv("PEL_FAKE_TIME", "1700000000", 1);
  ::unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  peltest::TempDir dir;
  std::string error;
  const std::string rc =
      "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT\n"
      "10 DIALOGEX 0, 0, 100, 40\nSTYLE WS_POPUP | WS_CAPTION\nCAPTION \"ja\"\nFONT 8, \"MS Shell Dlg\"\n"
      "BEGIN\n  LTEXT \"x\", 100, 4, 4, 40, 8\nEND\n"
      "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n"
      "10 DIALOGEX 0, 0, 100, 40\nSTYLE WS_POPUP | WS_CAPTION\nCAPTION \"en\"\nFONT 8, \"MS Shell Dlg\"\n"
      "BEGIN\n  LTEXT \"x\", 100, 4, 4, 40, 8\nEND\n";
  ASSERT_FALSE(peltest::compile_rc(rc, dir.path(), "pages", &error).empty()) << error;
  HMODULE m = LoadLibraryExA((dir.path() + "/pages.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  const struct {
    WORD lang;
    const char16_t* caption;  // null: not found
  } cases[] = {{0x0411, u"ja"}, {0x0409, u"en"}, {0x0407, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    SetLastError(0);
    HRSRC r = FindResourceExW(m, RT_DIALOG, MAKEINTRESOURCEW(10), c.lang);
    ASSERT_EQ(r != nullptr, c.caption != nullptr);
    if (!r) {
      EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
      continue;
    }
    auto* t = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(m, r)));
    HWND d = CreateDialogIndirectParamW(m, t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(d, nullptr);
    WCHAR caption[8] = {};
    GetWindowTextW(d, caption, 8);
    EXPECT_EQ(std::u16string(caption), c.caption);
    DestroyWindow(d);
  }
  EXPECT_EQ(FindResourceExW(m, RT_DIALOG, MAKEINTRESOURCEW(11), 0x0409), nullptr);
  // Modal: the dialog ends itself at once with its answer.
  auto* t = static_cast<const DLGTEMPLATE*>(
      LockResource(LoadResource(m, FindResourceExW(m, RT_DIALOG, MAKEINTRESOURCEW(10), 0x0409))));
  EXPECT_EQ(DialogBoxIndirectParamW(m, t, nullptr,
                                    [](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
                                      if (msg == WM_INITDIALOG) EndDialog(h, 7);
                                      return msg == WM_INITDIALOG;
                                    },
                                    0),
            7);
  // Bytes that LockResource never gave are no template.
  const char bogus[64] = {};
  SetLastError(0);
  EXPECT_EQ(CreateDialogIndirectParamW(m, reinterpret_cast<const DLGTEMPLATE*>(bogus), nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DialogBoxIndirectParamW(m, nullptr, nullptr, nullptr, 0), -1);
  FreeLibrary(m);
  pel_pump();
}

// A list's selected and focused rows draw their images mixed with the
// highlight colour; the transparent pixels stay out in every look.
HIMAGELIST g_images = nullptr;
LRESULT images_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PAINT) return DefWindowProcW(h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  const UINT looks[] = {ILD_NORMAL, ILD_BLEND50, ILD_BLEND25};
  for (int i = 0; i < 3; ++i) ImageList_Draw(g_images, 0, dc, i * 10, 0, looks[i] | ILD_TRANSPARENT);
  EndPaint(h, &ps);
  return 0;
}

TEST(PageImages, BlendedLooksMixWithTheHighlight) {
  ::unsetenv("PEL_UI");
  pel_set_presenter(nullptr);
  g_images = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 0);
  // A red square with a magenta (transparent) corner.
  HDC mem = CreateCompatibleDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 4;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP strip = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, strip);
  HBRUSH red = CreateSolidBrush(RGB(200, 40, 0));
  RECT all{0, 0, 4, 4};
  FillRect(mem, &all, red);
  SetPixelV(mem, 0, 0, RGB(255, 0, 255));
  SelectObject(mem, old);
  DeleteObject(red);
  DeleteDC(mem);
  ASSERT_EQ(ImageList_AddMasked(g_images, strip, RGB(255, 0, 255)), 0);
  DeleteObject(strip);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = images_proc;
  wc.lpszClassName = u"PelPageImages";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  RegisterClassExW(&wc);
  HWND h = CreateWindowExW(0, u"PelPageImages", u"", WS_POPUP, 0, 0, 30, 4, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(h, SW_SHOWNA);
  pel_pump();
  PelFrame f;
  ASSERT_TRUE(pel_render(h, f));
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  auto mixed = [&](int parts) {  // parts of the highlight in four
    auto ch = [&](int image, int light) { return static_cast<uint32_t>((image * (4 - parts) + light * parts) / 4); };
    return ch(200, hl & 0xFF) << 16 | ch(40, (hl >> 8) & 0xFF) << 8 | ch(0, (hl >> 16) & 0xFF);
  };
  const uint32_t want[] = {mixed(0), mixed(2), mixed(1)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.pixels[static_cast<size_t>(2) * 30 + i * 10 + 2] & 0xFFFFFF, want[i]) << i;
    EXPECT_EQ(f.pixels[static_cast<size_t>(i) * 10] & 0xFFFFFF, 0xFFFFFFu) << "transparent corner " << i;
  }
  DestroyWindow(h);
  ImageList_Destroy(g_images);
  g_images = nullptr;
}

// A message box takes Move out of its system menu: its caption no longer
// drags it; a window with the item still drags.
TEST_F(PageCalls, WithoutMoveTheCaptionStays) {
  HWND box = CreateWindowExW(0, u"PelPageCallsTest", u"", WS_POPUP | WS_SYSMENU, 400, 300, 120, 80, nullptr, nullptr,
                             nullptr, nullptr);
  ShowWindow(box, SW_SHOW);
  EXPECT_EQ(GetSystemMenu(h, FALSE), nullptr) << "no WS_SYSMENU, no system menu";
  HMENU sys = GetSystemMenu(box, FALSE);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(GetSystemMenu(box, FALSE), sys);
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  const struct {
    bool deleted;
    LONG left;
  } cases[] = {{false, 440}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deleted);
    if (c.deleted) {
      EXPECT_TRUE(DeleteMenu(sys, SC_MOVE, MF_BYCOMMAND));
      EXPECT_EQ(GetMenuItemCount(sys), 6);
      EXPECT_FALSE(DeleteMenu(sys, SC_MOVE, MF_BYCOMMAND)) << "gone already";
    }
    RECT before{};
    GetWindowRect(box, &before);
    // A press on the caption band and a move by 40 pixels.
    peltest::Drag(box, POINT{10, 10}, POINT{50, 10});
    Sleep(1000);  // no double click
    RECT after{};
    GetWindowRect(box, &after);
    EXPECT_EQ(after.left, c.deleted ? before.left : c.left);
    EXPECT_EQ(after.top, before.top);
  }
  EXPECT_EQ(GetSystemMenu(box, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(sys)) << "revert drops the copy";
  DestroyWindow(box);
}

// A program's own items at the end of the system menu; pop-ups are refused.
TEST_F(PageCalls, SystemMenuTakesAppendedItems) {
  HWND box = CreateWindowExW(0, u"PelPageCallsTest", u"", WS_POPUP | WS_SYSMENU, 400, 300, 120, 80, nullptr, nullptr,
                             nullptr, nullptr);
  HMENU sys = GetSystemMenu(box, FALSE);
  ASSERT_NE(sys, nullptr);
  EXPECT_TRUE(AppendMenuW(sys, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenuW(sys, MF_STRING, 16, u"About this tool"));
  EXPECT_EQ(GetMenuItemCount(sys), 9);
  EXPECT_EQ(GetMenuItemID(sys, 8), 16u);
  EXPECT_EQ(GetMenuState(sys, 7, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  WCHAR text[32] = {};
  EXPECT_EQ(GetMenuStringW(sys, 16, text, 32, MF_BYCOMMAND), 15);
  EXPECT_EQ(std::u16string(text), u"About this tool");
  HMENU other = GetSystemMenu(h, FALSE);
  const struct {
    const char* what;
    HMENU menu;
    UINT flags;
    LPCWSTR text;
  } refused[] = {{"a pop-up", sys, MF_POPUP, u"More"}, {"no text", sys, MF_STRING, nullptr}, {"no menu", other, 0, u"x"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(AppendMenuW(r.menu, r.flags, 17, r.text));
  }
  EXPECT_EQ(GetMenuItemCount(sys), 9);
  DestroyWindow(box);
}

// An edit box's skin hides the caret as the field loses its look; the
// calls count, and only the caret's owner has one to hide.
// A static's parent answers WM_CTLCOLORSTATIC: its brush fills the
// background (the hollow one leaves a transparent static's siblings below
// showing) and the text takes the colour it set.
LRESULT colours_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_CTLCOLORSTATIC) {
    const int id = GetDlgCtrlID(reinterpret_cast<HWND>(l));
    static HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    if (id == 1) {
      SetTextColor(reinterpret_cast<HDC>(w), RGB(255, 255, 255));
      SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    if (id == 2) return reinterpret_cast<LRESULT>(red);
  }
  return DefWindowProcW(h, m, w, l);
}

TEST_F(PageCalls, StaticsTakeTheParentsColours) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = colours_proc;
  wc.lpszClassName = u"PelStaticColoursTest";
  RegisterClassExW(&wc);
  HWND box = CreateWindowExW(0, u"PelStaticColoursTest", u"", WS_POPUP | WS_VISIBLE, 0, 0, 120, 100, nullptr, nullptr,
                             nullptr, nullptr);
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, 0, 0, 120, 40, box, nullptr, nullptr, nullptr);
  CreateWindowExW(WS_EX_TRANSPARENT, u"Static", u"WWWW", WS_CHILD | WS_VISIBLE, 0, 0, 120, 40, box,
                  reinterpret_cast<HMENU>(1), nullptr, nullptr);
  CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 50, 120, 40, box, reinterpret_cast<HMENU>(2), nullptr,
                  nullptr);
  pel_pump();
  PelFrame f;
  ASSERT_TRUE(pel_render(box, f));
  ASSERT_EQ(f.width, 120);
  // The black rectangle below shows beside the text, and the text is light.
  int light = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint32_t p = f.pixels[static_cast<size_t>(y * f.width + x)] & 0xFFFFFF;
      light += (p & 0xFF) >= 0x80 && ((p >> 8) & 0xFF) >= 0x80 && (p >> 16) >= 0x80;
    }
  EXPECT_GT(light, 20);
  for (const POINT at : {POINT{118, 2}, POINT{118, 38}, POINT{1, 38}})
    EXPECT_EQ(f.pixels[static_cast<size_t>(at.y * f.width + at.x)] & 0xFFFFFF, 0u) << at.x << "," << at.y;
  EXPECT_EQ(f.pixels[static_cast<size_t>(60 * f.width + 60)] & 0xFFFFFF, 0xFF0000u);
  DestroyWindow(box);
}

TEST_F(PageCalls, HiddenCaretsCount) {
  ShowWindow(h, SW_SHOW);
  HWND edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 120, 24, h, nullptr, nullptr,
                              nullptr);
  HWND other = CreateWindowExW(0, u"Button", u"b", WS_CHILD | WS_VISIBLE, 10, 60, 60, 24, h, nullptr, nullptr, nullptr);
  SetFocus(edit);
  pel_pump();
  auto picture = [&] {
    pel_pump();
    PelFrame f;
    EXPECT_TRUE(pel_render(h, f));
    return f.pixels;
  };
  const auto shown = picture();
  EXPECT_FALSE(HideCaret(other)) << "a button holds no caret";
  EXPECT_TRUE(HideCaret(edit));
  const auto hidden = picture();
  EXPECT_NE(hidden, shown);
  EXPECT_TRUE(HideCaret(nullptr));  // the owner's, counted
  EXPECT_TRUE(ShowCaret(edit));
  EXPECT_EQ(picture(), hidden);
  EXPECT_TRUE(ShowCaret(nullptr));
  EXPECT_EQ(picture(), shown);
  EXPECT_FALSE(ShowCaret(edit)) << "nothing left to undo";
  SetFocus(other);
  EXPECT_FALSE(HideCaret(nullptr)) << "the caret went with the focus";
  EXPECT_FALSE(HideCaret(edit));
  SetFocus(edit);
  EXPECT_EQ(picture(), shown) << "a new caret is shown";
}

TEST(PageAnswers, EdgesColoursAndTheDialogFont) {
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CYEDGE), 2);
  // The tooltip's and the renderer's colour names read these.
  const struct {
    int index;
    COLORREF colour;
  } colours[] = {{COLOR_INFOBK, RGB(255, 255, 225)}, {COLOR_INFOTEXT, RGB(0, 0, 0)},
                 {COLOR_3DLIGHT, RGB(227, 227, 227)}, {COLOR_ACTIVECAPTION, RGB(153, 180, 209)},
                 {COLOR_MENU, RGB(240, 240, 240)}};
  for (const auto& c : colours) EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Shell Dlg");
}

}  // namespace
