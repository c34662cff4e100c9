#include "protocol/communication.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/text_util.h"
#include "platform/winfile.h"
#include "platform/winsysinfo.h"
#include "protocol/answer_buffer.h"
#include "documents/answer_documents.h"
#include "search/network_search.h"
#include "search/usb_search.h"
#include "search/os_version.h"
#include "search/wcn_setup.h"

namespace probe {

namespace {

const char* const kWlanFunctions[] = {"WlanHostedNetworkQueryStatus", "WlanHostedNetworkInitSettings",
                                      "WlanOpenHandle",               "WlanEnumInterfaces",
                                      "WlanGetAvailableNetworkList",  "WlanCloseHandle",
                                      "WlanFreeMemory",               "WlanGetProfile",
                                      "WlanSetProfile"};

std::u16string fileOf(const std::u16string& path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? path : path.substr(cut + 1);
}

std::u16string folderOf(const std::u16string& path) {
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

std::u16string withIniExtension(const std::u16string& name) {
  size_t dot = name.find_last_of(u'.');
  return (dot == std::u16string::npos ? name : name.substr(0, dot)) + u".ini";
}

// `folder` + "..\..\" made absolute without asking the disk: "." and ".."
// folded, separators kept as the folder writes them.
std::u16string twoFoldersUp(const std::u16string& folder) {
  const char16_t separator = folder.find(u'\\') != std::u16string::npos && folder.find(u'/') == std::u16string::npos
                                 ? u'\\'
                                 : u'/';
  const bool rooted = !folder.empty() && (folder[0] == u'/' || folder[0] == u'\\');
  std::vector<std::u16string> parts;
  size_t start = 0;
  const std::u16string path = folder + u"../../";
  while (start < path.size()) {
    size_t end = path.find_first_of(u"\\/", start);
    if (end == std::u16string::npos) end = path.size();
    std::u16string part = path.substr(start, end - start);
    if (part == u"..") {
      if (!parts.empty() && parts.back() != u"..") parts.pop_back();
      else if (!rooted) parts.push_back(part);
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::u16string out = rooted ? std::u16string(1, separator) : std::u16string();
  for (const std::u16string& p : parts) out += p + separator;
  return out;
}

bool fileExists(const std::u16string& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CCommunicationIml::CCommunicationIml(std::u16string modulePath, std::u16string hostProgram)
    : modulePath_(std::move(modulePath)),
      hostProgram_(std::move(hostProgram)),
      settings_(std::make_unique<CPluginSetting>(modulePath_)),
      printer_(std::make_unique<CPrinter>(hostProgram_)),
      checker_(std::make_unique<CCheckPrinter>(hostProgram_)),
      log_(settings_->IniPath(), settings_->moduleLogName, hostProgram_) {
  // The installation object first: its binding loads the installer core
  // library and owns it; the update object's finds it loaded.
  install_ = std::make_unique<CInstall>(hostProgram_, modulePath_);
  update_ = std::make_unique<CUpdate>(hostProgram_, modulePath_);
  install_->SetTraceLog(&log_);
  update_->SetTraceLog(&log_);
  settings_->SetTraceLog(&log_);
  printer_->SetTraceLog(&log_);
  checker_->SetTraceLog(&log_);
  printer_->SetNetworkSearch(checker_.get());
  // The WSD component's programs when [SW Discovery] WSD_EXE is ON.
  CPluginSetting discovery(modulePath_);
  const bool wsdPrograms = discovery.LoadSWDiscovery() && discovery.wsdProgram == 1;
  listSteps_ = std::make_unique<CInstallationSteps>(wsdPrograms);
  install_->SetMachine(CInstall::RealMachine(wsdPrograms));
  printer_->SetListSteps(listSteps_.get());
  // The Windows Connect Now set-up is the module's: it logs to the object
  // that exists.
  wcn::SetTraceLog(&log_);
}

CCommunicationIml::~CCommunicationIml() {
  install_.reset();
  update_.reset();
  releaseWirelessLibrary();
  if (wcn::State().log == &log_) wcn::SetTraceLog(nullptr);
}

void CCommunicationIml::fillLanguageFiles(bool withIndonesian) {
  languageFiles_ = {{0x0404, u"%stc.ini"}, {0x0405, u"%sjp.ini"}, {0x0406, u"%sda.ini"}, {0x0407, u"%sde.ini"},
                    {0x0409, u"%sen.ini"}, {0x040A, u"%ssm.ini"}, {0x040B, u"%sjp.ini"}, {0x040C, u"%sfr.ini"},
                    {0x040E, u"%sjp.ini"}, {0x0410, u"%sit.ini"}, {0x0411, u"%sjp.ini"}, {0x0412, u"%sko.ini"},
                    {0x0413, u"%snl.ini"}, {0x0414, u"%sno.ini"}, {0x0416, u"%sbp.ini"}, {0x041D, u"%ssv.ini"},
                    {0x041E, u"%sth.ini"}, {0x042A, u"%svi.ini"}, {0x0804, u"%ssc.ini"}, {0x0C0A, u"%ssm.ini"}};
  if (withIndonesian) languageFiles_[0x0421] = u"%sin.ini";
}

BOOL CCommunicationIml::Initialize() { return initialize(true); }

BOOL CCommunicationIml::InitializeEx(const WCHAR* folder) {
  if (folder) {
    iniFolder_ = folder;
    settings_->SetIniFolder(iniFolder_);
    if (install_) install_->SetLogFolder(iniFolder_);
    if (update_) update_->SetLogFolder(iniFolder_);
    log_.SetIniFolder(iniFolder_);
    log_.Refresh();
  }
  // The host that names a folder ships no Indonesian model file.
  return initialize(false);
}

BOOL CCommunicationIml::initialize(bool withIndonesian) {
  device_.sendFlags |= kSendInitialized;
  WCHAR buffer[261];
  DWORD n = GetTempPathW(261, buffer);
  tempFolder_ = n > 0 && n < 261 ? std::u16string(buffer, n) : std::u16string();
  std::u16string host = hostProgram_;
  if (host.empty()) {
    WCHAR program[4096];
    DWORD length = GetModuleFileNameW(nullptr, program, 4096);
    if (length > 0 && length < 4096) host.assign(program, length);
  }
  comDllFolder_ = folderOf(host) + u"ComDLL\\";
  const std::u16string iniName = withIniExtension(fileOf(modulePath_));

  if (!settings_->LoadGeneralSetting()) {
    trace(u"ERROR: Loadding ini information from %s is not successful", iniName);
    return FALSE;
  }
  if (settings_->languages.empty()) {
    trace(u"ERROR: No language in section LANGUAGE of %s", iniName);
    return FALSE;
  }
  // A value beyond 16 bits names no language: it is not cut into one.
  const int32_t first = settings_->languages.front();
  language_ = first > 0 && first <= 0xFFFF ? static_cast<uint16_t>(first) : 0;
  if (!support_.Load(*settings_)) {
    trace(u"ERROR: Getting ini information from %s is not successful", iniName);
    return FALSE;
  }
  fillLanguageFiles(withIndonesian);
  if (!languageFiles_.count(language_)) language_ = 1033;
  drvIniPath_.clear();
  if (!GetDrvINIFile()) {
    trace(u"ERROR: Getting driver ini file name is not successful");
    return FALSE;
  }
  if (settings_->modelNames.empty()) return FALSE;
  currentModel_ = settings_->modelNames.front();
  if (!printer_->LoadModelFile(drvIniPath_, settings_->manufacturer)) {
    trace(u"ERROR: Getting driver name from %s is not successful", drvIniFile_);
    return FALSE;
  }
  osCode_ = GetOSVersion();
  if (osCode_ >= 20) bindWirelessLibrary();
  return TRUE;
}

void CCommunicationIml::bindWirelessLibrary() {
  // No WOW64 on Linux: the system folder is the one folder.
  WCHAR system[261];
  UINT n = GetSystemDirectoryW(system, 261);
  const std::u16string path = std::u16string(system, n > 0 && n < 261 ? n : 0) + u"\\Wlanapi.dll";
  wlan_ = LoadLibraryW(path.c_str());
  if (!wlan_) {
    trace(u"Could not load library %s", path);
    return;
  }
  for (size_t i = 0; i < wlanFunctions_.size(); ++i) wlanFunctions_[i] = GetProcAddress(wlan_, kWlanFunctions[i]);
}

void CCommunicationIml::releaseWirelessLibrary() {
  wlanFunctions_.fill(nullptr);
  if (wlan_) FreeLibrary(wlan_);
  wlan_ = nullptr;
}

BOOL CCommunicationIml::GetDrvINIFile() {
  static const char16_t kName[] = u"CCommunicationIml::GetDrvINIFile";
  {
    TraceStream s = log_.OpenStream();
    log_.Write(s, true, true, u"    %s start", kName);
  }
  driverBaseFolder_.clear();
  drvIniPath_.clear();
  driverBaseFolder_ = twoFoldersUp(folderOf(settings_->IniPath()));
  std::u16string prefix;
  settings_->GetString(u"Common", u"DEFAULT_PREFIX", true, &prefix);
  auto end = [&](BOOL result) {
    TraceStream s = log_.OpenStream();
    log_.Write(s, true, true, u"    value: %s", drvIniPath_);
    log_.Write(s, true, true, u"    %s end", kName);
    return result;
  };
  auto pattern = languageFiles_.find(language_);
  if (pattern == languageFiles_.end()) return end(FALSE);
  // Every pattern is "%s" followed by the suffix.
  const std::u16string& folder = iniFolder_.empty() ? driverBaseFolder_ : iniFolder_;
  drvIniFile_ = prefix + pattern->second.substr(2);
  drvIniPath_ = folder + drvIniFile_;
  if (fileExists(drvIniPath_)) return end(TRUE);
  drvIniFile_ = prefix + u"mn.ini";
  drvIniPath_ = folder + drvIniFile_;
  if (fileExists(drvIniPath_)) return end(TRUE);
  return FALSE;
}

void CCommunicationIml::Terminate() {
  install_.reset();
  update_.reset();
  settings_.reset();
  printer_.reset();
  releaseWirelessLibrary();
  languageFiles_.clear();
}

namespace {

template <size_t N>
void put(WCHAR (&field)[N], const std::u16string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n * sizeof(WCHAR));
  field[n] = 0;
}

std::u16string usbPortName(int32_t port) {
  char text[32];
  std::snprintf(text, sizeof text, "USB%03ld", static_cast<long>(port));
  return std::u16string(text, text + std::strlen(text));
}

// "%.2s:%.2s:..." of the MAC's twelve characters; an empty MAC stays empty.
std::u16string macText(const std::u16string& mac) {
  if (mac.empty()) return {};
  std::u16string out;
  for (size_t i = 0; i < 12; i += 2) {
    if (i) out += u':';
    if (i < mac.size()) out += mac.substr(i, 2);
  }
  return out;
}

// The target of one found device by the search kind that found it (0: the
// form SetTarget and the address queries use).
TargetInfo targetOf(const DeviceEntry& d, int32_t kind) {
  TargetInfo t;
  std::memset(&t, 0, sizeof t);
  put(t.modelName, d.modelName);
  put(t.macText, macText(d.macAddress));
  put(t.ipv4Text, d.ipv4Address);
  put(t.ipv6Text, d.ipv6Address);
  if (kind == 3) put(t.nodeName, d.wsdNodeName);
  const bool usb = kind == 1 || kind == 5;
  if (!usb) put(t.portName, d.ipv4Address.empty() ? d.ipv6Address : d.ipv4Address);
  if ((usb || kind == 0) && d.usbPort != 0) {
    put(t.usbPortName, usbPortName(d.usbPort));
    put(t.portName, usbPortName(d.usbPort));
  }
  t.usingWsd = kind == 2 || kind == 6 || kind == 0 ? d.wsd : 0;
  return t;
}

}  // namespace

TargetInfo CCommunicationIml::MakeTargetInfo(const DeviceEntry& device) { return targetOf(device, 0); }

int CCommunicationIml::EnumTarget(const WCHAR* request) {
  static const char16_t kName[] = u"CCommunicationIml::EnumTarget";
  trace(u"%s start", kName);
  if (!request || !printer_) return 0;
  CParamDeserializer parser;
  parser.SetTraceLog(&log_);
  parser.SetFolder(iniFolder_);
  const std::u16string text(reinterpret_cast<const char16_t*>(request));
  int32_t code = -1;
  if (!parser.XMLEnumTarget(text, code) || code < 1 || code > 7) return 0;
  device_.sendFlags &= ~(kSendTcpip | kSendWireless | kSendFax);
  device_.singleModel = settings_ ? settings_->singleModel : 0;
  device_.manufacturer = settings_ ? settings_->manufacturer : std::u16string();
  device_.traceLog = &log_;
  *device_.support = support_;
  connectionKind_ = code;
  device_.searchKind = code;
  if (code == 7) {
    trace(u"%s end", kName);
    return 0;
  }
  const int32_t webPack = settings_ ? settings_->webPack : 0;
  std::u16string subnet;
  SearchRequestOptions options;
  if ((code == 2 || code == 6) && !parser.XMLEnumTargetCommunityName(text, subnet, options)) return 0;
  found_.clear();
  selected_ = static_cast<size_t>(-1);
  targets_.clear();
  if (install_) install_->ClearInstalledList();
  uint32_t count = 0;
  switch (code) {
    case 1:
    case 5:
      GetWirelessMacAddressFromUSB(*printer_, webPack, device_, *device_.support, found_);
      break;
    case 2:
    case 6: {
      requestOptions_ = options;
      if (subnet.empty()) {
        keptFound_.clear();
        keptTargets_.clear();
      }
      if (code == 2)
        SearchNetworkPrinter(found_, subnet, device_, *device_.support, *printer_, webPack, requestOptions_);
      else
        SearchNetworkPrinterIncludeWSD(found_, webPack, device_, *device_.support, *printer_, subnet, requestOptions_);
      if (found_.empty() && !subnet.empty() && device_.genericProbe == 1) return -1;
      wps_ = 0;
      for (const DeviceEntry& d : found_) {
        targets_.push_back(std::make_unique<TargetInfo>(targetOf(d, code)));
        if (subnet.empty()) {
          keptTargets_.push_back(std::make_unique<TargetInfo>(*targets_.back()));
          keptFound_.push_back(d);
        }
      }
      count = static_cast<uint32_t>(targets_.size());
      if (!subnet.empty()) {
        for (const auto& t : keptTargets_) targets_.push_back(std::make_unique<TargetInfo>(*t));
        found_.insert(found_.end(), keptFound_.begin(), keptFound_.end());
      }
      return static_cast<int>(count);
    }
    case 3:
      SearchWSDPrinter(device_, *printer_, device_.manufacturer, found_);
      break;
    case 4:
      return wpsSearch();
  }
  for (const DeviceEntry& d : found_) targets_.push_back(std::make_unique<TargetInfo>(targetOf(d, code)));
  return static_cast<int>(targets_.size());
}

BOOL CCommunicationIml::GetFirstTarget(WCHAR* buffer, DWORD bytes, DWORD* needed) {
  trace(u"%s start", u"CCommunicationIml::GetFirstTarget");
  position_ = 0;
  const BOOL ok = nextTarget(buffer, bytes, needed);
  trace(u"value: %s)", ok ? u"TRUE" : u"FALSE");
  return ok;
}

BOOL CCommunicationIml::GetNextTarget(WCHAR* buffer, DWORD bytes, DWORD* needed) {
  static const char16_t kName[] = u"CCommunicationIml::GetNextTarget";
  trace(u"%s start", kName);
  if (targets_.empty()) return FALSE;
  const BOOL ok = nextTarget(buffer, bytes, needed);
  trace(u"%s end", kName);
  return ok;
}

BOOL CCommunicationIml::nextTarget(WCHAR* buffer, DWORD bytes, DWORD* needed) {
  if (targets_.empty()) return FALSE;
  if (position_ >= targets_.size()) {
    position_ = 0;
    return FALSE;
  }
  std::u16string document;
  if (!BuildDeviceXml(*targets_[position_], document)) return FALSE;
  if (!ReturnAnswer(&document, buffer, bytes, needed)) return FALSE;
  ++position_;
  return TRUE;
}
BOOL CCommunicationIml::SetTarget(const WCHAR* request, WCHAR* buffer, DWORD bytes, DWORD* needed) {
  static const char16_t kName[] = u"CCommunicationIml::SetTarget";
  trace(u"%s start", kName);
  CParamDeserializer parser;
  parser.SetTraceLog(&log_);
  parser.SetFolder(iniFolder_);
  TargetInfo info;
  std::memset(&info, 0, sizeof info);
  if (!request) {
    if (!buffer) return FALSE;
    if (!parser.XMLSetTarget(std::u16string(reinterpret_cast<const char16_t*>(buffer)), info)) return FALSE;
    selectedTarget_ = info;
    return TRUE;
  }
  if (!parser.XMLSetTarget(std::u16string(reinterpret_cast<const char16_t*>(request)), info)) return FALSE;
  selectedTarget_ = info;
  const std::u16string model = FieldText(info.modelName, 255), mac = FieldText(info.macText, 255),
                       ipv4 = FieldText(info.ipv4Text, 255), ipv6 = FieldText(info.ipv6Text, 255);
  const std::u16string maker = settings_ ? settings_->manufacturer : std::u16string();
  // The chosen printer is the only selected one: settings go to it alone.
  const auto select = [this](size_t index) {
    for (DeviceEntry& e : found_) e.selected = 0;
    selected_ = index;
    found_[index].selected = 1;
  };
  const auto answer = [&]() {
    std::u16string document;
    if (!BuildDeviceXml(selectedTarget_, document)) return FALSE;
    return ReturnAnswer(&document, buffer, bytes, needed);
  };
  for (size_t i = 0; i < found_.size(); ++i) {
    const DeviceEntry& e = found_[i];
    std::u16string trimmedModel = e.modelName;
    if (!EqualsNoCase(e.modelListName, u"Unspecified Model") && !maker.empty())
      for (size_t at; (at = trimmedModel.find(maker)) != std::u16string::npos;) trimmedModel.erase(at, maker.size());
    trimmedModel = Trimmed(trimmedModel);
    const std::u16string macForm = macText(e.macAddress);
    const std::u16string address = e.ipv4Address.empty() ? e.ipv6Address : e.ipv4Address;
    const bool addressMatch = EqualsNoCase(address, ipv4) || EqualsNoCase(address, ipv6);
    if (e.found && (EqualsNoCase(e.modelName, model) || EqualsNoCase(trimmedModel, model)) &&
        EqualsNoCase(macForm, mac) && addressMatch) {
      select(i);
      trace(u"%s end", kName);
      return TRUE;
    }
    if (needed && e.found && model.empty() && addressMatch) {
      selectedTarget_ = MakeTargetInfo(e);
      const BOOL ok = answer();
      if (ok) select(i);
      trace(u"%s end", kName);
      return ok;
    }
  }
  const int32_t kind = connectionKind_;
  if ((kind == 2 || kind == 3 || kind == 6 || kind == 7) && mac.empty() && !model.empty()) {
    DeviceEntry e;
    if (settings_ && settings_->modelCount == 0) e.modelListName = u"Unspecified Model";
    e.modelName = model;
    e.connection = kind;
    e.ipv4Address = ipv4;
    e.ipv6Address = ipv6;
    e.macAddress = mac;
    e.found = 0;
    found_.push_back(e);
    select(found_.size() - 1);
    trace(u"%s end", kName);
    return TRUE;
  }
  if (!needed) {
    trace(u"%s end", kName);
    return FALSE;
  }
  const std::u16string address = ipv4.empty() ? ipv6 : ipv4;
  if (GetPrinterInfoFromIP(address, 1, &selectedTarget_) != 1 && GetPrinterInfoFromIP(address, 2, &selectedTarget_) != 1) {
    trace(u"%s end", kName);
    return FALSE;
  }
  const BOOL ok = answer();
  if (ok) select(selected_);
  trace(u"%s end", kName);
  return ok;
}

}  // namespace probe
