#include "platform/wingeo.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "settings.h"

GEOID GetUserGeoID(GEOCLASS geoClass) {
  if (geoClass != GEOCLASS_NATION) return GEOID_NOT_AVAILABLE;
  const std::string text = pel::settings::platform_value("System", "GeoId");
  if (text.empty() || text.size() > 9) return GEOID_NOT_AVAILABLE;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value <= 0) return GEOID_NOT_AVAILABLE;
  return static_cast<GEOID>(value);
}
