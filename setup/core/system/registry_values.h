// Writing one registry value, creating its key when needed.
#pragma once
#include <cstdint>
#include <string>

#include "platform/winreg.h"

namespace setupcore {

// `subkey` empty writes into `root` itself.
bool WriteRegistryDword(HKEY root, const std::u16string& subkey, const std::u16string& name, uint32_t value);
// A REG_SZ with its terminating null.
bool WriteRegistryString(HKEY root, const std::u16string& subkey, const std::u16string& name,
                         const std::u16string& text);

}  // namespace setupcore
