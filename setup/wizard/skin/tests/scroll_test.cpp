// Skinned scroll bars: the bar's geometry as a table, its cells drawn from
// bitmap 2089, holding an arrow, and a list view wrapped in skinned bars
// (the wheel, the control put back when it is destroyed).
#include <gtest/gtest.h>

#include "classlib/module.h"
#include "platform/listview.h"
#include "skin_harness.h"
#include "skinscrollbar.h"
#include "uxframewnd.h"
#include "uxskinscrollwnd.h"

namespace {

using skintest::Advance;
using skintest::Mouse;
using skintest::PixelAt;
using skintest::Pump;

// Checks CSkinScrollBar alone for geometry and colours, then wrapped around a report list by
// AttachSkinScroll, where list and bar must agree on the position. The fixture gives each test a
// bare popup at the screen origin and one skin bitmap. List() makes the control to wrap, and Pos()
// reads its own scroll position for comparison with the bar's. Mouse and Advance pump messages
// before they return, so a check can follow directly.
HBITMAP skin_bitmap() { return LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(2089)); }

class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    // A class brush given as a system colour is its index plus one, because zero means no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"ScrollTestTop";
    RegisterClassW(&wc);
    top = CreateWindowExW(0, u"ScrollTestTop", u"scroll", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_NE(top, nullptr);
    skin = skin_bitmap();
    ASSERT_NE(skin, nullptr);
  }
  void TearDown() override {
    // The window goes before the bitmap its bars draw from. The check is for the test that has
    // already destroyed the top window itself.
    if (IsWindow(top)) DestroyWindow(top);
    DeleteObject(skin);
  }
  HWND List(int rows) {
    // The id 7, passed in the menu argument, and the border are what the wrapper test later looks
    // for on the wrapper. The 150 pixel column fits the 200 pixel width beside a vertical bar.
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 20, 20, 200, 180,
                                top, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 150;
    col.pszText = const_cast<LPWSTR>(u"Name");
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < rows; ++i) {
      // The label keeps the last digit only, so row 13 reads "row 3"; labels repeat and do not
      // identify a row.
      std::u16string t = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
      LVITEMW it{};
      it.mask = LVIF_TEXT;
      it.iItem = i;
      it.pszText = t.data();
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    }
    return list;
  }
  static int Pos(HWND h, int bar) {
    // Zeroed first, so a window without scroll information reports position 0.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, bar, &si);
    return si.nPos;
  }
  skintest::SkinResources resources;
  HWND top = nullptr;
  HBITMAP skin = nullptr;
};

TEST_F(ScrollTest, GeometryFollowsLengthRangeAndPage) {
  // The expected values can be worked out by hand. For length 217 the track is 217 - 2 * 17 = 183
  // and the thumb 183 * 10 / 100 = 18. Position 45 of 90 moves the thumb by half of the free 165
  // pixels, rounded down to 82, so its top is 17 + 82 = 99.
  struct Row {
    int length, max, page, pos;
    int track, thumb, thumbTop, arrow;
  } rows[] = {
      {217, 99, 10, 0, 183, 18, 17, 17},    // right below the up arrow
      {217, 99, 10, 90, 183, 18, 182, 17},  // the last position: right above the down arrow
      {217, 99, 10, 45, 183, 18, 99, 17},
      {217, 9999, 10, 0, 183, 6, 17, 17},  // never thinner than 6
      {217, 9, 10, 0, 183, 0, 17, 17},     // nothing to scroll
      {38, 99, 10, 0, 4, 0, 17, 17},       // a track of 5 or less has no thumb
      {30, 99, 10, 0, 0, 0, 0, 15},        // shorter than two cells: two half arrows
      {33, 99, 10, 0, 0, 0, 0, 16},
  };
  for (const Row& r : rows) {
    CSkinScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{0, 0, 17, r.length}, CWnd::FromHandle(top), 1));
    bar.SetBitmap(skin);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, r.max, static_cast<UINT>(r.page), r.pos, 0};
    bar.SetScrollInfo(&si);
    const CSkinScrollBar::Layout g = bar.GetLayout();
    const RECT thumb = bar.GetPartRect(CSkinScrollBar::kThumb);
    SCOPED_TRACE("length " + std::to_string(r.length) + " max " + std::to_string(r.max) + " pos " +
                 std::to_string(r.pos));
    EXPECT_EQ(g.track, r.track);
    EXPECT_EQ(g.thumb, r.thumb);
    EXPECT_EQ(g.arrow, r.arrow);
    // Without a thumb its top has no meaning, so only the zero height is checked below.
    if (r.thumb) {
      EXPECT_EQ(thumb.top, r.thumbTop);
    }
    EXPECT_EQ(thumb.bottom - thumb.top, r.thumb);
    const RECT down = bar.GetPartRect(CSkinScrollBar::kDownArrow);
    EXPECT_EQ(down.bottom - down.top, r.arrow);
    // The down arrow ends flush with the bar at each length; at 33 the two arrows of 16 leave one
    // pixel between them.
    EXPECT_EQ(down.bottom, r.length);
    EXPECT_EQ(bar.HitTest(POINT{8, r.length - 1}), CSkinScrollBar::kDownArrow);
    // A point outside the bar hits no part and gives -1.
    EXPECT_EQ(bar.HitTest(POINT{-1, 3}), -1);
    bar.DestroyWindow();
  }
}

