#include "documents/param_deserializer.h"

#include <cstring>
#include <optional>

#include "documents/request_values.h"
#include "documents/xml_document.h"

namespace probe {

namespace {

struct Title {
  const char16_t* word;
  int32_t code;
};

const Title kConnections[] = {{u"USB Connection", 1},
                              {u"Network Connection", 2},
                              {u"WSD Connection", 3},
                              {u"WPS Static-PIN Connection", 4},
                              {u"USB Connection for Wi-Fi Setup", 5},
                              {u"Network Connection Include WSD", 6},
                              {u"Use an Existing Port", 7}};

const Title kGetTitles[] = {{u"Panel Language List", 1},         {u"Wireless Protocol List", 2},
                            {u"IP Mode List", 3},                {u"IPv4 Mode List", 4},
                            {u"Fax Country List", 5},            {u"Fax Line Type List", 6},
                            {u"Fax Tone Pulse List", 7},         {u"Fax Receive Mote List", 8},
                            {u"Fax DRPD Pattern List", 9},       {u"Current Fax Settings", 10},
                            {u"Wireless Connect Test Result", 11}, {u"Available Wireless Profile", 12},
                            {u"Installed Software Path", 13},    {u"Installable Software List", 14},
                            {u"PDL List", 15},                   {u"Model List", 16}};

const Title kEnumTitles[] = {{u"Access Point List", 1}};

const Title kSetTitles[] = {{u"Set IP Address Settings", 1},
                            {u"Set Wireless Network Settings", 2},
                            {u"Set Wireless Network Profile", 3},
                            {u"Start Wireless Network Connection Test", 4},
                            {u"Quit Wireless Network Connection Test", 5},
                            {u"Set Fax Settings", 6},
                            {u"Set Panel Language", 7},
                            {u"Installation Language", 8}};

const Title kActionTitles[] = {{u"Print IP Address Settings Report", 1},
                               {u"Print Wireless Network Settings Report", 2},
                               {u"Print Fax Settings Report", 3},
                               {u"Send Settings", 4},
                               {u"Detect Device on the network", 5},
                               {u"Reboot Device", 6},
                               {u"Store Drivers", 7},
                               {u"Install Printer Driver", 10},
                               {u"Install Scanner Driver", 11},
                               {u"Install Software", 12},
                               {u"Print Testpage", 13},
                               {u"Activate PnP", 14},
                               {u"Activate PnP-X", 15},
                               {u"Update Printer Driver", 16},
                               {u"Update Scanner Driver", 17},
                               {u"Update Software", 18}};

// What an Is question reads besides its title.
enum class Reads { Nothing, Wlan, WpsModel, IconModel, Driver, Scanner };

struct Question {
  const char16_t* title;
  int32_t code;
  Reads reads;
};

const Question kQuestions[] = {{u"WLAN option", 1, Reads::Wlan},
                               {u"WLAN check function", 4, Reads::Nothing},
                               {u"Reboot the device", 5, Reads::Nothing},
                               {u"Reboot the OS", 6, Reads::Nothing},
                               {u"WPS-PBC button", 2, Reads::WpsModel},
                               {u"WLAN icon on the panel", 3, Reads::IconModel},
                               {u"Exist older printer driver", 7, Reads::Driver},
                               {u"Exist older pcl printer driver", 9, Reads::Driver},
                               {u"Exist older ps printer driver", 13, Reads::Driver},
                               {u"Exist older pcl_v4 printer driver", 16, Reads::Driver},
                               {u"Exist older art_ex printer driver", 10, Reads::Driver},
                               {u"Exist older vpdl printer driver", 11, Reads::Driver},
                               {u"Exist older ps_h3 printer driver", 17, Reads::Driver},
                               {u"Exist older ps_h2 printer driver", 15, Reads::Driver},
                               {u"Exist older ps_j2 printer driver", 14, Reads::Driver},
                               {u"Exist older fax printer driver", 12, Reads::Driver},
                               {u"Exist older scanner driver", 8, Reads::Scanner}};

template <size_t N>
std::optional<int32_t> codeOf(const Title (&table)[N], const std::u16string& word, int32_t skip = 0) {
  for (const Title& t : table)
    if (t.code != skip && SameWord(word, t.word)) return t.code;
  return std::nullopt;
}

// Copies a value into a fixed field, cut to the field less its terminator
// and never between the halves of a surrogate pair.
template <size_t N>
void put(WCHAR (&field)[N], const std::u16string& text) {
  size_t n = std::min(text.size(), N - 1);
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memcpy(field, text.data(), n * sizeof(WCHAR));
  field[n] = 0;
}

template <size_t N>
BOOL titleCode(const Title (&table)[N], const std::u16string& request, int32_t& code) {
  CXmlDocument doc;
  if (!doc.LoadXml(request)) return FALSE;
  const std::optional<int32_t> found = codeOf(table, doc.SelectNode(u"root/title").text);
  if (!found) return FALSE;
  code = *found;
  return TRUE;
}

// The start, value and end lines of a traced parser.
class ParserTrace {
 public:
  ParserTrace(const CTraceLog* log, const std::u16string& folder, const char16_t* name) : name_(name) {
    if (!log) return;
    log_.emplace(*log);
    if (!folder.empty()) {
      log_->SetIniFolder(folder);
      log_->Refresh();
    }
    stream_ = log_->OpenStream();
    log_->Write(stream_, true, true, u"    %s start", name_);
  }
  template <typename... A>
  void Line(const char16_t* format, const A&... args) {
    if (log_) log_->WriteLine(stream_, false, format, args...);
  }
  void Value(BOOL result) {
    if (log_) log_->Write(stream_, true, true, u"    value: %s", result ? u"TRUE" : u"FALSE");
  }
  void End() {
    if (log_) log_->Write(stream_, true, true, u"    %s end", name_);
  }

