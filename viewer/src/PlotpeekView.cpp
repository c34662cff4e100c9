/*
 * Shows the rendered page in a scrolling child window and carries out the commands that act on it.
 * A command asks the document for a change; the document renders and calls back into OnUpdate,
 * which sets the scroll range, the status panes and the zoom text and invalidates the window, and
 * OnPaint then draws the page at the scroll offset. While the document's redraw is kNothing there
 * is no page: the view has an empty area of fixed size, and the page, zoom, rotation and print
 * commands are disabled.
 */
#include "PlotpeekView.h"

#include <algorithm>
#include <cstdio>

#include "AboutDlg.h"
#include "InfoDialog.h"
#include "MainFrame.h"
#include "MakeBmpDlg.h"
#include "PlotpeekApp.h"
#include "PlotpeekDoc.h"
#include "ViewDialog.h"
#include "ViewerText.h"
#include "framework/base/cip_colortype.h"
#include "framework/base/cip_encodetype.h"
#include "pelview_ids.h"
#include "platform/shellapi.h"
#include "platform/utf.h"
#include "platform/wingdi.h"
#include "platform/winmsgbox.h"

using viewer::Fill;
using viewer::LoadText;
using viewer::Number;

namespace {

constexpr char16_t kClass[] = u"PelviewView";
constexpr int kEmptySide = 768;

void Message(HWND owner, const std::u16string& text) {
  MessageBoxW(owner, text.c_str(), LoadText(AFX_IDS_APP_TITLE).c_str(), MB_OK);
}

}  // namespace

CPlotpeekView::CPlotpeekView(CPlotpeekDoc& doc, CMainFrame& frame) : doc_(doc), frame_(frame) {}

CPlotpeekView::~CPlotpeekView() {
  // The parent may already have destroyed its child window, so the handle is tested first.
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

bool CPlotpeekView::Create(HWND parent, UINT id) {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CPlotpeekView::Proc;
    wc.lpszClassName = kClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNSHADOW + 1));
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) return false;
  hwnd_ = CreateWindowExW(0, kClass, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 100, 100,
                          parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, this);
  return hwnd_ != nullptr;
}

LRESULT CPlotpeekView::Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* v = reinterpret_cast<CPlotpeekView*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  // The object arrives through the last argument of CreateWindowExW. Messages that come before
  // WM_NCCREATE find no object and get the default handling.
  if (msg == WM_NCCREATE) {
    v = static_cast<CPlotpeekView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(v));
  }
  if (!v) return DefWindowProcW(h, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      v->OnPaint();
      return 0;
    case WM_ERASEBKGND:
      // OnPaint fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_HSCROLL:
      v->OnScroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      v->OnScroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_SIZE:
      v->SetScrollSizes(v->totalW_, v->totalH_);
      return 0;
    case WM_MOUSEWHEEL:
      // The high word is a signed distance, hence the cast. Whatever its size, one message scrolls
      // by one line of 16 pixels.
      v->OnScroll(SB_VERT, static_cast<short>(HIWORD(wParam)) > 0 ? SB_LINEUP : SB_LINEDOWN);
      return 0;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

void CPlotpeekView::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  // The work space around and beside the page.
  HGDIOBJ old = SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
  PatBlt(dc, 0, 0, client.right, client.bottom, PATCOPY);
  SelectObject(dc, old);
  if (doc_.redraw != CPlotpeekDoc::kNothing) doc_.rst.Draw(dc, -scrollX_, -scrollY_);
  EndPaint(hwnd_, &ps);
}

