// The new controls' dialog driven headless by one script: checks by click and
// Space in an owner-drawn list with a separator row, a tree expanded twice,
// a progress bar at 37 of 0 to 200, a link activated by Enter and by click, a
// rich edit loaded from a licence in rich text.
// One golden trace and two golden pictures, the same on a second run, with
// pixel facts read back through netpbm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/data/newctl.h"
#include "harness.h"
#include "platform/commctrl.h"
#include "platform/listview.h"
#include "platform/richedit.h"
#include "platform/treeview.h"
#include "platform/winresource.h"

namespace {

// What the dialog procedure and run_script share during one run: the procedure appends to the
// trace as notifications come in, and run_script copies it out once the dialog is gone.
struct Script {
  std::string trace;
  // Set after the list's first full paint cycle. Later repaints then leave no drawing lines, so
  // the trace does not depend on how often the list is painted.
  bool stagesDone = false;
  // Made in init and drawn from by draw_row, so it must last until the final snapshot is taken.
  HIMAGELIST checks = nullptr;
};
// Must be set before the dialog is created, because WM_INITDIALOG already writes through it.
Script* g_script = nullptr;

// Cuts each UTF-16 unit down to one char, so it suits only ASCII text, such as the link ids and
// type names here.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// Holds up to 63 characters and the terminator. The zeroed buffer makes a row without text come
// back as an empty string.
std::u16string item_text(HWND list, int row, int sub) {
  WCHAR buf[64] = {};
  LVITEMW it{};
  it.iSubItem = sub;
  it.pszText = buf;
  it.cchTextMax = 64;
  SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&it));
  return buf;
}

// The right and bottom edges are not painted, so a rectangle from mid to mid + 1 gives a line one
// pixel high.
void fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The page's row drawing: separator rows as rules, other rows with their
// check box from the state images and both texts.
void draw_row(const DRAWITEMSTRUCT* d) {
  HWND list = d->hwndItem;
  const RECT& r = d->rcItem;
  RECT client;
  GetClientRect(list, &client);
  const std::u16string text = item_text(list, static_cast<int>(d->itemID), 0);
  // The label alone marks a separator; selection and check state are not drawn for it.
  if (text == u"---") {
    fill(d->hDC, r, RGB(255, 255, 255));
    const int mid = (r.top + r.bottom) / 2;
    // Runs from edge to edge of the client area, not of the row, so the rule also crosses space to
    // the right of the columns.
    fill(d->hDC, RECT{client.left, mid, client.right, mid + 1}, RGB(0xC0, 0xC0, 0xC0));
    fill(d->hDC, RECT{client.left, mid + 1, client.right, mid + 2}, RGB(0, 0, 0));
    return;
  }
  const bool selected = d->itemState & ODS_SELECTED;
  fill(d->hDC, r, selected ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255));
  // The state image number sits in bits 12 to 15 and counts from 1, with 0 for none: state 0x2000
  // gives 2, which is image 1 of the list, the ticked box.
  const UINT image = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, d->itemID, LVIS_STATEIMAGEMASK)) >> 12;
  // The 16 pixel box is centred in the row's height and covers columns 2 to 17, where the golden
  // test later looks for the tick.
  if (image && g_script) ImageList_Draw(g_script->checks, static_cast<int>(image) - 1, d->hDC, r.left + 2, r.top + (r.bottom - r.top - 16) / 2, ILD_TRANSPARENT);
  HGDIOBJ old = SelectObject(d->hDC, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  SetBkMode(d->hDC, TRANSPARENT);
  SetTextColor(d->hDC, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0x0A, 0x0A, 0x0A));
  TextOutW(d->hDC, r.left + 22, r.top + 1, text.c_str(), static_cast<int>(text.size()));
  RECT sub{};
  // This message takes its input in the rectangle it fills: top holds the column wanted, left the
  // part of it.
  sub.top = 1;
  sub.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETSUBITEMRECT, d->itemID, reinterpret_cast<LPARAM>(&sub));
  const std::u16string port = item_text(list, static_cast<int>(d->itemID), 1);
  TextOutW(d->hDC, sub.left + 6, r.top + 1, port.c_str(), static_cast<int>(port.size()));
  // The device context belongs to the list, so its old font goes back before returning.
  SelectObject(d->hDC, old);
}

