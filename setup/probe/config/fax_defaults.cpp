#include "config/fax_defaults.h"

#include <algorithm>

#include "config/plugin_setting.h"
#include "config/support_setting.h"

namespace probe {

BOOL LoadFaxDefaults(FaxSettings* fax, const CPluginSetting* settings, const SupportSetting* support) {
  if (!fax || !settings || !support) return FALSE;
  *fax = FaxSettings{};
  int32_t country = -1, lineType = 1, dialType = 1, receiveMode = 2, drpd = 4;

  int32_t v;
  const std::vector<int32_t>& countries = support->faxCountries;
  if (settings->GetInt(u"Fax Setting", u"FAX_COUNTRY_DEFAULT", &v, true) &&
      std::find(countries.begin(), countries.end(), v) != countries.end())
    country = v;
  else if (!countries.empty())
    country = countries.front();

  const struct {
    const char16_t* key;
    const std::vector<int32_t>* list;
    int32_t* value;
  } values[] = {{u"FAX_LINETYPE_DEFAULT", &support->faxLineTypes, &lineType},
                {u"FAX_TONEPULSE_DEFAULT", &support->faxDialTypes, &dialType},
                {u"FAX_RECIEVEMODE_DEFAULT", &support->faxReceiveModes, &receiveMode},
                {u"FAX_DRPDPATTERN_DEFAULT", &support->faxDrpdPatterns, &drpd}};
  for (const auto& d : values) {
    if (settings->ReadInt(u"Fax Setting", d.key, &v)) *d.value = v;
    else if (!d.list->empty()) *d.value = d.list->front();
  }
  fax->faxFunction = 1;
  fax->countryCode = country;
  fax->lineTypeCode = lineType;
  fax->dialTypeCode = dialType;
  fax->receiveModeCode = receiveMode;
  fax->drpdPatternCode = drpd;
  return TRUE;
}

}  // namespace probe
