// The test frame's menu bar: drawn in the non-client area, driven by keys and
// the mouse, telling the program through WM_INITMENUPOPUP, WM_MENUSELECT and
// WM_COMMAND.
#include <sys/stat.h>

#include <functional>

#include "harness.h"
#include "test_frame.h"

namespace {

using peltest::TestFrame;

struct FrameTest : ::testing::Test {
  peltest::Harness h{"frame.rc"};
  TestFrame frame{h.module()};

  // Compares the frame's picture (owned pop-ups included) with DATA/NAME.
  PelFrame ExpectPicture(const std::string& name) {
    PelFrame f;
    EXPECT_TRUE(pel_render(frame.hwnd(), f));
    std::string mine = h.dir() + "/" + name;
    EXPECT_TRUE(pel_write_png(f, mine));
    std::string golden = std::string(PEL_USER_TESTDATA) + "/" + name;
    if (peltest::updating_golden()) peltest::write_file(golden, peltest::read_file(mine));
    else EXPECT_TRUE(peltest::read_file(mine) == peltest::read_file(golden)) << name << " differs from the golden PNG";
    PelFrame back;
    EXPECT_TRUE(peltest::decode_png(golden, back)) << "libpng cannot read " << golden;
    return back;
  }
};

TEST_F(FrameTest, MenuBarTakesTheTopOfTheWindow) {
  RECT client, window;
  ASSERT_TRUE(GetClientRect(frame.hwnd(), &client));
  ASSERT_TRUE(GetWindowRect(frame.hwnd(), &window));
  const int bar = 320 - client.bottom;
  EXPECT_GT(bar, 10);
  EXPECT_EQ(client.right, 480);
  EXPECT_EQ(window.top, 30);
  POINT origin{0, 0};
  ClientToScreen(frame.hwnd(), &origin);
  EXPECT_EQ(origin.y, 30 + bar);
  // Without its menu the client area is the whole window again.
  HMENU menu = GetMenu(frame.hwnd());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(SetMenu(frame.hwnd(), nullptr));
  GetClientRect(frame.hwnd(), &client);
  EXPECT_EQ(client.bottom, 320);
  EXPECT_TRUE(SetMenu(frame.hwnd(), menu));
  GetClientRect(frame.hwnd(), &client);
  EXPECT_EQ(client.bottom, 320 - bar);
  EXPECT_FALSE(SetMenu(frame.hwnd(), reinterpret_cast<HMENU>(&client)));  // not a menu
}

// The whole script: what the program hears, and what the screen shows with
// the pop-up open.
TEST_F(FrameTest, AltVDownDownEnter) {
  frame.Chord(VK_MENU, 'V');
  frame.Key(VK_DOWN);
  frame.Key(VK_DOWN);
  PelFrame shown = ExpectPicture("frame-menu.png");
  // The status bar shows the selected item's prompt across its width.
  WCHAR prompt[64] = {};
  SendMessageW(frame.status(), SB_GETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(prompt));
  EXPECT_EQ(std::u16string(prompt), u"Goes to the next page");
  EXPECT_TRUE(SendMessageW(frame.status(), SB_ISSIMPLE, 0, 0));
  frame.Key(VK_RETURN);
  EXPECT_FALSE(SendMessageW(frame.status(), SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(frame.trace,
            "WM_INITMENU\n"
            "WM_MENUSELECT 1 0x0090\n"  // the bar's View, highlighted
            "WM_INITMENUPOPUP 1\n"
            "WM_MENUSELECT 32778 0x0088\n"  // checked while the pop-up was made
            "WM_MENUSELECT 32779 0x0080\n"
            "WM_MENUSELECT 32781 0x0080\n"  // the separator is passed over
            "WM_MENUSELECT closed\n"
            "WM_COMMAND 32781 0\n");
  EXPECT_EQ(frame.page(), 1);
  // The pop-up hangs below the bar and past the frame's client top; the
  // highlight marks the bar item and one pop-up row.
  ASSERT_EQ(shown.width, 480);
  RECT client;
  GetClientRect(frame.hwnd(), &client);
  const int bar = 320 - client.bottom;
  auto highlighted_rows = [&](int from, int to) {
    int rows = 0;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < shown.width; ++x)
        if (shown.pixels[static_cast<size_t>(y) * shown.width + x] == 0x0078D7) {
          ++rows;
          break;
        }
    return rows;
  };
  EXPECT_EQ(highlighted_rows(0, bar), bar);
  // The prompt in the status bar is dark text on the bar's face.
  const int popupRows = highlighted_rows(bar, shown.height);
  EXPECT_GT(popupRows, 10);
  EXPECT_LT(popupRows, 30);
  // Once closed, the pop-up is gone from the picture.
  PelFrame after;
  pel_render(frame.hwnd(), after);
  for (int y = bar; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) ASSERT_NE(after.pixels[static_cast<size_t>(y) * after.width + x], 0x0078D7u);
}

// Keys in menu mode: which command each sequence gives. After each one the
// menu must have let go of the keyboard: PageDown reaches the accelerators.
// A letter may come as text alone, as an input method hands it on.
TEST_F(FrameTest, MenuKeysTable) {
  constexpr UINT kText = 1;
  struct Case {
    const char* name;
    std::vector<std::pair<UINT, UINT>> keys;  // modifier (0: none; kText: the key as text), key
    const char* commands;
  };
  const Case cases[] = {
      {"Alt+V Down Down Enter", {{VK_MENU, 'V'}, {0, VK_DOWN}, {0, VK_DOWN}, {0, VK_RETURN}}, "32781/0 "},
      {"F10 Right Down Enter", {{0, VK_F10}, {0, VK_RIGHT}, {0, VK_DOWN}, {0, VK_RETURN}}, "32778/0 "},
      {"Alt alone then Enter Enter", {{0, VK_MENU}, {0, VK_RETURN}, {0, VK_RETURN}}, "57601/0 "},
      {"Alt+F X by mnemonic", {{VK_MENU, 'F'}, {0, 'X'}}, "57665/0 "},
      {"Alt+V then n as text", {{VK_MENU, 'V'}, {kText, 'n'}}, "32781/0 "},
      {"Alt+F then X as text", {{VK_MENU, 'F'}, {kText, 'X'}}, "57665/0 "},
      {"Alt+V Left Enter", {{VK_MENU, 'V'}, {0, VK_LEFT}, {0, VK_RETURN}}, "57601/0 "},
      {"Up wraps to the last", {{VK_MENU, 'V'}, {0, VK_UP}, {0, VK_RETURN}}, "32783/0 "},
      {"grayed item does nothing", {{VK_MENU, 'V'}, {0, VK_UP}, {0, VK_UP}, {0, VK_RETURN}, {0, VK_ESCAPE}, {0, VK_ESCAPE}}, ""},
      {"Escape twice", {{VK_MENU, 'V'}, {0, VK_ESCAPE}, {0, VK_ESCAPE}}, ""},
      {"Alt twice", {{0, VK_MENU}, {0, VK_MENU}}, ""},
      {"F10 then Alt", {{0, VK_F10}, {0, VK_MENU}}, ""},
      {"Alt+Q has no item", {{VK_MENU, 'Q'}}, ""},
      {"accelerators", {{VK_CONTROL, 'J'}, {0, VK_NEXT}}, "32783/1 32781/1 "},
  };
  for (const Case& c : cases) {
    frame.trace.clear();
    for (auto [modifier, key] : c.keys) {
      if (modifier == kText) {
        pel_input_text(std::u16string(1, static_cast<char16_t>(key)));
        frame.Pump();
      } else if (modifier) frame.Chord(modifier, key);
      else frame.Key(key);
    }
    frame.Key(VK_PRIOR);  // reaches the table only when no menu is open
    std::string commands;
    std::istringstream lines(frame.trace);
    for (std::string line; std::getline(lines, line);) {
      unsigned id, code;
      if (std::sscanf(line.c_str(), "WM_COMMAND %u %u", &id, &code) == 2)
        commands += std::to_string(id) + "/" + std::to_string(code) + " ";
    }
    EXPECT_EQ(commands, std::string(c.commands) + "32782/1 ") << c.name;
  }
}

TEST_F(FrameTest, MouseOnTheBarAndThePopup) {
  // "File" starts at the left edge; "View" follows it.
  frame.Click(frame.hwnd(), 12, 5);
  EXPECT_NE(frame.trace.find("WM_INITMENUPOPUP 0"), std::string::npos);
  frame.trace.clear();
  // Moving along the bar while a pop-up is open opens the next one.
  RECT client;
  GetClientRect(frame.hwnd(), &client);
  const int bar = 320 - client.bottom;
  int viewX = 0;
  PelFrame shown;
  pel_render(frame.hwnd(), shown);
  for (int x = 0; x < 200; ++x)  // past the highlighted File
    if (shown.pixels[static_cast<size_t>(bar / 2) * shown.width + x] == 0x0078D7) viewX = x + 12;
  ASSERT_GT(viewX, 0);
  pel_input_mouse(frame.hwnd(), WM_MOUSEMOVE, viewX, 5);
  frame.Pump();
  EXPECT_NE(frame.trace.find("WM_INITMENUPOPUP 1"), std::string::npos);
  // A press away from the menu closes it without a command, and is eaten.
  frame.trace.clear();
  frame.Click(frame.hwnd(), 300, 200);
  EXPECT_EQ(frame.trace, "WM_MENUSELECT closed\n");
  // Open View and click its second row (Status Bar): the pop-up is a
  // window of its own, five rows and a separator inside a 3-pixel border.
  frame.Click(frame.hwnd(), viewX, 5);
  HWND popup = FindWindowW(u"#32768", nullptr);
  ASSERT_NE(popup, nullptr);
  RECT pr;
  GetWindowRect(popup, &pr);
  EXPECT_EQ(pr.top, 30 + bar);
  const int row = (pr.bottom - pr.top - 6 - 7) / 5;
  frame.trace.clear();
  pel_input_mouse(popup, WM_MOUSEMOVE, 30, 3 + row + row / 2);
  frame.Click(popup, 30, 3 + row + row / 2);
  EXPECT_EQ(frame.trace,
            "WM_MENUSELECT 32779 0x8080\n"
            "WM_MENUSELECT closed\n"
            "WM_COMMAND 32779 0\n");
  EXPECT_EQ(FindWindowW(u"#32768", nullptr), nullptr);
}

}  // namespace

namespace {

// Buttons of 31 x 30 after a 9-pixel gripper; separators of 5 pixels and the
// 110-pixel slot the zoom combo covers, 5 pixels below the slot's top.
TEST_F(FrameTest, ToolbarLayout) {
  const RECT expected[] = {{9, 2, 40, 32}, {40, 2, 45, 32}, {45, 2, 155, 32}, {155, 2, 160, 32}, {160, 2, 191, 32}};
  for (int i = 0; i < 5; ++i) {
    RECT r{};
    ASSERT_TRUE(SendMessageW(frame.toolbar(), TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, expected[i].left) << i;
    EXPECT_EQ(r.right, expected[i].right) << i;
    EXPECT_EQ(r.top, expected[i].top) << i;
    EXPECT_EQ(r.bottom, expected[i].bottom) << i;
  }
  EXPECT_EQ(SendMessageW(frame.toolbar(), TB_BUTTONCOUNT, 0, 0), 13);
  RECT tb, combo, client;
  GetWindowRect(frame.toolbar(), &tb);
  GetWindowRect(frame.combo(), &combo);
  POINT origin{0, 0};
  ClientToScreen(frame.hwnd(), &origin);
  EXPECT_EQ(tb.top, origin.y);  // docked at the top of the client area
  EXPECT_EQ(tb.bottom - tb.top, 34);
  EXPECT_EQ(combo.top - tb.top, 2 + 5);
  EXPECT_EQ(combo.left - tb.left, 45);
  // The status bar lies along the bottom, its last pane to the edge.
  RECT sb;
  GetWindowRect(frame.status(), &sb);
  GetClientRect(frame.hwnd(), &client);
  EXPECT_EQ(sb.bottom, origin.y + client.bottom);
  int edges[4] = {};
  EXPECT_EQ(SendMessageW(frame.status(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 3);
  EXPECT_EQ(edges[2], -1);
  RECT last{};
  SendMessageW(frame.status(), SB_GETRECT, 2, reinterpret_cast<LPARAM>(&last));
  EXPECT_EQ(last.left, edges[1]);
  EXPECT_EQ(last.right, client.right - 2);
}

// What a click on each button sends: a disabled one sends nothing, and a
// press let go off the button sends nothing either.
TEST_F(FrameTest, ToolbarClicks) {
  const POINT prev = frame.ButtonCentre(5), next = frame.ButtonCentre(6);
  frame.Click(frame.hwnd(), prev.x, prev.y);  // disabled on the first page
  EXPECT_EQ(frame.trace, "");
  frame.Click(frame.hwnd(), next.x, next.y);
  EXPECT_EQ(frame.trace, "WM_COMMAND 32781 0 toolbar\n");
  EXPECT_TRUE(SendMessageW(frame.toolbar(), TB_ISBUTTONENABLED, ID_PAGE_PREV, 0));
  frame.trace.clear();
  pel_input_mouse(frame.hwnd(), WM_LBUTTONDOWN, next.x, next.y);
  pel_input_mouse(frame.hwnd(), WM_MOUSEMOVE, next.x, next.y + 60);
  pel_input_mouse(frame.hwnd(), WM_LBUTTONUP, next.x, next.y + 60);
  frame.Pump();
  EXPECT_EQ(frame.trace, "");
  frame.Click(frame.hwnd(), prev.x, prev.y);
  EXPECT_EQ(frame.trace, "WM_COMMAND 32782 0 toolbar\n");
  EXPECT_EQ(frame.page(), 0);
  EXPECT_FALSE(SendMessageW(frame.toolbar(), TB_ISBUTTONENABLED, ID_PAGE_PREV, 0));
}

// A tooltip waits for the initial delay, shows the string's second part as a
// pop-up of its own below the pointer, and hides when the pointer leaves.
TEST_F(FrameTest, TooltipAfterTheDelay) {
  const POINT next = frame.ButtonCentre(6);
  frame.Move(frame.hwnd(), next.x - 3, next.y);
  frame.Move(frame.hwnd(), next.x, next.y);
  HWND tip = FindWindowW(TOOLTIPS_CLASSW, nullptr);
  ASSERT_NE(tip, nullptr);
  frame.Advance(400);
  EXPECT_FALSE(IsWindowVisible(tip));
  frame.Advance(150);
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(frame.trace, "TTN_GETDISPINFOW 32781\n");
  WCHAR text[32] = {};
  GetWindowTextW(tip, text, 32);
  EXPECT_EQ(std::u16string(text), u"Next Page");
  RECT tr, fr;
  GetWindowRect(tip, &tr);
  GetWindowRect(frame.hwnd(), &fr);
  EXPECT_EQ(tr.left, fr.left + next.x);
  EXPECT_EQ(tr.top, fr.top + next.y + 20);
  ExpectPicture("frame-tooltip.png");
  // The hot button has a raised edge: white along its top.
  RECT item{};
  SendMessageW(frame.toolbar(), TB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&item));
  const POINT corner = frame.OnToolbar(item.left + 5, item.top);
  auto edge_pixel = [&] {
    PelFrame f;
    pel_render(frame.hwnd(), f);
    return f.pixels[static_cast<size_t>(corner.y) * f.width + corner.x];
  };
  EXPECT_EQ(edge_pixel(), 0xFFFFFFu);
  // Off the toolbar: the tooltip sees no move, its watch finds the pointer
  // gone, and the button is no longer hot.
  frame.Move(frame.hwnd(), 200, 200);
  frame.Advance(120);
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_NE(edge_pixel(), 0xFFFFFFu);
  // A press hides a shown tip at once.
  frame.Move(frame.hwnd(), next.x, next.y);
  frame.Advance(600);
  ASSERT_TRUE(IsWindowVisible(tip));
  pel_input_mouse(frame.hwnd(), WM_LBUTTONDOWN, next.x, next.y);
  frame.Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  pel_input_mouse(frame.hwnd(), WM_LBUTTONUP, next.x, next.y);
  frame.Pump();
}

// A control over a separator slot is the toolbar's child: what it tells its
// parent reaches the frame, as a program wires its combo box.
TEST_F(FrameTest, ToolbarHandsItsChildrensCommandsOn) {
  SetFocus(frame.combo());
  frame.Key(VK_DOWN);
  EXPECT_EQ(SendMessageW(frame.combo(), CB_GETCURSEL, 0, 0), 3);
  EXPECT_NE(frame.comboNotes.find(std::to_string(ID_ZOOM_COMBO) + "/" + std::to_string(CBN_SELCHANGE) + " "),
            std::string::npos)
      << frame.comboNotes;
  EXPECT_EQ(frame.trace, "");  // and nothing else on the way
}

TEST_F(FrameTest, ImageListCutsTheStripByTheMask) {
  HIMAGELIST list = ImageList_Create(24, 24, ILC_COLOR24 | ILC_MASK, 9, 0);
  HBITMAP strip = LoadBitmapW(h.module(), MAKEINTRESOURCEW(IDR_FRAME));
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 9);
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 9);
  DeleteObject(strip);
  EXPECT_FALSE(ImageList_Draw(list, 18, nullptr, 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));  // a stale handle is refused
  EXPECT_EQ(ImageList_Create(0, 24, ILC_MASK, 1, 0), nullptr);
  EXPECT_EQ(ImageList_Create(100000, 24, ILC_MASK, 1, 0), nullptr);
}

}  // namespace

namespace {

// Scrolling the 5000 x 7000 page: each way of scrolling paints only the
// rows (or columns) it uncovers, and what the window shows is the page at
// the new position.
TEST_F(FrameTest, ScrollingPaintsOnlyWhatItUncovers) {
  peltest::PageView& view = frame.view();
  view.Load();
  frame.Pump();
  RECT fr, vc;
  GetWindowRect(frame.hwnd(), &fr);
  GetClientRect(view.hwnd(), &vc);
  ASSERT_GT(vc.bottom, 150);
  // A point of the view's client area (or of its bars, past its edges) in frame pixels.
  auto at = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(view.hwnd(), &p);
    return POINT{p.x - fr.left, p.y - fr.top};
  };
  auto click = [&](POINT p) { frame.Click(frame.hwnd(), p.x, p.y); };
  auto shows_the_page = [&] {
    PelFrame shown;
    if (!pel_render(frame.hwnd(), shown)) return false;
    const POINT s = view.scroll();
    for (int y = 0; y < vc.bottom; y += 37)
      for (int x = 0; x < vc.right; x += 41) {
        const POINT f = at(x, y);
        if (shown.pixels[static_cast<size_t>(f.y) * shown.width + f.x] != peltest::PageView::PixelAt(x + s.x, y + s.y))
          return false;
      }
    return true;
  };
  ASSERT_TRUE(shows_the_page());
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  struct Case {
    const char* name;
    std::function<void()> act;
    int dy, dx;  // how far the view should move
    bool drag = false;
  };
  const int page = vc.bottom - peltest::PageView::kPageKeep;
  const Case cases[] = {
      {"thumb drag",
       [&] {
         const POINT from = at(vc.right + bar / 2, bar + 2), to = at(vc.right + bar / 2, bar + 2 + 3);
         pel_input_mouse(frame.hwnd(), WM_LBUTTONDOWN, from.x, from.y);
         pel_input_mouse(frame.hwnd(), WM_MOUSEMOVE, to.x, to.y);
         frame.Pump();
         pel_input_mouse(frame.hwnd(), WM_LBUTTONUP, to.x, to.y);
         frame.Pump();
       },
       0, 0, true},
      {"SB_PAGEDOWN in the track", [&] { click(at(vc.right + bar / 2, vc.bottom - bar - 3)); }, page, 0},
      {"SB_LINEDOWN on the arrow", [&] { click(at(vc.right + bar / 2, vc.bottom - 3)); }, peltest::PageView::kLine, 0},
      {"wheel towards the user",
       [&] {
         const POINT p = at(100, 100);
         pel_input_wheel(frame.hwnd(), p.x, p.y, -WHEEL_DELTA);
         frame.Pump();
       },
       peltest::PageView::kWheelLines * peltest::PageView::kLine, 0},
      {"SB_LINEUP on the arrow", [&] { click(at(vc.right + bar / 2, 3)); }, -peltest::PageView::kLine, 0},
      {"SB_LINERIGHT on the arrow", [&] { click(at(vc.right - 3, vc.bottom + bar / 2)); }, 0, peltest::PageView::kLine},
  };
  for (const Case& c : cases) {
    const POINT before = view.scroll();
    view.paintedRows = 0;
    c.act();
    const POINT after = view.scroll();
    const int dy = after.y - before.y, dx = after.x - before.x;
    if (!c.drag) EXPECT_EQ(dy, c.dy) << c.name;
    else EXPECT_GT(dy, 20) << c.name;  // the thumb moved 3 pixels of a 7000-row page
    EXPECT_EQ(dx, c.dx) << c.name;
    if (dx == 0) {
      EXPECT_EQ(view.paintedRows, std::abs(dy)) << c.name;
      EXPECT_EQ(view.lastBox.right - view.lastBox.left, vc.right) << c.name;
    } else {
      EXPECT_EQ(view.lastBox.right - view.lastBox.left, std::abs(dx)) << c.name;
      EXPECT_EQ(view.paintedRows, vc.bottom) << c.name;
    }
    EXPECT_TRUE(shows_the_page()) << c.name;
  }
}

TEST_F(FrameTest, WindowScrollBarsTakeTheirSides) {
  HWND v = frame.view().hwnd();
  RECT window, client;
  GetWindowRect(v, &window);
  GetClientRect(v, &client);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(client.right, window.right - window.left - bar);
  EXPECT_EQ(client.bottom, window.bottom - window.top - bar);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(v, SB_VERT, &si));
  EXPECT_EQ(si.nMax, peltest::PageView::kHeight - 1);
  EXPECT_EQ(si.nPage, static_cast<UINT>(client.bottom));
  // The position stays inside what a page can reach.
  EXPECT_EQ(SetScrollPos(v, SB_VERT, 100000, TRUE), 0);
  EXPECT_EQ(GetScrollPos(v, SB_VERT), peltest::PageView::kHeight - client.bottom);
  EXPECT_EQ(SetScrollPos(v, SB_VERT, -5, TRUE), peltest::PageView::kHeight - client.bottom);
  EXPECT_EQ(GetScrollPos(v, SB_VERT), 0);
  // Without its vertical bar the client area takes the side back.
  ShowScrollBar(v, SB_VERT, FALSE);
  GetClientRect(v, &client);
  EXPECT_EQ(client.right, window.right - window.left);
  // A list box keeps drawing its own bar: its style gives it no window bar.
  HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VSCROLL, 0, 0, 100, 80, frame.hwnd(), nullptr, nullptr,
                              nullptr);
  GetClientRect(list, &client);
  EXPECT_EQ(client.right, 100);
  DestroyWindow(list);
}

}  // namespace