// Anything that is not a prepaint reads as postpaint. That holds because the answers in
// script_dialog ask for no other stages.
std::string stage(DWORD s) {
  std::string n = (s & CDDS_ITEM) ? "item" : "";
  return n + ((s & 0xFFFF) == CDDS_PREPAINT ? "prepaint" : "postpaint");
}

// A children count of 1 shows an expand button although nothing lies below yet; the real children
// come when the node is first opened.
HTREEITEM add_node(HWND tree, HTREEITEM parent, const char16_t* text, LPARAM param, int children) {
  TVINSERTSTRUCTW in{};
  in.hParent = parent;
  in.hInsertAfter = TVI_LAST;
  in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  in.item.pszText = const_cast<LPWSTR>(text);
  in.item.lParam = param;
  in.item.cChildren = children;
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
}

void init(HWND h, HMODULE module) {
  HWND list = GetDlgItem(h, IDC_N_LIST);
  // A zero mask applies the whole value given. On Windows this style brings its own check images,
  // so the list's own state images are set after it.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
  g_script->checks = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
  HBITMAP strip = LoadBitmapW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(IDB_N_CHECKS));
  // Magenta pixels become transparent. The image list keeps its own copy, so the bitmap can be
  // deleted right after.
  ImageList_AddMasked(g_script->checks, strip, RGB(255, 0, 255));
  DeleteObject(strip);
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(g_script->checks));
  const char16_t* heads[] = {u"Printer", u"Port"};
  const int widths[] = {110, 80};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNW col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = const_cast<LPWSTR>(heads[c]);
    col.cx = widths[c];
    SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
  }
  const char16_t* rows[][2] = {{u"Printer A", u"USB001"}, {u"Printer B", u"LPT1"}, {u"---", u""}, {u"Printer C", u"IP_10.0.0.5"}};
  for (int r = 0; r < 4; ++r) {
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = r;
    it.pszText = const_cast<LPWSTR>(rows[r][0]);
    it.lParam = r + 1;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    // Inserting a row sets only its first column; the port needs a second message with the
    // column's number.
    it.iSubItem = 1;
    it.pszText = const_cast<LPWSTR>(rows[r][1]);
    SendMessageW(list, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&it));
  }
  HWND tree = GetDlgItem(h, IDC_N_TREE);
  // The numbers 1 and 2 name the nodes in the trace, and their children's numbers are built from
  // them.
  add_node(tree, TVI_ROOT, u"Local Disk", 1, 1);
  add_node(tree, TVI_ROOT, u"Network", 2, 1);
  HWND bar = GetDlgItem(h, IDC_N_PROGRESS);
  SendMessageW(bar, PBM_SETRANGE32, 0, 200);
  SendMessageW(bar, PBM_SETPOS, 37, 0);
  // The licence comes from a resource, as the installer keeps it.
  HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(IDR_N_LICENCE), u"BINARY");
  // A reading position in the resource's memory. It may live on the stack because EM_STREAMIN
  // makes all its callbacks before it returns.
  struct Source {
    const BYTE* at;
    DWORD left;
  } src{static_cast<const BYTE*>(LockResource(LoadResource(module, r))), SizeofResource(module, r)};
  EDITSTREAM es{};
  es.dwCookie = reinterpret_cast<DWORD_PTR>(&src);
  // A lambda used as a plain function pointer can capture nothing, so its state travels in the
  // cookie.
  es.pfnCallback = [](DWORD_PTR cookie, BYTE* buf, LONG cb, LONG* got) -> DWORD {
    auto* s = reinterpret_cast<Source*>(cookie);
    // Gives the smaller of what is left and what is asked for. Once nothing is left it reports 0
    // bytes, which ends the stream.
    const DWORD n = std::min<DWORD>(s->left, static_cast<DWORD>(cb));
    std::memcpy(buf, s->at, n);
    s->at += n;
    s->left -= n;
    *got = static_cast<LONG>(n);
    // Zero means no error; any other value would stop the reading and turn up in dwError.
    return 0;
  };
  const LRESULT read = SendMessageW(GetDlgItem(h, IDC_N_RICH), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
  g_script->trace += "rich streamed " + std::to_string(read) + " error " + std::to_string(es.dwError) + "\n";
}

