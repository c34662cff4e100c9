// The preview program headless: the frame at the fit zoom, after zooming in,
// the next page and a quarter turn, as PNGs that must not change; the status
// panes; the print and exit commands' exit codes; and the failures that end
// with a message and exit code 0, leaving no file behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "MainFrame.h"
#include "PlotpeekApp.h"
#include "PlotpeekDoc.h"
#include "PlotpeekView.h"
#include "ViewerText.h"
#include "pelview_ids.h"
#include "platform/commctrl.h"
#include "platform/present.h"
#include "platform/utf.h"
#include "platform/winprofile.h"
#include "viewer_test_util.h"

using namespace viewer_test;

namespace {

// A per-user temporary folder of the test's own, with the driver's VELLGDI.
struct Session {
  TempDir dir;
  std::string vellgdi;
  std::vector<std::string> messages;
  std::string oldTmp, oldLocale;
  // The expectations are written in Japanese: the texts follow the locale.
  explicit Session(const char* locale = "ja_JP.UTF-8") {
    if (const char* t = getenv("TMPDIR")) oldTmp = t;
    if (const char* l = getenv("LC_ALL")) oldLocale = l;
    setenv("TMPDIR", dir.path().c_str(), 1);
    setenv("LC_ALL", locale, 1);
    vellgdi = dir.path() + "/pel-" + std::to_string(getuid()) + "/VELLGDI";
    std::filesystem::create_directories(vellgdi);
    CPlotpeekApp::exitCode = 0;
    pel_set_unscripted_msgbox_handler([this](const std::string& m) { messages.push_back(m); });
  }
  ~Session() {
    pel_set_unscripted_msgbox_handler(nullptr);
    if (oldTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", oldTmp.c_str(), 1);
    if (oldLocale.empty()) unsetenv("LC_ALL");
    else setenv("LC_ALL", oldLocale.c_str(), 1);
  }
  // Files left in the per-user folder besides the INI file.
  size_t Left() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path() + "/pel-" + std::to_string(getuid())))
      // The platform logs the message boxes it shows; that log is not ours.
      if (e.is_regular_file() && e.path().filename() != "Vellgdi.ini" && e.path().filename() != "msgbox.log") {
        ++n;
        ADD_FAILURE() << "left: " << e.path();
      }
    return n;
  }
};

// A two-page drawing at 100 dpi: a frame, a bar and the page number as bars.
std::string TwoPages(const TempDir& dir) {
  const std::string path = dir.file("job.tif");
  Bits b(600, 800);
  b.fill(0, 0, 600, 4);
  b.fill(0, 796, 600, 800);
  b.fill(0, 0, 4, 800);
  b.fill(596, 0, 600, 800);
  b.fill(100, 100, 500, 140);
  b.fill(100, 200, 140, 700);
  EXPECT_TRUE(WriteTiff(path, b, 100, 100, 2));
  return path;
}

