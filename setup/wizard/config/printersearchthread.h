// The printer selection page's searches: two workers that ask the plug-in
// for the network printers, keep those of the configured models (in the
// wireless road only those with a wireless module) in `m_vecFoundTargets`,
// and tell the page only by posting its messages; and the page's list, one
// row per printer (a printer that answers over IPv4 and IPv6 comes as two
// hits of one MAC address).
#pragma once
#include <string>
#include <vector>

#include "classlib/imagelist.h"
#include "pages/common/wizardpage.h"
#include "uxlistctrl.h"

constexpr UINT WM_PRINTER_SEARCH_END = 1350;
constexpr UINT WM_PRINTER_SEARCH_BEGIN = 1351;
constexpr UINT WM_FAXPRINTER_SEARCH_BEGIN = 1352;
constexpr UINT WM_FAXPRINTER_SEARCH_END = 1353;

class CSelectPrinterDlg;

// The general search (every search of the page but the fax road's first):
// posts 1351, then 1350 with the number kept and 1 after an enumeration.
DWORD PrinterSearchThread(CWizardPage& page);
// The fax road's first search: the plain request, no wireless check;
// posts 1352 and 1353; -1 when the enumeration found nothing.
DWORD FaxPrinterSearchThread(CWizardPage& page);

// The general worker's request: the community one while a community is
// set, else the plain one; FALSE when it cannot be built.
BOOL PrinterSearchRequest(BOOL community, std::u16string& xml);

// One row of the page's list and the found entry it stands for.
struct SelectPrinterRow {
  std::u16string mac, address;
  size_t entry = 0;
};
// The rows of `m_vecFoundTargets`: one per MAC address where its first hit
// stands, none for a printer changed in this run.
std::vector<SelectPrinterRow> SelectPrinterRows();

// The list's small images and its two columns (once).
void SetupPrinterList(CSelectPrinterDlg& page);
// The rows again; the first one selected.
void FillPrinterList(CSelectPrinterDlg& page);
