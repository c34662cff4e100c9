#include "printerdiscoverysearch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/localize.h"
#include "app/pluginclient.h"
#include "app/setuputilityapp.h"
#include "config/answerxml.h"
#include "config/inifile.h"
#include "config/inivalues.h"
#include "config/requestxml.h"
#include "platform/winresource.h"

namespace {

std::u16string Text(const char16_t* field) { return std::u16string(field); }

std::u16string Decimal(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The connection of the search; the standard thread's community request
// always goes over SNMP, a WSD-only search has no community.
DWORD ConnectionCode(BOOL ex, BOOL community) {
  const int mode = gINIFile ? gINIFile->m_nWSDMode : 1;
  if (mode == 0) return community && !ex ? kConnectionNetwork : kConnectionWSD;
  if (mode == 2) return kConnectionNetworkWSD;
  return kConnectionNetwork;
}

// Reads the n hits of the last EnumTarget; each readable one goes to `take`.
template <typename Take>
void ReadHits(CWizardPage& page, int n, Take take) {
  for (int i = 0; i < n && theApp.m_pPluginClient; ++i) {
    const std::u16string xml = ReadEnumeratedTarget(page, i == 0);
    if (xml.empty()) continue;
    WIZARD_TARGET hit{};
    ParseDeviceXml(xml, hit);
    take(hit);
  }
}

int Enumerate(CWizardPage& page, BOOL ex) {
  const std::u16string request = DiscoveryRequest(ex);
  page.Gate().Pass();
  return theApp.m_pPluginClient ? theApp.m_pPluginClient->EnumTarget(request.c_str()) : 0;
}

void Post(CWizardPage& page, UINT message, WPARAM wParam, LPARAM lParam) {
  ::PostMessageW(page.m_hWnd, message, wParam, lParam);
}

void Append(char16_t* field, size_t width, std::u16string_view tail) {
  CopyToField(field, width, Text(field) + std::u16string(tail));
}

void RemoveAll(std::u16string& text, std::u16string_view what) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

void TrimRightOf(std::u16string& text, std::u16string_view set) {
  while (!text.empty() && set.find(text.back()) != std::u16string_view::npos) text.pop_back();
}

}  // namespace

std::u16string DiscoveryRequest(BOOL ex) {
  const std::u16string subnet = ex && theApp.m_bManualAddressSearch ? Text(theApp.m_manualTarget.szIPv4Address) : u"";
  std::u16string xml;
  if (theApp.m_bCommunitySearch) {
    ENUM_TARGET_SNMP_INFO info;
    info.dwConnection = ConnectionCode(ex, TRUE);
    CopyToField(info.szVersion, 512, u"1");
    info.options[u"ro_community_name"] =
        !ex && theApp.m_strCommunityName.empty() ? std::u16string(u"walnut") : theApp.m_strCommunityName;
    BuildEnumTargetCommunityNameXml(xml, subnet, info);
  } else {
    BuildEnumTargetXml(xml, subnet, ConnectionCode(ex, FALSE));
  }
  return xml;
}

BOOL IsAcceptedHit(const WIZARD_TARGET& hit) {
  return gINIFile && (gINIFile->m_bUnspecifiedModel || IsConfiguredModel(hit));
}

std::u16string ReadEnumeratedTarget(CWizardPage& page, bool first) {
  CPluginClient* client = theApp.m_pPluginClient;
  if (!client) return {};
  auto read = [&](WCHAR* buffer, DWORD size, DWORD* needed) {
    page.Gate().Pass();
    return first ? client->GetFirstTarget(buffer, size, needed) : client->GetNextTarget(buffer, size, needed);
  };
  DWORD needed = 0;
  if (read(nullptr, 0, &needed) || needed == 0 || needed > kMaxDeviceAnswerBytes) return {};
  std::vector<WCHAR> buffer(needed / sizeof(WCHAR) + 1, 0);
  if (!read(buffer.data(), needed, &needed)) return {};
  return std::u16string(buffer.data());
}

BOOL IsConfiguredModel(const WIZARD_TARGET& hit) {
  if (!gINIFile) return FALSE;
  const std::u16string model = Text(hit.szModel);
  for (const auto& entry : gINIFile->m_mapModels)
    if (EqualsNoCase(entry.first, model)) return TRUE;
  return FALSE;
}

int AppendManualTargets() {
  for (const WIZARD_TARGET& t : theApp.m_vecManualTargets) theApp.m_vecFoundTargets.push_back(t);
  return static_cast<int>(theApp.m_vecManualTargets.size());
}

void AddFoundDevice(std::vector<WIZARD_TARGET>& found, const WIZARD_TARGET& hit) {
  const std::u16string mac = Text(hit.szMacAddress);
  if (!mac.empty())
    for (WIZARD_TARGET& known : found)
      if (EqualsNoCase(Text(known.szMacAddress), mac) && EqualsNoCase(Text(known.szModel), Text(hit.szModel))) {
        if (!known.szIPv4Address[0] && hit.szIPv4Address[0]) known = hit;
        return;
      }
  found.push_back(hit);
}

DWORD DiscoverPrintersThreadProc(CWizardPage& page) {
  theApp.m_vecFoundTargets.clear();
  Post(page, WM_DISCOVER_BEGIN, 0, 0);
  const int n = Enumerate(page, FALSE);
  ReadHits(page, n, [](const WIZARD_TARGET& hit) {
    if (IsAcceptedHit(hit)) AddFoundDevice(theApp.m_vecFoundTargets, hit);
  });
  if (!theApp.m_vecFoundTargets.empty()) {
    const size_t found = theApp.m_vecFoundTargets.size();
    Post(page, WM_DISCOVER_END, found + static_cast<size_t>(AppendManualTargets()), 0);
    return 0;
  }
  if (!theApp.m_bKeepListChecks) theApp.m_mapListChecks.clear();
  Post(page, WM_DISCOVER_END, static_cast<WPARAM>(AppendManualTargets()), 0);
  return 0;
}

DWORD DiscoverPrintersExThreadProc(CWizardPage& page) {
  const BOOL manual = theApp.m_bManualAddressSearch;
  theApp.m_vecFoundTargets.clear();
  if (manual) theApp.m_vecFoundTargets = theApp.m_vecSearchTargets;
  else theApp.m_vecSearchTargets.clear();
  Post(page, WM_DISCOVER_EX_BEGIN, 0, 0);
  const int n = Enumerate(page, TRUE);
  ReadHits(page, n, [manual](WIZARD_TARGET hit) {
    if (manual) {
      Append(hit.szPortName, 512, u"/Manual");
      Append(hit.szPortName, 512, u"/Qpu");
      theApp.m_vecManualTargets.push_back(hit);
      const int next = static_cast<int>(theApp.m_mapListChecks.size());
      theApp.m_mapListChecks[next] = 1;
    } else if (IsAcceptedHit(hit)) {
      AddFoundDevice(theApp.m_vecFoundTargets, hit);
      AddFoundDevice(theApp.m_vecSearchTargets, hit);
    }
  });
  if (n > 0 && !theApp.m_vecFoundTargets.empty()) {
    const size_t found = theApp.m_vecFoundTargets.size();
    Post(page, WM_DISCOVER_EX_END, found + static_cast<size_t>(AppendManualTargets()), n);
    return 0;
  }
  if (!theApp.m_bKeepListChecks) theApp.m_mapListChecks.clear();
  Post(page, WM_DISCOVER_EX_END, static_cast<WPARAM>(AppendManualTargets()), n);
  return 0;
}

std::vector<PrinterListRow> PrinterListRows() {
  const std::vector<WIZARD_TARGET>& found = theApp.m_vecFoundTargets;
  auto& checks = theApp.m_mapListChecks;
  if (!theApp.m_bKeepListChecks) checks.clear();
  std::vector<PrinterListRow> rows;
  for (size_t i = 0; i < found.size(); ++i) {
    const WIZARD_TARGET& t = found[i];
    PrinterListRow row;
    row.model = Text(t.szModel);
    row.address = Text(t.szIPv4Address);
    const std::u16string v6 = Text(t.szIPv6Address), unc = Text(t.szUncName), existing = Text(t.szExistPortName);
    if (!v6.empty()) row.address += (row.address.empty() ? u"" : u" / ") + v6;
    if (row.address.empty() && !unc.empty()) {
      row.address = Text(t.szPortName);
      for (const char16_t* marker : {u"/Manual", u"/Qpu", u"/UNC"}) RemoveAll(row.address, marker);
    }
    if (row.address.empty() && !existing.empty()) row.address = existing;
    if (theApp.m_bKeepListChecks) {
      // Stored marks only fit a list of the same length.
      if (checks.size() == found.size()) row.checked = checks[static_cast<int>(i)] ? TRUE : FALSE;
    } else {
      if (!unc.empty()) row.checked = TRUE;
      if (!existing.empty()) {
        row.checked = TRUE;
      } else if (t.szIPv4Address[0]) {
        row.checked = TRUE;
      } else if (!v6.empty()) {
        // The IPv6 row of a printer that also answered over IPv4 stays clear.
        const std::u16string mac = Text(t.szMacAddress);
        bool twin = false;
        for (size_t j = 0; j < found.size() && !mac.empty(); ++j)
          if (j != i && EqualsNoCase(Text(found[j].szMacAddress), mac)) twin = true;
        if (!twin) row.checked = TRUE;
      }
      checks[static_cast<int>(i)] = row.checked;
    }
    rows.push_back(row);
  }
  return rows;
}

void SetupPrinterList(CMyListCtrl& list, LANGID language) {
  list.m_pHeader = list.GetHeaderCtrl();
  list.m_wUILanguage = language;
  // The headings come from the program's resources alone; the list shows
  // no header, so they are never seen.
  std::u16string first, second;
  LoadStringResourceEx(language, 1539, &first, nullptr);
  LoadStringResourceEx(language, 1533, &second, nullptr);
  RECT client{};
  ::GetClientRect(list.m_hWnd, &client);
  int a = 100, b = 50;
  if (client.right - client.left != 0) {
    a = (600 - client.left) / 2 + 16;
    b = 566 - client.left - a;
  }
  const std::u16string headings = first + u"," + Decimal(a) + u"; " + second + u"," + Decimal(b);
  list.SetHeadings(CString(headings.c_str()));
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  list.InitCheckBoxImages();
}

void FillPrinterList(CMyListCtrl& list) {
  list.DeleteAllItems();
  const std::vector<PrinterListRow> rows = PrinterListRows();
  for (const PrinterListRow& row : rows) {
    const int at = list.AddItem({CString(row.model.c_str()), CString(u"-1"), CString(row.address.c_str()), CString(u"-1")});
    list.SetCheck(at, row.checked);
  }
  theApp.m_bKeepListChecks = FALSE;
  if (!rows.empty()) {
    list.EnsureVisible(0, FALSE);
    list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  list.Invalidate();
}

std::u16string PlainPortName(std::u16string_view port) {
  std::u16string out(port);
  const size_t at = out.find(u"/Manual");
  if (at == std::u16string::npos || at == 0) return out;
  TrimRightOf(out, u"/Qpu");
  TrimRightOf(out, u"/UNC");
  TrimRightOf(out, u"/LPT");
  out.erase(at, 7);
  return out;
}
