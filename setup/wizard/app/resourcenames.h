// The name in the string tables of each resource id the wizard uses.
#pragma once
#include <map>
#include <string>

#include "platform/wintypes.h"

// Ids with no name are absent; looking one up gives an empty name.
std::map<UINT, std::u16string> BuildResourceNameMap();
