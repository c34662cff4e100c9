#include "config/support_setting.h"

#include <algorithm>
#include <iterator>

#include "config/plugin_setting.h"
#include "config/text_util.h"
#include "device/fax_tables.h"

namespace probe {

namespace {

// Leading decimal digits; 0 when none.
long long number(const std::u16string& t) {
  size_t i = 0;
  while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  long long v = 0;
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9' && v < 0x100000000LL; ++i) v = v * 10 + (t[i] - u'0');
  return negative ? -v : v;
}

const uint16_t kPanelLanguages[] = {1033, 1036, 1040, 1031, 3082, 1030, 1043, 1044, 1053, 1035, 1045,
                                    1055, 1032, 1049, 1029, 1038, 1046, 2070, 1041, 1042, 2052, 1028};

// "ON" 1, "OFF" 0 (any case); anything else fails.
bool onOff(const CPluginSetting& s, const char16_t* section, const char16_t* key, int32_t* out) {
  std::u16string v;
  if (!s.GetString(section, key, true, &v)) return false;
  if (EqualsNoCase(v, u"ON")) *out = 1;
  else if (EqualsNoCase(v, u"OFF")) *out = 0;
  else return false;
  return true;
}

// A time-out in seconds, stored in milliseconds; must be above 0.
bool seconds(const CPluginSetting& s, const char16_t* key, int32_t* outMs) {
  int32_t v;
  if (!s.GetInt(u"Wireless Setting", key, &v, true) || v <= 0 || v > 0x7FFFFFFF / 1000) return false;
  *outMs = v * 1000;
  return true;
}

}  // namespace

bool IsPanelLanguage(uint16_t langId) {
  return std::find(std::begin(kPanelLanguages), std::end(kPanelLanguages), langId) != std::end(kPanelLanguages);
}

BOOL SupportSetting::Load(const CPluginSetting& s) {
  if (s.IniPath().empty()) return FALSE;
  std::vector<std::u16string> words;
  if (s.GetStringList(u"General Setting", u"SUPPORT_FEATURE", u',', false, &words)) {
    const struct {
      const char16_t* word;
      uint32_t bit;
    } names[] = {{u"IP", kFeatureIp}, {u"Wireless", kFeatureWireless}, {u"FAX", kFeatureFax}, {u"Panel", kFeaturePanel}};
    for (const std::u16string& w : words)
      for (const auto& n : names)
        if (EqualsNoCase(w, n.word)) features |= n.bit;
  }

  if (!s.GetStringList(u"General Setting", u"SUPPORT_CONNECTIONTYPE", u',', false, &words)) return FALSE;
  for (const std::u16string& w : words) {
    if (EqualsNoCase(w, u"USB")) connectionTypes |= kConnectionUsb;
    else if (EqualsNoCase(w, u"NET")) connectionTypes |= kConnectionNet;
    else return FALSE;
  }
  if (connectionTypes == 0) return FALSE;

  if (features & kFeatureWireless) {
    if (!onOff(s, u"Wireless Setting", u"CHECK_WPS_PBC", &checkWpsPbc)) return FALSE;
    if (!onOff(s, u"Wireless Setting", u"CHECK_WLAN_ICON", &checkWlanIcon)) return FALSE;
  }

  int32_t v = 0;
  version = s.GetInt(u"General Setting", u"VERSION", &v, false) ? v : 0;

  std::vector<std::u16string> list;
  if (connectionTypes & kConnectionUsb) {
    if (version >= 4) {
      if (!s.GetNumberedList(u"USB Prn Search", u"DEVICEID_MDL_NUM", u"DEVICEID_MDL_", &list, true)) return FALSE;
      deviceIds.insert(deviceIds.end(), list.begin(), list.end());
    } else {
      if (!s.GetNumberedList(u"USB Prn Search", u"LOCATION_INFO_NUM", u"LOCATION_INFO_", &list, true)) return FALSE;
      usbLocations.insert(usbLocations.end(), list.begin(), list.end());
      if (!s.GetNumberedList(u"USB Prn Search", u"USB_ID_NUM", u"USB_ID_", &list, true)) return FALSE;
      usbIds.insert(usbIds.end(), list.begin(), list.end());
    }
  }
  if (connectionTypes & kConnectionNet) {
    if (version >= 4) {
      if (!s.GetNumberedList(u"Net Prn Search", u"SYSOBJECTID_NUM", u"MODEL_NAME_", &list, true)) return FALSE;
      netModelNames.insert(netModelNames.end(), list.begin(), list.end());
    }
    if (!s.GetNumberedList(u"Net Prn Search", u"SYSOBJECTID_NUM", u"SYSOBJECTID_", &list, true)) return FALSE;
    sysObjectIds.insert(sysObjectIds.end(), list.begin(), list.end());
  }

  if (features & kFeatureIp) {
    if (s.GetStringList(u"Check IP Setting", u"SUPPORT_IP_COMPARE", u',', false, &words)) {
      ipCompareModes = 0;
      for (const std::u16string& w : words) {
        if (EqualsNoCase(w, u"NONE")) ipCompareModes = 0;
        else if (EqualsNoCase(w, u"MUSBWL")) ipCompareModes |= 1;
        else if (EqualsNoCase(w, u"LUSBWL")) ipCompareModes |= 2;
        else if (EqualsNoCase(w, u"LUSBLANIP")) ipCompareModes |= 4;
        else {
          ipCompareModes = 0;
          break;
        }
      }
    }
    connectTestModes = 0;
    if (!s.GetStringList(u"Check IP Setting", u"SUPPORT_CONNECT_TEST", u',', true, &words)) return FALSE;
    for (const std::u16string& w : words) {
      if (EqualsNoCase(w, u"NONE")) connectTestModes = 0;
      else if (EqualsNoCase(w, u"MUSBWL")) connectTestModes |= 1;
      else if (EqualsNoCase(w, u"LUSBWL")) connectTestModes |= 2;
      else {
        connectTestModes = 0;
        return FALSE;
      }
    }
    if (connectTestModes) {
      if (!s.GetInt(u"Check IP Setting", u"CONNECTTEST_INTERVAL", &v, true) || v <= 0 || v > 0x7FFFFFFF / 1000)
        return FALSE;
      connectTestIntervalMs = v * 1000;
    }
  }

  if (features & kFeaturePanel) {
    if (!s.GetNumberedList(u"Panel Language Setting", u"SUPPORT_PANEL_LANG_NUM", u"PANEL_LANG_", &list, true))
      return FALSE;
    for (const std::u16string& item : list) {
      long long id = number(item);
      if (id > 0 && id <= 0xFFFF && IsPanelLanguage(static_cast<uint16_t>(id)))
        panelLanguages.push_back(static_cast<uint16_t>(id));
    }
  }

  if (features & kFeatureWireless) {
    std::u16string wep;
    if (s.GetString(u"Wireless Setting", u"SUPPORT_PROTOCOL_WEP", false, &wep))
      supportWep = EqualsNoCase(wep, u"OFF") ? 0 : 1;
    else
      supportWep = 1;
    if (!onOff(s, u"Wireless Setting", u"AP_USB_DISCOVERY", &apUsbDiscovery)) return FALSE;
    if (!onOff(s, u"Wireless Setting", u"CHECK_WLSTICK", &checkWlStick)) return FALSE;
    if (!onOff(s, u"Wireless Setting", u"CHECK_WIRELESS_SETTING", &checkWirelessSetting)) return FALSE;
    if (checkWirelessSetting == 1) {
      const struct {
        const char16_t* key;
        int32_t* ms;
      } timeouts[] = {{u"CHECK_WIRELSEE_TIMEOUT_SEND", &timeoutSendMs},
                      {u"WAITTIME_FOR_GET_PREWLSTATUS", &waitPreWlStatusMs},
                      {u"CHECK_WIRELSEE_TIMEOUT_TOTAL", &timeoutTotalMs},
                      {u"CHECK_WIRELSEE_TIMEOUT_INITIAL", &timeoutInitialMs},
                      {u"CHECK_WIRELSEE_TIMEOUT_SCANNING", &timeoutScanningMs},
                      {u"CHECK_WIRELSEE_TIMEOUT_CONNECTING", &timeoutConnectingMs}};
      for (const auto& t : timeouts)
        if (!seconds(s, t.key, t.ms)) return FALSE;
    }
  }

  if (features & kFeatureFax) {
    faxCountries.clear();
    if (!s.GetNumberedList(u"Fax Setting", u"FAX_COUNTRY_NUM", u"COUNTRY_", &list, true)) return FALSE;
    for (const std::u16string& item : list) {
      long long code = number(item);
      if (code >= INT32_MIN && code <= INT32_MAX && FindFaxCountryIndex(static_cast<int32_t>(code)) >= 0)
        faxCountries.push_back(static_cast<int32_t>(code));
    }
    const struct {
      const char16_t* key;
      FaxTable table;
      std::vector<int32_t>* codes;
    } lists[] = {{u"FAX_LINE_TYPE", FaxTable::LineType, &faxLineTypes},
                 {u"FAX_TONE_PULSE", FaxTable::DialType, &faxDialTypes},
                 {u"FAX_RECIEVE_MODE", FaxTable::ReceiveMode, &faxReceiveModes},
                 {u"FAX_DRPD_PATTERN", FaxTable::DrpdPattern, &faxDrpdPatterns}};
    for (const auto& l : lists) {
      l.codes->clear();
      if (!s.GetStringList(u"Fax Setting", l.key, u',', true, &words)) return FALSE;
      for (const std::u16string& w : words) {
        long long code = number(w);
        if (code >= INT32_MIN && code <= INT32_MAX && FindFaxTableIndex(l.table, static_cast<int32_t>(code)) >= 0)
          l.codes->push_back(static_cast<int32_t>(code));
      }
    }
  }
  return TRUE;
}

}  // namespace probe
