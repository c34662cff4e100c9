// The user's geographical location.
#pragma once
#include "platform/wintypes.h"

typedef LONG GEOID;
typedef DWORD GEOCLASS;

#define GEOCLASS_NATION 16
#define GEOID_NOT_AVAILABLE (-1)

// The nation class only: `[System] GeoId` of config/platform.ini (a decimal
// GEOID); GEOID_NOT_AVAILABLE when it is unset or not a number, or for any
// other class.
GEOID GetUserGeoID(GEOCLASS geoClass);
