/*
 * Writes the plug-in's XML answers by filling fixed templates. Codes become words through small
 * tables, record texts are cut at their terminator by field and escaped by EscapeXmlText, and fill
 * then puts the finished values into the template in order. Because fill escapes nothing, device
 * text must be escaped before it gets there. List writers come in two kinds: strict ones refuse
 * the whole list for one unknown code, lenient ones leave the entry out but still count it.
 */
#include "documents/answer_documents.h"

#include <iterator>

#include "device/fax_tables.h"

namespace probe {

namespace {

constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

struct Word {
  int32_t code;
  const char16_t* word;
};

const Word kWirelessProtocols[] = {{1, u"open"}, {2, u"WEP"}, {3, u"WPA-PSK-AES"}, {4, u"Mixed Mode-PSK"}};
const Word kIpModes[] = {{1, u"Dual Stack"}, {2, u"IPv4"}, {3, u"IPv6"}};
const Word kIpv4Modes[] = {{1, u"DHCP"}, {2, u"Fixed IP"}, {3, u"Auto IP"}};
const Word kLineTypes[] = {{1, u"PSTN"}, {2, u"PBX"}};
const Word kTonePulse[] = {{1, u"Tone"}, {2, u"10PPS"}, {3, u"20PPS"}};
const Word kReceiveModes[] = {{1, u"Tel"}, {2, u"FAX"}, {3, u"TelFax"}, {4, u"AnsFax"}, {5, u"DRPD"}};
const Word kDrpdPatterns[] = {{1, u"Pattern 1"}, {2, u"Pattern 2"}, {3, u"Pattern 3"}, {4, u"Pattern 4"},
                              {5, u"Pattern 5"}, {6, u"Pattern 6"}, {7, u"Pattern 7"}};
// Keyed by the full Windows language identifier in decimal. The primary language alone would not
// do: 1046 (0x0416) and 2070 (0x0816) share it, yet stand for BRAZILIAN and PORTUGUESE.
const Word kPanelLanguages[] = {
    {1033, u"ENGLISH"},   {1036, u"FRENCH"},    {1040, u"ITALIAN"},   {1031, u"GERMAN"},
    {3082, u"SPANISH"},   {1030, u"DANISH"},    {1043, u"DUTCH"},     {1044, u"NORWEGIAN"},
    {1053, u"SWEDISH"},   {1035, u"FINNISH"},   {1045, u"POLISH"},    {1055, u"TURKISH"},
    {1032, u"GREEK"},     {1049, u"RUSSIAN"},   {1029, u"CZECH"},     {1038, u"HUNGARIAN"},
    {1046, u"BRAZILIAN"}, {2070, u"PORTUGUESE"}, {1041, u"JAPANESE"}, {1042, u"KOREAN"},
    {2052, u"SIMPLIFIEDCHINESE"}, {1028, u"TRADITIONALCHINESE"},
};

// Null for an unknown code leaves the choice between skipping and refusing to the caller.
template <size_t N>
const char16_t* wordOf(const Word (&table)[N], int32_t code) {
  for (const Word& w : table)
    if (w.code == code) return w.word;
  return nullptr;
}

std::u16string number(long long value) {
  const std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

// A field's text up to its terminator, never past the field.
template <size_t N>
std::u16string field(const WCHAR (&text)[N]) {
  // The bound is tested before the character, so a field filled to its last element without a
  // terminator is taken whole.
  size_t n = 0;
  while (n < N && text[n] != 0) ++n;
  return std::u16string(reinterpret_cast<const char16_t*>(text), n);
}

// Puts each value in place of the next "%s" or "%d" of the template; values
// are already escaped or numbers. Nothing else of the template changes.
std::u16string fill(const char16_t* pattern, const std::vector<std::u16string>& values) {
  std::u16string out;
  size_t next = 0;
  for (const char16_t* p = pattern; *p; ++p) {
    // Only order links values to placeholders; %s and %d are treated alike. A placeholder left
    // without a value stays in the output as text, and surplus values are dropped.
    if (p[0] == u'%' && (p[1] == u's' || p[1] == u'd') && next < values.size()) {
      // Inserted text is not scanned again, so an SSID holding %s comes through unchanged and uses
      // up no value.
      out += values[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::u16string listItem(size_t index, const std::u16string& word, int32_t code) {
  return fill(u"<data_%d>    <string>%s</string>    <id>%d</id></data_%d>",
              {number(static_cast<long long>(index)), EscapeXmlText(word), number(code),
               number(static_cast<long long>(index))});
}

// The items go in as finished markup and must not be escaped again. The count is written as given,
// so it need not equal the number of items.
std::u16string listDocument(size_t count, const std::u16string& items) {
  return kDeclaration + fill(u"<root>    <info_type>list</info_type>    <info_number>%d</info_number>    %s</root>",
                             {number(static_cast<long long>(count)), items});
}

// One item per code found in the table; a code it lacks uses up its index.
template <size_t N>
std::u16string tableList(const Word (&table)[N], const std::vector<int32_t>& codes) {
  // With kLineTypes, the codes 1, 9, 2 give data_0 for PSTN and data_2 for PBX under an
  // info_number of 3; a reader must not expect data_1.
  std::u16string items;
  for (size_t i = 0; i < codes.size(); ++i)
    if (const char16_t* w = wordOf(table, codes[i])) items += listItem(i, w, codes[i]);
  return listDocument(codes.size(), items);
}

// All codes must be in the table, else FALSE and nothing.
template <size_t N>
BOOL strictList(const Word (&table)[N], const int32_t* codes, size_t count, std::u16string& out) {
  out.clear();
  // Collected apart from the output, which therefore stays empty if a later code is unknown. For a
  // count of 0 the codes are not read and the result is an empty list with TRUE.
  std::u16string items;
  for (size_t i = 0; i < count; ++i) {
    const char16_t* w = wordOf(table, codes[i]);
    if (!w) return FALSE;
    items += listItem(i, w, codes[i]);
  }
  out = listDocument(count, items);
  return TRUE;
}

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::u16string EscapeXmlText(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  // One pass over the input, so the ampersand of an entity just written is never looked at again.
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A valid pair is copied whole and the index moves past its second half, which would otherwise
    // be taken for a lone surrogate and replaced.
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      out += c;
      out += text[++i];
      continue;
    }
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\'': out += u"&apos;"; break;
      case u'>': out += u"&gt;"; break;
      case u'<': out += u"&lt;"; break;
      default:
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || isHighSurrogate(c) || isLowSurrogate(c) ||
            c == 0xFFFE || c == 0xFFFF)
          out += u'\uFFFD';
        else
          out += c;
    }
  }
  return out;
}

const char16_t* PanelLanguageName(uint16_t langId) { return wordOf(kPanelLanguages, langId); }

BOOL BuildDeviceXml(const TargetInfo& t, std::u16string& out) {
  // Thirteen placeholders take thirteen values by position, and nothing checks the match: a new
  // element needs its value at the same place in the list, or the later values land in the wrong
  // elements.
  out = kDeclaration +
        fill(u"<root>    <device>        <model>%s</model>        <mac>            <string>%s</string>            "
             u"<value>%s</value>        </mac>        <ip>            <string>%s</string>            <value>%s</value>"
             u"        </ip>        <ipv6>            <string>%s</string>            <value>%s</value>        </ipv6>"
             u"        <usb_port_name>            <string>%s</string>        </usb_port_name>        <node_name>"
             u"            <string>%s</string>        </node_name>        <unc_name>            <string>%s</string>"
             u"        </unc_name>        <using_wsd>            <string>%s</string>        </using_wsd>        "
             u"<exist_port_name>            <string>%s</string>        </exist_port_name>    </device>    <other>"
             u"        <port_name>            <string>%s</string>        </port_name>    </other></root>",
             {EscapeXmlText(field(t.modelName)), EscapeXmlText(field(t.macText)), EscapeXmlText(field(t.macValue)),
              EscapeXmlText(field(t.ipv4Text)), EscapeXmlText(field(t.ipv4Value)), EscapeXmlText(field(t.ipv6Text)),
              EscapeXmlText(field(t.ipv6Value)), EscapeXmlText(field(t.usbPortName)),
              EscapeXmlText(field(t.nodeName)), EscapeXmlText(field(t.uncName)), t.usingWsd ? u"ON" : u"OFF",
              EscapeXmlText(field(t.existPortName)), EscapeXmlText(field(t.portName))});
  return TRUE;
}

BOOL BuildPanelLanguageListXml(const std::vector<uint16_t>& langIds, std::u16string& out) {
  std::u16string items;
  // Same rule as tableList, which takes 32-bit codes while these are 16-bit: 1033, 9, 1031 give
  // data_0 ENGLISH and data_2 GERMAN with a count of 3.
  for (size_t i = 0; i < langIds.size(); ++i)
    if (const char16_t* name = PanelLanguageName(langIds[i])) items += listItem(i, name, langIds[i]);
  out = listDocument(langIds.size(), items);
  return TRUE;
}

BOOL BuildWirelessProtocolListXml(const int32_t* codes, size_t count, std::u16string& out) {
  return strictList(kWirelessProtocols, codes, count, out);
}

// All three slots must hold a code from 1 to 3; a 0 in an unused slot refuses the whole document.
// Codes 2, 1, 3 give IPv4, Dual Stack and IPv6 in that order.
BOOL BuildIPModeListXml(const int32_t (&codes)[3], std::u16string& out) { return strictList(kIpModes, codes, 3, out); }

BOOL BuildIPv4ModeListXml(const int32_t (&codes)[3], std::u16string& out) {
  return strictList(kIpv4Modes, codes, 3, out);
}

BOOL BuildFaxCountryListXml(const std::vector<int32_t>& codes, std::u16string& out) {
  size_t count = 0;
  const FaxTableEntry* table = FaxCountryTable(&count);
  std::u16string items;
  for (size_t i = 0; i < codes.size(); ++i) {
    const int32_t row = FindFaxCountryIndex(codes[i]);
    // The row is tested against both ends of the table before use. A code without a row yields no
    // item but keeps its index and its share of the count.
    if (row >= 0 && static_cast<size_t>(row) < count) items += listItem(i, table[row].keyword, codes[i]);
  }
  out = listDocument(codes.size(), items);
  return TRUE;
}

BOOL BuildFaxLineTypeListXml(const std::vector<int32_t>& codes, std::u16string& out) {
  // Unknown codes do not make this fail, unlike the IP mode lists; an empty vector gives TRUE too,
  // with an info_number of 0.
  out = tableList(kLineTypes, codes);
  return TRUE;
}

BOOL BuildFaxTonePulseListXml(const std::vector<int32_t>& codes, std::u16string& out) {
  out = tableList(kTonePulse, codes);
  return TRUE;
}

BOOL BuildFaxReceiveModeListXml(const std::vector<int32_t>& codes, std::u16string& out) {
  out = tableList(kReceiveModes, codes);
  return TRUE;
}

BOOL BuildFaxDRPDPatternListXml(const std::vector<int32_t>& codes, std::u16string& out) {
  // Code 0 has no word here, so a vector holding just 0 gives an info_number of 1 and no items.
  out = tableList(kDrpdPatterns, codes);
  return TRUE;
}

BOOL BuildCurrentFaxSettingsXml(const FaxSettings& f, std::u16string& out) {
  // Names and codes both come from the record and are not compared with the tables above, so
  // whoever fills the record must keep each pair consistent. The twelve values follow the
  // placeholders in order; header name and fax number have no code, so their value elements are
  // fixed and empty.
  out = kDeclaration +
        fill(u"<root>    <fax_settings>        <country>            <string>%s</string>            <value>%d</value>"
             u"        </country>        <line_type>            <string>%s</string>            <value>%d</value>"
             u"        </line_type>        <tone_palse>            <string>%s</string>            <value>%d</value>"
             u"        </tone_palse>        <receive_mode>            <mode>                <string>%s</string>"
             u"                <value>%d</value>            </mode>            <drpd_pattern>                "
             u"<string>%s</string>                <value>%d</value>            </drpd_pattern>        </receive_mode>"
             u"        <header_name>            <string>%s</string>            <value></value>        </header_name>"
             u"        <fax_number>            <string>%s</string>            <value></value>        </fax_number>"
             u"    </fax_settings></root>",
             {EscapeXmlText(field(f.countryName)), number(f.countryCode), EscapeXmlText(field(f.lineTypeName)),
              number(f.lineTypeCode), EscapeXmlText(field(f.dialTypeName)), number(f.dialTypeCode),
              EscapeXmlText(field(f.receiveModeName)), number(f.receiveModeCode),
              EscapeXmlText(field(f.drpdPatternName)), number(f.drpdPatternCode), EscapeXmlText(field(f.headerName)),
              EscapeXmlText(field(f.g3Id))});
  return TRUE;
}

BOOL BuildResultXml(int32_t status, std::u16string& out) {
  // The inner fill runs first and its finished element becomes the second value of the outer one.
  // Only zero is success; 5 and -1 both give error, and the number itself is not written.
  out = kDeclaration + fill(u"<root><info_type>result</info_type>    <info_number>%d</info_number>    %s</root>",
                            {u"1", fill(u"<data_%d>    <string>%s</string></data_%d>",
                                        {u"0", status == 0 ? u"success" : u"error", u"0"})});
  return TRUE;
}

BOOL BuildInfoXml(const std::vector<std::u16string>& texts, std::u16string& out) {
  // Entries carry no id, unlike list items. An empty text still makes an element, so the count
  // equals the number of elements.
  std::u16string items;
  for (size_t i = 0; i < texts.size(); ++i)
    items += fill(u"<data_%d>    <string>%s</string></data_%d>",
                  {number(static_cast<long long>(i)), EscapeXmlText(texts[i]), number(static_cast<long long>(i))});
  out = kDeclaration + fill(u"<root>    <info_type>info</info_type>    <info_number>%d</info_number>    %s</root>",
                            {number(static_cast<long long>(texts.size())), items});
  return TRUE;
}

BOOL BuildAccessPointXml(const AccessPointInfo& ap, std::u16string& out) {
  out.clear();
  const char16_t* security = wordOf(kWirelessProtocols, ap.security);
  if (!security) return FALSE;
  // The contents_number of 4 is fixed text and must change with the number of data blocks. The
  // security word needs no escaping, since the table's words hold no XML special character.
  out = kDeclaration +
        fill(u"<root>    <title>Access Point List</title>    <contents_number>4</contents_number>    <data_0>"
             u"        <title>SSID</title>        <string>%s</string>    </data_0>    <data_1>        "
             u"<title>channel</title>        <value>%d</value>    </data_1>    <data_2>        <title>Signal</title>"
             u"        <value>%d</value>    </data_2>    <data_3>        <title>Security type</title>        "
             u"<string>%s</string>        <value></value>    </data_3></root>",
             {EscapeXmlText(field(ap.ssid)), number(ap.channel), number(ap.signal), security});
  return TRUE;
}

}  // namespace probe
