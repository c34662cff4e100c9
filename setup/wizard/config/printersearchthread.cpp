/*
 * Runs the printer searches and turns their hits into list rows. A worker clears the shared
 * `m_vecFoundTargets`, posts a begin message, enumerates through the plug-in, reads the hits one
 * by one and posts an end message with the number kept. The rows are worked out afresh from that
 * vector whenever the list is filled, so they are complete only once the end message has been
 * posted.
 */
#include "printersearchthread.h"

#include <string>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/answerxml.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "config/requestxml.h"
#include "config/selectprinterdlg.h"
#include "pages/printerdiscoverysearch.h"

namespace {

// A device text larger than this is no printer's: the hit is skipped.

std::u16string Text(const char16_t* field) { return std::u16string(field); }

std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Posting returns at once, so a worker does not wait for the page to handle the message.
void Post(CWizardPage& page, UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessageW(page.m_hWnd, message, wParam, lParam);
}

// The n hits of the last enumeration, each read the two-call way; the
// readable ones of configured models are kept.
void ReadHits(CWizardPage& page, int n) {
  for (int i = 0; i < n && theApp.m_pPluginClient; ++i) {
    const std::u16string xml = ReadEnumeratedTarget(page, i == 0);
    WIZARD_TARGET hit{};
    // A hit that cannot be read is passed over, and the loop goes on to the others.
    if (xml.empty() || !ParseDeviceXml(xml, hit)) continue;
    if (IsConfiguredModel(hit)) theApp.m_vecFoundTargets.push_back(hit);
  }
}

// Drops the printers without a usable wireless module.
void KeepWireless(CWizardPage& page) {
  std::vector<WIZARD_TARGET>& found = theApp.m_vecFoundTargets;
  // The index moves only past a kept entry, because erasing shifts the next one into the same
  // place: when entry 1 of three is dropped, i stays 1 and the former entry 2 is checked next.
  for (size_t i = 0; i < found.size();) {
    IS_REQUEST request{};
    // Kind 1 is the "WLAN option" question, which is sent with the three addresses and needs no
    // connection type.
    request.dwKind = 1;
    CopyToField(request.szIPv4Address, 512, Text(found[i].szIPv4Address));
    CopyToField(request.szIPv6Address, 512, Text(found[i].szIPv6Address));
    CopyToField(request.szUsbPortName, 512, Text(found[i].szUsbPortName));
    std::u16string xml;
    // A request that cannot be built, or a plug-in that is gone, counts as a no and drops the
    // printer.
    BOOL keep = BuildIsRequestXml(xml, request);
    if (keep) {
      page.Gate().Pass();
      keep = theApp.m_pPluginClient && theApp.m_pPluginClient->Is(xml.c_str());
    }
    if (keep) ++i;
    else found.erase(found.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

BOOL PrinterSearchRequest(BOOL community, std::u16string& xml) {
  if (!community) return BuildEnumTargetXml(xml, u"", kConnectionNetwork);
  ENUM_TARGET_SNMP_INFO info;
  info.dwConnection = kConnectionNetwork;
  CopyToField(info.szVersion, 512, u"1");
  // The map key becomes the name attribute of an option element in the request.
  info.options[u"ro_community_name"] = theApp.m_strCommunityName;
  return BuildEnumTargetCommunityNameXml(xml, u"", info);
}

DWORD PrinterSearchThread(CWizardPage& page) {
  theApp.m_vecFoundTargets.clear();
  Post(page, WM_PRINTER_SEARCH_BEGIN, 0, 0);
  std::u16string request;
  int n = 0;
  if (PrinterSearchRequest(theApp.m_bCommunitySearch, request) && theApp.m_pPluginClient) {
    page.Gate().Pass();
    n = theApp.m_pPluginClient->EnumTarget(request.c_str());
  }
  // A request that was not built, a missing plug-in, an error and an empty result all end here
  // with lParam 0. An enumeration whose hits were all filtered out also reports a count of 0, but
  // with lParam 1.
  if (n <= 0) {
    Post(page, WM_PRINTER_SEARCH_END, theApp.m_vecFoundTargets.size(), 0);
    return 0;
  }
  ReadHits(page, n);
  if (theApp.m_flow == FLOW_CHANGE_WIRELESS) KeepWireless(page);
  Post(page, WM_PRINTER_SEARCH_END, theApp.m_vecFoundTargets.size(), 1);
  return 0;
}

DWORD FaxPrinterSearchThread(CWizardPage& page) {
  theApp.m_vecFoundTargets.clear();
  Post(page, WM_FAXPRINTER_SEARCH_BEGIN, 0, 0);
  std::u16string request;
  int n = 0;
  // The community setting is ignored here, unlike in the general search.
  if (PrinterSearchRequest(FALSE, request) && theApp.m_pPluginClient) {
    page.Gate().Pass();
    n = theApp.m_pPluginClient->EnumTarget(request.c_str());
  }
  if (n <= 0) {
    Post(page, WM_FAXPRINTER_SEARCH_END, theApp.m_vecFoundTargets.size(), 0);
    return static_cast<DWORD>(-1);
  }
  ReadHits(page, n);
  Post(page, WM_FAXPRINTER_SEARCH_END, theApp.m_vecFoundTargets.size(), 1);
  return 0;
}

std::vector<SelectPrinterRow> SelectPrinterRows() {
  const std::vector<WIZARD_TARGET>& found = theApp.m_vecFoundTargets;
  std::vector<SelectPrinterRow> rows;
  for (size_t i = 0; i < found.size(); ++i) {
    const std::u16string mac = Text(found[i].szMacAddress);
    SelectPrinterRow row;
    row.mac = mac;
    // The row keeps the index into the found vector because skipped hits make row numbers and
    // vector positions differ.
    row.entry = i;
    if (found[i].szIPv4Address[0]) {
      std::u16string partner;
      // Looks for the other hit of the same MAC address and joins both addresses in one row. If
      // hit 0 has the IPv4 address and hit 1 the IPv6 one, row 0 shows "IPv4 / IPv6" and hit 1
      // gets no row.
      for (size_t j = 0; j < found.size(); ++j) {
        if (j == i || !EqualsNoCase(Text(found[j].szMacAddress), mac)) continue;
        partner = Text(found[j].szIPv6Address);
        break;
      }
      row.address = Text(found[i].szIPv4Address);
      if (!partner.empty()) row.address += u" / " + partner;
    } else {
      row.address = Text(found[i].szIPv6Address);
    }
    bool skip = false;
    // An earlier hit with this MAC address has already settled the printer's row.
    for (size_t j = 0; j < i && !skip; ++j) skip = EqualsNoCase(Text(found[j].szMacAddress), mac);
    for (const std::u16string& done : theApp.m_arrConfiguredMacs) skip = skip || EqualsNoCase(done, mac);
    if (!skip) rows.push_back(row);
  }
  return rows;
}

void SetupPrinterList(CSelectPrinterDlg& page) {
  page.m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
  page.m_listPrinters.SetImageList(page.m_images.GetSafeHandle(), LVSIL_SMALL);
  int first = 208, second = 368;
  RECT client{};
  ::GetClientRect(page.m_hWnd, &client);
  if (client.right - client.left > 0) {
    // With a client area starting at 0, w is 600, the first column 210 and the second 356; the
    // heading then gets 335 after the 21 taken off below.
    const int w = 600 - client.left;
    first = w * 7 / 20;
    if (w - first > 0) second = w - first - 34;
  }
  const LANGID language = page.GetPageLanguage();
  std::u16string a, b;
  LoadStringResourceEx(language, 1532, &a, nullptr);
  LoadStringResourceEx(language, 1533, &b, nullptr);
  const std::u16string headings = a + u"," + Decimal(first) + u"; " + b + u"," + Decimal(second - 21);
  page.m_listPrinters.SetHeadings(CString(headings.c_str()));
}

void FillPrinterList(CSelectPrinterDlg& page) {
  UXStyle::CUXListCtrl& list = page.m_listPrinters;
  list.DeleteAllItems();
  // Cleared together with the list, so that it holds one element per row.
  page.m_vecRowIPv6.clear();
  for (const SelectPrinterRow& row : SelectPrinterRows()) {
    page.m_vecRowIPv6.push_back(0);
    list.AddItem({CString(row.mac.c_str()), CString(u"-1"), CString(row.address.c_str()), CString(u"-1")});
  }
  list.EnsureVisible(0, FALSE);
  list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SendMessage(LVM_REDRAWITEMS, 0, 0);
  ::RedrawWindow(list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}
