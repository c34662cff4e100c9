#include "config/answerxml.h"

#include <cstring>
#include <functional>
#include <utility>

#include "config/faxtables.h"
#include "config/inivalues.h"
#include "config/languagetable.h"
#include "config/xmldocument.h"

namespace {

using Word = std::pair<const char16_t*, int>;

std::u16string Text(const CXmlDocument& doc, const std::u16string& path) { return doc.SelectNode(path).text; }

std::u16string ItemPath(int i) { return u"root/data_" + DecimalText(i) + u"/string"; }

// Checks the answer's form and count; the count is capped by what the answer holds.
bool ReadCount(const CXmlDocument& doc, std::u16string_view infoType, int& count) {
  if (!EqualsNoCase(Text(doc, u"root/info_type"), infoType)) return false;
  count = std::max(0, DecimalOrZero(Text(doc, u"root/info_number")));
  if (count > kMaxAnswerItems) return false;
  return static_cast<size_t>(count) <= doc.CountNodes(u"root/*[starts-with(name(), 'data_')]");
}

BOOL ParseWordList(std::u16string xml, CodeArray& out, std::function<int(std::u16string_view)> code) {
  CXmlDocument doc;
  int count = 0;
  if (!doc.LoadXml(std::move(xml)) || !ReadCount(doc, u"list", count)) return FALSE;
  CodeArray result;
  result.count = count;
  result.codes = std::make_unique<int[]>(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) result.codes[i] = code(TrimBlanks(Text(doc, ItemPath(i))));
  out = std::move(result);
  return TRUE;
}

BOOL ParseWords(std::u16string xml, CodeArray& out, std::initializer_list<Word> words) {
  std::vector<Word> list(words);
  return ParseWordList(std::move(xml), out, [&](std::u16string_view item) {
    for (const Word& w : list)
      if (EqualsNoCase(item, w.first)) return w.second;
    return 0;  // no word of the list
  });
}

template <size_t N>
void Copy(char16_t (&field)[N], std::u16string_view text) {
  CopyToField(field, N, text);
}

}  // namespace

void CopyToField(char16_t* field, size_t width, std::u16string_view text) {
  if (width == 0) return;
  size_t n = std::min(text.size(), width - 1);
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memcpy(field, text.data(), n * sizeof(char16_t));
  field[n] = u'\0';
}

BOOL ParseDeviceXml(std::u16string xml, WIZARD_TARGET& t) {
  std::memset(&t, 0, sizeof t);
  CXmlDocument doc;
  if (!doc.LoadXml(std::move(xml))) return FALSE;
  Copy(t.szModel, Text(doc, u"root/device/model"));
  Copy(t.szMacAddress, Text(doc, u"root/device/mac/string"));
  Copy(t.szIPv4Address, Text(doc, u"root/device/ip/string"));
  Copy(t.szIPv6Address, Text(doc, u"root/device/ipv6/string"));
  Copy(t.szUsbPortName, Text(doc, u"root/device/usb_port_name/string"));
  Copy(t.szNodeName, Text(doc, u"root/device/node_name/string"));
  Copy(t.szUncName, Text(doc, u"root/device/unc_name/string"));
  Copy(t.szExistPortName, Text(doc, u"root/device/exist_port_name/string"));
  Copy(t.szPortName, Text(doc, u"root/other/port_name/string"));
  t.bUseWSD = EqualsNoCase(Text(doc, u"root/device/using_wsd/string"), u"ON") ? TRUE : FALSE;
  return TRUE;
}

BOOL ParsePanelLanguageListXml(std::u16string xml, std::vector<LANGID>& languages) {
  CXmlDocument doc;
  int count = 0;
  if (!doc.LoadXml(std::move(xml)) || !ReadCount(doc, u"list", count)) return FALSE;
  for (int i = 0; i < count; ++i)
    if (const PANEL_LANGUAGE* row = FindPanelLanguage(std::u16string_view(TrimBlanks(Text(doc, ItemPath(i))))))
      languages.push_back(row->id);
  return TRUE;
}

BOOL ParseWirelessProtocolListXml(std::u16string xml, CodeArray& out) {
  return ParseWords(std::move(xml), out, {{u"open", 1}, {u"WEP", 2}, {u"WPA-PSK-AES", 3}, {u"Mixed Mode-PSK", 4}});
}

BOOL ParseIPModeListXml(std::u16string xml, CodeArray& out) {
  return ParseWords(std::move(xml), out, {{u"Dual Stack", 1}, {u"IPv4", 2}, {u"IPv6", 3}});
}