TEST_F(ScrollTest, CellsComeFromTheSkinBitmap) {
  CSkinScrollBar bar;
  // The rectangle asks for a width of 30 to show that the bar cuts it to one cell. Its height of
  // 217 repeats the table's first case, so the thumb covers rows 17 to 34 and y = 100 is bare
  // track.
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{10, 10, 40, 227}, CWnd::FromHandle(top), 1));
  bar.SetBitmap(skin);
  RECT r;
  bar.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 17) << "one cell thick";
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 10, 0, 0};
  bar.SetScrollInfo(&si);
  Pump();
  EXPECT_EQ(PixelAt(bar, POINT{8, 17 + 9}), 0xB6B6B6u) << "the thumb, row 0";
  EXPECT_EQ(PixelAt(bar, POINT{1, 17 + 9}), 0xF4F4F4u) << "the thumb cell's edge";
  EXPECT_EQ(PixelAt(bar, POINT{8, 100}), 0xF4F4F4u) << "the track";
  EXPECT_EQ(PixelAt(bar, POINT{2, 2}), 0xF0F0F0u) << "the up arrow, row 0";
  Mouse(bar, WM_MOUSEMOVE, POINT{8, 17 + 9});
  EXPECT_EQ(PixelAt(bar, POINT{8, 17 + 9}), 0x007373u) << "the hot thumb, row 1";
  Mouse(bar, WM_LBUTTONDOWN, POINT{8, 17 + 9});
  EXPECT_EQ(PixelAt(bar, POINT{8, 17 + 9}), 0x005E5Eu) << "dragged, row 2";
  Mouse(bar, WM_LBUTTONUP, POINT{8, 17 + 9});
  Mouse(bar, WM_MOUSEMOVE, POINT{8, 3});
  EXPECT_EQ(PixelAt(bar, POINT{2, 2}), 0xDADADAu) << "the hot arrow, row 1";
  bar.DestroyWindow();
}

TEST_F(ScrollTest, HoldingTheDownArrowRepeatsEvery100MsUntilTheLastPosition) {
  HWND list = List(100);
  UXStyle::CUXFrameWnd* frame = UXStyle::AttachSkinScroll(CWnd::FromHandle(list), skin);
  ASSERT_NE(frame, nullptr);
  Pump();
  CSkinScrollBar& bar = frame->m_wndSkin.VertBar();
  ASSERT_TRUE(bar.IsWindowVisible());
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(list, SB_VERT, &si);
  // The last reachable position leaves a full page in view: with nMax 99 and a page of 9 it is 91.
  const int last = si.nMax - static_cast<int>(si.nPage) + 1;
  // The steps below check positions 1, 2 and 3 one by one, so the list must be able to scroll
  // further than that.
  ASSERT_GT(last, 3);
  RECT r;
  bar.GetClientRect(&r);
  const POINT down{8, r.bottom - 4};
  Mouse(bar, WM_LBUTTONDOWN, down);
  EXPECT_EQ(Pos(list, SB_VERT), 1) << "once at once";
  EXPECT_EQ(bar.GetPos(), 1) << "the skinned bar follows";
  // Stopping one millisecond short and then adding it pins the repeat to exactly 100 ms.
  Advance(99);
  EXPECT_EQ(Pos(list, SB_VERT), 1);
  Advance(1);
  EXPECT_EQ(Pos(list, SB_VERT), 2);
  Advance(100);
  EXPECT_EQ(Pos(list, SB_VERT), 3);
  // The position is already 3, so this runs eight repeats past the end and shows that the bar
  // stops at last.
  for (int i = 0; i < last + 5; ++i) Advance(100);
  EXPECT_EQ(Pos(list, SB_VERT), last);
  EXPECT_EQ(bar.GetPos(), last);
  Mouse(bar, WM_LBUTTONUP, down);
  Advance(300);
  EXPECT_EQ(Pos(list, SB_VERT), last);
}

