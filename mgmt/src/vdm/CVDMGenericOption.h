// The option reader made for every device: checks at Init that the device
// is a supported printer and picks its MIB layout from its identifier.
#pragma once
#include "vdm/CVDMDevCommOptionEx.h"

class CVDMGenericOption : public CVDMDevCommOptionEx {
 public:
  CVDMGenericOption();
  // Out of line: programs that link the classes use the library's copies.
  CVDMGenericOption(const CVDMGenericOption& other);
  CVDMGenericOption& operator=(const CVDMGenericOption& other);
  ~CVDMGenericOption() override;

  int32_t Init(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm, uint32_t timeout,
               uint32_t retries, uint32_t max_size) override;
  bool is_supported_OID(const char* oid) override;
  int32_t get_option(const char* key, const char** value, int index) const override;
  using CVDMDevCommOptionEx::get_option;
  int32_t get_option(const char* key, int32_t* value, int index) const override;
  int32_t get_option(const char* key, bool* value, int index) const override;

 private:
  int32_t is_supported_device();
  VDMAccessDeviceType JudgeDeviceType(const char* identifier) const;

  char device_object_id_[256] = {};
};