void CPlotpeekView::SetScrollSizes(int width, int height) {
  totalW_ = width;
  totalH_ = height;
  if (sizing_) return;  // a bar shown or hidden below sizes the view again
  sizing_ = true;
  RECT client{};
  // A bar shows only while its axis scrolls; one shown or hidden changes the
  // room of the other, so a few rounds settle both.
  for (int round = 0; round < 3; ++round) {
    // Take a 790 by 700 page in an 800 by 600 client with bars 17 pixels wide. Round one adds the
    // vertical bar, which leaves 783 across, so round two adds the horizontal one, and round three
    // finds nothing left to change.
    GetClientRect(hwnd_, &client);
    const bool across = width > client.right, down = height > client.bottom;
    if (((GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_HSCROLL) != 0) != across) ShowScrollBar(hwnd_, SB_HORZ, across);
    if (((GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VSCROLL) != 0) != down) ShowScrollBar(hwnd_, SB_VERT, down);
  }
  sizing_ = false;
  GetClientRect(hwnd_, &client);
  // A smaller page or a larger window can leave the old offset past the end, so it is pulled back;
  // a page that fits gets 0.
  scrollX_ = std::clamp(scrollX_, 0, std::max(0, width - client.right));
  scrollY_ = std::clamp(scrollY_, 0, std::max(0, height - client.bottom));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // With a range of 0 to width - 1 and a page as wide as the client, the last position is width -
  // client: 1000 in 800 stops at 200, the same limit that the clamps here and in OnScroll use.
  si.nMax = width - 1;
  si.nPage = static_cast<UINT>(client.right);
  si.nPos = scrollX_;
  SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
  si.nMax = height - 1;
  si.nPage = static_cast<UINT>(client.bottom);
  si.nPos = scrollY_;
  SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
}

void CPlotpeekView::OnScroll(int bar, WORD code) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(hwnd_, bar, &si);
  int pos = si.nPos;
  const int page = static_cast<int>(si.nPage), line = 16;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    // nTrackPos holds the full 32-bit position; the one packed into the message has only 16 bits.
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  pos = std::clamp(pos, 0, std::max(0, si.nMax + 1 - page));
  int& current = bar == SB_HORZ ? scrollX_ : scrollY_;
  if (pos == current) return;
  current = pos;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd_, bar, &si, TRUE);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void CPlotpeekView::OnUpdate() {
  if (doc_.redraw == CPlotpeekDoc::kNothing) {
    scrollX_ = scrollY_ = 0;
    SetScrollSizes(kEmptySide, kEmptySide);
  } else {
    // Only a new page goes back to its top left corner; a new zoom or rotation keeps the offset as
    // far as the new size allows.
    if (doc_.redraw == CPlotpeekDoc::kNewPage) scrollX_ = scrollY_ = 0;
    SetScrollSizes(static_cast<int>(doc_.rst.renderedWidth), static_cast<int>(doc_.rst.renderedHeight));
  }
  frame_.SetPanes(Fill(LoadText(IDS_PAGE_SIZE), {Number(doc_.WidthMm()), Number(doc_.HeightMm())}),
                  Fill(u"%d/ %d", {Number(doc_.page), Number(doc_.rst.pageCount)}));
  frame_.SetZoomText(doc_.redraw != CPlotpeekDoc::kNothing ? Number(doc_.CurrentZoom()) + u"%" : u"");
  InvalidateRect(hwnd_, nullptr, FALSE);
  if (doc_.renderError == 2 && !retrying_) {
    Message(frame_.hwnd(), LoadText(IDS_RENDER_FAILED));
    // One retry at the zoom in percent; its own failure says nothing more.
    retrying_ = true;
    // SetZoom can call back into OnUpdate before it returns; retrying_ keeps that inner call from
    // showing the message and retrying again without end.
    doc_.SetZoom(doc_.zoom, CPlotpeekDoc::kPhysical, 1);
    retrying_ = false;
    doc_.renderError = 0;
  } else if (doc_.redraw == CPlotpeekDoc::kNothing && doc_.sizeLimit && doc_.TooLarge() && !sizeMessageShown) {
    // Set before the box opens, so an update that arrives meanwhile does not open a second one.
    sizeMessageShown = true;
    Message(frame_.hwnd(), LoadText(IDS_SIZE_LIMIT));
  }
}

