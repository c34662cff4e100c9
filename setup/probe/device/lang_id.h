// The language identifier the plug-in uses for a Windows language
// identifier: regional variants fold into the one the plug-in ships.
#pragma once
#include <cstdint>

namespace probe {

uint16_t NormalizeLangId(uint32_t langId);

}  // namespace probe
