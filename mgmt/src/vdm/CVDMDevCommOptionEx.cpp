#include "vdm/CVDMDevCommOptionEx.h"

#include <cstring>

#include "log/CPmcLogManager.h"
#include "snmp/CPmcGetData.h"
#include "snmp/CPmsSnmpPacket.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"
#include "vdm/VDMRows.h"

using vdm_rows::integer_at;
using vdm_rows::text_at;

namespace {
constexpr const char* kLog = "VDM";

bool is_one_of(const char* key, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (std::strcmp(key, k) == 0) return true;
  return false;
}
}  // namespace

CVDMDevCommOptionEx::CVDMDevCommOptionEx() = default;
CVDMDevCommOptionEx::CVDMDevCommOptionEx(const CVDMDevCommOptionEx&) = default;
CVDMDevCommOptionEx& CVDMDevCommOptionEx::operator=(const CVDMDevCommOptionEx&) = default;

int32_t CVDMDevCommOptionEx::refresh_options() {
  // The group operations are virtual: the base's order and stop rules run
  // this class's groups.
  return CVDMDevCommOption::refresh_options();
}

int32_t CVDMDevCommOptionEx::getValuesInteger(const char* const* oids, int32_t* values, int count) {
  for (int i = 0; i < count; ++i) {
    int32_t status = 0;
    PmcHolder<CPmcGetData> g(new_request(&oids[i], 1, false, &status));
    if (!g.get()) return status;
    int32_t v = -1;
    if ((status = g->get_data(&v)) != 0) {
      pmc_log(kLog, PMC_LOG_ERROR, "pGetData->get_data()");
      return status;
    }
    if (v >= 0) values[i] = v;
    pmc_log(kLog, PMC_LOG_INFO, "get : %ld", long(v));
  }
  return 0;
}

int32_t CVDMDevCommOptionEx::read_values_logged(const char* const* oids, int32_t* values, int count) {
  int32_t status = getValuesInteger(oids, values, count);
  if (status != 0) pmc_log(kLog, PMC_LOG_ERROR, "getValuesInteger()");
  return status;
}

int32_t CVDMDevCommOptionEx::read_settings_each(const char* const* oids, int32_t* const* fields, int count) {
  if (count < 1 || count > kMaxGroupOids) return pmc::kBadArgument;
  int32_t v[kMaxGroupOids];
  for (int i = 0; i < count; ++i) v[i] = -1;
  int32_t status = read_values_logged(oids, v, count);
  if (status != 0) return status;
  for (int i = 0; i < count; ++i)
    if (v[i] >= 0) *fields[i] = v[i];
  return 0;
}

int32_t CVDMDevCommOptionEx::refresh_hrdevice_table() {
  if (!newer()) return CVDMDevCommOption::refresh_hrdevice_table();
  static const char* const kColumns[] = {"1.3.6.1.2.1.25.3.2.1.1", "1.3.6.1.2.1.25.3.2.1.3",
                                         "1.3.6.1.2.1.25.3.2.1.5"};
  return walk_rows(kColumns, 3, [&](IPmsPdu* row, int32_t) {
    char description[64];
    text_at(row, 1, description, sizeof description);
    add_device(integer_at(row, 0, 0), integer_at(row, 2, 0), description);
  });
}

int32_t CVDMDevCommOptionEx::refresh_storage_info() {
  return newer() ? 0 : CVDMDevCommOption::refresh_storage_info();
}

int32_t CVDMDevCommOptionEx::refresh_input_tray_table() {
  if (!newer()) return CVDMDevCommOption::refresh_input_tray_table();
  static const char* const kColumns[] = {"1.3.6.1.2.1.43.8.2.1.2"};
  return walk_rows(kColumns, 1, [&](IPmsPdu* row, int32_t) {
    if (integer_at(row, 0, 0) == 5) in_tray_msi_ = true;
  });
}

int32_t CVDMDevCommOptionEx::refresh_output_tray_table() {
  if (!newer()) return CVDMDevCommOption::refresh_output_tray_table();
  static const char* const kColumns[] = {"1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.24"};
  return read_output_trays(kColumns, 2, -1);
}

