// Property sheets: pages are child dialogs behind a tab control, made when
// first shown; OK, Cancel and Apply reach every page made so far.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "dialog.h"
#include "draw.h"
#include "platform/prsht.h"
#include "platform/resfile.h"
#include "platform/resitems.h"
#include "platform/tabcontrol.h"
#include "platform/winerror.h"
#include "window.h"

// A page handle owns a copy of the caller's record, extra bytes included:
// the page's WM_INITDIALOG gets that copy.
struct _PSP {
  std::vector<unsigned char> bytes;
  // The pointer reaches into the vector, so bytes must not be resized while a record is in use.
  // The copy may be as short as PROPSHEETPAGEW_V1_SIZE, so a field beyond that first layout must
  // not be read without checking dwSize.
  PROPSHEETPAGEW* record() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

namespace pel::user {

namespace {

// A driver may append its own data, but not megabytes of it.
constexpr DWORD kMaxPageRecord = 64 * 1024;
// Shares the WM_COMMAND switch with IDOK, IDCANCEL and ID_APPLY_NOW, so it must differ from them.
constexpr int kIdHelp = 9;

// The window stays null until create_page succeeds, and the loops over pages take null to mean
// "not made yet".
struct Page {
  HPROPSHEETPAGE handle = nullptr;
  HWND window = nullptr;
  bool changed = false;
};

// Lives on the stack of PropertySheetW while the frame's DWLP_USER holds its address, so the frame
// must be gone before that function returns.
struct Sheet {
  DWORD flags = 0;
  HWND window = nullptr;
  HWND tab = nullptr;
  std::vector<Page> pages;
  // Index into pages, and also the tab's index; -1 until the first activation.
  int current = -1;
  // Set by a successful apply and never reset, so a later Cancel still ends the sheet with 1
  // rather than 0.
  bool applied = false;
};

Sheet* sheet_of(HWND h) { return reinterpret_cast<Sheet*>(GetWindowLongPtrW(h, DWLP_USER)); }

// Sends one PSN_ notification and hands back the page's answer. A page not made yet answers 0,
// which reads as "no objection" to PSN_KILLACTIVE and PSN_QUERYCANCEL and as PSNRET_NOERROR to
// PSN_APPLY, so callers may loop over pages without checking.
LRESULT tell_page(Sheet* s, int i, UINT code, LPARAM lParam) {
  HWND page = s->pages[static_cast<size_t>(i)].window;
  if (!page) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s->window;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Only a template named by integer ID in the module's resources can be loaded. On false,
// create_page fails, while sheet_template and the tab titles just go without that page's size or
// caption.
bool load_page_template(const PROPSHEETPAGEW* p, DialogTemplate& t) {
  if (p->dwFlags & PSP_DLGINDIRECT) return false;  // in-memory templates are not read
  if (!IS_INTRESOURCE(p->pszTemplate)) return false;
  auto res = module_resources(p->hInstance);
  if (!res) return false;
  const std::string* data = res->find(ResType::Dialog, static_cast<UINT>(reinterpret_cast<uintptr_t>(p->pszTemplate)));
  return data && decode_dialog(*data, t);
}

// Result is in the frame's client pixels. The tab control first shrinks a rectangle of its own
// size, starting at 0,0, to the space below its tabs; that is then shifted by the tab's place in
// the frame. With the tab at 6,6, a left edge of 4 becomes 10.
RECT page_area(Sheet* s) {
  RECT r;
  GetWindowRect(s->tab, &r);
  RECT client{0, 0, r.right - r.left, r.bottom - r.top};
  SendMessageW(s->tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&client));
  RECT tabAt;
  GetWindowRect(s->tab, &tabAt);
  POINT o{tabAt.left, tabAt.top};
  ScreenToClient(s->window, &o);
  client.left += o.x, client.right += o.x, client.top += o.y, client.bottom += o.y;
  return client;
}

// The page's dialog, made on its first activation.
bool create_page(Sheet* s, int i) {
  Page& pg = s->pages[static_cast<size_t>(i)];
  if (pg.window) return true;
  PROPSHEETPAGEW* rec = pg.handle->record();
  // The callback may refuse the page by returning 0. Nothing is recorded then, so the next
  // activation asks again.
  if ((rec->dwFlags & PSP_USECALLBACK) && rec->pfnCallback && !rec->pfnCallback(nullptr, PSPCB_CREATE, rec))
    return false;
  DialogTemplate t;
  if (!load_page_template(rec, t)) return false;
  // A template drawn as a free-standing dialog becomes a borderless child. WS_VISIBLE goes too, so
  // that activate can send PSN_SETACTIVE before anything shows.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | WS_BORDER)) | WS_CHILD |
            DS_CONTROL;
  t.x = t.y = 0;
  t.caption.clear();
  RECT area = page_area(s);
  // The page receives a pointer to the handle's own record, not a fresh copy, so the handle must
  // outlive this window.
  pg.window = create_dialog(t, rec->hInstance, s->window, rec->pfnDlgProc, reinterpret_cast<LPARAM>(rec));
  if (!pg.window) return false;
  SetWindowPos(pg.window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void focus_page(Sheet* s, int i) {
  HWND page = s->pages[static_cast<size_t>(i)].window;
  HWND first = page ? GetNextDlgTabItem(page, nullptr, FALSE) : nullptr;
  // The search may come back with something that is not inside the page; focus moves only to a
  // real descendant.
  if (first && IsChild(page, first)) dialog_focus(s->window, first, true);
}

// Shows page i; PSN_SETACTIVE comes before it is visible.
bool activate(Sheet* s, int i) {
  // The page is made before any state changes, so on failure the old page stays current and
  // visible.
  if (!create_page(s, i)) return false;
  tell_page(s, i, PSN_SETACTIVE, 0);
  int old = s->current;
  s->current = i;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not come back into activate through
  // sheet_proc.
  SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
  ShowWindow(s->pages[static_cast<size_t>(i)].window, SW_SHOW);
  // The old page is hidden after the new one is shown. The old != i test keeps a page that is
  // activated again from hiding itself.
  if (old >= 0 && old != i && s->pages[static_cast<size_t>(old)].window)
    ShowWindow(s->pages[static_cast<size_t>(old)].window, SW_HIDE);
  HWND help = GetDlgItem(s->window, kIdHelp);
  if (help) EnableWindow(help, (s->pages[static_cast<size_t>(i)].handle->record()->dwFlags & PSP_HASHELP) != 0);
  return true;
}

// The current page may keep itself (PSN_KILLACTIVE answering TRUE).
bool leave_current(Sheet* s) { return s->current < 0 || !tell_page(s, s->current, PSN_KILLACTIVE, 0); }

// The route for changes that do not start with a click on a tab: it checks the range, so -1 from
// page_index is refused, and asks the current page itself. A tab click asks in TCN_SELCHANGING and
// then calls activate directly.
bool change_to(Sheet* s, int i) {
  if (i < 0 || i >= static_cast<int>(s->pages.size())) return false;
  if (i == s->current) return true;
  if (!leave_current(s)) return false;
  return activate(s, i);
}

void set_apply_enabled(Sheet* s) {
  bool any = std::any_of(s->pages.begin(), s->pages.end(), [](const Page& p) { return p.changed; });
  // A sheet built with PSH_NOAPPLYNOW has no such button, hence the null test.
  if (HWND b = GetDlgItem(s->window, ID_APPLY_NOW)) EnableWindow(b, any);
}

// PSN_APPLY to every page made so far; a page that answers invalid is shown.
bool apply(Sheet* s, LPARAM viaOk) {
  // PSN_KILLACTIVE goes first, so the current page can stop the whole apply before any page has
  // been told to save.
  if (!leave_current(s)) return false;
  for (int i = 0; i < static_cast<int>(s->pages.size()); ++i) {
    LRESULT r = tell_page(s, i, PSN_APPLY, viaOk);
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      // Calls activate rather than change_to, because the current page has already agreed to be
      // left. Pages before i have had their PSN_APPLY by now, but every changed mark stays, so
      // Apply remains as it was.
      if (r == PSNRET_INVALID && i != s->current) activate(s, i);
      return false;
    }
  }
  for (Page& p : s->pages) p.changed = false;
  set_apply_enabled(s);
  s->applied = true;
  return true;
}

void cancel(Sheet* s) {
  // Only the current page can veto; a nonzero answer leaves the sheet open and no page gets
  // PSN_RESET.
  if (s->current >= 0 && tell_page(s, s->current, PSN_QUERYCANCEL, 0)) return;
  for (int i = 0; i < static_cast<int>(s->pages.size()); ++i) tell_page(s, i, PSN_RESET, 0);
  EndDialog(s->window, s->applied ? 1 : 0);
}

// A handle takes precedence over the index. An unknown handle gives -1; a plain index is not
// checked here but in change_to.
int page_index(Sheet* s, WPARAM index, LPARAM handle) {
  if (handle) {
    for (size_t i = 0; i < s->pages.size(); ++i)
      if (s->pages[i].handle == reinterpret_cast<HPROPSHEETPAGE>(handle)) return static_cast<int>(i);
    return -1;
  }
  return static_cast<int>(index);
}

int page_of_window(Sheet* s, HWND page) {
  for (size_t i = 0; i < s->pages.size(); ++i)
    if (s->pages[i].window == page) return static_cast<int>(i);
  return -1;
}

INT_PTR sheet_proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  Sheet* s = msg == WM_INITDIALOG ? reinterpret_cast<Sheet*>(lParam) : sheet_of(h);
  // Messages that arrive before WM_INITDIALOG has stored the pointer find no sheet and get default
  // handling.
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(h, DWLP_USER, lParam);
      s->window = h;
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // OK closes the sheet only when every page accepted; the 1 travels to the pages as the
          // notification's lParam, where Apply sends 0.
          if (apply(s, 1)) EndDialog(h, 1);
          return TRUE;
        case IDCANCEL: cancel(s); return TRUE;
        case ID_APPLY_NOW: apply(s, 0); return TRUE;
        case kIdHelp:
          if (s->current >= 0) tell_page(s, s->current, PSN_HELP, 0);
          return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(lParam);
      if (n->hwndFrom != s->tab) return FALSE;
      if (n->code == TCN_SELCHANGING) {
        // As a dialog procedure's return value only says "handled", the answer goes through
        // DWLP_MSGRESULT. TRUE there stops the tab control from switching.
        SetWindowLongPtrW(h, DWLP_MSGRESULT, leave_current(s) ? FALSE : TRUE);
        return TRUE;
      }
      if (n->code == TCN_SELCHANGE) {
        int to = static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
        // The tab control has already moved its selection, so a page that could not be made means
        // putting the old tab back.
        if (!activate(s, to)) SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(s->current), 0);
        return TRUE;
      }
      return FALSE;
    }
    case PSM_SETCURSEL:
      SetWindowLongPtrW(h, DWLP_MSGRESULT, change_to(s, page_index(s, wParam, lParam)));
      return TRUE;
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      int i = page_of_window(s, reinterpret_cast<HWND>(wParam));
      // An unknown window changes no mark, but the button's state is worked out again either way.
      if (i >= 0) s->pages[static_cast<size_t>(i)].changed = msg == PSM_CHANGED;
      set_apply_enabled(s);
      return TRUE;
    }
    case PSM_APPLY:
      SetWindowLongPtrW(h, DWLP_MSGRESULT, apply(s, 0));
      return TRUE;
    case PSM_PRESSBUTTON: {
      int id = wParam == static_cast<WPARAM>(PSBTN_OK)         ? IDOK
               : wParam == static_cast<WPARAM>(PSBTN_CANCEL)   ? IDCANCEL
               : wParam == static_cast<WPARAM>(PSBTN_APPLYNOW) ? ID_APPLY_NOW
               : wParam == static_cast<WPARAM>(PSBTN_HELP)     ? kIdHelp
                                                                : 0;
      // Posted, not sent, so a page that presses a button from its own handler returns first,
      // before the sheet may close. Any other PSBTN_ value gives 0 and is ignored.
      if (id) PostMessageW(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, id)));
      return TRUE;
    }
    case PSM_CANCELTOCLOSE:
      SetDlgItemTextW(h, IDCANCEL, u"Close");
      return TRUE;
    case PSM_QUERYSIBLINGS: {
      LRESULT r = 0;
      // Pages are asked in order until one answers nonzero; those not made yet are skipped.
      for (const Page& p : s->pages)
        if (p.window && (r = SendMessageW(p.window, PSM_QUERYSIBLINGS, wParam, lParam)) != 0) break;
      SetWindowLongPtrW(h, DWLP_MSGRESULT, r);
      return TRUE;
    }
    case PSM_GETTABCONTROL:
      SetWindowLongPtrW(h, DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(s->tab));
      return TRUE;
    case PSM_GETCURRENTPAGEHWND:
      SetWindowLongPtrW(h, DWLP_MSGRESULT,
                        reinterpret_cast<LONG_PTR>(s->current >= 0 ? s->pages[static_cast<size_t>(s->current)].window
                                                                   : nullptr));
      return TRUE;
    case PSM_SETTITLEW: {
      // A title given as a resource ID is not loaded and counts as empty.
      std::u16string title = IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(lParam)) ? u"" : reinterpret_cast<LPCWSTR>(lParam);
      if (wParam & PSH_PROPTITLE) title += u" Properties";
      SetWindowTextW(h, title.c_str());
      return TRUE;
    }
  }
  return FALSE;
}