 private:
  const char16_t* name_;
  std::optional<CTraceLog> log_;
  TraceStream stream_;
};

}  // namespace

BOOL CParamDeserializer::XMLEnumTarget(std::u16string request, int32_t& connection) const {
  ParserTrace trace(log_, folder_, u"CParamDeserializer::XMLEnumTarget");
  CXmlDocument doc;
  if (!doc.LoadXml(request)) {
    trace.Value(FALSE);
    return FALSE;
  }
  const std::optional<int32_t> found = codeOf(kConnections, doc.SelectNode(u"root/title").text);
  if (found) connection = *found;
  trace.Value(found ? TRUE : FALSE);
  trace.End();
  return found ? TRUE : FALSE;
}

BOOL CParamDeserializer::XMLEnumTargetCommunityName(std::u16string request, std::u16string& subnet,
                                                    SearchRequestOptions& options) const {
  ParserTrace trace(log_, folder_, u"CParamDeserializer::XMLEnumTargetCommunityName");
  options.Options.clear();
  CXmlDocument doc;
  if (!doc.LoadXml(request)) {
    trace.Value(FALSE);
    return FALSE;
  }
  subnet = doc.SelectNode(u"root/network_connection/subnet_address").text;
  const XML_NODE version = doc.SelectNode(u"root/network_connection/snmp_version");
  for (const auto& [value, name] : version.attributes) {
    if (!SameWord(name, u"ver") || value.empty()) continue;
    put(options.Version, value);
    const XML_NODE opt = doc.SelectNode(u"root/network_connection/snmp_version/snmp_opt_attr");
    for (const auto& [optValue, optName] : opt.attributes)
      if (SameWord(optName, u"name") && !optValue.empty()) options.Options[optValue] = opt.text;
  }
  trace.Value(TRUE);
  trace.End();
  return TRUE;
}

BOOL CParamDeserializer::XMLSetTarget(std::u16string request, TargetInfo& info) const {
  std::memset(&info, 0, sizeof info);
  CXmlDocument doc;
  if (!doc.LoadXml(request)) return FALSE;
  put(info.modelName, doc.SelectNode(u"root/device/model").text);
  put(info.macText, doc.SelectNode(u"root/device/mac/string").text);
  put(info.ipv4Text, doc.SelectNode(u"root/device/ip/string").text);
  put(info.ipv6Text, doc.SelectNode(u"root/device/ipv6/string").text);
  put(info.usbPortName, doc.SelectNode(u"root/device/usb_port_name/string").text);
  put(info.nodeName, doc.SelectNode(u"root/device/node_name/string").text);
  put(info.uncName, doc.SelectNode(u"root/device/unc_name/string").text);
  put(info.existPortName, doc.SelectNode(u"root/device/exist_port_name/string").text);
  put(info.portName, doc.SelectNode(u"root/other/port_name/string").text);
  info.usingWsd = RequestModeOn(doc.SelectNode(u"root/device/using_wsd/string").text) ? 1 : 0;
  return TRUE;
}

BOOL CParamDeserializer::XMLIs(std::u16string request, IsRequest& is) const {
  std::memset(&is, 0, sizeof is);
  CXmlDocument doc;
  if (!doc.LoadXml(request)) return FALSE;
  const std::u16string title = doc.SelectNode(u"root/title").text;
  for (const Question& q : kQuestions) {
    if (!SameWord(title, q.title)) continue;
    is.question = q.code;
    switch (q.reads) {
      case Reads::Nothing: return TRUE;
      case Reads::Wlan:
        put(is.ipv4Address, doc.SelectNode(u"root/ipv4_address").text);
        put(is.ipv6Address, doc.SelectNode(u"root/ipv6_address").text);
        put(is.usbPortName, doc.SelectNode(u"root/usb_port_name ").text);
        return TRUE;
      case Reads::WpsModel: put(is.modelName, doc.SelectNode(u"root/wps-pbc_button/model").text); return TRUE;
      case Reads::IconModel:
        put(is.modelName, doc.SelectNode(u"root/wlan_icon_on_the_panel/model").text);
        return TRUE;
      case Reads::Driver:
      case Reads::Scanner: {
        const std::u16string base =
            q.reads == Reads::Driver ? u"root/exist_older_printer_driver/" : u"root/exist_older_scanner_driver/";
        put(is.modelName, doc.SelectNode(base + u"model").text);
        // A WSD connection is only a search's.
        const std::optional<int32_t> c = codeOf(kConnections, doc.SelectNode(base + u"connection").text, 3);
        if (!c) return FALSE;
        is.connection = *c;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CParamDeserializer::XMLGet(std::u16string request, int32_t& code) const {
  return titleCode(kGetTitles, request, code);
}

BOOL CParamDeserializer::XMLEnum(std::u16string request, int32_t& code) const {
  return titleCode(kEnumTitles, request, code);
}

BOOL CParamDeserializer::XMLSet(std::u16string request, int32_t& code) const {
  return titleCode(kSetTitles, request, code);
}

BOOL CParamDeserializer::XMLAction(std::u16string request, int32_t& code) const {
  return titleCode(kActionTitles, request, code);
}

}  // namespace probe