// OnCommand asks this again for most commands before acting, since UpdateUI sets the items only
// when the program is idle. An id not listed counts as enabled.
bool CPlotpeekView::IsEnabled(UINT id) const {
  const bool shown = doc_.redraw != CPlotpeekDoc::kNothing;
  const uint32_t count = doc_.rst.pageCount;
  switch (id) {
    case ID_PAGE_NEXT:
    case ID_PAGE_LAST:
      return shown && doc_.page < count;
    case ID_PAGE_PREV:
    case ID_PAGE_FIRST:
      return shown && doc_.page > 1;
    case ID_PAGE_JUMP:
    case ID_ZOOM_BOX:
      return shown && doc_.CurrentZoom() != 0;
    case ID_VIEW_ZOOMDLG:
    case ID_ZOOM_FIT:
    case ID_ROTATE_RIGHT:
    case ID_ROTATE_RESET:
      return shown;
    case ID_ZOOM_IN:
      // GetMaxZoom gives 100, 150 or 200, all multiples of 25, so StepZoom's next step from below
      // cannot pass it.
      return shown && doc_.CurrentZoom() < static_cast<int>(doc_.GetMaxZoom());
    case ID_ZOOM_OUT:
      return shown && doc_.CurrentZoom() > 25;
    case ID_FILE_PRINT:
      // Only a page the user has seen may be approved for printing.
      return shown;
    default:
      return true;
  }
}

// True means the command belongs to the view, even when it was disabled or its dialog was
// cancelled; false leaves it to the frame.
bool CPlotpeekView::OnCommand(UINT id) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  switch (id) {
    case ID_FILE_PRINT:
      if (!IsEnabled(id)) return true;
      CPlotpeekApp::exitCode = 1;
      // Posted rather than sent, so this command finishes before the frame starts to close. Run
      // later returns the exit code set above.
      PostMessageW(frame_.hwnd(), WM_CLOSE, 0, 0);
      return true;
    case ID_PAGE_NEXT:
    case ID_PAGE_PREV:
    case ID_PAGE_FIRST:
    case ID_PAGE_LAST:
      if (!IsEnabled(id)) return true;
      doc_.GoToPage(id == ID_PAGE_NEXT ? 1 : id == ID_PAGE_PREV ? -1 : id == ID_PAGE_FIRST ? -2 : 2, 0);
      return true;
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
      if (IsEnabled(id)) doc_.StepZoom(id == ID_ZOOM_IN ? 1 : -1, 0, 0);
      return true;
    case ID_ZOOM_FIT:
      if (IsEnabled(id)) doc_.StepZoom(0, client.right, client.bottom);
      return true;
    case ID_ROTATE_RIGHT:
      // The shown page only: a page change turns back.
      if (IsEnabled(id)) doc_.RotatePage(90, false);
      return true;
    case ID_VIEW_ZOOMDLG: {
      if (doc_.redraw == CPlotpeekDoc::kNothing) return true;
      CViewDialog dialog;
      dialog.maximum = static_cast<int>(doc_.GetMaxZoom());
      const int z = doc_.CurrentZoom();
      dialog.percent = z >= 1 && z <= 200 ? z : 0;
      if (doc_.zoomKind == CPlotpeekDoc::kFit) dialog.choice = CViewDialog::kFit;
      else if (z == 25 || z == 50 || z == 75 || z == 100) dialog.choice = z / 25 - 1;
      else dialog.choice = CViewDialog::kGiven;
      if (dialog.DoModal(frame_.hwnd()) != IDOK) return true;
      // The fixed choices count from 0 in steps of 25: 75 percent was offered as 75 / 25 - 1 = 2
      // and comes back as (2 + 1) * 25 = 75.
      if (dialog.choice <= CViewDialog::k100) {
        doc_.SetZoom(static_cast<uint32_t>((dialog.choice + 1) * 25), CPlotpeekDoc::kPhysical, 0);
      } else if (dialog.choice == CViewDialog::kFit) {
        RECT outer{};
        // The outer size includes the room of the scroll bars, so the result does not depend on
        // whether they show now. The document keeps the area because LoadPage fits later pages to
        // it.
        GetWindowRect(hwnd_, &outer);
        doc_.fitWidth = outer.right - outer.left;
        doc_.fitHeight = outer.bottom - outer.top;
        doc_.SetZoom(doc_.CalcFitZoom(doc_.fitWidth, doc_.fitHeight), CPlotpeekDoc::kFit, 0);
      } else {
        doc_.SetZoom(static_cast<uint32_t>(dialog.percent), CPlotpeekDoc::kPhysical, 0);
      }
      return true;
    }
    case ID_PAGE_JUMP: {
      CMakeBmpDlg dialog;
      const uint32_t count = doc_.rst.pageCount;
      dialog.label = Fill(LoadText(IDS_PAGE_OF), {Number(count)});
      dialog.page = static_cast<int>(doc_.page);
      dialog.pageCount = static_cast<int>(count);
      if (dialog.DoModal(frame_.hwnd()) != IDOK) return true;
      // The page shown is loaded again too.
      if (!doc_.GetPathName().empty() && count > 1) doc_.LoadPage(static_cast<uint32_t>(dialog.page));
      return true;
    }
    case ID_ROTATE_RESET:
      if (IsEnabled(id)) doc_.RotatePage(1, false);
      return true;
    case ID_VIEW_INFO:
      if (doc_.redraw != CPlotpeekDoc::kNothing) ShowInfo();
      return true;
    case ID_APP_ABOUT:
      CAboutDlg().DoModal(frame_.hwnd());
      return true;
    case IDOK:
      // Enter in the zoom box: leaving it applies its text.
      SetFocus(hwnd_);
      return true;
    default:
      return false;
  }
}

