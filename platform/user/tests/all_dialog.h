// The procedure of the dialog with every control class, shared by the
// headless tests and the run in a real window.
#pragma once
#include <string>

#include "platform/winuser.h"

#include "data/alldlg.h"

// Gives the dialog known content on WM_INITDIALOG, so that tests can expect exact values: A1 and
// Glossy chosen, twenty list items with none selected, the text Poster, spin position 2 and
// Landscape checked. all_proc, the dialog procedure, runs the filling and leaves other messages to
// the default handling.
inline void fill_all_dialog(HWND h) {
  for (const char16_t* s : {u"A4", u"A3", u"A2", u"A1", u"A0"})
    SendDlgItemMessageW(h, IDC_A_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  for (const char16_t* s : {u"Plain", u"Glossy", u"Film"})
    SendDlgItemMessageW(h, IDC_A_MEDIA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendDlgItemMessageW(h, IDC_A_SIZE, CB_SETCURSEL, 3, 0);
  SendDlgItemMessageW(h, IDC_A_MEDIA, CB_SETCURSEL, 1, 0);
  for (int i = 1; i <= 20; ++i) {
    // The padding gives Form 01 to Form 20, so sorting by text would not change their order.
    std::string n = "Form " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    std::u16string w(n.begin(), n.end());
    SendDlgItemMessageW(h, IDC_A_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
  }
  SetDlgItemTextW(h, IDC_A_NAME, u"Poster");
  SendDlgItemMessageW(h, IDC_A_SPIN, UDM_SETRANGE32, 1, 99);
  SendDlgItemMessageW(h, IDC_A_SPIN, UDM_SETPOS32, 0, 2);
  SendDlgItemMessageW(h, IDC_A_TRACK, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendDlgItemMessageW(h, IDC_A_TRACK, TBM_SETPOS, TRUE, 5);
  CheckDlgButton(h, IDC_A_DUPLEX, BST_CHECKED);
  CheckRadioButton(h, IDC_A_PORTRAIT, IDC_A_LANDSCAPE, IDC_A_LANDSCAPE);
}

inline INT_PTR all_proc(HWND h, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  fill_all_dialog(h);
  // TRUE lets the dialog manager set the initial focus.
  return TRUE;
}