int32_t CVDMDevCommOptionEx::refresh_fax_attributes() {
  if (!newer()) return CVDMDevCommOption::refresh_fax_attributes();
  if (!has_device_index(104, nullptr)) return 0;
  static const char* const kOid[] = {"1.3.6.1.4.1.66604.1.111.1.61.1.1.7.700.64"};
  int32_t v = 0;
  int32_t status = read_values_logged(kOid, &v, 1);
  if (status != 0) return status;
  if (v == 1) fax_line_switch_kit_ = true;
  return 0;
}

int32_t CVDMDevCommOptionEx::refresh_fin_device_status() {
  if (!newer()) return CVDMDevCommOption::refresh_fin_device_status();
  static const char* const kColumns[] = {"1.3.6.1.2.1.43.30.1.1.9"};
  return walk_rows(kColumns, 1, [&](IPmsPdu* row, int32_t) {
    int device = finisher_device_in_row(row);
    int32_t state = integer_at(row, 0, -1);
    if (device != 0 && (state == 0 || state == 8)) set_available(device);
  });
}

int32_t CVDMDevCommOptionEx::refresh_qvm_hrdev_detail_setting() {
  if (!newer()) return CVDMDevCommOption::refresh_qvm_hrdev_detail_setting();
  static const char* const kOids[] = {"1.3.6.1.4.1.66604.1.111.1.61.1.1.7.702.442",
                                      "1.3.6.1.4.1.66604.1.111.1.61.1.1.7.702.443",
                                      "1.3.6.1.4.1.66604.1.111.1.61.1.1.7.700.595"};
  int32_t v[3] = {-1, -1, -1};
  int32_t status = read_values_logged(kOids, v, 3);
  if (status != 0) return status;
  if (v[0] >= 0) user_prompt_ = v[0];
  if (v[1] == 1) user_prompt_ += 2;
  if (v[2] >= 0) min_password_length_ = v[2];
  return 0;
}

int32_t CVDMDevCommOptionEx::refresh_monopolyt_mailboxBin() {
  return newer() ? 0 : CVDMDevCommOption::refresh_monopolyt_mailboxBin();
}
int32_t CVDMDevCommOptionEx::refresh_finisher_booklet_info() {
  return newer() ? 0 : CVDMDevCommOption::refresh_finisher_booklet_info();
}
int32_t CVDMDevCommOptionEx::refresh_PropHrDevice_table() {
  return newer() ? 0 : CVDMDevCommOption::refresh_PropHrDevice_table();
}
int32_t CVDMDevCommOptionEx::refresh_qvm_hrdev_detail_setting2() {
  return newer() ? 0 : CVDMDevCommOption::refresh_qvm_hrdev_detail_setting2();
}
int32_t CVDMDevCommOptionEx::refresh_qvm_hrdev_detail_setting3() {
  return newer() ? 0 : CVDMDevCommOption::refresh_qvm_hrdev_detail_setting3();
}

int32_t CVDMDevCommOptionEx::refresh_qvm_hrdev_detail_setting4() {
  if (!newer()) return CVDMDevCommOption::refresh_qvm_hrdev_detail_setting4();
  static const char* const kOid[] = {"1.3.6.1.4.1.66604.1.111.1.31.4"};
  int32_t* const fields[] = {&address_data_max_volume_};
  return read_settings(kOid, 1, true, fields, true);
}

int32_t CVDMDevCommOptionEx::refresh_qvm_hrdev_detail_setting5() {
  return newer() ? 0 : CVDMDevCommOption::refresh_qvm_hrdev_detail_setting5();
}

int32_t CVDMDevCommOptionEx::refresh_embedded_fax_service_status() {
  if (!newer()) return CVDMDevCommOption::refresh_embedded_fax_service_status();
  static const char* const kOid[] = {"1.3.6.1.4.1.66604.1.111.1.61.1.1.7.703.188"};
  int32_t* const fields[] = {&embedded_fax_status_};
  return read_settings(kOid, 1, false, fields, true);
}

