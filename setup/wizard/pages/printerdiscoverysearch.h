// The discovery page's search: the two worker threads that ask the plug-in
// for the printers on the network, the rule that keeps a hit, the lists of
// the application object that hold the results, and the filling of the
// page's list with its remembered check marks. The threads never touch a
// control: they fill the lists, then post their end message to the page.
#pragma once
#include <string>
#include <vector>

#include "app/mylistctrl.h"
#include "config/pluginrecords.h"
#include "pages/common/wizardpage.h"

constexpr UINT WM_DISCOVER_BEGIN = 1346;
constexpr UINT WM_DISCOVER_END = 1347;
constexpr UINT WM_DISCOVER_EX_BEGIN = 1354;
constexpr UINT WM_DISCOVER_EX_END = 1355;

// A device text larger than this is no printer's: the hit is skipped.
constexpr DWORD kMaxDeviceAnswerBytes = 1u << 20;

// The device text of the first (or next) target of the last enumeration,
// read the two-call way with the page's gate passed before each call; empty
// when there is none or it is larger than kMaxDeviceAnswerBytes.
std::u16string ReadEnumeratedTarget(CWizardPage& page, bool first);
// Whether a hit's model is one of the configuration's, ignoring case.
BOOL IsConfiguredModel(const WIZARD_TARGET& hit);

// The standard search (first visit, Refresh); posts 1346 and 1347.
DWORD DiscoverPrintersThreadProc(CWizardPage& page);
// The network-installation search, the community search after the dialog
// and the search for an address typed on an add-printer page; posts 1354
// and 1355 (lParam the plug-in's count).
DWORD DiscoverPrintersExThreadProc(CWizardPage& page);

// The request a thread sends (the Ex thread's when `ex`).
std::u16string DiscoveryRequest(BOOL ex);
// A hit is kept when its model text equals a configured model's name,
// ignoring case, or when the package names no models.
BOOL IsAcceptedHit(const WIZARD_TARGET& hit);
// Appends every manual target to the found list; their number.
int AppendManualTargets();
// Adds a hit of a search to `found`, one entry a device: a hit with the MAC
// address and the model (ignoring case) of one already there is the same
// printer answering on another address, and only takes that entry's place
// when it brings the IPv4 address the entry lacks. Hits without a MAC
// address are all kept, and so are two models behind one MAC (a print
// server's ports, or a lab whose printers share one).
void AddFoundDevice(std::vector<WIZARD_TARGET>& found, const WIZARD_TARGET& hit);

// One row of the list as the found list and the remembered checks give it.
struct PrinterListRow {
  std::u16string model, address;
  BOOL checked = FALSE;
};
// The rows of `m_vecFoundTargets`; records the chosen checks in
// `m_mapListChecks` unless the remembered ones are kept.
std::vector<PrinterListRow> PrinterListRows();

// Columns and styles of the page's list (once).
void SetupPrinterList(CMyListCtrl& list, LANGID language);
// The rows again from `m_vecFoundTargets`.
void FillPrinterList(CMyListCtrl& list);

// The port name without the markers of a printer added by hand.
std::u16string PlainPortName(std::u16string_view port);
