// The "Install Printer Driver" action: the selected device made printer
// objects through the printer lists and the installation engine.
#include <algorithm>
#include <cstring>

#include "config/text_util.h"
#include "protocol/communication.h"

namespace probe {

namespace {

constexpr uint32_t kAllDriverTypes = 0xFF5F;
constexpr uint32_t kPrimaryOrder[] = {0x2000, 0x100, 0x1,   0x800,  0x40,   0x2,   0x4,
                                      0x4000, 0x10,  0x200, 0x400,  0x1000, 0x8000};

bool sameNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto low = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (low(a[i]) != low(b[i])) return false;
  }
  return true;
}

std::u16string withoutQuotes(std::u16string s) {
  s.erase(std::remove(s.begin(), s.end(), u'"'), s.end());
  return s;
}

}  // namespace

BOOL CCommunicationIml::InstallPrinterDriver(InstallInfo info) {
  static const char16_t kName[] = u"CCommunicationIml::InstallPrinterDriver";
  trace(u"%s start", kName);
  const DeviceEntry* device = SelectedDevice();
  if (!device || !printer_ || !install_ || !update_) return FALSE;
  install_->SetServerSetup(info.serverSetup);
  uint32_t types = info.driverTypes;
  if (types < 1 || types > kAllDriverTypes) types = kAllDriverTypes;
  info.driverTypes = types;
  uint32_t primary = 0;
  for (uint32_t bit : kPrimaryOrder)
    if (types & bit) {
      primary = bit;
      break;
    }
  printer_->SetDriverCopied(primary);
  // Every installation starts from empty lists.
  printer_->ClearPhysicalList();
  printer_->CreateLogicalListEx(0);
  printer_->ExistingObjects().clear();
  trace(u"value: %d)", static_cast<int32_t>(primary));

  const int32_t kind = connectionKind_;
  std::u16string model = sameNoCase(device->modelListName, u"Unspecified Model")
                             ? std::u16string(u"Unspecified Model")
                             : FieldText(selectedTarget_.modelName, 255);
  if (kind == 1) model = withoutQuotes(model);
  printer_->SetCurrentModel(model);
  printer_->SetWsdModelPrefix(settings_ ? settings_->manufacturer : std::u16string());

  if (!install_->CopyDriverFile(drvIniPath_, model, primary)) {
    trace(u"ERROR: Cannot copy driver, please check %s to correct problem", drvIniFile_);
    return FALSE;
  }
  BOOL listed = FALSE;
  if (kind != 1) {
    const std::u16string address = device->ipv4Address.empty() ? device->ipv6Address : device->ipv4Address;
    if (info.manualSetup) {
      printer_->CreatePhysicalList(model, info.portName, address, static_cast<uint32_t>(info.portType), 1,
                                   info.roCommunityName);
      listed = printer_->CreateLogicalListEx(types) > 0;
    } else if (info.wsd) {
      printer_->SetPnpRemoval(0, 0);
      listed = install_->InstallWSD(*printer_, drvIniPath_, address, device->macAddress, types) > 0;
    } else {
      printer_->SetDriverCopied(0);
      // A community given with the installation (the wizard's command line)
      // is the one the printer answers to; the search's options hold it quoted.
      const std::u16string given = withoutQuotes(info.roCommunityName);
      if (!given.empty()) requestOptions_.Options[u"ro_community_name"] = u"\"" + given + u"\"";
      printer_->SetRequestOptions(requestOptions_);
      listed = install_->CreatePrinterListFromNetWork(*printer_, drvIniPath_, address, info.portName,
                                                      device->macAddress, types);
    }
  } else {
    info.printerName = withoutQuotes(info.printerName);
    info.shareName = withoutQuotes(info.shareName);
    const std::u16string port = FieldText(selectedTarget_.usbPortName, 512);
    printer_->PortNames() = {port};
    printer_->SetPnpRemoval(1, 1);
    const CInstall::Machine& machine = install_->GetMachine();
    const bool exists = machine.checkExistPrinter && machine.checkExistPrinter(*printer_, model, 1);
    if (!exists && types != 0x8000) {
      install_->GetPnPPrinterList(*printer_, drvIniPath_, types, primary);
    } else {
      printer_->SetDriverCopied(0);
      printer_->CreatePhysicalList(model, port, u"", 1, 0, u"");
      printer_->CreateLogicalListEx(types);
    }
    listed = update_->MainLocalDriverInstall(drvIniPath_, model, &restart_);
  }
  if (!listed) {
    trace(u"%s end", kName);
    return FALSE;
  }
  const bool existingPort = selectedTarget_.existPortName[0] != 0;
  for (size_t i = 0; i < printer_->PhysicalList().size(); ++i) {
    PhysicalPrinterInfo record = printer_->PhysicalList()[i];
    record.dwReserved = existingPort ? 1u : info.manualSetup && info.portType == 1 ? 2u : 0u;
    printer_->SetPhysicalData(i, record);
  }
  if (!install_->SetPrinterConfig(*printer_, model, &info, kind)) {
    trace(u"%s end", kName);
    return FALSE;
  }
  const BOOL result = install_->MainLocalPrinterInstall(&restart_, drvIniPath_, 0, info.duplexMode, *printer_);
  trace(u"%s end", kName);
  return result;
}

}  // namespace probe
