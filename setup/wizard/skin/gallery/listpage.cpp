/*
 * Builds a page of sample controls and reports the outcome of its network button. OnInitDialog
 * creates plain child windows through child(), attaches a member object to each by subclassing,
 * and then fills it with fixed sample data. From then on OnWndMsg picks out one event for itself,
 * the click on that button, and leaves other messages to the base class. The outcome goes to
 * standard output and, through Note, to the trace string and the optional trace file.
 */
#include "listpage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gallery.h"
#include "platform/commctrl.h"
#include "platform/listview.h"
#include "platform/richedit.h"
#include "platform/utf.h"
#include "uxnetworkdestinationselector.h"
#include "uxskinscrollwnd.h"

namespace {

// Turns the edges of r into a position and a size: RECT{40, 40, 400, 260} gives a window 360 wide
// and 220 high. The id travels in the menu argument, where CreateWindowExW takes a child window's
// id, and comes back in the low word of WM_COMMAND.
HWND child(HWND parent, const char16_t* cls, DWORD style, RECT r, int id, DWORD ex = 0) {
  return CreateWindowExW(ex, cls, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

}  // namespace

CGalleryListsDlg::CGalleryListsDlg() : CUXDialog(kGalleryTemplate) {}

BOOL CGalleryListsDlg::OnInitDialog() {
  CUXDialog::OnInitDialog();
  HWND h = m_hWnd;
  list.SubclassWindow(child(h, WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | WS_TABSTOP,
                            RECT{40, 40, 400, 260}, 5301));
  list.SetHeadings(u"Printer,220;Port,120");
  list.InitCheckBoxImages();
  const char16_t* rows[] = {u"PEL Wide 7905", u"PEL Wide 7905 (2)", u"---", u"PEL Wide 6300", u"===",
                            u"PEL Wide 5100", u"PEL Wide 4200",     u"PEL Wide 3600"};
  int i = 0;
  for (const char16_t* r : rows) {
    const int row = list.AddItem({r, u"-1", i % 2 ? u"USB001" : u"IP_192.0.2.7", u"-1"});
    // i counts the separators too, so the check marks fall on rows 0, 3 and 6, while rows 2 and 4
    // are separators and are skipped.
    if (!list.IsSeparatorRow(row)) list.SetCheck(row, i % 3 == 0);
    ++i;
  }
  for (int k = 0; k < 12; ++k) list.AddItem({u"PEL Wide 7905 on the second floor", u"-1", u"WSD", u"-1"});
  // Loaded before it is handed over, and held in a member so that the bitmap outlives this
  // function.
  scrollSkin.LoadBitmap(2089);
  UXStyle::AttachSkinScroll(&list, scrollSkin);

  edit.SubclassWindow(child(h, u"Edit", ES_AUTOHSCROLL | WS_TABSTOP, RECT{440, 42, 640, 66}, 5302));
  edit.SetWindowText(CString(u"192.0.2.7"));
  clearEdit.SubclassWindow(child(h, u"Edit", ES_AUTOHSCROLL | WS_TABSTOP, RECT{440, 82, 640, 106}, 5303));
  clearEdit.EnableInnerButton();
  clearEdit.SetWindowText(CString(u"Printer name"));
  // The height of a drop-down combo box includes its opened list, so this rectangle may reach down
  // to 200 although the next combo box starts at 162.
  shortCombo.SubclassWindow(child(h, u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP,
                                  RECT{440, 122, 640, 200}, 5304));
  for (const char16_t* t : {u"English", u"Japanese", u"German"}) shortCombo.AddString(t);
  shortCombo.SetCurSel(0);
  longCombo.SubclassWindow(child(h, u"ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP,
                                 RECT{440, 162, 640, 240}, 5305));
  for (const char16_t* t : {u"A0", u"A1", u"A2", u"A3", u"A4", u"B1", u"B2", u"B3"}) longCombo.AddString(t);
  // The index counts from zero, so 4 selects A4.
  longCombo.SetCurSel(4);

  progress.SubclassWindow(child(h, PROGRESS_CLASSW, 0x100, RECT{440, 210, 900, 232}, 5306));
  progress.SetRange32(0, 200);
  progress.SetPos(37);
  rich.SubclassWindow(child(h, RICHEDIT_CLASSW, ES_MULTILINE | ES_READONLY | WS_VSCROLL, RECT{440, 250, 900, 380}, 5307,
                            WS_EX_CLIENTEDGE));
  rich.AppendText(CString(u"Printer: PEL Wide 7905\r\n"), 0x0A0A0A, FALSE, TRUE, FALSE);
  rich.AppendText(CString(u"Port: IP_192.0.2.7\r\n"), 0x8D8300, FALSE, FALSE, FALSE);
  rich.AppendText(CString(u"The driver is installed for every user.\r\n"), 0x0000C0, TRUE, FALSE, TRUE);

  folders.SubclassWindow(child(h, WC_TREEVIEWW, TVS_HASBUTTONS | TVS_HASLINES | WS_TABSTOP | WS_BORDER,
                               RECT{40, 290, 400, 560}, 5308));
  folders.FillFromDesktop();

  network.SubclassWindow(child(h, u"BUTTON", WS_TABSTOP, RECT{440, 400, 700, 440}, kListPageNetworkButton));
  network.SetColorScheme(0);
  network.SetWindowText(CString(u"Network destination..."));
  return TRUE;
}

// Flushes after each line, so the file is up to date while the page is still open. The caller
// opens and closes traceFile; this class just writes to it.
void CGalleryListsDlg::Note(const std::string& line) {
  trace += line + "\n";
  if (traceFile) {
    std::fputs((line + "\n").c_str(), traceFile);
    std::fflush(traceFile);
  }
}

BOOL CGalleryListsDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kListPageNetworkButton && HIWORD(wParam) == BN_CLICKED) {
    Note("open the network destination selector");
    const char* start = std::getenv("PEL_SMBLAB");
    // Two backslashes go in front of the variable's value, so "host" becomes \\host. The bytes are
    // widened one by one without decoding, which suits plain ASCII names.
    std::u16string path = start ? u"\\\\" + std::u16string(start, start + std::strlen(start)) : u"";
    CString chosen(path.c_str());
    // chosen carries the starting path in and is read again afterwards, but its text is reported
    // only when the answer is IDOK.
    const INT_PTR r = UXStyle::SelectNetworkDestination(CString(u"Select destination to install the software"),
                                                        CString(u"Apply"), chosen, CString(u"Cancel"));
    std::string narrow;
    pel::utf16_to_utf8(chosen.str(), narrow);
    const std::string line = r == IDOK ? "network " + narrow : "network cancelled";
    std::printf("%s\n", line.c_str());
    // Standard output may be buffered when it is a pipe; the flush lets a reader see the answer at
    // once.
    std::fflush(stdout);
    Note(line);
    *result = 0;
    return TRUE;
  }
  return CUXDialog::OnWndMsg(message, wParam, lParam, result);
}
