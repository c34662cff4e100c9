// The SNMP read community the installer uses for new ports and option reads:
// "[Snmp] ReadCommunity" of the management library's settings file
// "<root>/pelmgmt.ini" when that file is trusted and the value fits a port's
// field (1 to 32 characters, no NUL), else "walnut". The value may stand
// sealed under the machine's key (pelplat keys seal).
#pragma once
#include <string>

namespace setupcore {

std::u16string SnmpReadCommunity();

}  // namespace setupcore
