// The tray reader made for every device: the newer MIB layout has its own
// maker's tray column and always writes UTF-8.
#pragma once
#include "vdm/CVDMDevCommOption.h"
#include "vdm/CVDMInputTrayReader.h"

class CVDMGenericInputTrayReader final : public CVDMInputTrayReader {
 public:
  int32_t Init(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm, uint32_t timeout,
               uint32_t retries, uint32_t max_size, VDMAccessDeviceType type);
  int32_t read_charset(int selector, int32_t* out) override;

 protected:
  const char* maker_tray_column() const override;

 private:
  VDMAccessDeviceType access_device_type_ = 0;
};