INT_PTR script_dialog(HWND h, UINT msg, WPARAM, LPARAM lParam) {
  if (!g_script) return FALSE;
  if (msg == WM_INITDIALOG) {
    init(h, reinterpret_cast<HMODULE>(lParam));
    return TRUE;
  }
  if (msg == WM_DRAWITEM) {
    draw_row(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  std::string& t = g_script->trace;
  // The procedure's own return value only says whether the notification was handled; the answer
  // itself goes through DWLP_MSGRESULT at the end.
  LONG_PTR answer = 0;
  if (hdr->idFrom == IDC_N_LIST) {
    auto* lv = reinterpret_cast<const NMLISTVIEW*>(lParam);
    if (hdr->code == LVN_ITEMCHANGED) {
      char line[96];
      std::snprintf(line, sizeof line, "list changed %d old %#x new %#x\n", lv->iItem, lv->uOldState, lv->uNewState);
      t += line;
    } else if (hdr->code == NM_CLICK) {
      t += "list click " + std::to_string(lv->iItem) + " sub " + std::to_string(lv->iSubItem) + "\n";
    } else if (hdr->code == NM_CUSTOMDRAW) {
      auto* cd = reinterpret_cast<const NMLVCUSTOMDRAW*>(lParam);
      const DWORD s = cd->nmcd.dwDrawStage;
      if (!g_script->stagesDone) {
        // Written before the flag is set, so the closing postpaint is still part of the trace.
        t += "list " + stage(s) + ((s & CDDS_ITEM) ? " " + std::to_string(cd->nmcd.dwItemSpec) : "") + "\n";
        g_script->stagesDone = s == CDDS_POSTPAINT;
      }
      // Needed on every paint, traced or not: without these answers the list sends no item stages
      // and no postpaint.
      answer = s == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT
               : s == CDDS_ITEMPREPAINT ? CDRF_NOTIFYPOSTPAINT
                                        : CDRF_DODEFAULT;
    } else {
      return FALSE;
    }
  } else if (hdr->idFrom == IDC_N_TREE) {
    auto* tv = reinterpret_cast<const NMTREEVIEWW*>(lParam);
    const char* name = hdr->code == TVN_ITEMEXPANDINGW  ? "expanding"
                       : hdr->code == TVN_ITEMEXPANDEDW ? "expanded"
                       : hdr->code == TVN_SELCHANGEDW   ? "selchanged"
                                                        : nullptr;
    if (!name) return FALSE;
    t += std::string("tree ") + name + " " + std::to_string(tv->itemNew.lParam) + " action " +
         std::to_string(tv->action) + "\n";
    // Children go in just before the node opens, and only the first time, so reopening Local Disk
    // adds no duplicates. Node 1 gets children 11 and 12, node 2 gets 21 and 22.
    if (hdr->code == TVN_ITEMEXPANDINGW && !(tv->itemNew.state & TVIS_EXPANDEDONCE)) {
      add_node(hdr->hwndFrom, tv->itemNew.hItem, u"Folder 1", tv->itemNew.lParam * 10 + 1, 0);
      add_node(hdr->hwndFrom, tv->itemNew.hItem, u"Folder 2", tv->itemNew.lParam * 10 + 2, 0);
    }
  } else if (hdr->idFrom == IDC_N_LINK && hdr->code == NM_CLICK) {
    auto* nm = reinterpret_cast<const NMLINK*>(lParam);
    t += "link click " + std::to_string(nm->item.iLink) + " id " + narrow(nm->item.szID) + " url " +
         narrow(nm->item.szUrl) + "\n";
  } else {
    return FALSE;
  }
  // For TVN_ITEMEXPANDING the zero answer lets the node open; a nonzero one would forbid it.
  SetWindowLongPtrW(h, DWLP_MSGRESULT, answer);
  return TRUE;
}

// A control's point (x, y) in the dialog window's coordinates.
POINT at(HWND dialog, HWND control, int x, int y) {
  // Both corners are taken on the screen, so their difference is free of where the dialog stands:
  // a control at 120 in a dialog at 100 puts its x of 8 at 28. Clicks and frame pixels use these
  // coordinates.
  RECT d, r;
  GetWindowRect(dialog, &d);
  GetWindowRect(control, &r);
  return POINT{r.left - d.left + x, r.top - d.top + y};
}

struct ScriptRun {
  // The two picture fields hold file paths while the script runs and the files' bytes by the time
  // it returns.
  std::string trace, png1, png2;
  RECT list{}, bar{}, rich{};  // in the frame
  int rowTop[4] = {}, rowHeight = 0;
};

ScriptRun run_script(const std::string& tag) {
  ScriptRun out;
  Script script;
  g_script = &script;
  {
    // Scoped so that the harness is gone before g_script is cleared; messages sent while the
    // dialog closes still find the script.
    peltest::Harness t("newctl.rc");
    HWND d = t.Create(IDD_NEWCTL, script_dialog, reinterpret_cast<LPARAM>(t.module()));
    EXPECT_TRUE(d);
    if (!d) return out;
    HWND list = t.Item(IDC_N_LIST), tree = t.Item(IDC_N_TREE), link = t.Item(IDC_N_LINK), bar = t.Item(IDC_N_PROGRESS);
    // Taken before any input, so the first picture shows the dialog as init left it.
    PelFrame f1 = t.Snapshot();
    out.png1 = t.dir() + "/" + tag + "-1.png";
    EXPECT_TRUE(pel_write_png(f1, out.png1));
    for (int r = 0; r < 4; ++r) {
      RECT b{};
      // The part wanted is passed in left, which the answer then overwrites.
      b.left = LVIR_BOUNDS;
      SendMessageW(list, LVM_GETITEMRECT, r, reinterpret_cast<LPARAM>(&b));
      out.rowTop[r] = at(d, list, 0, b.top).y;
      out.rowHeight = b.bottom - b.top;
    }
    auto row_point = [&](int x, int row) {
      RECT b{};
      b.left = LVIR_BOUNDS;
      SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&b));
      return at(d, list, x, (b.top + b.bottom) / 2);
    };
    // Checks: the box of row 0, the label of row 1, then Space on it.
    POINT p = row_point(8, 0);
    t.ClickAt(p.x, p.y);
    // 60 is past the box, which ends at 18, so this click picks the row without ticking it; the
    // Space that follows ticks it.
    p = row_point(60, 1);
    t.ClickAt(p.x, p.y);
    t.Key(VK_SPACE);
    // The tree: the program opens, closes and reopens Local Disk; a person
    // opens Network by its button.
    auto root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SendMessageW(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    auto net = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(root)));
    RECT nr;
    // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle. Copying the
    // bytes avoids writing a handle through a pointer of the wrong type.
    std::memcpy(&nr, &net, sizeof net);
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&nr));
    const int indent = static_cast<int>(SendMessageW(tree, TVM_GETINDENT, 0, 0));
    // The rectangle covers only the text, and the button lies to its left: with an indent of 19,
    // the click lands 2 + 9 = 11 pixels before the text.
    p = at(d, tree, nr.left - 2 - indent / 2, (nr.top + nr.bottom) / 2);
    t.ClickAt(p.x, p.y);
    t.Pump();
    // The link: Tab from the tree, Enter on the first link; a click on the second.
    SetFocus(tree);
    t.Key(VK_TAB);
    t.Key(VK_RETURN);
    RECT lr;
    GetClientRect(link, &lr);
    // Link widths depend on the font, so the place is searched for: going left from the right
    // edge, the first hit on link 1, counted from 0, is its last pixel, and 3 pixels further in is
    // the click.
    for (int x = lr.right - 1; x >= 0; --x) {
      LHITTESTINFO hit{};
      hit.pt = POINT{x, 5};
      if (SendMessageW(link, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) && hit.item.iLink == 1) {
        p = at(d, link, x - 3, 5);
        break;
      }
    }
    t.ClickAt(p.x, p.y);
    PelFrame f2 = t.Snapshot();
    out.png2 = t.dir() + "/" + tag + "-2.png";
    // The harness's folder goes with it: keep the pictures in one of ours.
    EXPECT_TRUE(pel_write_png(f2, out.png2));
    // Read while the harness's folder still exists; from here on both fields hold the pictures
    // themselves.
    out.png1 = peltest::read_file(out.png1);
    out.png2 = peltest::read_file(out.png2);
    RECT lw = {}, bw = {};
    POINT o = at(d, list, 0, 0);
    GetClientRect(list, &lw);
    out.list = RECT{o.x, o.y, o.x + lw.right, o.y + lw.bottom};
    o = at(d, bar, 0, 0);
    GetClientRect(bar, &bw);
    out.bar = RECT{o.x, o.y, o.x + bw.right, o.y + bw.bottom};
    o = at(d, t.Item(IDC_N_RICH), 0, 0);
    // The window rectangle, borders included, so the colour checks count the whole control as
    // inside.
    GetWindowRect(t.Item(IDC_N_RICH), &bw);
    out.rich = RECT{o.x, o.y, o.x + bw.right - bw.left, o.y + bw.bottom - bw.top};
    // Only after the second snapshot, since drawing the rows needs these images.
    ImageList_Destroy(script.checks);
  }
  g_script = nullptr;
  out.trace = script.trace;
  return out;
}

