/*
 * Turns a POSIX locale name or a stored setting into a numeric language id, with US English as the
 * answer when nothing fits. The user's id comes from the locale environment variables through
 * langid_from_locale() and kLocales; the system's id comes from the platform settings and bypasses
 * the table.
 */
#include "platform/winnls.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "settings.h"

namespace {

constexpr LANGID kEnglishUs = 1033;

// Language (and territory, where it picks the id) to language id.
struct LocaleId {
  const char* language;
  const char* territory;  // null: any territory
  LANGID id;
};

// The first matching row wins, so a language's rows with a territory must stand before its null
// row. A null row placed first would hide them.
constexpr LocaleId kLocales[] = {
    {"zh", "TW", 1028}, {"zh", "HK", 3076}, {"zh", "MO", 5124}, {"zh", "SG", 4100}, {"zh", nullptr, 2052},
    {"pt", "BR", 1046}, {"pt", nullptr, 2070}, {"en", "GB", 2057}, {"en", "AU", 3081}, {"en", "CA", 4105},
    {"en", nullptr, 1033}, {"fr", "CA", 3084}, {"fr", "BE", 2060}, {"fr", "CH", 4108}, {"fr", nullptr, 1036},
    {"de", "AT", 3079}, {"de", "CH", 2055}, {"de", nullptr, 1031}, {"es", "MX", 2058}, {"es", nullptr, 3082},
    {"ja", nullptr, 1041}, {"ko", nullptr, 1042}, {"it", nullptr, 1040}, {"nl", "BE", 2067}, {"nl", nullptr, 1043},
    {"da", nullptr, 1030}, {"nb", nullptr, 1044}, {"no", nullptr, 1044}, {"nn", nullptr, 2068},
    {"sv", nullptr, 1053}, {"fi", nullptr, 1035}, {"ru", nullptr, 1049}, {"pl", nullptr, 1045},
    {"cs", nullptr, 1029}, {"hu", nullptr, 1038}, {"tr", nullptr, 1055}, {"el", nullptr, 1032},
    {"th", nullptr, 1054}, {"vi", nullptr, 1066}, {"ar", nullptr, 1025}, {"he", nullptr, 1037},
    {"uk", nullptr, 1058}, {"ro", nullptr, 1048}, {"sk", nullptr, 1051}, {"sl", nullptr, 1060},
    {"hr", nullptr, 1050}, {"bg", nullptr, 1026}, {"et", nullptr, 1061}, {"lv", nullptr, 1062},
    {"lt", nullptr, 1063}, {"id", nullptr, 1057}, {"ms", nullptr, 1086}, {"ca", nullptr, 1027},
};

}  // namespace

namespace pel {

LANGID langid_from_locale(const char* locale) {
  if (locale == nullptr) return kEnglishUs;
  std::string name(locale);
  // Cuts the encoding and modifier: "pt_BR.UTF-8" becomes "pt_BR", then "pt" and "BR", which gives
  // 1046. "pt_PT" falls to the null row, 2070, and "C" matches no row.
  name = name.substr(0, name.find_first_of(".@"));
  std::string language = name.substr(0, name.find('_'));
  std::string territory = name.find('_') == std::string::npos ? "" : name.substr(name.find('_') + 1);
  for (const LocaleId& l : kLocales) {
    if (language != l.language) continue;
    if (l.territory == nullptr || territory == l.territory) return l.id;
  }
  return kEnglishUs;
}

}  // namespace pel

LANGID GetUserDefaultLangID() {
  // The POSIX order of precedence; a variable set to empty counts as unset.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && *value != '\0') return pel::langid_from_locale(value);
  }
  return kEnglishUs;
}

LANGID GetSystemDefaultLangID() {
  std::string text = pel::settings::platform_value("System", "Language");
  char* end = nullptr;
  unsigned long id = std::strtoul(text.c_str(), &end, 10);
  // The whole text must be a decimal number from 1 to 65535, as LANGID has 16 bits.
  if (text.empty() || *end != '\0' || id == 0 || id > 0xFFFF) return kEnglishUs;
  return static_cast<LANGID>(id);
}