int32_t CVDMDevCommOptionEx::refresh_qvm_svc_mon_service_detail_setting() {
  return newer() ? 0 : CVDMDevCommOption::refresh_qvm_svc_mon_service_detail_setting();
}

int32_t CVDMDevCommOptionEx::refresh_qvm_svc_mon_service_detail_setting2() {
  if (!newer()) return CVDMDevCommOption::refresh_qvm_svc_mon_service_detail_setting2();
  static const char* const kOids[] = {"1.3.6.1.4.1.66604.1.111.1.31.6.0", "1.3.6.1.4.1.66604.1.111.1.31.5.0"};
  int32_t* const fields[] = {&svc_mon_sip_fax_max_, &svc_mon_fax_max_};
  return read_settings_each(kOids, fields, 2);
}

int32_t CVDMDevCommOptionEx::refresh_prop_cardifExtPDI() {
  if (!newer()) return CVDMDevCommOption::refresh_prop_cardifExtPDI();
  static const char* const kOids[] = {
      "1.3.6.1.4.1.66604.1.111.1.121.960.101.1.0", "1.3.6.1.4.1.66604.1.111.1.121.960.101.2.0",
      "1.3.6.1.4.1.66604.1.111.1.121.960.101.3.0", "1.3.6.1.4.1.66604.1.111.1.121.960.101.4.0",
      "1.3.6.1.4.1.66604.1.111.1.121.960.101.5.0"};
  int32_t* const fields[] = {&cardif_ext_pdi_[0], &cardif_ext_pdi_[1], &cardif_ext_pdi_[2], &cardif_ext_pdi_[3],
                             &cardif_ext_pdi_[4]};
  return read_settings_each(kOids, fields, 5);
}

int32_t CVDMDevCommOptionEx::get_prop_mib_version() {
  if (!newer()) return CVDMDevCommOption::get_prop_mib_version();
  return read_text("1.3.6.1.4.1.66604.111.1.121.940", true, mib_version_, sizeof mib_version_, false);
}

int32_t CVDMDevCommOptionEx::get_option(const char* key, bool* value, int index) const {
  if (!newer()) return CVDMDevCommOption::get_option(key, value, index);
  if (!key || !value) return pmc::kBadArgument;
  if (!is_one_of(key, {"FAXUnit", "HardDisk", "DuplexModule", "OffsetCatch", "InTrayMSI", "FAXLineSwitchKit",
                       "AvailableStaple", "AvailablePunch", "AvailablePunchHole2", "AvailablePunchHole3",
                       "AvailablePunchHole4", "AvailableFolder", "AvailableBooklet"}))
    return pmc::kNotSupported;
  return CVDMDevCommOption::get_option(key, value, 0);
}

int32_t CVDMDevCommOptionEx::get_option(const char* key, int32_t* value, int index) const {
  if (!newer()) return CVDMDevCommOption::get_option(key, value, index);
  if (!key || !value) return pmc::kBadArgument;
  if (!is_one_of(key, {"FAXSIPStatus", "UserPromptSetting", "MinPasswordLength", "SvcMonSIPFAXMaxAddressNum",
                       "SvcMonFAXMaxAddressNum", "EmbeddedFAXServiceStatus", "CardifExtPDIInfo1",
                       "CardifExtPDIInfo2", "CardifExtPDIInfo3", "CardifExtPDIInfo4", "CardifExtPDIInfo5",
                       "AddressDataMaxVolume"}))
    return pmc::kNotSupported;
  return CVDMDevCommOption::get_option(key, value, 0);
}

int32_t CVDMDevCommOptionEx::get_option(const char* key, uint32_t* value, int index) const {
  return CVDMDevCommOption::get_option(key, value, index);
}

int32_t CVDMDevCommOptionEx::get_option(const char* key, const char** value, int index) const {
  if (!newer()) return CVDMDevCommOption::get_option(key, value, index);
  if (!key || !value) return pmc::kBadArgument;
  if (!is_one_of(key, {"SysName", "SysLocation", "SysDescr", "SysObjectID", "TzPropMibVersion"}))
    return pmc::kNotSupported;
  return CVDMDevCommOption::get_option(key, value, 0);
}
