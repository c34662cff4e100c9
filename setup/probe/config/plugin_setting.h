// The plug-in's general settings from its own INI file (the module's name
// with ".ini", beside it or in the folder InitializeEx names). Only read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace probe {

class CTraceLog;
class ProfileSection;

// One installable software's title and description in the user's language.
struct SoftwareEntry {
  std::u16string title;  // at most 511 characters
  std::u16string description;  // at most 2049 characters
  int32_t index = 0;
};

class CPluginSetting {
 public:
  // `modulePath`: the plug-in's own file ("...\\pelprobe.so"); the INI is
  // that path with ".ini" in place of the module's extension.
  explicit CPluginSetting(std::u16string modulePath = {});

  // A folder ending in '\' that replaces the module's folder; empty: kept.
  void SetIniFolder(const std::u16string& folder);
  const std::u16string& IniPath() const { return iniPath_; }
  const std::u16string& IniFolder() const { return iniFolder_; }
  // Missing keys and cut values are traced here (none: not traced).
  void SetTraceLog(CTraceLog* log) { log_ = log; }
  // The system's language for the software titles.
  void SetSystemLangId(uint16_t id) { systemLangId_ = id; }

  BOOL LoadGeneralSetting();
  BOOL LoadLogging();
  BOOL LoadSWDiscovery();
  BOOL LoadSoftwareTitles(const std::u16string& section, uint16_t langId);

  // Strict reads: an empty or absent value fails (traced when `logMissing`).
  // Values over 259 characters are cut (and traced).
  BOOL GetString(const std::u16string& section, const std::u16string& key, bool logMissing,
                 std::u16string* value) const;
  BOOL GetInt(const std::u16string& section, const std::u16string& key, int32_t* value, bool logMissing) const;
  BOOL ReadInt(const std::u16string& section, const std::u16string& key, int32_t* value) const;
  BOOL GetStringList(const std::u16string& section, const std::u16string& key, char16_t separator,
                     bool logMissing, std::vector<std::u16string>* list) const;
  BOOL GetNumberedList(const std::u16string& section, const std::u16string& countKey,
                       const std::u16string& keyPrefix, std::vector<std::u16string>* list,
                       bool logMissing) const;

  int32_t searchTimeout = 120;
  std::vector<std::u16string> modelNames;
  std::vector<std::u16string> fullModelNames;
  std::u16string manufacturer;
  std::vector<std::u16string> defaultNames;
  std::string pinDummy;  // at most 51 bytes
  int32_t pjlVerification = 1;
  int32_t netType = 2;  // 0 wired, 1 wireless, 2 neither
  int32_t modelCount = 0;
  int32_t webPack = 0;
  int32_t singleModel = 0;
  int32_t wsdProgram = 0;
  int32_t logEnabled = 0;
  std::u16string logFile;
  std::u16string moduleLogName;
  std::vector<std::u16string> usbLocations;
  std::vector<std::u16string> usbIds;
  std::vector<int32_t> languages;
  int32_t softwareCount = 0;
  int32_t softwareOsCode = 0;
  std::vector<std::u16string> software;
  std::vector<std::u16string> softwareUpdates;
  int32_t scanCount = 0;
  int32_t scanOsCode = 0;
  std::vector<std::u16string> scanSoftware;
  std::vector<std::u16string> scanSoftwareUsb;
  std::vector<std::u16string> scanSoftwareUpdates;
  std::vector<SoftwareEntry> softwareTitles;

 private:
  bool iniExists() const;
  void traceMissing(const std::u16string& section, const std::u16string& key) const;
  void traceCut(const std::u16string& section, const std::u16string& key, size_t length, size_t field) const;
  // A list's count, cut (and traced) past the most a list may hold.
  int32_t count(const ProfileSection& in, const std::u16string& section, const std::u16string& key,
                int32_t def) const;
  // Plain reads with a default, cut to `field` characters (0: any length).
  std::u16string text(const std::u16string& section, const std::u16string& key, const std::u16string& def,
                      size_t field = 0) const;

  std::u16string moduleFile_;
  std::u16string iniPath_;
  std::u16string iniFolder_;
  CTraceLog* log_ = nullptr;
  uint16_t systemLangId_ = 1033;
};

}  // namespace probe
