// One driver to install, as the driver work list keeps it.
#pragma once
#include <cstdint>
#include <string>

namespace setupcore {

struct DriverEntry {
  std::u16string modelName;   // the physical record's model
  std::u16string driverName;  // the logical record's driver name
  std::u16string infPath;     // the model's INF file for this driver type
  uint32_t driverType = 0;
  uint32_t sharing = 0;           // also the 32-bit driver, for a share's clients
  uint32_t environmentFlags = 0;  // 4 on 64-bit Windows when sharing
  uint32_t installed = 0;         // the same version is installed already
};

}  // namespace setupcore