// Ctrl+Tab and Ctrl+PageDown go to the next page, with Shift or PageUp back.
bool page_key(Sheet* s, const MSG& m) {
  if (m.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0) return false;
  int n = static_cast<int>(s->pages.size());
  if (n == 0) return false;
  int step = 0;
  if (m.wParam == VK_TAB) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
  else if (m.wParam == VK_NEXT) step = 1;
  else if (m.wParam == VK_PRIOR) step = -1;
  if (!step) return false;
  // Wraps both ways; adding n keeps the remainder from being negative. With 3 pages, back from 0
  // gives (-1 + 3) % 3 = 2, and forward from 2 gives 0.
  int to = ((s->current + step) % n + n) % n;
  if (change_to(s, to)) focus_page(s, to);
  // The key counts as used even when the current page refused to be left.
  return true;
}

INT_PTR run_sheet(Sheet* s, HWND owner) {
  HWND h = s->window;
  // The key test covers messages for the frame and everything inside it, so Ctrl+Tab works while a
  // page's control has the focus.
  return run_modal(h, owner, "PropertySheetW",
                   [s, h](const MSG& m) { return (m.hwnd == h || IsChild(h, m.hwnd)) && page_key(s, m); });
}

// The sheet's frame in dialog units, sized to its largest page.
DialogTemplate sheet_template(const PROPSHEETHEADERW* hdr, const std::vector<Page>& pages) {
  DialogTemplate t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.face = u"MS Shell Dlg";
  t.pointSize = 8;
  // The smallest page area; a page whose template cannot be loaded does not affect it.
  SHORT cx = 212, cy = 188;
  for (const Page& p : pages) {
    DialogTemplate pt;
    if (load_page_template(p.handle->record(), pt)) {
      cx = std::max(cx, pt.cx);
      cy = std::max(cy, pt.cy);
    }
  }
  std::u16string caption = hdr->pszCaption && !IS_INTRESOURCE(hdr->pszCaption) ? hdr->pszCaption : u"";
  if (hdr->dwFlags & PSH_PROPTITLE) caption += u" Properties";
  t.caption = caption;
  // Around a page of 212 by 188 the tab control is 220 by 208 and the frame 228 by 240: 4 above
  // the tab, 7 below it, a button row of 14, and 7 more.
  const SHORT tabCx = static_cast<SHORT>(cx + 8), tabCy = static_cast<SHORT>(cy + 20);
  t.cx = static_cast<SHORT>(tabCx + 8);
  t.cy = static_cast<SHORT>(4 + tabCy + 7 + 14 + 7);
  auto item = [&](WORD id, const char16_t* cls, const char16_t* text, DWORD style, SHORT x, SHORT y, SHORT w,
                  SHORT hgt) {
    DialogItem it;
    it.id = id;
    it.className = cls;
    it.text = text;
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.x = x, it.y = y, it.cx = w, it.cy = hgt;
    t.items.push_back(it);
  };
  item(IDC_PSHEET_TAB, WC_TABCONTROLW, u"", WS_TABSTOP | WS_CLIPSIBLINGS, 4, 4, tabCx, tabCy);
  std::vector<std::pair<WORD, const char16_t*>> buttons{{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
  if (!(hdr->dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, u"&Apply"});
  if (hdr->dwFlags & PSH_HASHELP) buttons.push_back({kIdHelp, u"Help"});
  // Right-aligns buttons 50 wide with gaps of 4. In a frame 228 wide, three buttons start at 228 -
  // 4 - 150 - 8 = 66, then 120 and 174, and the last ends at 224.
  SHORT x = static_cast<SHORT>(t.cx - 4 - 50 * static_cast<int>(buttons.size()) - 4 * (static_cast<int>(buttons.size()) - 1));
  SHORT y = static_cast<SHORT>(4 + tabCy + 7);
  for (auto& [id, text] : buttons) {
    item(id, u"Button", text, WS_TABSTOP | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y, 50, 14);
    x = static_cast<SHORT>(x + 54);
  }
  return t;
}

}  // namespace

}  // namespace pel::user