TEST_F(ScrollTest, TheWheelOnTheWrappedListMovesTheSkinnedThumbWithin500Ms) {
  HWND list = List(100);
  UXStyle::CUXFrameWnd* frame = UXStyle::AttachSkinScroll(CWnd::FromHandle(list), skin);
  ASSERT_NE(frame, nullptr);
  Pump();
  CSkinScrollBar& bar = frame->m_wndSkin.VertBar();
  const RECT before = bar.GetPartRect(CSkinScrollBar::kThumb);
  SetFocus(list);
  RECT lr;
  GetWindowRect(list, &lr);
  // The top window sits at the screen origin, so the list's screen coordinates serve as positions
  // within it. One negative notch scrolls down.
  pel_input_wheel(top, lr.left + 20, lr.top + 40, -WHEEL_DELTA);
  Pump();
  ASSERT_GT(Pos(list, SB_VERT), 0);
  // The list has already moved; the skinned bar is given up to 500 ms to catch up with it.
  Advance(500);
  EXPECT_EQ(bar.GetPos(), Pos(list, SB_VERT));
  EXPECT_GT(bar.GetPartRect(CSkinScrollBar::kThumb).top, before.top);
}

TEST_F(ScrollTest, TheWrapperTakesTheControlsPlaceAndGivesItBackOnDestruction) {
  HWND list = List(100);
  // Static because a lambda used as a window procedure cannot capture; the values also outlive the
  // list, which is gone when they are compared.
  static HWND seenParent;
  static RECT seenRect;
  static WNDPROC listProc;
  seenParent = nullptr;
  // The list is subclassed before it is wrapped. At WM_DESTROY this procedure records parent and
  // rectangle while the window still exists, then passes every message on to the list's former
  // procedure.
  listProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_DESTROY) {
          seenParent = GetParent(h);
          GetWindowRect(h, &seenRect);
        }
        return CallWindowProcW(listProc, h, m, w, l);
      })));
  UXStyle::CUXFrameWnd* frame = UXStyle::AttachSkinScroll(CWnd::FromHandle(list), skin);
  ASSERT_NE(frame, nullptr);
  Pump();
  HWND wrapper = frame->m_wndSkin.m_hWnd;
  EXPECT_EQ(GetParent(wrapper), top);
  EXPECT_EQ(GetDlgCtrlID(wrapper), 7) << "the control's id";
  EXPECT_EQ(GetParent(list), frame->m_wndSkin.Limit().m_hWnd);
  EXPECT_EQ(GetWindowLongPtrW(wrapper, GWL_STYLE) & WS_BORDER, WS_BORDER) << "the border moved to the wrapper";
  EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & WS_BORDER, 0);
  RECT wr, limit, inside;
  GetWindowRect(wrapper, &wr);
  GetClientRect(wrapper, &inside);
  EXPECT_EQ(wr.left, 20);
  EXPECT_EQ(wr.right - wr.left, 200);
  frame->m_wndSkin.Limit().GetClientRect(&limit);
  // With a one pixel border on each side the wrapper's client width is 198, which leaves 181 for
  // the clip window and 17 for the skinned bar.
  EXPECT_EQ(limit.right, inside.right - 17) << "the control's own bar lies outside the clip window";
  DestroyWindow(list);
  // By the time the list's own procedure saw WM_DESTROY it was back under its first parent, at the
  // wrapper's place and size.
  EXPECT_EQ(seenParent, top);
  EXPECT_EQ(seenRect.left, wr.left);
  EXPECT_EQ(seenRect.top, wr.top);
  EXPECT_EQ(seenRect.right, wr.right);
  EXPECT_EQ(seenRect.bottom, wr.bottom);
  EXPECT_FALSE(IsWindow(wrapper));
}

TEST_F(ScrollTest, DestroyingTheParentTakesTheWrapperAlong) {
  HWND list = List(30);
  ASSERT_NE(UXStyle::AttachSkinScroll(CWnd::FromHandle(list), skin), nullptr);
  Pump();
  // Here destruction starts from above, so the wrapper and the list inside it go down as
  // descendants of the top window.
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(list));
}

}  // namespace
