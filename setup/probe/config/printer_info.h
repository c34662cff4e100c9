// The driver model file ("%smn.ini" and its language variants): the models
// of the driver package and, per model, how it is recognised, its driver
// names per page-description language and its naming and WSD values.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "config/ini_file.h"

namespace probe {

class CTraceLog;

// Driver-name slots, in the record's order.
enum PdlSlot { kHB, kTIFF, kPCL, kVPDL, kART_EX, kPCL_V4, kPS_COLOR, kPS_J2, kPS_H2, kPS_H3, kPS_MONO, kFAX, kPS_J5,
               kUFAX, kPdlCount };

// One model. Texts hold at most 259 characters (longer values are cut and
// the cut traced), empty when the key is absent.
struct DriverModelEntry {
  std::u16string displayName;
  std::u16string sectionName;
  std::array<std::u16string, 3> oids;
  std::u16string printerNameNet, printerNameAdd, printerNameShare;
  std::array<std::u16string, kPdlCount> drivers;
  std::u16string settingToolPath;
  std::u16string wsdPrinterName;
  std::u16string manufacturer;
  int32_t forcedWsdPort = 0;
  int32_t wsdSearchTimeout = 60000;
  int32_t wsdSearchRetry = 0;
  std::u16string pnpKey, prtName, prtVidPid, scnVidPid, usbId, usbId2, locationInfo;
  std::u16string dllPath;
  std::u16string deviceInitTimeout;
  std::u16string scanModel;
  int32_t snmpV3MultiDefault = 0;
};

class CPrinterInfo {
 public:
  virtual ~CPrinterInfo() = default;
  void SetIniPath(const std::u16string& path);
  void SetTraceLog(CTraceLog* log) { log_ = log; }
  // Rebuilds the models; `strip` is a set of characters taken off the
  // front of each display name (the maker's name).
  void Load(const std::u16string& strip);
  void ReadPnpKeys(const std::u16string& section, DriverModelEntry* entry) const;

  const std::map<std::u16string, DriverModelEntry>& Models() const { return models_; }
  const std::u16string& Type() const { return type_; }
  bool WebPack() const { return webPack_; }
  bool SingleModel() const { return singleModel_; }

 private:
  std::u16string text(const std::u16string& section, const std::u16string& key) const;
  int32_t number(const std::u16string& section, const std::u16string& key, int32_t def) const;
  void trace(const std::u16string& line) const;

  std::map<std::u16string, DriverModelEntry> models_;
  std::u16string path_;
  CIniFile ini_;
  std::u16string type_;
  bool webPack_ = false;
  bool singleModel_ = false;
  CTraceLog* log_ = nullptr;
};

}  // namespace probe