using namespace pel::user;

extern "C" HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* page) {
  // dwSize decides how many bytes are copied, so it is bounded before anything else is read.
  if (!page || page->dwSize < PROPSHEETPAGEW_V1_SIZE || page->dwSize > kMaxPageRecord) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new _PSP;
  p->bytes.assign(reinterpret_cast<const unsigned char*>(page), reinterpret_cast<const unsigned char*>(page) + page->dwSize);
  PROPSHEETPAGEW* rec = p->record();
  // Flags, counter and callback are taken from the copy, and DestroyPropertySheetPage undoes both
  // steps from that same copy.
  if ((rec->dwFlags & PSP_USEREFPARENT) && rec->pcRefParent) ++*rec->pcRefParent;
  if ((rec->dwFlags & PSP_USECALLBACK) && rec->pfnCallback) rec->pfnCallback(nullptr, PSPCB_ADDREF, rec);
  return p;
}

extern "C" BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  if (!page) return FALSE;
  PROPSHEETPAGEW* rec = page->record();
  // The callback runs while the record still exists; the handle must not be used after this
  // function.
  if ((rec->dwFlags & PSP_USECALLBACK) && rec->pfnCallback) rec->pfnCallback(nullptr, PSPCB_RELEASE, rec);
  if ((rec->dwFlags & PSP_USEREFPARENT) && rec->pcRefParent) --*rec->pcRefParent;
  delete page;
  return TRUE;
}