// The picture as netpbm's pngtopnm reads it: 0x00RRGGBB pixels.
struct Ppm {
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  // Rows are stored from the top, one after another; the caller must keep x and y inside the
  // picture.
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};
// Gives false when pngtopnm fails, when the header is not P6 with 8-bit samples, or when pixels
// are missing; out may then be partly filled.
bool netpbm_read(const std::string& pngBytes, const std::string& dir, Ppm& out) {
  const std::string png = dir + "/check.png", ppm = dir + "/check.ppm";
  peltest::write_file(png, pngBytes);
  const std::string cmd = "pngtopnm '" + png + "' > '" + ppm + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  const std::string data = peltest::read_file(ppm);
  int maxval = 0, used = 0;
  // The %n stores how many characters were read and does not count as a match, so a full header
  // gives 3.
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &out.width, &out.height, &maxval, &used) != 3 || maxval != 255)
    return false;
  // Exactly one whitespace byte follows the header. Skipping more could swallow a first pixel
  // whose value looks like a space.
  const size_t start = static_cast<size_t>(used) + 1;
  if (data.size() < start + static_cast<size_t>(out.width) * out.height * 3) return false;
  out.px.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.px.size(); ++i) {
    // Unsigned, because a plain char of 0x80 or more could turn negative and spoil the other
    // colours when combined.
    const auto* b = reinterpret_cast<const unsigned char*>(data.data() + start + i * 3);
    out.px[i] = static_cast<uint32_t>(b[0]) << 16 | static_cast<uint32_t>(b[1]) << 8 | b[2];
  }
  return true;
}