void Pump(CPlotpeekApp& app) {
  MSG m;
  for (int i = 0; i < 100000 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (m.message == WM_QUIT) break;
    if (app.PreTranslateMessage(m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (app.frame() && IsWindow(app.frame()->hwnd())) app.frame()->UpdateUI();
  pel_flush_frames();
}

void Chord(CPlotpeekApp& app, UINT modifier, UINT vk) {
  pel_input_key(modifier, true);
  pel_input_key(vk, true);
  Pump(app);
  pel_input_key(vk, false);
  pel_input_key(modifier, false);
  Pump(app);
}

// A click on the toolbar button of a command, in the frame's pixels.
void ClickToolbar(CPlotpeekApp& app, int command) {
  HWND toolbar = app.frame()->toolbar();
  RECT r{}, frame;
  const int index = static_cast<int>(SendMessageW(toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0));
  ASSERT_TRUE(SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(toolbar, &p);
  GetWindowRect(app.frame()->hwnd(), &frame);
  pel_input_mouse(app.frame()->hwnd(), WM_LBUTTONDOWN, p.x - frame.left, p.y - frame.top);
  pel_input_mouse(app.frame()->hwnd(), WM_LBUTTONUP, p.x - frame.left, p.y - frame.top);
  Pump(app);
}

// A click into the zoom box's field past its text, Backspace until it is
// empty, the text as an input method gives it, then Enter.
void TypeInZoomBox(CPlotpeekApp& app, const std::u16string& text) {
  RECT box, frame;
  GetWindowRect(app.frame()->zoomBox(), &box);
  GetWindowRect(app.frame()->hwnd(), &frame);
  const int x = box.right - frame.left - 30, y = (box.top + box.bottom) / 2 - frame.top;
  pel_input_mouse(app.frame()->hwnd(), WM_LBUTTONDOWN, x, y);
  pel_input_mouse(app.frame()->hwnd(), WM_LBUTTONUP, x, y);
  Pump(app);
  for (size_t i = app.frame()->zoomText().size(); i > 0; --i) {
    pel_input_key(VK_BACK, true);
    pel_input_key(VK_BACK, false);
    Pump(app);
  }
  pel_input_text(text);
  Pump(app);
  pel_input_key(VK_RETURN, true);
  pel_input_key(VK_RETURN, false);
  Pump(app);
}

// The page's size as the view shows it: from the view's corner to where the
// grey work space begins.
std::pair<int, int> ShownPageSize(CPlotpeekApp& app) {
  PelFrame f;
  if (!pel_render(app.frame()->hwnd(), f)) return {};
  RECT frame, client;
  GetWindowRect(app.frame()->hwnd(), &frame);
  HWND view = app.frame()->view().hwnd();
  GetClientRect(view, &client);
  POINT o{0, 0};
  ClientToScreen(view, &o);
  o.x -= frame.left;
  o.y -= frame.top;
  const uint32_t space = f.pixels[static_cast<size_t>(o.y + client.bottom - 1) * f.width + o.x + client.right - 1];
  auto at = [&](int x, int y) { return f.pixels[static_cast<size_t>(o.y + y) * f.width + o.x + x]; };
  int width = 0, height = 0;
  while (width < client.right && at(width, 10) != space) ++width;
  while (height < client.bottom && at(10, height) != space) ++height;
  return {width, height};
}

std::string Pane(CPlotpeekApp& app, int pane) {
  char16_t text[256] = {};
  SendMessageW(app.frame()->status(), SB_GETTEXTW, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
  return viewer::Narrow(text);
}

void ExpectPicture(HWND window, const TempDir& dir, const std::string& name) {
  PelFrame f;
  ASSERT_TRUE(pel_render(window, f));
  const std::string mine = dir.file(name);
  ASSERT_TRUE(pel_write_png(f, mine));
  const std::string golden = std::string(PELVIEW_TESTDATA) + "/" + name;
  const char* update = getenv("PEL_UPDATE_GOLDEN");
  if (update && *update == '1') WriteFile(golden, ReadFile(mine));
  EXPECT_TRUE(ReadFile(mine) == ReadFile(golden)) << name << " differs from the golden PNG";
}

void ExpectPicture(CPlotpeekApp& app, const TempDir& dir, const std::string& name) {
  ExpectPicture(app.frame()->hwnd(), dir, name);
}

// The commands that reach the frame, one line each: "WM_COMMAND id source"
// (0 menu or posted, 1 accelerator).
struct CommandTrace {
  static inline std::string* lines = nullptr;
  std::string text;
  HHOOK hook;
  CommandTrace() : hook(SetWindowsHookExW(WH_CALLWNDPROC, &Record, nullptr, 0)) { lines = &text; }
  ~CommandTrace() {
    UnhookWindowsHookEx(hook);
    lines = nullptr;
  }
  static LRESULT Record(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    WCHAR cls[32] = {};
    GetClassNameW(m->hwnd, cls, 32);
    if (code >= 0 && lines && m->message == WM_COMMAND && std::u16string(cls) == u"PelviewFrame")
      *lines += "WM_COMMAND " + std::to_string(LOWORD(m->wParam)) + " " + std::to_string(HIWORD(m->wParam)) + "\n";
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
};

}  // namespace

TEST(Pelview, PagesZoomAndRotationThenPrint) {
  Session s;
  const std::string job = TwoPages(s.dir);
  CommandTrace trace;
  CPlotpeekApp app;
  ASSERT_TRUE(app.InitInstance({"pelview", job}));
  Pump(app);
  // 600 x 800 pixels at 100 dpi is 152 x 203 mm.
  EXPECT_EQ(Pane(app, 1), "画像サイズ: 152mm× 203mm");
  EXPECT_EQ(Pane(app, 2), "1/ 2");
  ExpectPicture(app, s.dir, "pelview-fit.png");
  const int fit = app.document()->CurrentZoom();
  PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_ZOOM_IN, 0);
  Pump(app);
  EXPECT_EQ(app.document()->CurrentZoom(), (fit / 25 + 1) * 25);
  ExpectPicture(app, s.dir, "pelview-zoom-in.png");
  pel_input_key(VK_NEXT, true);
  pel_input_key(VK_NEXT, false);
  Pump(app);
  EXPECT_EQ(Pane(app, 2), "2/ 2");
  ExpectPicture(app, s.dir, "pelview-page-2.png");
  PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_ROTATE_RIGHT, 0);
  Pump(app);
  EXPECT_EQ(app.document()->rotation, 90);
  ExpectPicture(app, s.dir, "pelview-rotate-90.png");
  // The toolbar's first-page button, then 50 typed into the zoom box and
  // Enter: the page turns back and is shown at 50 %.
  ClickToolbar(app, ID_PAGE_FIRST);
  EXPECT_EQ(Pane(app, 2), "1/ 2");
  EXPECT_EQ(app.document()->rotation, 0);
  EXPECT_FALSE(SendMessageW(app.frame()->toolbar(), TB_ISBUTTONENABLED, ID_PAGE_PREV, 0));
  TypeInZoomBox(app, u"50");
  EXPECT_EQ(app.document()->CurrentZoom(), 50);
  EXPECT_EQ(viewer::Narrow(app.frame()->zoomText()), "50%");
  EXPECT_EQ(GetFocus(), app.frame()->view().hwnd());
  ExpectPicture(app, s.dir, "pelview-zoom-box.png");
  // A zoom is a size at 72 dpi: 600 x 800 pixels at 100 dpi and 50 % are
  // 600 * 0.5 * 72 / 100 = 216 by 288 pixels on the screen.
  EXPECT_EQ(ShownPageSize(app), std::make_pair(216, 288));
  Chord(app, VK_CONTROL, 'P');
  EXPECT_FALSE(IsWindow(app.frame()->hwnd()));
  EXPECT_EQ(app.ExitInstance(), 1);
  EXPECT_TRUE(s.messages.empty());
  // Page Down and Ctrl+P come through the accelerator table.
  const std::vector<uint8_t> expected = ReadFile(std::string(PELVIEW_TESTDATA) + "/pelview-commands.trace");
  EXPECT_EQ(trace.text, std::string(expected.begin(), expected.end()));
}

// The view's bars show only while the page is larger than the window: the
// fitted page has none, a large zoom both, a small one none again.
TEST(Pelview, ScrollBarsOnlyWhileThePageOverflows) {
  Session s;
  const std::string job = TwoPages(s.dir);
  CPlotpeekApp app;
  ASSERT_TRUE(app.InitInstance({"pelview", job}));
  Pump(app);
  auto bars = [&] {
    const LONG_PTR style = GetWindowLongPtrW(app.frame()->view().hwnd(), GWL_STYLE);
    return std::string(style & WS_HSCROLL ? "across" : "-") + "/" + (style & WS_VSCROLL ? "down" : "-");
  };
  std::string seen = bars() + " ";
  for (int i = 0; i < 6; ++i) PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_ZOOM_IN, 0);
  Pump(app);
  seen += bars() + " ";
  TypeInZoomBox(app, u"25");
  seen += bars();
  EXPECT_EQ(seen, "-/- across/down -/-");
  PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_APP_EXIT, 0);
  Pump(app);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The texts follow the user's locale: English where it is not Japanese.
TEST(Pelview, TextsFollowTheLocale) {
  struct Row {
    const char* locale;
    const char* menu;
    const char* size;
    const char* unreadable;  // the box for a file that is no job
  };
  const char* english = "The job file is damaged: a page record is cut short (at byte 0)";
  for (const Row& r : {Row{"C.UTF-8", "&View", "Image size: 152mm x 203mm", english},
                       Row{"ja_JP.UTF-8", "表示(&V)", "画像サイズ: 152mm× 203mm",
                           "ジョブファイルが壊れています: ページレコードが途中で切れています (位置 0)"},
                       Row{"de_DE.UTF-8", "&View", "Image size: 152mm x 203mm", english}}) {
    Session s(r.locale);
    const std::string job = TwoPages(s.dir);
    {
      CPlotpeekApp app;
      ASSERT_TRUE(app.InitInstance({"pelview", job}));
      Pump(app);
      WCHAR menu[64] = {};
      GetMenuStringW(GetMenu(app.frame()->hwnd()), 0, menu, 64, MF_BYPOSITION);
      EXPECT_EQ(viewer::Narrow(menu), r.menu) << r.locale;
      EXPECT_EQ(Pane(app, 1), r.size) << r.locale;
      PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_APP_EXIT, 0);
      Pump(app);
      EXPECT_EQ(app.ExitInstance(), 0);
    }
    WriteFile(s.dir.file("broken.tif"), {'I', 'I', 42, 0, 0xff, 0xff, 0, 0});
    CPlotpeekApp broken;
    if (broken.InitInstance({"pelview", s.dir.file("broken.tif")})) Pump(broken);
    broken.ExitInstance();
    ASSERT_EQ(s.messages.size(), 1u) << r.locale;
    EXPECT_NE(s.messages[0].find(r.unreadable), std::string::npos) << s.messages[0];
  }
}

TEST(Pelview, ExitFromTheMenuDropsTheJobAndKeepsThePlacement) {
  Session s;
  CPlotpeekApp app;
  // A job file that converts: its "MLT" file goes with the program.
  Bits b(64, 48);
  b.fill(4, 4, 40, 40);
  WriteFile(s.dir.file("job.mmr"), Record({{0, 64, 48, {G4(b)}}}));
  ASSERT_TRUE(app.InitInstance({"pelview", s.dir.file("job.mmr")}));
  Pump(app);
  EXPECT_EQ(Pane(app, 2), "1/ 1");
  Chord(app, VK_MENU, 'V');
  pel_input_key('X', true);
  pel_input_key('X', false);
  Pump(app);
  EXPECT_FALSE(IsWindow(app.frame()->hwnd()));
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(s.Left(), 0u);
  const std::string ini = s.vellgdi + "/Vellgdi.ini";
  EXPECT_EQ(GetPrivateProfileIntA("WINDOWINFO", "WINDOWFLAG", 0, ini.c_str()), 5u);
  EXPECT_EQ(GetPrivateProfileIntA("WINDOWINFO", "XSIZE_WINDOW", 0, ini.c_str()), 768u);
}

TEST(Pelview, FailuresSayWhyAndDropTheJob) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> make;
    std::vector<std::string> extra;
    const char* said;  // in the message box
  } cases[] = {
      {"a PNG named as a job",
       [](const TempDir& d) {
         const std::string tif = d.file("p.tif"), png = d.file("p.job");
         WriteTiff(tif, Bits(8, 8), 72, 72);
         Shell("tifftopnm '" + tif + "' 2>/dev/null | pnmtopng > '" + png + "'");
         return png;
       },
       {}, "p.job"},
      {"a container cut short",
       [](const TempDir& d) {
         Bits b(64, 48);
         b.fill(1, 1, 9, 9);
         auto r = Record({{0, 64, 48, {G4(b)}}});
         r.resize(r.size() - 20);
         WriteFile(d.file("cut.mmr"), r);
         return d.file("cut.mmr");
       },
       {}, "cut.mmr"},
      {"a page 1300 mm wide",
       [](const TempDir& d) {
         // 1300 mm at 25.4 dpi is 1300 pixels.
         WriteTiff(d.file("wide.tif"), Bits(1300, 10), 25.4f, 25.4f);
         return d.file("wide.tif");
       },
       {}, "[出力用紙サイズ]が表示の制限を越えているため"},
      {"the same page with the limit lifted",
       [](const TempDir& d) {
         WriteTiff(d.file("wide.tif"), Bits(1300, 10), 25.4f, 25.4f);
         return d.file("wide.tif");
       },
       {"/M"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    std::vector<std::string> args = {"pelview", c.make(s.dir)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    {
      CPlotpeekApp app;
      if (app.InitInstance(args)) {
        Pump(app);
        PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_APP_EXIT, 0);
        Pump(app);
      }
      EXPECT_EQ(app.ExitInstance(), 0);
    }
    if (c.said) {
      ASSERT_EQ(s.messages.size(), 1u);
      EXPECT_NE(s.messages[0].find(c.said), std::string::npos) << s.messages[0];
    } else {
      EXPECT_TRUE(s.messages.empty());
    }
    EXPECT_EQ(s.Left(), 0u);
  }
}

// A page too large to show is never approved unseen: the print command is
// disabled, and Ctrl+P, the toolbar button or the command itself leave the
// preview open; closing it drops the job.
TEST(Pelview, APageNotShownCannotBePrinted) {
  Session s;
  // 1300 mm at 25.4 dpi is 1300 pixels: past the display limit.
  WriteTiff(s.dir.file("wide.tif"), Bits(1300, 10), 25.4f, 25.4f);
  CPlotpeekApp app;
  ASSERT_TRUE(app.InitInstance({"pelview", s.dir.file("wide.tif")}));
  Pump(app);
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_FALSE(app.frame()->view().IsEnabled(ID_FILE_PRINT));
  EXPECT_FALSE(SendMessageW(app.frame()->toolbar(), TB_ISBUTTONENABLED, ID_FILE_PRINT, 0));
  Chord(app, VK_CONTROL, 'P');
  ClickToolbar(app, ID_FILE_PRINT);
  PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_FILE_PRINT, 0);
  Pump(app);
  ASSERT_TRUE(IsWindow(app.frame()->hwnd()));
  PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_APP_EXIT, 0);
  Pump(app);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(Pelview, ZoomAndPageDialogs) {
  Session s;
  const std::string job = TwoPages(s.dir);
  CPlotpeekApp a;
  ASSERT_TRUE(a.InitInstance({"pelview", job}));
  Pump(a);
  static TempDir* dir = &s.dir;
  static std::vector<std::string> seen;
  seen.clear();
  static int step = 0;
  step = 0;
  // The dialog opens in fit mode; the percent box checks the given percent;
  // 201 is refused by the range check; 150 is taken.
  pel_set_idle_script([](HWND modal) {
    auto checked = [&](int id) { return IsDlgButtonChecked(modal, id) == BST_CHECKED; };
    switch (step++) {
      case 0:
        seen.push_back(checked(IDC_ZOOM_FIT) ? "fit" : "not fit");
        ExpectPicture(modal, *dir, "pelview-zoom-dialog.png");
        SetFocus(GetDlgItem(modal, IDC_PERCENT));
        SendMessageW(GetDlgItem(modal, IDC_PERCENT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"201"));
        seen.push_back(checked(IDC_ZOOM_GIVEN) ? "given" : "not given");
        SendMessageW(modal, WM_COMMAND, IDOK, 0);
        return true;
      case 1:
        seen.push_back(IsWindow(modal) ? "kept" : "closed");
        SendMessageW(GetDlgItem(modal, IDC_PERCENT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"150"));
        SendMessageW(modal, WM_COMMAND, IDOK, 0);
        return true;
    }
    return false;
  });
  Chord(a, VK_CONTROL, 'M');
  pel_set_idle_script(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"fit", "given", "kept"}));
  ASSERT_EQ(s.messages.size(), 1u);
  EXPECT_NE(s.messages[0].find("1 から 200 の整数を入力してください。"), std::string::npos) << s.messages[0];
  EXPECT_EQ(a.document()->CurrentZoom(), 150);
  EXPECT_EQ(a.document()->zoomKind, 1u);

  // The page dialog: 3 of 2 pages is refused, 2 shows the second page.
  step = 0;
  pel_set_idle_script([](HWND modal) {
    const char16_t* text = step == 0 ? u"3" : u"2";
    if (step++ > 1) return false;
    SendMessageW(GetDlgItem(modal, IDC_PAGE_NUMBER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(modal, WM_COMMAND, IDOK, 0);
    return true;
  });
  Chord(a, VK_CONTROL, 'J');
  pel_set_idle_script(nullptr);
  ASSERT_EQ(s.messages.size(), 2u);
  EXPECT_NE(s.messages[1].find("1 から 2 の整数を入力してください。"), std::string::npos) << s.messages[1];
  EXPECT_EQ(Pane(a, 2), "2/ 2");
  // Cancelling the zoom dialog changes nothing.
  step = 0;
  pel_set_idle_script([](HWND modal) {
    if (step++ > 0) return false;
    SendMessageW(modal, WM_COMMAND, IDCANCEL, 0);
    return true;
  });
  Chord(a, VK_CONTROL, 'M');
  pel_set_idle_script(nullptr);
  EXPECT_EQ(a.document()->CurrentZoom(), 150);
  PostMessageW(a.frame()->hwnd(), WM_COMMAND, ID_APP_EXIT, 0);
  Pump(a);
  EXPECT_EQ(a.ExitInstance(), 0);
}

TEST(Pelview, WithoutTheDriversFolderKeysTakeTheirDefaultsAndNothingIsWritten) {
  Session s;
  std::filesystem::remove_all(s.vellgdi);
  const std::string job = TwoPages(s.dir);
  CPlotpeekApp app;
  ASSERT_TRUE(app.InitInstance({"pelview", job}));
  Pump(app);
  RECT r{};
  GetWindowRect(app.frame()->hwnd(), &r);
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 768);
  EXPECT_EQ(r.bottom - r.top, 768);
  EXPECT_EQ(app.document()->fitWidth, 752);
  EXPECT_EQ(app.document()->fitHeight, 660);
  PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_APP_EXIT, 0);
  Pump(app);
  EXPECT_EQ(app.ExitInstance(), 0);
  // The viewer never makes the driver's folder.
  EXPECT_FALSE(std::filesystem::exists(s.vellgdi));
}