// Runs the sheet modally and returns 1 after OK or an earlier Apply, 0 for a plain Cancel and -1
// when the sheet could not be shown.
extern "C" INT_PTR PropertySheetW(const PROPSHEETHEADERW* hdr) {
  if (!hdr || hdr->dwSize < sizeof(PROPSHEETHEADERW) || (hdr->dwFlags & (PSH_MODELESS | PSH_WIZARD)) ||
      hdr->nPages == 0 || hdr->nPages > 256 || !hdr->ppsp) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Sheet s;
  s.flags = hdr->dwFlags;
  // Records in an array follow each other by their own sizes.
  size_t offset = 0;
  for (UINT i = 0; i < hdr->nPages; ++i) {
    HPROPSHEETPAGE p = nullptr;
    if (hdr->dwFlags & PSH_PROPSHEETPAGE) {
      auto* rec = reinterpret_cast<const PROPSHEETPAGEW*>(reinterpret_cast<const unsigned char*>(hdr->ppsp) + offset);
      p = CreatePropertySheetPageW(rec);
      // Without a valid size the next record cannot be located, so the sheet goes on with the
      // pages before this one.
      if (!p) break;
      // Records of 104 and 120 bytes put the second at 104 and the third at 224.
      offset += rec->dwSize;
    } else {
      p = hdr->phpage[i];
    }
    // Null handles are dropped, so page indexes count only the pages kept.
    if (p) s.pages.push_back(Page{p, nullptr, false});
  }
  // The sheet takes over its pages, including handles the caller made, and destroys them once the
  // frame is done with. An exit added below must call this too.
  auto release = [&] {
    for (Page& p : s.pages) DestroyPropertySheetPage(p.handle);
  };
  if (s.pages.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  pel::DialogTemplate t = sheet_template(hdr, s.pages);
  HWND owner = hdr->hwndParent ? top_of(hdr->hwndParent) : nullptr;
  HWND h = create_dialog(t, nullptr, owner, sheet_proc, reinterpret_cast<LPARAM>(&s));
  if (!h) {
    release();
    return -1;
  }
  // Until this line s.tab is null; it must be set before tabs are inserted or a page is activated.
  s.tab = GetDlgItem(h, IDC_PSHEET_TAB);
  for (Page& p : s.pages) {
    PROPSHEETPAGEW* rec = p.handle->record();
    std::u16string title;
    if ((rec->dwFlags & PSP_USETITLE) && rec->pszTitle && !IS_INTRESOURCE(rec->pszTitle)) {
      title = rec->pszTitle;
    } else {
      pel::DialogTemplate pt;
      if (load_page_template(rec, pt)) title = pt.caption;
    }
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = title.data();
    // An index at or beyond the number of tabs appends, so tabs keep the order of s.pages and one
    // index serves both.
    SendMessageW(s.tab, TCM_INSERTITEMW, s.pages.size(), reinterpret_cast<LPARAM>(&it));
  }
  if (HWND b = GetDlgItem(h, ID_APPLY_NOW)) EnableWindow(b, FALSE);
  int start = 0;
  if (hdr->dwFlags & PSH_USEPSTARTPAGE) {
    for (size_t i = 0; i < s.pages.size(); ++i) {
      const PROPSHEETPAGEW* rec = s.pages[i].handle->record();
      // Compares title text, and only for pages that carry a title string of their own. With equal
      // titles the last one wins; with no match the sheet starts at page 0.
      if ((rec->dwFlags & PSP_USETITLE) && rec->pszTitle && !IS_INTRESOURCE(rec->pszTitle) && hdr->pStartPage &&
          !IS_INTRESOURCE(hdr->pStartPage) && std::u16string(rec->pszTitle) == hdr->pStartPage)
        start = static_cast<int>(i);
    }
  } else if (hdr->nStartPage < s.pages.size()) {
    start = static_cast<int>(hdr->nStartPage);
  }
  INT_PTR result = -1;
  if (activate(&s, start)) {
    focus_page(&s, start);
    result = run_sheet(&s, owner);
  } else {
    DestroyWindow(h);
    // Set after DestroyWindow, which could otherwise leave a different error code behind.
    SetLastError(ERROR_INVALID_DATA);
  }
  // The pages' windows hold pointers into these records, so this comes only after the modal loop
  // or DestroyWindow.
  release();
  return result;
}