namespace {

// What a drop gives the program: local regular files only, through the
// harness's list of paths and through the presenters' URI lists alike.
TEST_F(FrameTest, DropsGiveLocalFilesOnly) {
  const std::string dir = h.dir();
  const std::string a = dir + "/page one.tif", b = dir + "/page%two.tif", folder = dir + "/folder";
  peltest::write_file(a, "A");
  peltest::write_file(b, "B");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string uriA = "file://" + dir + "/page%20one.tif", uriB = "file://" + dir + "/page%25two.tif";
  struct Case {
    const char* name;
    std::vector<std::string> paths;  // through the harness
    std::string uris;                // else through the presenters' entry
    std::string expect;
  };
  const std::string both = "WM_DROPFILES 2: " + a + " | " + b + "\n";
  const Case cases[] = {
      {"two files", {a, b}, "", both},
      {"two file URIs", {}, uriA + "\r\n" + uriB + "\r\n", both},
      {"localhost and a comment", {}, "# dragged\nfile://localhost" + dir + "/page%20one.tif\n",
       "WM_DROPFILES 1: " + a + "\n"},
      {"http URI", {}, "http://example.com/page.tif\r\n", ""},
      {"another host", {}, "file://printer" + dir + "/page%20one.tif\r\n", ""},
      {"a folder", {folder}, "", ""},
      {"a missing file", {dir + "/none.tif"}, "", ""},
      {"a relative name", {"page one.tif"}, "", ""},
      {"a cut escape", {}, "file://" + dir + "/page%2\r\n", ""},
      {"a folder beside a file", {folder, b}, "", "WM_DROPFILES 1: " + b + "\n"},
  };
  for (const Case& c : cases) {
    frame.trace.clear();
    if (c.uris.empty()) {
      frame.DropFiles(frame.view().hwnd(), c.paths);  // the view passes it to the frame
    } else {
      pel_input_uri_drop(frame.hwnd(), 200, 150, c.uris);
      frame.Pump();
    }
    EXPECT_EQ(frame.trace, c.expect) << c.name;
  }
  // A window that takes no files passes nothing on.
  DragAcceptFiles(frame.hwnd(), FALSE);
  frame.trace.clear();
  EXPECT_FALSE(frame.DropFiles(frame.view().hwnd(), {a}));
  EXPECT_EQ(frame.trace, "");
}

TEST_F(FrameTest, MaximisedPlacementKeepsTheRestoredRectangle) {
  const RECT restored{40, 30, 520, 350};
  ShowWindow(frame.hwnd(), SW_SHOWMAXIMIZED);
  frame.Pump();
  EXPECT_TRUE(IsZoomed(frame.hwnd()));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(GetWindowPlacement(frame.hwnd(), &wp));
  EXPECT_EQ(wp.showCmd, 3u);
  EXPECT_EQ(wp.rcNormalPosition.left, restored.left);
  EXPECT_EQ(wp.rcNormalPosition.bottom, restored.bottom);
  RECT r;
  GetWindowRect(frame.hwnd(), &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN));
  // The bars follow the new size: the status bar sits on the new bottom.
  RECT sb;
  GetWindowRect(frame.status(), &sb);
  EXPECT_EQ(sb.bottom, r.bottom);
  // The presenter's real size comes back as WM_SIZE.
  pel_input_size(frame.hwnd(), 1280, 900);
  GetWindowRect(frame.hwnd(), &r);
  EXPECT_EQ(r.bottom - r.top, 900);
  ShowWindow(frame.hwnd(), SW_RESTORE);
  EXPECT_FALSE(IsZoomed(frame.hwnd()));
  GetWindowRect(frame.hwnd(), &r);
  EXPECT_EQ(r.left, restored.left);
  EXPECT_EQ(r.right, restored.right);
  EXPECT_EQ(r.bottom, restored.bottom);
  ASSERT_TRUE(GetWindowPlacement(frame.hwnd(), &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  // A placement read at close and given back at the next start.
  wp.rcNormalPosition = {100, 80, 700, 500};
  wp.showCmd = SW_SHOWMAXIMIZED;
  ASSERT_TRUE(SetWindowPlacement(frame.hwnd(), &wp));
  EXPECT_TRUE(IsZoomed(frame.hwnd()));
  ShowWindow(frame.hwnd(), SW_RESTORE);
  GetWindowRect(frame.hwnd(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 500);
  wp.length = 0;
  EXPECT_FALSE(GetWindowPlacement(frame.hwnd(), &wp));
}

// The presenter hears each change of the pointer's shape.
struct CursorLog : PelPresenter {
  std::string* log;
  explicit CursorLog(std::string* l) : log(l) {}
  void show(const PelFrame&) override {}
  bool wait_input(HWND) override { return false; }
  void cursor(HWND, UINT shape) override { *log += std::to_string(shape) + " "; }
};

TEST_F(FrameTest, CursorShapesReachThePresenter) {
  std::string log;
  SetCursor(nullptr);  // the process's cursor outlives earlier tests
  pel_set_presenter(new CursorLog(&log));
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  EXPECT_EQ(LoadCursorW(h.module(), IDC_WAIT), nullptr);
  frame.Move(frame.hwnd(), 200, 150);  // the view's class shape: the arrow
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(before, arrow);
  EXPECT_EQ(GetCursor(), wait);
  SetCursor(wait);  // no change, nothing to tell
  SetCursor(before);
  EXPECT_EQ(log, "32512 32514 32512 ");
  pel_set_presenter(nullptr);
}

}  // namespace

namespace {

// The whole script, as the run under a real display drives it too: a click
// on a disabled button, the menu by keys, two accelerators, a hover. The
// trace and the pictures are golden; the menu's and tooltip's are checked
// above by hand.
TEST_F(FrameTest, GoldenScript) {
  const POINT prev = frame.ButtonCentre(5), next = frame.ButtonCentre(6);
  frame.Click(frame.hwnd(), prev.x, prev.y);
  frame.Move(frame.hwnd(), 240, 200);  // off the toolbar: no tooltip while keys are typed
  frame.Chord(VK_MENU, 'V');
  frame.Key(VK_DOWN);
  frame.Key(VK_DOWN);
  ExpectPicture("frame-script-1.png");
  frame.Key(VK_RETURN);
  frame.Chord(VK_CONTROL, 'J');
  frame.Key(VK_NEXT);
  frame.Move(frame.hwnd(), next.x, next.y);
  frame.Advance(600);
  ExpectPicture("frame-script-2.png");
  frame.Move(frame.hwnd(), 240, 200);
  frame.Advance(200);
  ExpectPicture("frame-script-3.png");
  const std::string golden = std::string(PEL_USER_TESTDATA) + "/frame.trace";
  if (peltest::updating_golden()) peltest::write_file(golden, frame.trace);
  EXPECT_EQ(frame.trace, peltest::read_file(golden));
  EXPECT_EQ(frame.page(), 2);
}

}  // namespace