TEST(NewControls, GoldenScript) {
  // Two runs in one process show whether anything left over from the first changes the trace or
  // the pixels.
  const ScriptRun first = run_script("first");
  const ScriptRun second = run_script("second");
  EXPECT_EQ(first.trace, second.trace) << "a second run tells the same";
  EXPECT_EQ(first.png1, second.png1) << "a second run draws the same";
  EXPECT_EQ(first.png2, second.png2) << "a second run draws the same";
  const std::string data = PEL_USER_TESTDATA;
  // When updating, the goldens are rewritten from the first run, so the comparisons below then
  // read back what was just written.
  if (peltest::updating_golden()) {
    peltest::write_file(data + "/newctl.trace", first.trace);
    peltest::write_file(data + "/newctl-1.png", first.png1);
    peltest::write_file(data + "/newctl-2.png", first.png2);
  }
  EXPECT_EQ(first.trace, peltest::read_file(data + "/newctl.trace"));
  EXPECT_EQ(first.png1, peltest::read_file(data + "/newctl-1.png")) << "newctl-1.png differs";
  EXPECT_EQ(first.png2, peltest::read_file(data + "/newctl-2.png")) << "newctl-2.png differs";

  // Facts read back from the final picture by netpbm.
  peltest::TempDir dir;
  Ppm p;
  ASSERT_TRUE(netpbm_read(first.png2, dir.path(), p)) << "pngtopnm (netpbm) cannot read the picture";
  // The bar: 37 of 0 to 200 fills that share of the inside of its frame.
  const int inner = first.bar.right - first.bar.left - 2, midY = (first.bar.top + first.bar.bottom) / 2;
  int filled = 0;
  for (int x = first.bar.left + 1; x < first.bar.right - 1; ++x) filled += p.at(x, midY) == 0x0078D7;
  // Multiplied before dividing, as 37 / 200 alone would be 0: an inside of 198 pixels gives 7326 /
  // 200, so 36 filled.
  EXPECT_EQ(filled, 37 * inner / 200);
  // Rows 0 and 1 are ticked (the tick's green inside their boxes), row 3 is not.
  auto ticked = [&](int row) {
    for (int y = first.rowTop[row]; y < first.rowTop[row] + first.rowHeight; ++y)
      for (int x = first.list.left + 2; x < first.list.left + 18; ++x)
        if (p.at(x, y) == 0x00838D) return true;
    return false;
  };
  // Row 0 was ticked by a click on its box, row 1 by Space after a click on its label.
  EXPECT_TRUE(ticked(0));
  EXPECT_TRUE(ticked(1));
  EXPECT_FALSE(ticked(3));
  // The separator row: a grey rule over a black one across the list.
  const int mid = first.rowTop[2] + first.rowHeight / 2;
  for (int x : {first.list.left + 3, (first.list.left + first.list.right) / 2, first.list.right - 4}) {
    EXPECT_EQ(p.at(x, mid), 0xC0C0C0u) << x;
    EXPECT_EQ(p.at(x, mid + 1), 0x000000u) << x;
  }
  // The licence: the colour table's red inks the rich edit and nothing else,
  // and the underlined word is a solid black rule.
  int redInside = 0, redOutside = 0, longestBlack = 0;
  const RECT& re = first.rich;
  for (int y = 0; y < p.height; ++y) {
    // Starts anew on each line, so only a horizontal stretch counts.
    int run = 0;
    for (int x = 0; x < p.width; ++x) {
      const bool inside = x >= re.left && x < re.right && y >= re.top && y < re.bottom;
      const uint32_t c = p.at(x, y);
      // The full ink 0xC00000 passes with 192, 0 and 0, while edge pixels blended far towards
      // white fail on green and blue.
      const bool red = (c >> 16) > 150 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60;  // inked by 192, 0, 0
      if (red) (inside ? redInside : redOutside) += 1;
      // Only pure black inside the rich edit extends the run; any other pixel ends it.
      run = inside && p.at(x, y) == 0 ? run + 1 : 0;
      longestBlack = std::max(longestBlack, run);
    }
  }
  EXPECT_GT(redInside, 10);
  EXPECT_EQ(redOutside, 0);
  EXPECT_GE(longestBlack, 40) << "no underline";
}