void CPlotpeekView::ShowInfo() {
  const RSTIMAGEINFO* info = doc_.rst.info.get();
  if (!info) return;
  auto wide = [](const char* text) {
    std::u16string out;
    // Null or malformed text gives an empty field, without any part converted before the error.
    if (!text || !pel::utf8_to_utf16(text, out)) out.clear();
    return out;
  };
  CInfoDialog dialog;
  dialog.file = wide(doc_.GetPathName().c_str());
  dialog.format = wide(info->formatName.c_str());
  dialog.colorSpace = wide(info->colorType ? info->colorType->name() : "");
  // The compression field names the coding, not the colour type again.
  dialog.compression = wide(info->encodeType ? info->encodeType->name() : "");
  dialog.channels = info->samplesPerPixel;
  dialog.bitsPerChannel = info->bitsPerSample;
  dialog.xDpi = static_cast<long long>(info->xResolution);
  dialog.yDpi = static_cast<long long>(info->yResolution);
  dialog.width = static_cast<long long>(info->width);
  dialog.height = static_cast<long long>(info->height);
  dialog.page = doc_.page;
  dialog.pageCount = info->pageCount;
  dialog.otherInfo = wide(doc_.rst.GetOtherInfo().c_str());
  dialog.DoModal(frame_.hwnd());
}

