// The option reader for both MIB layouts: access device type 0 reads the
// older layout through the base class, any other value the newer one, which
// answers a narrower key set.
#pragma once
#include "vdm/CVDMDevCommOption.h"

class CVDMDevCommOptionEx : public CVDMDevCommOption {
 public:
  CVDMDevCommOptionEx();
  // Out of line: programs that link the classes use the library's copies.
  CVDMDevCommOptionEx(const CVDMDevCommOptionEx& other);
  CVDMDevCommOptionEx& operator=(const CVDMDevCommOptionEx& other);

  int32_t refresh_options() override;
  int32_t get_option(const char* key, const char** value, int index) const override;
  int32_t get_option(const char* key, uint32_t* value, int index) const override;
  int32_t get_option(const char* key, int32_t* value, int index) const override;
  int32_t get_option(const char* key, bool* value, int index) const override;
  VDMAccessDeviceType getAccessDeviceType() override { return access_device_type_; }

 protected:
  int32_t refresh_hrdevice_table() override;
  int32_t refresh_storage_info() override;
  int32_t refresh_input_tray_table() override;
  int32_t refresh_output_tray_table() override;
  int32_t refresh_fax_attributes() override;
  int32_t refresh_fin_device_status() override;
  int32_t refresh_qvm_hrdev_detail_setting() override;
  int32_t refresh_monopolyt_mailboxBin() override;
  int32_t refresh_finisher_booklet_info() override;
  int32_t refresh_PropHrDevice_table() override;
  int32_t refresh_qvm_hrdev_detail_setting2() override;
  int32_t refresh_qvm_hrdev_detail_setting3() override;
  int32_t refresh_qvm_hrdev_detail_setting4() override;
  int32_t refresh_qvm_hrdev_detail_setting5() override;
  int32_t refresh_embedded_fax_service_status() override;
  int32_t refresh_qvm_svc_mon_service_detail_setting() override;
  int32_t refresh_qvm_svc_mon_service_detail_setting2() override;
  int32_t refresh_prop_cardifExtPDI() override;
  int32_t get_prop_mib_version() override;

  // One get per OID, exactly as given; a value of 0 or more is written.
  int32_t getValuesInteger(const char* const* oids, int32_t* values, int count);
  // getValuesInteger with its failure logged.
  int32_t read_values_logged(const char* const* oids, int32_t* values, int count);
  // getValuesInteger from -1; each value of 0 or more goes to its field, a
  // failure changes none.
  int32_t read_settings_each(const char* const* oids, int32_t* const* fields, int count);
  bool newer() const { return access_device_type_ != 0; }

  VDMAccessDeviceType access_device_type_ = 0;
};
