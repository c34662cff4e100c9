// The information requests: the lists of the wizard's pages from the
// plug-in INI, the printer's current fax settings, the wireless trial's
// result, the computer's wireless profile, and the PDL and model lists of
// the driver model file.
#include <algorithm>

#include "config/fax_defaults.h"
#include "config/text_util.h"
#include "device/fax_settings.h"
#include "device/net_connect.h"
#include "device/usb_connect_ex.h"
#include "documents/answer_documents.h"
#include "protocol/answer_buffer.h"
#include "protocol/communication.h"
#include "search/network_search.h"
#include "search/wcn_backends.h"
#include "search/wcn_setup.h"

namespace probe {

namespace {

struct PdlWord {
  const char16_t* word;
  PdlSlot slot;
  PdlSlot alsoSlot;
};

// A model's own order and the order over all models.
const PdlWord kModelOrder[] = {
    {u"TIFF", kTIFF, kTIFF},     {u"HB", kHB, kHB},           {u"PCL", kPCL, kPCL},
    {u"FAX", kFAX, kFAX},        {u"VPDL", kVPDL, kVPDL},     {u"ART_EX", kART_EX, kART_EX},
    {u"PCL_V4", kPCL_V4, kPCL_V4}, {u"PS_J2", kPS_J2, kPS_J2}, {u"PS_H2", kPS_H2, kPS_H2},
    {u"PS_H3", kPS_H3, kPS_H3},  {u"PS_COLOR", kPS_COLOR, kPS_MONO}, {u"PS_J5", kPS_J5, kPS_J5},
    {u"UFAX", kUFAX, kUFAX}};
const char16_t* const kAllModelsOrder[] = {u"TIFF",   u"HB",     u"PCL",   u"FAX",   u"PS_J5",
                                           u"UFAX",   u"VPDL",   u"ART_EX", u"PCL_V4", u"PS_J2",
                                           u"PS_H2",  u"PS_H3",  u"PS_COLOR"};

bool hasPdl(const DriverModelEntry& model, const PdlWord& w) {
  return !model.drivers[w.slot].empty() || !model.drivers[w.alsoSlot].empty();
}

std::vector<std::u16string> pdlList(const CPrinterInfo& info, const std::u16string& model) {
  std::vector<std::u16string> items;
  if (model.empty()) {
    for (const char16_t* word : kAllModelsOrder) {
      const PdlWord* w = std::find_if(std::begin(kModelOrder), std::end(kModelOrder),
                                      [&](const PdlWord& p) { return std::u16string(p.word) == word; });
      for (const auto& [name, entry] : info.Models())
        if (hasPdl(entry, *w)) {
          items.push_back(word);
          break;
        }
    }
  } else if (EqualsNoCase(model, u"Unspecified Model")) {
    items.push_back(u"UFAX");
  } else {
    const auto found = info.Models().find(model);
    if (found != info.Models().end())
      for (const PdlWord& w : kModelOrder)
        if (hasPdl(found->second, w)) items.push_back(w.word);
  }
  return items;
}

}  // namespace

BOOL CCommunicationIml::currentFaxSettings(WCHAR* buffer, DWORD bytes, DWORD* needed) {
  FaxSettings defaults{};
  LoadFaxDefaults(&defaults, settings_.get(), &support_);
  int32_t geo = -1;
  if (GetUserGeoIdFromSystem(&geo) && IsFaxCountrySupported(support_, geo)) defaults.countryCode = geo;
  FillFaxSettingNames(&defaults);
  std::u16string defaultDocument, deviceDocument;
  const BOOL haveDefault = BuildCurrentFaxSettingsXml(defaults, defaultDocument);
  bool fromDevice = false;
  if (selected_ < found_.size()) {
    DeviceEntry& device = found_[selected_];
    NetworkSearchEnvironment& env = SearchEnvironment();
    std::unique_ptr<IUsbConnection> usb = env.usb ? env.usb() : std::make_unique<CUSBConnectEx>(&log_);
    std::unique_ptr<INetConnection> net = env.connection ? env.connection() : std::make_unique<CNetConnect>(&log_);
    int32_t flag = 0;
    // The full inquiry, as the initialised device context asks for it.
    if (GetCurrentFaxSettings(device, &flag, defaults, support_, 1, *usb, *net) != 0 &&
        BuildCurrentFaxSettingsXml(device.fax, deviceDocument))
      fromDevice = true;
  }
  const std::u16string* answer = fromDevice ? &deviceDocument : haveDefault ? &defaultDocument : nullptr;
  if (!answer) return FALSE;
  const size_t chars = std::max(fromDevice ? deviceDocument.size() : 0, haveDefault ? defaultDocument.size() : 0);
  *needed = static_cast<DWORD>((chars + 1) * sizeof(WCHAR));
  if (!buffer) return FALSE;
  DWORD ignored = 0;
  if (ReturnAnswer(answer, buffer, bytes, &ignored)) return fromDevice ? TRUE : FALSE;
  if (fromDevice && haveDefault) ReturnAnswer(&defaultDocument, buffer, bytes, &ignored);
  return FALSE;
}

BOOL CCommunicationIml::availableWirelessProfile(std::u16string* document) {
  const HRESULT com = wcn::InitializeCom();
  if (com < 0 && com != wcn::RPC_E_CHANGED_MODE) return FALSE;
  if (profileFound_ == 0) profileFound_ = wcn::CheckWirelessProfile();
  BOOL built = FALSE;
  if (profileFound_ != 0) {
    std::vector<std::u16string> items;
    if (!wcn::State().wcnProfileName.empty()) items.push_back(wcn::State().wcnProfileName);
    built = BuildInfoXml(items, *document);
  }
  if (com >= 0) wcn::UninitializeCom();
  return built;
}

BOOL CCommunicationIml::Get(const WCHAR* request, WCHAR* buffer, DWORD bytes, DWORD* needed) {
  static const char16_t kName[] = u"CCommunicationIml::Get";
  trace(u"%s start", kName);
  if (!request || !needed) return FALSE;
  CParamDeserializer parser;
  parser.SetTraceLog(&log_);
  parser.SetFolder(iniFolder_);
  int32_t code = 0;
  if (!parser.XMLGet(std::u16string(request), code)) return FALSE;
  std::u16string document;
  BOOL built = FALSE;
  static const int32_t kModes[3] = {1, 2, 3};
  switch (code) {
    case 1: built = BuildPanelLanguageListXml(support_.panelLanguages, document); break;
    case 2: {
      static const int32_t withWep[] = {1, 2, 3, 4}, withoutWep[] = {1, 3, 4};
      built = support_.supportWep == 1 ? BuildWirelessProtocolListXml(withWep, 4, document)
                                       : BuildWirelessProtocolListXml(withoutWep, 3, document);
      break;
    }
    case 3: built = BuildIPModeListXml(kModes, document); break;
    case 4: built = BuildIPv4ModeListXml(kModes, document); break;
    case 5: built = BuildFaxCountryListXml(support_.faxCountries, document); break;
    case 6: built = BuildFaxLineTypeListXml(support_.faxLineTypes, document); break;
    case 7: built = BuildFaxTonePulseListXml(support_.faxDialTypes, document); break;
    case 8: built = BuildFaxReceiveModeListXml(support_.faxReceiveModes, document); break;
    case 9: built = BuildFaxDRPDPatternListXml(support_.faxDrpdPatterns, document); break;
    case 10: {
      const BOOL result = currentFaxSettings(buffer, bytes, needed);
      trace(u"%s end", kName);
      return result;
    }
    case 11: {
      // The status first cleared, then the stored parameters sent; only the
      // status read after them counts.
      ClearPreWLParamsStatus();
      SendPreWLParamsCommandAndCheckResult();
      built = BuildResultXml(static_cast<int32_t>(GetPreWLParamsStatus()), document);
      break;
    }
    case 12: built = availableWirelessProfile(&document); break;
    case 15:
      built = printer_ ? BuildInfoXml(pdlList(printer_->Info(), FieldText(selectedTarget_.modelName, 255)), document)
                       : FALSE;
      break;
    case 16: {
      std::vector<std::u16string> models;
      if (installationLanguage_ == 1 && printer_) {
        for (const auto& [name, entry] : printer_->Info().Models()) models.push_back(name);
      } else if (settings_) {
        models = settings_->modelNames;
      }
      built = BuildInfoXml(models, document);
      break;
    }
    default:
      // "Installed Software Path" and "Installable Software List" have no answer.
      break;
  }
  const BOOL result = built ? ReturnAnswer(&document, buffer, bytes, needed) : FALSE;
  trace(u"%s end", kName);
  return result;
}

}  // namespace probe