// Turns the text of the zoom box into a zoom, or puts the current percentage back. "150%" loses
// its sign and gives 150; "0150", "-0" and a lone "-" are not plain numbers; "-5" is one, but
// fails the range check.
void CPlotpeekView::ApplyZoomBoxText(const std::u16string& typed) {
  const int z = doc_.CurrentZoom();
  const int max = static_cast<int>(doc_.GetMaxZoom());
  const std::u16string current = Number(z) + u"%";
  std::u16string text = typed;
  if (!text.empty() && text.back() == u'%') text.pop_back();
  // Only the plain decimal form counts: " 150", "0150" or "15x" would be
  // read as a number the user did not write.
  long long n = 0;
  // At most nine characters keep n below 1000000000, so the sum cannot overflow.
  bool plain = !text.empty() && text.size() <= 9;
  for (size_t i = 0; plain && i < text.size(); ++i) {
    const char16_t c = text[i];
    if (i == 0 && c == u'-' && text.size() > 1) continue;
    plain = c >= u'0' && c <= u'9' && !(c == u'0' && text.size() > 1 && i == (text[0] == u'-' ? 1u : 0u));
    if (plain) n = n * 10 + (c - u'0');
  }
  if (plain && text[0] == u'-') n = -n;
  if (!plain) {
    // The fit entry's own text can stand in the box and is no typing mistake, so it brings up no
    // message.
    if (text != LoadText(IDS_ZOOM_FIT_TEXT)) Message(frame_.hwnd(), Fill(LoadText(IDS_ZOOM_RANGE), {Number(max)}));
    frame_.SetZoomText(current);
  } else if (n == z) {
    // SetZoom is not called, so the zoom kind stays: leaving the box at an unchanged 78% does not
    // make a fit zoom a fixed one, and later pages are still fitted.
    frame_.SetZoomText(current);
  } else if (n >= 1 && n <= max) {
    doc_.SetZoom(static_cast<uint32_t>(n), CPlotpeekDoc::kPhysical, 0);
  } else {
    Message(frame_.hwnd(), Fill(LoadText(IDS_ZOOM_RANGE), {Number(max)}));
    frame_.SetZoomText(current);
  }
}

void CPlotpeekView::OnZoomBoxSelect(int index) {
  if (doc_.redraw == CPlotpeekDoc::kNothing) return;
  if (index >= 0 && index <= 3) {
    doc_.SetZoom(static_cast<uint32_t>((index + 1) * 25), CPlotpeekDoc::kPhysical, 0);
  } else if (index == 4) {
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    doc_.fitWidth = outer.right - outer.left;
    doc_.fitHeight = outer.bottom - outer.top;
    doc_.SetZoom(doc_.CalcFitZoom(doc_.fitWidth, doc_.fitHeight), CPlotpeekDoc::kFit, 0);
  }
  // Needed even after SetZoom, which returns without an update when nothing changes; the box would
  // then keep the text of the chosen entry instead of the percentage.
  frame_.SetZoomText(Number(doc_.CurrentZoom()) + u"%");
}

void CPlotpeekView::OnDropFiles(HDROP drop) {
  // Without a buffer DragQueryFileW returns the length without the closing zero, so room for one
  // is added, and the resize cuts it off again. Only the first dropped file is taken.
  std::u16string name(DragQueryFileW(drop, 0, nullptr, 0) + 1, u'\0');
  name.resize(DragQueryFileW(drop, 0, name.data(), static_cast<UINT>(name.size())));
  // The name is already copied, so the drop is released here, ahead of every return below.
  DragFinish(drop);
  if (name.empty()) return;
  const std::string path = viewer::Narrow(name);
  if (path.size() > kMaxDropPath) {
    // Cut to the old buffer it would name another file: refused instead.
    Message(frame_.hwnd(), Fill(LoadText(IDS_OPEN_FAILED), {name, LoadText(IDS_PATH_TOO_LONG)}));
    return;
  }
  OpenDropped(path);
}

void CPlotpeekView::OpenDropped(const std::string& path) {
  std::string why;
  if (!doc_.OnOpenDocument(path.c_str(), &why)) {
    std::fprintf(stderr, "pelview: %s: %s\n", path.c_str(), why.c_str());
    Message(frame_.hwnd(), Fill(LoadText(IDS_OPEN_FAILED), {viewer::Wide(path), viewer::Wide(why)}));
    return;
  }
  // The document sends no update of its own when the page is over the size limit or fails to
  // render, so the view is refreshed here in each case.
  OnUpdate();
}