BOOL ParseIPv4ModeListXml(std::u16string xml, CodeArray& out) {
  return ParseWords(std::move(xml), out, {{u"DHCP", 1}, {u"Fixed IP", 2}, {u"Auto IP", 3}});
}

BOOL ParseFaxLineTypeListXml(std::u16string xml, CodeArray& out) {
  return ParseWords(std::move(xml), out, {{u"PSTN", 1}, {u"PBX", 2}});
}

BOOL ParseFaxTonePulseListXml(std::u16string xml, CodeArray& out) {
  return ParseWords(std::move(xml), out, {{u"Tone", 1}, {u"10PPS", 2}, {u"20PPS", 3}});
}

BOOL ParseFaxCountryListXml(std::u16string xml, CodeArray& out) {
  return ParseWordList(std::move(xml), out, [](std::u16string_view item) {
    // 0 is no row's code: the fax page skips the item.
    for (const FAX_TABLE_ENTRY& c : gFaxCountryTable)
      if (EqualsNoCase(item, c.name)) return c.code;
    return 0;
  });
}

BOOL ParseWirelessConnectTestResultXml(std::u16string xml, CodeArray& out) {
  CXmlDocument doc;
  int count = 0;
  if (!doc.LoadXml(std::move(xml)) || !ReadCount(doc, u"result", count)) return FALSE;
  CodeArray result;
  result.count = count;
  result.codes = std::make_unique<int[]>(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) result.codes[i] = EqualsNoCase(Text(doc, ItemPath(i)), u"success") ? 0 : -1;
  out = std::move(result);
  return TRUE;
}

BOOL ParseStringListXml(std::u16string xml, std::vector<std::u16string>& items) {
  CXmlDocument doc;
  int count = 0;
  if (!doc.LoadXml(std::move(xml)) || !ReadCount(doc, u"info", count)) return FALSE;
  for (int i = 0; i < count; ++i) items.push_back(Text(doc, ItemPath(i)));
  return TRUE;
}

BOOL ParseCurrentFaxSettingsXml(std::u16string xml, FAX_SETTINGS& s) {
  std::memset(&s, 0, sizeof s);
  CXmlDocument doc;
  if (!doc.LoadXml(std::move(xml))) return FALSE;
  auto pair = [&](const char16_t* name, FAX_SETTING_PAIR& p) {
    std::u16string base = u"root/fax_settings/" + std::u16string(name);
    Copy(p.szText, Text(doc, base + u"/string"));
    p.nValue = DecimalOrZero(Text(doc, base + u"/value"));
  };
  pair(u"country", s.country);
  pair(u"line_type", s.lineType);
  pair(u"tone_palse", s.tonePulse);
  pair(u"receive_mode/mode", s.receiveMode);
  pair(u"receive_mode/drpd_pattern", s.drpdPattern);
  Copy(s.szHeaderName, Text(doc, u"root/fax_settings/header_name/string"));
  Copy(s.szFaxNumber, Text(doc, u"root/fax_settings/fax_number/string"));
  return TRUE;
}

BOOL ParseAccessPointXml(std::u16string xml, ACCESS_POINT& p) {
  std::memset(&p, 0, sizeof p);
  CXmlDocument doc;
  if (!doc.LoadXml(std::move(xml))) return FALSE;
  const std::pair<const char16_t*, const char16_t*> form[] = {
      {u"root/title", u"Access Point List"}, {u"root/contents_number", u"4"}, {u"root/data_0/title", u"SSID"},
      {u"root/data_1/title", u"channel"},     {u"root/data_2/title", u"Signal"}, {u"root/data_3/title", u"Security type"}};
  for (const auto& [path, word] : form)
    if (!EqualsNoCase(Text(doc, path), word)) return FALSE;
  Copy(p.szSSID, Text(doc, u"root/data_0/string"));
  p.nChannel = DecimalOrZero(Text(doc, u"root/data_1/value"));
  p.nSignal = DecimalOrZero(Text(doc, u"root/data_2/value"));
  const std::u16string security = Text(doc, u"root/data_3/string");
  const char16_t* const kSecurity[] = {u"Open", u"WEP", u"WPA-PSK-AES", u"Mixed Mode-PSK"};
  // A word outside the four reads as 0: the item is kept, the page leaves it out.
  for (DWORD i = 0; i < 4; ++i)
    if (EqualsNoCase(security, kSecurity[i])) p.dwSecurity = i + 1;
  return TRUE;
}