// What is typed into the zoom box: only the plain decimal form, with or
// without a percent sign, is a zoom; the rest says the range and shows the
// zoom again.
TEST(Pelview, ZoomBoxText) {
  struct Case {
    const char* typed;
    int zoom;  // after the text is applied; 0: unchanged
    bool message;
  };
  const Case cases[] = {
      {"150", 150, false},     {"150%", 150, false},  {" 150", 0, true},  {"0150", 0, true},
      {"150 %", 0, true},      {"15x", 0, true},      {"0", 0, true},     {"201", 0, true},
      {"ページ全体を表示", 0, false}, {"", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    CPlotpeekApp app;
    ASSERT_TRUE(app.InitInstance({"pelview", TwoPages(s.dir)}));
    Pump(app);
    const int before = app.document()->CurrentZoom();
    std::u16string typed;
    ASSERT_TRUE(pel::utf8_to_utf16(c.typed, typed));
    app.frame()->view().ApplyZoomBoxText(typed);
    Pump(app);
    EXPECT_EQ(app.document()->CurrentZoom(), c.zoom ? c.zoom : before);
    EXPECT_EQ(viewer::Narrow(app.frame()->zoomText()), std::to_string(app.document()->CurrentZoom()) + "%");
    ASSERT_EQ(s.messages.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_NE(s.messages[0].find("1 から 200 の整数を入力してください。"), std::string::npos) << s.messages[0];
    }
    app.frame()->view().OnZoomBoxSelect(1);
    EXPECT_EQ(app.document()->CurrentZoom(), 50);
    EXPECT_EQ(viewer::Narrow(app.frame()->zoomText()), "50%");
    PostMessageW(app.frame()->hwnd(), WM_COMMAND, ID_APP_EXIT, 0);
    Pump(app);
    EXPECT_EQ(app.ExitInstance(), 0);
  }
}

// The information dialog describes the page shown, its compression by the
// coding's name (a Group 4 page is MMR coded), not the colour type again;
// the About box names the program.
TEST(Pelview, InformationAndAboutBoxes) {
  Session s;
  const std::string job = TwoPages(s.dir);
  CPlotpeekApp a;
  ASSERT_TRUE(a.InitInstance({"pelview", job}));
  Pump(a);
  pel_input_key(VK_NEXT, true);
  pel_input_key(VK_NEXT, false);
  Pump(a);
  static std::vector<std::string> seen;
  seen.clear();
  pel_set_idle_script([](HWND modal) {
    if (!seen.empty()) return false;
    char16_t text[512] = {};
    GetWindowTextW(modal, text, 512);
    seen.push_back(viewer::Narrow(text));
    for (int id : {IDC_INFO_FILE, IDC_INFO_COLOR, IDC_INFO_CHANNELS, IDC_INFO_BITS, IDC_INFO_COMPRESSION, IDC_INFO_XDPI,
                   IDC_INFO_YDPI, IDC_INFO_WIDTH, IDC_INFO_HEIGHT, IDC_INFO_PAGE, IDC_INFO_PAGES}) {
      text[0] = 0;
      GetDlgItemTextW(modal, id, text, 512);
      seen.push_back(viewer::Narrow(text));
    }
    SendMessageW(modal, WM_COMMAND, IDOK, 0);
    return true;
  });
  PostMessageW(a.frame()->hwnd(), WM_COMMAND, ID_VIEW_INFO, 0);
  Pump(a);
  ASSERT_EQ(seen.size(), 12u);
  EXPECT_EQ(seen[0], "画像属性情報");
  EXPECT_EQ(seen[1], job);
  EXPECT_NE(seen[2], seen[5]);
  const std::vector<std::string> numbers(seen.begin() + 3, seen.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "1", "mmr", "100", "100", "600", "800", "2", "2"}));

  seen.clear();
  pel_set_idle_script([](HWND modal) {
    if (!seen.empty()) return false;
    char16_t text[128] = {};
    GetWindowTextW(modal, text, 128);
    seen.push_back(viewer::Narrow(text));
    SendMessageW(modal, WM_COMMAND, IDOK, 0);
    return true;
  });
  PostMessageW(a.frame()->hwnd(), WM_COMMAND, ID_APP_ABOUT, 0);
  Pump(a);
  pel_set_idle_script(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"peekviewのﾊﾞｰｼﾞｮﾝ情報"}));
  EXPECT_TRUE(s.messages.empty());
  PostMessageW(a.frame()->hwnd(), WM_COMMAND, ID_APP_EXIT, 0);
  Pump(a);
  EXPECT_EQ(a.ExitInstance(), 0);
}
