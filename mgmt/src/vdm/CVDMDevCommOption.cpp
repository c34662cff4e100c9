#include "vdm/CVDMDevCommOption.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "log/CPmcLogManager.h"
#include "snmp/CPmcGetData.h"
#include "snmp/CPmsSnmpPacket.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"
#include "vdm/VDMRows.h"

using vdm_rows::each_row;
using vdm_rows::integer_at;
using vdm_rows::text_at;

namespace {
constexpr const char* kLog = "VDM";
constexpr int32_t kIndexOutOfRange = -11;

// Device texts longer than their field are cut.
void copy_cut(char* out, size_t size, const char* text, size_t length) {
  size_t n = length < size - 1 ? length : size - 1;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}

// A decimal number at *p that fits 32 bits; p moves past it.
bool read_number(const char** p, int32_t* out) {
  const char* s = *p;
  while (*s == ' ' || *s == '\t') ++s;
  if (!(*s == '-' || *s == '+' || (*s >= '0' && *s <= '9'))) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (end == s || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *out = int32_t(v);
  *p = end;
  return true;
}

bool skip_literal(const char** p, const char* literal) {
  size_t n = std::strlen(literal);
  if (std::strncmp(*p, literal, n) != 0) return false;
  *p += n;
  return true;
}

struct MediumSize {
  int32_t code, short_edge, long_edge;
};
constexpr MediumSize kMediumSizes[] = {
    {1, 215900, 279400},     {2, 215900, 355600},     {3, 254000, 330200},     {4, 228600, 304800},
    {10017, 104800, 241300}, {5, 104775, 241300},     {6, 177800, 228600},     {7, 228600, 279400},
    {8, 254000, 355600},     {10, 152400, 228600},    {11, 254000, 381000},    {12, 98400, 190500},
    {15, 431800, 558800},    {16, 558800, 863600},    {17, 863600, 1117600},   {21, 841000, 1189000},
    {22, 594000, 841000},    {23, 420000, 594000},    {24, 297000, 420000},    {25, 210000, 297000},
    {26, 148000, 210000},    {27, 105000, 148000},    {28, 74000, 105000},     {29, 52000, 74000},
    {30, 37000, 52000},      {31, 26000, 37000},      {41, 1000000, 1414000},  {42, 707000, 1000000},
    {43, 500000, 707000},    {44, 353000, 500000},    {45, 250000, 353000},    {46, 176000, 250000},
    {47, 125000, 176000},    {48, 88000, 125000},     {49, 62000, 88000},      {50, 44000, 62000},
    {51, 31000, 44000},      {61, 917000, 1297000},   {62, 648000, 917000},    {63, 458000, 648000},
    {64, 324000, 458000},    {65, 229000, 324000},    {66, 162000, 229000},    {67, 114000, 162000},
    {68, 81000, 114000},     {69, 57000, 81000},      {70, 110000, 220000},    {81, 1030000, 1456000},
    {82, 728000, 1030000},   {83, 515000, 728000},    {84, 364000, 515000},    {85, 257000, 364000},
    {86, 182000, 257000},    {87, 128000, 182000},    {88, 91000, 128000},     {89, 64000, 91000},
    {90, 45000, 64000},      {91, 32000, 45000},      {10001, 279400, 431800}, {10002, 215900, 330200},
    {10003, 100000, 148000}, {10005, 267000, 388000}, {10006, 194000, 267000}, {10007, 140000, 215900},
    {10008, 203200, 254000}, {10009, 304800, 457200}, {10010, 304800, 482600}, {10011, 320000, 457200},
    {10012, 320000, 450000}, {10013, 120000, 235000}, {10014, 184200, 266700}, {10015, 270000, 390000},
    {10016, 195000, 270000}, {10018, 223000, 297000}, {10019, 226000, 310000}, {10020, 328000, 453000},
    {10021, 148000, 200000}, {10022, 320000, 487700}, {10023, 330200, 457200}, {10024, 330200, 482600},
    {10025, 215000, 351000},
};
static_assert(sizeof kMediumSizes / sizeof kMediumSizes[0] == 81, "medium size table has 81 rows");

constexpr const char* kFinDeviceStatus = "1.3.6.1.2.1.43.30.1.1.9";
}  // namespace

CVDMDevCommOption::CVDMDevCommOption(const CVDMDevCommOption&) = default;
CVDMDevCommOption& CVDMDevCommOption::operator=(const CVDMDevCommOption&) = default;

CVDMDevCommOption::CVDMDevCommOption() { initialize_data(); }

CVDMDevCommOption::~CVDMDevCommOption() = default;

void CVDMDevCommOption::destroy() { delete this; }

void CVDMDevCommOption::SetCommunityStr(const char* community) {
  copy_cut(community_, sizeof community_, community ? community : "", community ? std::strlen(community) : 0);
  community_set_ = true;
}

int32_t CVDMDevCommOption::Init(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm,
                                uint32_t timeout, uint32_t retries, uint32_t max_size) {
  return connection_.set(protocol, address, usm, timeout, retries, max_size);
}

void CVDMDevCommOption::initialize_data() {
  rom_version_[0] = sys_name_[0] = sys_location_[0] = sys_descr_[0] = sys_object_id_[0] = mib_version_[0] = 0;
  duplex_module_ = in_tray_msi_ = offset_catch_ = out_tray_mailbox_ = fax_isdn_g4_kit_ = fax_line_switch_kit_ = false;
  tray_hcf_ = tray_ttm_ = tray_hcf2_ = tray_hcf_a3_ = tray_hcf_pf35_ = tray_hcf_pf32_ = tray_hcf_pf31_ = tray_stm_ =
      tray_hcf21_ = tray_htm_a4_gpf_ = false;
  for (bool& f : finisher_) f = false;
  ram_disk_ = false;
  available_staple_ = available_punch_ = available_punch2_ = available_punch3_ = available_punch4_ =
      available_folder_ = available_booklet_stapler_ = available_booklet_unit_ = false;
  memory_kb_ = fax_max_speed_dial_ = fax_type_ = embedded_fax_status_ = 0;
  rom_major_ = rom_minor_ = rom_revision_ = 0;
  paper_size_group_ = paper_size_8k_ = finisher_booklet_impression_ = speed_mode_ = print_limited_color_ =
      min_password_length_ = user_prompt_ = monopoly_mailbox_bin_ = use_envelope_as_paper_type_ =
          trimming_stationary_ = trimming_thick_ = small_tray_ = print_limited_off_coating1_ =
              print_limited_off_tab_ = envelope_tray_ = long_size_print_detection_ = address_data_max_volume_ =
                  svc_mon_sip_fax_max_ = svc_mon_fax_max_ = 0;
  monochrome_freemode_ = 2;
  for (int32_t& v : cardif_ext_pdi_) v = 0;
  device_count_ = input_count_ = output_count_ = 0;
  std::memset(devices_, 0, sizeof devices_);
  std::memset(inputs_, 0, sizeof inputs_);
  std::memset(outputs_, 0, sizeof outputs_);
}

CPmcGetData* CVDMDevCommOption::new_request(const char* const* oids, int count, bool scalar,
                                            int32_t* status) const {
  return connection_.new_get_data(community_set_ ? community_ : nullptr, oids, count, scalar, status);
}

int32_t CVDMDevCommOption::read_text(const char* oid, bool scalar, char* out, uint32_t size,
                                     bool log_failure) const {
  int32_t status = 0;
  PmcHolder<CPmcGetData> g(new_request(&oid, 1, scalar, &status));
  if (!g.get()) return status;
  char buffer[256] = {};
  status = g->get_data(buffer, sizeof buffer);
  if (status != 0 && log_failure) pmc_log(kLog, PMC_LOG_ERROR, "pGetData->get_data()");
  pmc_log(kLog, PMC_LOG_INFO, "get : %s", buffer);
  if (status == 0) copy_cut(out, size, buffer, strnlen(buffer, sizeof buffer));
  return status;
}

int32_t CVDMDevCommOption::read_integers(const char* const* oids, int count, bool scalar, int32_t* values,
                                         bool log_failure) const {
  if (count < 1 || count > kMaxGroupOids) return pmc::kBadArgument;
  int32_t status = 0;
  PmcHolder<CPmcGetData> g(new_request(oids, count, scalar, &status));
  if (!g.get()) return status;
  int32_t got[kMaxGroupOids] = {};
  status = count == 1 ? g->get_data(got) : g->get_data(got, count);
  if (status != 0) {
    if (log_failure) pmc_log(kLog, PMC_LOG_ERROR, "pGetData->get_data()");
    if (count == 1) pmc_log(kLog, PMC_LOG_INFO, "get : %ld", long(got[0]));
    return status;
  }
  for (int i = 0; i < count; ++i) {
    pmc_log(kLog, PMC_LOG_INFO, "get : %ld", long(got[i]));
    values[i] = got[i];
  }
  return 0;
}

int32_t CVDMDevCommOption::read_settings(const char* const* oids, int count, bool scalar, int32_t* const* fields,
                                         bool log_failure) const {
  int32_t v[kMaxGroupOids];
  int32_t status = read_integers(oids, count, scalar, v, log_failure);
  if (status != 0) return status;
  for (int i = 0; i < count; ++i)
    if (v[i] >= 0) *fields[i] = v[i];
  return 0;
}

int32_t CVDMDevCommOption::walk_columns(const char* const* columns, int count, IPmsPduList** rows) const {
  int32_t status = 0;
  PmcHolder<CPmcGetData> g(new_request(columns, count, false, &status));
  if (!g.get()) return status;
  return VDMConnection::walk(g.get(), columns[0], rows);
}

int32_t CVDMDevCommOption::walk_rows(const char* const* columns, int count,
                                     const std::function<void(IPmsPdu*, int32_t)>& fn) const {
  IPmsPduList* list = nullptr;
  int32_t status = walk_columns(columns, count, &list);
  if (status != 0) return status;
  PmcHolder<IPmsPduList> rows(list);
  each_row(list, fn);
  return 0;
}

void CVDMDevCommOption::add_device(int32_t index, int32_t state, const char* description) {
  if (device_count_ >= kMaxDevices) return;
  DeviceRow& d = devices_[device_count_++];
  d.index = index;
  d.status = state;
  copy_cut(d.description, sizeof d.description, description, strnlen(description, sizeof d.description));
}

int32_t CVDMDevCommOption::read_output_trays(const char* const* columns, int count, int name_column) {
  return walk_rows(columns, count, [&](IPmsPdu* row, int32_t number) {
    int32_t offset = integer_at(row, count - 1, 0);
    if (offset == 3) offset_catch_ = true;
    if (output_count_ >= kMaxTrays) return;
    OutputTrayRow& r = outputs_[output_count_++];
    r.row = number;
    r.type = integer_at(row, 0, 0);
    r.offset_stacking = offset;
    r.name[0] = 0;
    if (name_column >= 0) text_at(row, name_column, r.name, sizeof r.name);
  });
}

int32_t CVDMDevCommOption::refresh_system_attributes() {
  return read_text("1.3.6.1.2.1.1.5", true, sys_name_, sizeof sys_name_, false);
}
int32_t CVDMDevCommOption::get_sysLocation() {
  return read_text("1.3.6.1.2.1.1.6", true, sys_location_, sizeof sys_location_, false);
}
int32_t CVDMDevCommOption::get_sysDescr() {
  return read_text("1.3.6.1.2.1.1.1", true, sys_descr_, sizeof sys_descr_, false);
}
int32_t CVDMDevCommOption::get_sysObjectid() {
  return read_text("1.3.6.1.2.1.1.2", true, sys_object_id_, sizeof sys_object_id_, false);
}

int32_t CVDMDevCommOption::refresh_hrdevice_table() {
  static const char* const kColumns[] = {"1.3.6.1.2.1.25.3.2.1.1", "1.3.6.1.2.1.25.3.2.1.3",
                                         "1.3.6.1.2.1.25.3.2.1.5"};
  int32_t parsed = 0;
  int32_t status = walk_rows(kColumns, 3, [&](IPmsPdu* row, int32_t) {
    int32_t index = integer_at(row, 0, 0), state = integer_at(row, 2, 0);
    char description[64];
    text_at(row, 1, description, sizeof description);
    if (index == 105 && state == 2) out_tray_mailbox_ = true;
    if (index == 10) {
      std::memcpy(rom_version_, description, sizeof rom_version_);
      parsed = parse_version_value();
    }
    add_device(index, state, description);
  });
  return status != 0 ? status : parsed;
}

int32_t CVDMDevCommOption::refresh_storage_info() {
  static const char* const kColumns[] = {"1.3.6.1.2.1.25.2.3.1.1"};
  return walk_rows(kColumns, 1, [&](IPmsPdu* row, int32_t) {
    if (integer_at(row, 0, 0) == 12) ram_disk_ = true;
  });
}

int32_t CVDMDevCommOption::refresh_input_tray_table() {
  static const char* const kColumns[] = {
      "1.3.6.1.2.1.43.8.2.1.2",  "1.3.6.1.2.1.43.8.2.1.3",  "1.3.6.1.2.1.43.8.2.1.6",  "1.3.6.1.2.1.43.8.2.1.7",
      "1.3.6.1.2.1.43.8.2.1.8",  "1.3.6.1.2.1.43.8.2.1.9",  "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.13",
      "1.3.6.1.2.1.43.8.2.1.18", "1.3.6.1.2.1.43.8.2.1.21"};
  return walk_rows(kColumns, 10, [&](IPmsPdu* row, int32_t number) {
    int32_t type = integer_at(row, 0, 0);
    int32_t feed = integer_at(row, 2, 0), cross = integer_at(row, 3, 0);
    int32_t size = 10000, direction = 1;
    MediaDimensionToMediumSize(integer_at(row, 1, 0), feed, cross, &size, &direction);
    int32_t maximum = -1, percent = -1;
    ConvertMediumLevel(integer_at(row, 4, 0), integer_at(row, 5, 0), integer_at(row, 6, 0), &maximum, &percent);
    if (type == 5) in_tray_msi_ = true;
    if (input_count_ < kMaxTrays) {
      InputTrayRow& r = inputs_[input_count_++];
      r.row = number;
      r.type = type;
      r.size = size;
      r.direction = direction;
      r.max_sheets = maximum;
      r.percent = percent;
      r.feed = feed;
      r.cross = cross;
      text_at(row, 7, r.name, sizeof r.name);
      text_at(row, 8, r.description, sizeof r.description);
      text_at(row, 9, r.media_type, sizeof r.media_type);
    }
  });
}

int32_t CVDMDevCommOption::refresh_output_tray_table() {
  static const char* const kColumns[] = {"1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.7",
                                         "1.3.6.1.2.1.43.9.2.1.24"};
  return read_output_trays(kColumns, 3, 1);
}

int32_t CVDMDevCommOption::refresh_memory_size() {
  static const char* const kOid[] = {"1.3.6.1.2.1.25.2.2"};
  return read_integers(kOid, 1, true, &memory_kb_, true);
}

int32_t CVDMDevCommOption::refresh_prt_media_table() {
  static const char* const kColumns[] = {"1.3.6.1.2.1.43.13.4.1.9"};
  return walk_rows(kColumns, 1, [&](IPmsPdu* row, int32_t) {
    int32_t v = integer_at(row, 0, 0);
    if (v == 3 || v == 4) duplex_module_ = true;
  });
}

int32_t CVDMDevCommOption::refresh_fax_attributes() {
  if (!has_device_index(104, nullptr)) return 0;
  static const char* const kOids[] = {"1.3.6.1.4.1.66605.8.64.4.2.1.5.10.13124141",
                                      "1.3.6.1.4.1.66605.8.64.4.2.1.5.10.13124142",
                                      "1.3.6.1.4.1.66605.8.64.4.2.1.5.10.13124143"};
  int32_t v[3] = {};
  int32_t status = read_integers(kOids, 3, false, v, true);
  if (status != 0) return status;
  if (v[0] == 1) fax_isdn_g4_kit_ = true;
  if (v[1] == 1) fax_line_switch_kit_ = true;
  fax_max_speed_dial_ = v[2];
  return 0;
}

int CVDMDevCommOption::finisher_device_of(const char* instance_oid) {
  size_t column = std::strlen(kFinDeviceStatus);
  // The index rule skips a dot, one digit and a dot; a shorter name has no index.
  if (!instance_oid || std::strlen(instance_oid) < column + 3) return 0;
  const char* index = instance_oid + column + 3;
  for (int n = 1; n <= 20; ++n) {
    char text[12];
    std::snprintf(text, sizeof text, "%d", n);
    if (std::strcmp(index, text) == 0) return n;
  }
  return 0;
}

int CVDMDevCommOption::finisher_device_in_row(IPmsPdu* row) {
  IPmsVarBindList* b = row->get_bindings();
  if (!b || b->count() < 1 || !b->get(0)->get_oid()) return 0;
  return finisher_device_of(b->get(0)->get_oid()->text());
}

void CVDMDevCommOption::set_available(int device) {
  switch (device) {
    case 2: available_staple_ = true; break;
    case 3: available_punch_ = available_punch2_ = true; break;
    case 6: available_punch_ = available_punch4_ = true; break;
    case 7: available_booklet_stapler_ = true; break;
    case 8: available_booklet_unit_ = true; break;
    case 9: available_folder_ = true; break;
    case 12: available_punch_ = available_punch3_ = true; break;
    default: break;
  }
}

int32_t CVDMDevCommOption::refresh_fin_device_status() {
  static const char* const kColumns[] = {kFinDeviceStatus};
  return walk_rows(kColumns, 1, [&](IPmsPdu* row, int32_t) {
    int device = finisher_device_in_row(row);
    if (device == 0) return;
    finisher_[device] = true;
    int32_t state = integer_at(row, 0, -1);
    if (state == 0 || state == 8) set_available(device);
  });
}

int32_t CVDMDevCommOption::refresh_qvm_hrdev_detail_setting() {
  static const char* const kOids[] = {
      "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.1", "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.2",
      "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.3", "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.4",
      "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.5", "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.6",
      "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.7", "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.8",
      "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.9", "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.13",
      "1.3.6.1.4.1.66605.8.53.13.2.1.6.104.1.1"};
  int count = has_device_index(104, nullptr) ? 11 : 10;
  int32_t* const fields[] = {&paper_size_group_,    &paper_size_8k_,       &speed_mode_,
                             &print_limited_color_, &min_password_length_, &user_prompt_,
                             &print_limited_off_coating1_, &print_limited_off_tab_, &envelope_tray_,
                             &small_tray_,          &fax_type_};
  return read_settings(kOids, count, false, fields, true);
}

int32_t CVDMDevCommOption::refresh_monopolyt_mailboxBin() {
  if (!has_device_index(105, nullptr)) return 0;
  static const char* const kOid[] = {"1.3.6.1.4.1.66605.8.53.13.2.1.6.105.1.1"};
  return read_integers(kOid, 1, false, &monopoly_mailbox_bin_, true);
}

int32_t CVDMDevCommOption::refresh_finisher_booklet_info() {
  if (!finisher_[8]) return 0;
  char text[256] = {};
  int32_t status = read_text("1.3.6.1.4.1.66605.8.53.13.2.1.8.124.6.1", false, text, sizeof text, true);
  if (status != 0) return status;
  const char* p = text;
  int32_t n = 0;
  // An overflowing number does not match.
  if (skip_literal(&p, "Max Impression = ") && read_number(&p, &n)) finisher_booklet_impression_ = n;
  return 0;
}

int32_t CVDMDevCommOption::refresh_PropHrDevice_table() {
  static const char* const kColumns[] = {"1.3.6.1.4.1.66604.2.9999.25.3.2.1.1"};
  return walk_rows(kColumns, 1, [&](IPmsPdu* row, int32_t) {
    switch (integer_at(row, 0, 0)) {
      case 107: tray_hcf_ = true; break;
      case 133: tray_hcf2_ = true; break;
      case 135: tray_ttm_ = true; break;
      case 136: tray_hcf_a3_ = true; break;
      case 163: tray_hcf_pf32_ = true; break;
      case 167: tray_hcf_pf35_ = true; break;
      case 169: tray_hcf_pf31_ = true; break;
      case 179: tray_stm_ = true; break;
      case 186: tray_hcf21_ = true; break;
      case 187: tray_htm_a4_gpf_ = true; break;
      default: break;
    }
  });
}

int32_t CVDMDevCommOption::refresh_qvm_hrdev_detail_setting2() {
  static const char* const kOid[] = {"1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.12"};
  int32_t* const fields[] = {&use_envelope_as_paper_type_};
  return read_settings(kOid, 1, false, fields, false);
}

int32_t CVDMDevCommOption::refresh_qvm_hrdev_detail_setting3() {
  static const char* const kOid[] = {"1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.23"};
  int32_t* const fields[] = {&long_size_print_detection_};
  return read_settings(kOid, 1, false, fields, false);
}

int32_t CVDMDevCommOption::refresh_qvm_hrdev_detail_setting4() {
  static const char* const kOid[] = {"1.3.6.1.4.1.66605.8.53.13.2.1.6.1.180.72"};
  int32_t* const fields[] = {&address_data_max_volume_};
  return read_settings(kOid, 1, false, fields, false);
}

int32_t CVDMDevCommOption::refresh_qvm_hrdev_detail_setting5() {
  if (!has_device_index(165, nullptr)) return 0;
  static const char* const kOids[] = {"1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.10",
                                      "1.3.6.1.4.1.66605.8.53.13.2.1.6.1.1.11"};
  int32_t* const fields[] = {&trimming_stationary_, &trimming_thick_};
  return read_settings(kOids, 2, false, fields, true);
}

int32_t CVDMDevCommOption::refresh_embedded_fax_service_status() {
  static const char* const kOid[] = {"1.3.6.1.4.1.66605.8.74.5.2.1.4.11"};
  int32_t* const fields[] = {&embedded_fax_status_};
  return read_settings(kOid, 1, false, fields, false);
}

int32_t CVDMDevCommOption::refresh_qvm_svc_mon_service_detail_setting() {
  static const char* const kOid[] = {"1.3.6.1.4.1.66605.8.74.6.2.1.7.2.101.143.48"};
  int32_t* const fields[] = {&monochrome_freemode_};
  return read_settings(kOid, 1, false, fields, false);
}

int32_t CVDMDevCommOption::refresh_qvm_svc_mon_service_detail_setting2() {
  static const char* const kOids[] = {"1.3.6.1.4.1.66605.8.74.6.2.1.7.52.101.763.1",
                                      "1.3.6.1.4.1.66605.8.74.6.2.1.7.11.101.764.1"};
  int32_t* const fields[] = {&svc_mon_sip_fax_max_, &svc_mon_fax_max_};
  return read_settings(kOids, 2, false, fields, true);
}

int32_t CVDMDevCommOption::refresh_prop_cardifExtPDI() {
  static const char* const kOids[] = {
      "1.3.6.1.4.1.66604.2.9999.960.101.1.0", "1.3.6.1.4.1.66604.2.9999.960.101.2.0",
      "1.3.6.1.4.1.66604.2.9999.960.101.3.0", "1.3.6.1.4.1.66604.2.9999.960.101.4.0",
      "1.3.6.1.4.1.66604.2.9999.960.101.5.0"};
  int32_t* const fields[] = {&cardif_ext_pdi_[0], &cardif_ext_pdi_[1], &cardif_ext_pdi_[2], &cardif_ext_pdi_[3],
                             &cardif_ext_pdi_[4]};
  return read_settings(kOids, 5, false, fields, true);
}

int32_t CVDMDevCommOption::get_prop_mib_version() {
  return read_text("1.3.6.1.4.1.66604.2.9999.940", true, mib_version_, sizeof mib_version_, false);
}

int32_t CVDMDevCommOption::refresh_options() {
  initialize_data();
  using Group = int32_t (CVDMDevCommOption::*)();
  static const Group kStopping[] = {
      &CVDMDevCommOption::refresh_system_attributes,   &CVDMDevCommOption::get_sysLocation,
      &CVDMDevCommOption::get_sysDescr,                &CVDMDevCommOption::get_sysObjectid,
      &CVDMDevCommOption::refresh_hrdevice_table,      &CVDMDevCommOption::refresh_storage_info,
      &CVDMDevCommOption::refresh_input_tray_table,    &CVDMDevCommOption::refresh_output_tray_table,
      &CVDMDevCommOption::refresh_memory_size,         &CVDMDevCommOption::refresh_prt_media_table,
      &CVDMDevCommOption::refresh_fax_attributes,      &CVDMDevCommOption::refresh_fin_device_status,
      &CVDMDevCommOption::refresh_qvm_hrdev_detail_setting, &CVDMDevCommOption::refresh_monopolyt_mailboxBin,
      &CVDMDevCommOption::refresh_finisher_booklet_info, &CVDMDevCommOption::refresh_PropHrDevice_table};
  static const Group kSilent[] = {
      &CVDMDevCommOption::refresh_qvm_hrdev_detail_setting2,
      &CVDMDevCommOption::refresh_qvm_hrdev_detail_setting3,
      &CVDMDevCommOption::refresh_qvm_hrdev_detail_setting4,
      &CVDMDevCommOption::refresh_qvm_hrdev_detail_setting5,
      &CVDMDevCommOption::refresh_embedded_fax_service_status,
      &CVDMDevCommOption::refresh_qvm_svc_mon_service_detail_setting,
      &CVDMDevCommOption::refresh_qvm_svc_mon_service_detail_setting2,
      &CVDMDevCommOption::refresh_prop_cardifExtPDI};
  for (Group g : kStopping) {
    int32_t status = (this->*g)();
    if (status != 0) return status;
  }
  for (Group g : kSilent) (this->*g)();
  return get_prop_mib_version();
}

bool CVDMDevCommOption::has_device_index(int index, int32_t* status) const {
  for (int32_t i = 0; i < device_count_; ++i) {
    if (devices_[i].index == index) {
      if (status) *status = devices_[i].status;
      return true;
    }
  }
  return false;
}

int32_t CVDMDevCommOption::parse_version_value() {
  const char* p = rom_version_;
  int32_t major = 0, minor = 0, revision = 0;
  // Numbers that do not fit 32 bits do not parse.
  bool ok = skip_literal(&p, "Printer Controller v") && read_number(&p, &major) && skip_literal(&p, ".") &&
            read_number(&p, &minor) && skip_literal(&p, ".") && read_number(&p, &revision);
  if (ok) {
    while (*p == ' ') ++p;
    ok = skip_literal(&p, "- Processor");
  }
  if (!ok) {
    pmc_log(kLog, PMC_LOG_ERROR, "invalid PrinterROMVersion format");
    return -1;
  }
  rom_major_ = major;
  rom_minor_ = minor;
  rom_revision_ = revision;
  return 0;
}

void CVDMDevCommOption::MediaDimensionToMediumSize(int32_t unit, int32_t feed, int32_t cross, int32_t* size,
                                                   int32_t* direction) {
  if (unit != 4 || feed < 0 || cross < 0) return;
  int64_t shorter = feed < cross ? feed : cross, longer = feed < cross ? cross : feed;
  for (const MediumSize& m : kMediumSizes) {
    if (shorter >= int64_t(m.short_edge) - 2000 && shorter <= int64_t(m.short_edge) + 2000 &&
        longer >= int64_t(m.long_edge) - 2000 && longer <= int64_t(m.long_edge) + 2000) {
      *size = m.code;
      *direction = feed >= cross ? 3 : 2;
      return;
    }
  }
}

void CVDMDevCommOption::ConvertMediumLevel(int32_t unit, int32_t maximum, int32_t current, int32_t* max_sheets,
                                           int32_t* percent) {
  if (unit != 8) return;
  *max_sheets = maximum;
  if (current < 0 || maximum <= 0) {
    *percent = -1;
    return;
  }
  int64_t p = (int64_t(current) * 100 + 50) / maximum;
  *percent = p > INT32_MAX ? -1 : int32_t(p);
}

// ---- Option keys ----

int32_t CVDMDevCommOption::get_option(const char* key, bool* value, int index) const {
  if (!key || !value) return pmc::kBadArgument;
  auto has = [this](int n) { return has_device_index(n, nullptr); };
  static const int kFinisherDevices[] = {175, 184, 181, 185, 188};
  auto any_finisher = [&] {
    for (int n : kFinisherDevices)
      if (has(n)) return true;
    return false;
  };
  struct Flag {
    const char* key;
    bool value;
  };
  const Flag flags[] = {
      {"Scanner", has(102)},
      {"Copier", has(103)},
      {"FAXUnit", has(104)},
      {"HardDisk", has(11)},
      {"RamDisk", ram_disk_ || has(3)},
      {"DuplexModule", duplex_module_},
      {"OffsetCatch", offset_catch_},
      {"InTrayMSI", in_tray_msi_},
      {"InTrayExistTTM", tray_ttm_},
      {"InTrayExistHCF", tray_hcf_},
      {"InTrayExistHCF2", tray_hcf2_},
      {"InTrayExistHCFA3", tray_hcf_a3_},
      {"InTrayExistHCFPF35", tray_hcf_pf35_},
      {"InTrayExistHCFPF32", tray_hcf_pf32_},
      {"InTrayExistHCFPF31", tray_hcf_pf31_},
      {"InTrayExistSTM", tray_stm_},
      {"InTrayExistHCF21", tray_hcf21_},
      {"InTrayExistHTMA4GPF", tray_htm_a4_gpf_},
      {"OutTrayMailBox", out_tray_mailbox_},
      {"OutTrayOffsetCatch", has(171) || has(132)},
      {"OutTrayCenter2", !any_finisher() && has(168)},
      {"FAXISDNG4Kit", fax_isdn_g4_kit_},
      {"FAXLineSwitchKit", fax_line_switch_kit_},
      {"OutTraySide", has(113)},
      {"GBCPuncher", finisher_[15]},
      {"Finisher", any_finisher()},
      {"AvailableStaple", available_staple_},
      {"AvailablePunch", available_punch_},
      {"AvailablePunchHole2", available_punch2_},
      {"AvailablePunchHole3", available_punch3_},
      {"AvailablePunchHole4", available_punch4_},
      {"AvailableFolder", available_folder_},
      {"AvailableBooklet", available_booklet_stapler_ && available_booklet_unit_},
      {"FinisherStaple", finisher_[2]},
      {"FinisherPunch", finisher_[3] || finisher_[12] || finisher_[6]},
      {"FinisherPunchHole2", finisher_[3]},
      {"FinisherPunchHole3", finisher_[12]},
      {"FinisherPunchHole4", finisher_[6]},
      {"FinisherBooklet", finisher_[8]},
      {"FinisherFolder", finisher_[9]},
      {"FinisherStacker", finisher_[1]},
      {"FinisherPunchHole2_3", finisher_[4]},
      {"FinisherPunchHole2_4", finisher_[5]},
      {"FinisherBookletStapler", finisher_[7]},
      {"FinisherInterposer", finisher_[10]},
      {"OutTrayHCS", finisher_[11]},
      {"OutTrayHCS2", finisher_[16]},
      {"OutTrayICP", finisher_[15]},
      {"TrimmerSquareFold", finisher_[13] || finisher_[14]},
      {"FinisherPinlessStapler", finisher_[20]},
      {"GBCSpartaPunch", finisher_[17]},
      {"FinSheetTrimmer", finisher_[18]},
      {"FinCreaser", finisher_[19]},
  };
  static_assert(sizeof flags / sizeof flags[0] == 53, "53 plain boolean keys and one indexed");
  if (std::strcmp(key, "OutputOffsetStacking") == 0) {
    if (index < 0 || index >= output_count_) return kIndexOutOfRange;
    *value = outputs_[index].offset_stacking == 3;
    return 0;
  }
  for (const Flag& f : flags) {
    if (std::strcmp(key, f.key) == 0) {
      *value = f.value;
      return 0;
    }
  }
  return pmc::kNotSupported;
}

int32_t CVDMDevCommOption::get_option(const char* key, int32_t* value, int index) const {
  if (!key || !value) return pmc::kBadArgument;
  struct Number {
    const char* key;
    int32_t value;
  };
  auto finisher_type = [this] {
    if (has_device_index(175, nullptr)) return 9;
    if (has_device_index(181, nullptr)) return 11;
    if (has_device_index(184, nullptr)) return 10;
    if (has_device_index(185, nullptr)) return 12;
    if (has_device_index(188, nullptr)) return 13;
    return 0;
  };
  int32_t sip = 0;
  if (!has_device_index(141, &sip)) sip = 0;
  const Number numbers[] = {
      {"MemorySizeInKByte", memory_kb_},
      {"MemorySizeInMByte", memory_kb_ / 1024},
      {"FAXMaxSpeedDial", fax_max_speed_dial_},
      {"FAXType", fax_type_},
      {"NumberOfInputTray", input_count_},
      {"NumberOfOutputTray", output_count_},
      {"PrinterRomVersionMajor", rom_major_},
      {"PrinterRomVersionMinor", rom_minor_},
      {"PrinterRomVersionRevision", rom_revision_},
      {"FAXSIPStatus", sip},
      {"PaperSizeGroupSetting", paper_size_group_},
      {"PaperSize8KSetting", paper_size_8k_},
      {"PrintLimitedColorSetting", print_limited_color_},
      {"PrintLimitedOffCoating1", print_limited_off_coating1_},
      {"PrintLimitedOffTabPaper", print_limited_off_tab_},
      {"EnvelopeTraySetting", envelope_tray_},
      {"FinisherBookletImpression", finisher_booklet_impression_},
      {"UserPromptSetting", user_prompt_},
      {"MinPasswordLength", min_password_length_},
      {"SpeedModeSetting", speed_mode_},
      {"MonochromeFreemodeSetting", monochrome_freemode_},
      {"UseEnvelopeAsPaperType", use_envelope_as_paper_type_},
      {"LongSizePrintDetection", long_size_print_detection_},
      {"SvcMonSIPFAXMaxAddressNum", svc_mon_sip_fax_max_},
      {"SvcMonFAXMaxAddressNum", svc_mon_fax_max_},
      {"EmbeddedFAXServiceStatus", embedded_fax_status_},
      {"CardifExtPDIInfo1", cardif_ext_pdi_[0]},
      {"CardifExtPDIInfo2", cardif_ext_pdi_[1]},
      {"CardifExtPDIInfo3", cardif_ext_pdi_[2]},
      {"CardifExtPDIInfo4", cardif_ext_pdi_[3]},
      {"CardifExtPDIInfo5", cardif_ext_pdi_[4]},
      {"FinisherType", finisher_type()},
      {"MonopolyMailboxBin", monopoly_mailbox_bin_},
      {"AddressDataMaxVolume", address_data_max_volume_},
      {"SmallTraySetting", small_tray_},
      {"TrimmingShiftValueStationaryPaper", trimming_stationary_},
      {"TrimmingShiftValueThickPaper", trimming_thick_},
  };
  static_assert(sizeof numbers / sizeof numbers[0] == 37, "37 plain integer keys and eight indexed");
  struct Column {
    const char* key;
    int32_t InputTrayRow::*field;
  };
  static const Column kColumns[] = {
      {"InputTrayIndex", &InputTrayRow::row},
      {"InputTrayType", &InputTrayRow::type},
      {"InputTrayMaxCapacityInSheets", &InputTrayRow::max_sheets},
      {"InputTrayCurrentLevelInPercent", &InputTrayRow::percent},
      {"InputTrayMediaSize", &InputTrayRow::size},
      {"InputTrayMediaDirection", &InputTrayRow::direction},
      {"InputTrayMediaDimFeedDirChosen", &InputTrayRow::feed},
      {"InputTrayMediaDimXFeedDirChosen", &InputTrayRow::cross},
  };
  for (const Column& c : kColumns) {
    if (std::strcmp(key, c.key) == 0) {
      if (index < 0 || index >= input_count_) return kIndexOutOfRange;
      *value = inputs_[index].*c.field;
      return 0;
    }
  }
  for (const Number& n : numbers) {
    if (std::strcmp(key, n.key) == 0) {
      *value = n.value;
      return 0;
    }
  }
  return pmc::kNotSupported;
}

int32_t CVDMDevCommOption::get_option(const char* key, uint32_t* value, int) const {
  // No unsigned key exists.
  if (!key || !value) return pmc::kBadArgument;
  return pmc::kNotSupported;
}

int32_t CVDMDevCommOption::get_option(const char* key, const char** value, int index) const {
  if (!key || !value) return pmc::kBadArgument;
  struct Text {
    const char* key;
    const char* value;
  };
  const Text texts[] = {
      {"PrinterRomVersion", rom_version_}, {"SysName", sys_name_},          {"SysLocation", sys_location_},
      {"SysDescr", sys_descr_},            {"SysObjectID", sys_object_id_}, {"TzPropMibVersion", mib_version_},
  };
  for (const Text& t : texts) {
    if (std::strcmp(key, t.key) == 0) {
      *value = t.value;
      return 0;
    }
  }
  bool input = std::strcmp(key, "InputTrayName") == 0 || std::strcmp(key, "InputTrayDescription") == 0 ||
               std::strcmp(key, "InputTrayMediaType") == 0;
  if (input) {
    if (index < 0 || index >= input_count_) return kIndexOutOfRange;
    const InputTrayRow& r = inputs_[index];
    *value = key[9] == 'N' ? r.name : key[9] == 'D' ? r.description : r.media_type;
    return 0;
  }
  if (std::strcmp(key, "OutputTrayName") == 0) {
    if (index < 0 || index >= output_count_) return kIndexOutOfRange;
    *value = outputs_[index].name;
    return 0;
  }
  return pmc::kNotSupported;
}
