// The plug-in's own INI as any bytes, read as the plug-in reads it: the
// general settings, logging and discovery switches, then the strict and
// list reads. Every value keeps to its field and every list to what the
// file can hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/plugin_setting.h"
#include "config/profile_section.h"
#include "testing/fuzz_input_file.h"

namespace {

// Lists longer than this are not lists the file could have meant.
constexpr size_t kMaxList = 1024;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void checkList(const std::vector<std::u16string>& list, size_t field) {
  check(list.size() <= kMaxList);
  for (const auto& v : list) check(v.size() <= field);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string ini = setupfuzz::writeInput("pelprobe.ini", data, size);
  if (ini.empty()) return 0;
  const std::u16string module = ini.substr(0, ini.size() - 4) + u".so";
  probe::CPluginSetting s(module);
  check(s.IniPath() == ini);
  s.LoadGeneralSetting();
  s.LoadLogging();
  s.LoadSWDiscovery();
  checkList(s.modelNames, 259);
  checkList(s.fullModelNames, 259);
  checkList(s.defaultNames, 259);
  checkList(s.usbLocations, 259);
  checkList(s.usbIds, 259);
  checkList(s.software, 259);
  checkList(s.softwareUpdates, 259);
  checkList(s.scanSoftware, 259);
  checkList(s.scanSoftwareUsb, 259);
  checkList(s.scanSoftwareUpdates, 259);
  check(s.softwareTitles.size() <= kMaxList);
  for (const auto& t : s.softwareTitles) check(t.title.size() <= 511 && t.description.size() <= 2049);
  check(s.manufacturer.size() <= 259 && s.pinDummy.size() <= 51);
  check(s.languages.size() <= size);

  std::u16string value;
  int32_t number = 0;
  if (s.GetString(u"Setting", u"ModelName", false, &value)) check(!value.empty() && value.size() <= 259);
  s.GetInt(u"Setting", u"SearchTimeOut", &number, false);
  std::vector<std::u16string> list;
  if (s.GetStringList(u"USB Prn Search", u"DEVICEID_MDL", u',', false, &list))
    for (const auto& v : list) check(!v.empty() && v.size() <= 259);
  if (s.GetNumberedList(u"USB Prn Search", u"DEVICEID_MDL_NUM", u"DEVICEID_MDL_", &list, false))
    checkList(list, 259);

  // The plain section reads: a present value comes back whole, an absent one
  // as the default.
  const probe::ProfileSection setting(ini, u"Setting");
  const std::u16string absent = u"\x01";
  const std::u16string text = setting.GetText(u"ModelName", absent);
  if (text != absent && !text.empty()) check(setting.GetText(u"ModelName", u"") == text);
  setting.GetInt(u"MODEL_NAME_NUM", -7);
  return 0;
}
