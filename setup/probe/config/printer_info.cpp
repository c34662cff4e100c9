#include "config/printer_info.h"

#include "config/text_util.h"
#include "config/trace_log.h"
#include "platform/winprofile.h"

namespace probe {

namespace {

constexpr size_t kField = 259;


// The words looked for in PDL, in reading order, with their slots.
const struct {
  const char16_t* word;
  PdlSlot slot;
} kPdlWords[] = {{u"PCL", kPCL},       {u"TIFF", kTIFF},     {u"PCL_V4", kPCL_V4},     {u"HB", kHB},
                 {u"ART_EX", kART_EX}, {u"VPDL", kVPDL},     {u"PS_COLOR", kPS_COLOR}, {u"PS_J2", kPS_J2},
                 {u"PS_H2", kPS_H2},   {u"PS_H3", kPS_H3},   {u"PS_MONO", kPS_MONO},   {u"FAX", kFAX},
                 {u"PS_J5", kPS_J5},   {u"UFAX", kUFAX}};

}  // namespace

void CPrinterInfo::SetIniPath(const std::u16string& path) {
  path_ = path;
  ini_.SetFile(path);
}

void CPrinterInfo::trace(const std::u16string& line) const {
  if (!log_) return;
  log_->Refresh();
  TraceStream s = log_->OpenStream();
  log_->Write(s, true, false, u"%s", line);
}

std::u16string CPrinterInfo::text(const std::u16string& section, const std::u16string& key) const {
  std::u16string v;
  ini_.GetValue(section, key, &v);
  if (v.size() > kField) {
    trace(u"Warning: value of key \"" + key + u"\", section \"" + section + u"\" cut to 259 characters");
    v.resize(kField);
  }
  return v;
}

int32_t CPrinterInfo::number(const std::u16string& section, const std::u16string& key, int32_t def) const {
  return static_cast<int32_t>(GetPrivateProfileIntW(section.c_str(), key.c_str(), def, path_.c_str()));
}

void CPrinterInfo::ReadPnpKeys(const std::u16string& section, DriverModelEntry* e) const {
  e->pnpKey = text(section, u"PRT_PNPKEY");
  e->prtName = text(section, u"PRT_NAME");
  e->prtVidPid = text(section, u"PRT_VID_PID");
  e->scnVidPid = text(section, u"SCN_VID_PID");
  e->usbId = text(section, u"USB_ID");
  e->usbId2 = text(section, u"USB_ID_2");
  e->locationInfo = text(section, u"LOCATION_INFO");
}

void CPrinterInfo::Load(const std::u16string& strip) {
  if (log_) log_->Refresh();
  models_.clear();
  singleModel_ = false;
  if (ini_.Size() == 0) return;
  webPack_ = number(u"Setting", u"WebPack", 0) != 0;

  std::u16string printers;
  const bool hasList = ini_.GetValue(u"Setting", u"Printer", &printers);
  if (webPack_ && !hasList) {
    singleModel_ = true;
    const std::u16string section = u"Unspecified Model";
    DriverModelEntry e;
    e.displayName = Trimmed(section);
    const std::u16string pdl = text(section, u"PDL");
    if (!pdl.empty()) e.sectionName = text(section, pdl);
    e.manufacturer = text(section, u"Manufacturer");
    if (pdl.find(u"UFAX") != std::u16string::npos) e.drivers[kUFAX] = text(section, u"UFAX");
    e.dllPath = text(section, u"DLLPATH");
    e.deviceInitTimeout = text(section, u"DEVICE_INIT_TIMEOUT");
    e.wsdSearchTimeout = number(e.displayName, u"WSD_SEARCH_TIMEOUT", 60000);
    e.wsdSearchRetry = number(e.displayName, u"WSD_SEARCH_RETRY", 0);
    e.snmpV3MultiDefault = number(section, u"SNMPV3_MULTI_DEFAULT", 0);
    ReadPnpKeys(section, &e);
    models_.emplace(section, std::move(e));
    return;
  }
  if (!hasList) return;
  trace(printers);

  type_ = text(u"Setting", u"Type");
  webPack_ = number(u"Setting", u"WebPack", 0) != 0;
  size_t start = 0;
  for (;;) {
    size_t at = printers.find(u',', start);
    std::u16string name = printers.substr(start, at == std::u16string::npos ? std::u16string::npos : at - start);
    // An empty piece ends the list.
    if (name.empty()) break;
    if (name.size() > kField) name.resize(kField);
    DriverModelEntry e;
    e.sectionName = text(u"Setting", name);
    size_t first = e.sectionName.find_first_not_of(strip);
    e.displayName = Trimmed(first == std::u16string::npos ? std::u16string() : e.sectionName.substr(first));
    if (!models_.count(e.sectionName)) {
      const std::u16string& section = e.sectionName;
      const std::u16string pdl = text(section, u"PDL");
      for (const auto& w : kPdlWords)
        if (pdl.find(w.word) != std::u16string::npos) e.drivers[w.slot] = text(section, w.word);
      e.oids = {text(section, u"OID_PRINTER"), text(section, u"OID_PRINTER_2"), text(section, u"OID_PRINTER_3")};
      e.printerNameNet = text(section, u"PRINTERNAME_NET");
      e.printerNameAdd = text(section, u"PRINTERNAME_ADD");
      e.printerNameShare = text(section, u"PRINTERNAME_SHARE");
      e.forcedWsdPort = EqualsNoCase(text(section, u"ClientOS_Forced_WSD_PORT"), u"ON") ? 1 : 0;
      e.settingToolPath = text(section, u"SETTING_TOOL_PATH");
      e.wsdPrinterName = text(section, u"WSD_PRINTERNAME");
      e.wsdSearchTimeout = number(section, u"WSD_SEARCH_TIMEOUT", 60000);
      e.wsdSearchRetry = number(section, u"WSD_SEARCH_RETRY", 0);
      e.dllPath = text(section, u"DLLPATH");
      e.scanModel = text(section, u"SCANMODEL");
      e.snmpV3MultiDefault = number(section, u"SNMPV3_MULTI_DEFAULT", 0);
      ReadPnpKeys(section, &e);
      models_.emplace(section, std::move(e));
    }
    if (at == std::u16string::npos) break;
    start = at + 1;
  }
}

}  // namespace probe
