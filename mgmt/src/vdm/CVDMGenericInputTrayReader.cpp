#include "vdm/CVDMGenericInputTrayReader.h"

#include "util/PmcStatus.h"

int32_t CVDMGenericInputTrayReader::Init(IPmcNetworkAddress::EProtocol protocol, const char* address,
                                         IVDMPluginUSM* usm, uint32_t timeout, uint32_t retries, uint32_t max_size,
                                         VDMAccessDeviceType type) {
  int32_t status = CVDMInputTrayReader::Init(protocol, address, usm, timeout, retries, max_size);
  if (status == 0) access_device_type_ = type;
  return status;
}

int32_t CVDMGenericInputTrayReader::read_charset(int selector, int32_t* out) {
  if (!out) return pmc::kBadArgument;
  if (selector != 0 && selector != 1) return pmc::kBadArgument;
  if (access_device_type_ != 0) {
    *out = 106;  // UTF-8
    return 0;
  }
  return CVDMInputTrayReader::read_charset(selector, out);
}

const char* CVDMGenericInputTrayReader::maker_tray_column() const {
  return access_device_type_ != 0 ? "1.3.6.1.4.1.66604.1.111.1.121.43.8.2.1.2"
                                  : CVDMInputTrayReader::maker_tray_column();
}