TEST(NewControls, BinaryResourcesComeBackAsTheyWere) {
  peltest::Harness t("newctl.rc");
  struct Case {
    const char16_t* type;
    // The type's name matches in either case, but an id is found only under its own type: the
    // check bitmap's id is not found as BINARY, nor the data's as RCDATA.
    UINT id;
    bool found;
  } cases[] = {{u"BINARY", IDR_N_DATA, true}, {u"binary", IDR_N_DATA, true}, {u"BINARY", IDB_N_CHECKS, false},
               {u"RCDATA", IDR_N_DATA, false}};
  for (const Case& c : cases) {
    HRSRC r = FindResourceW(t.module(), MAKEINTRESOURCEW(c.id), c.type);
    EXPECT_EQ(r != nullptr, c.found) << narrow(c.type) << " " << c.id;
    if (!r) continue;
    const void* bytes = LockResource(LoadResource(t.module(), r));
    const std::string want = peltest::read_file(std::string(PEL_USER_TESTDATA) + "/newctl-data.bin");
    // Stops the test on a wrong size, because the comparison below reads that many bytes from the
    // resource.
    ASSERT_EQ(SizeofResource(t.module(), r), want.size());
    // Built with an explicit length, so zero bytes in the data do not cut the comparison short.
    EXPECT_EQ(std::string(static_cast<const char*>(bytes), want.size()), want);
  }
}

}  // namespace
