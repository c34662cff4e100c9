#include "vdm/CVDMInputTrayReader.h"

#include <cerrno>
#include <cstdio>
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
using vdm_rows::text_at;

namespace {
// Missing or non-integer columns read 0.
int32_t integer_at(IPmsPdu* row, int column) { return vdm_rows::integer_at(row, column, 0); }

constexpr const char* kLog = "VDM";
constexpr int32_t kIndexOutOfRange = -11;

void copy_cut(char* out, size_t size, const char* text) {
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
}

const char* const kColumns[] = {
    "1.3.6.1.2.1.43.8.2.1.2",  "1.3.6.1.2.1.43.8.2.1.3",  "1.3.6.1.2.1.43.8.2.1.4",  "1.3.6.1.2.1.43.8.2.1.5",
    "1.3.6.1.2.1.43.8.2.1.6",  "1.3.6.1.2.1.43.8.2.1.7",  "1.3.6.1.2.1.43.8.2.1.8",  "1.3.6.1.2.1.43.8.2.1.9",
    "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.11", "1.3.6.1.2.1.43.8.2.1.12", "1.3.6.1.2.1.43.8.2.1.13",
    "1.3.6.1.2.1.43.8.2.1.18", "1.3.6.1.2.1.43.8.2.1.21", "1.3.6.1.2.1.43.8.2.1.22"};
}  // namespace

CVDMInputTrayReader::~CVDMInputTrayReader() = default;

int32_t CVDMInputTrayReader::Init(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm,
                                  uint32_t timeout, uint32_t retries, uint32_t max_size) {
  return connection_.set(protocol, address, usm, timeout, retries, max_size);
}

void CVDMInputTrayReader::destroy() {
  records_.clear();
  records_ex_.clear();
  delete this;
}

void CVDMInputTrayReader::set_community(const char* text) {
  copy_cut(community_, sizeof community_, text);
  community_set_ = true;
}

void CVDMInputTrayReader::set_write_community(const char* text) {
  copy_cut(write_community_, sizeof write_community_, text);
}

int32_t CVDMInputTrayReader::count(int32_t* out) {
  if (!out) return pmc::kBadArgument;
  records_.clear();
  int32_t status = read_input_trays();
  if (status != 0) return status;
  *out = int32_t(records_.size());
  return 0;
}

int32_t CVDMInputTrayReader::count_ex(int32_t* out) {
  if (!out) return pmc::kBadArgument;
  records_ex_.clear();
  int32_t status = read_input_trays_ex();
  if (status != 0) return status;
  *out = int32_t(records_ex_.size());
  return 0;
}

int32_t CVDMInputTrayReader::record(VDMINPUTTRAYINFO* out, uint32_t index) const {
  if (!out) return pmc::kBadArgument;
  if (index >= records_.size()) return kIndexOutOfRange;
  *out = records_[index];
  return 0;
}

int32_t CVDMInputTrayReader::record_ex(VDMINPUTTRAYINFOEX* out, uint32_t index) const {
  if (!out) return pmc::kBadArgument;
  if (index >= records_ex_.size()) return kIndexOutOfRange;
  *out = records_ex_[index];
  return 0;
}

int32_t CVDMInputTrayReader::init_request(CPmcGetData* g) const {
  int32_t status = connection_.init_request(g);
  if (status != 0) pmc_log(kLog, PMC_LOG_ERROR, "pGetData->init()");
  return status;
}

CPmcGetData* CVDMInputTrayReader::new_request(const char* const* oids, int count, int32_t* status) const {
  return connection_.new_get_data(community_set_ ? community_ : nullptr, oids, count, false, status);
}

int32_t CVDMInputTrayReader::read_rows(std::vector<VDMINPUTTRAYINFO>* rows, CPmcGetData** kept) {
  int32_t status = 0;
  PmcHolder<CPmcGetData> g(new_request(kColumns, 15, &status));
  if (!g.get()) return status;
  IPmsPduList* walked = nullptr;
  if ((status = VDMConnection::walk(g.get(), kColumns[0], &walked)) != 0) return status;
  PmcHolder<IPmsPduList> list(walked);
  each_row(list.get(), [&](IPmsPdu* row, int32_t) {
    VDMINPUTTRAYINFO r{};
    int32_t* numbers[] = {&r.type,          &r.dim_unit,        &r.dim_feed_declared, &r.dim_xfeed_declared,
                          &r.dim_feed_chosen, &r.dim_xfeed_chosen, &r.capacity_unit,     &r.max_capacity,
                          &r.current_level, &r.status};
    for (int i = 0; i < 10; ++i) {
      *numbers[i] = integer_at(row, i);
      pmc_log(kLog, PMC_LOG_INFO, "get : %ld", long(*numbers[i]));
    }
    struct {
      char* field;
      size_t size;
    } texts[] = {{r.media_name, sizeof r.media_name},
                 {r.name, sizeof r.name},
                 {r.media_type, sizeof r.media_type},
                 {r.media_color, sizeof r.media_color},
                 {r.media_form_parts, sizeof r.media_form_parts}};
    for (int i = 0; i < 5; ++i) {
      text_at(row, 10 + i, texts[i].field, texts[i].size);
      pmc_log(kLog, PMC_LOG_INFO, "get : %s", texts[i].field);
    }
    rows->push_back(r);
  });
  if (kept) *kept = g.take();
  return 0;
}

int32_t CVDMInputTrayReader::read_input_trays() { return read_rows(&records_, nullptr); }

int32_t CVDMInputTrayReader::read_input_trays_ex() {
  std::vector<VDMINPUTTRAYINFO> rows;
  CPmcGetData* kept = nullptr;
  int32_t status = read_rows(&rows, &kept);
  if (status != 0) return status;
  PmcHolder<CPmcGetData> g(kept);
  for (const VDMINPUTTRAYINFO& r : rows) {
    VDMINPUTTRAYINFOEX e{};
    e.info = r;
    e.maker_type = -1;
    records_ex_.push_back(e);
  }
  // The maker's column on the same request object, walked on its own.
  const char* column = maker_tray_column();
  PmcHolder<IPmsPduList> list(pmc_create_pdu_list(&status));
  if (init_request(g.get()) == 0 && g->add_oid_string(column, false) == 0 && list.get()) {
    pmc_log(kLog, PMC_LOG_INFO, "add : %s", column);
    if (g->walk(list.get(), column) == 0) {
      size_t i = 0;
      each_row(list.get(), [&](IPmsPdu* row, int32_t) {
        if (i >= records_ex_.size()) return;
        records_ex_[i].maker_type = integer_at(row, 0);
        pmc_log(kLog, PMC_LOG_INFO, "get: %ld", long(records_ex_[i].maker_type));
        ++i;
      });
    }
  }
  return records_ex_.empty() ? -1 : 0;
}

int32_t CVDMInputTrayReader::read_charset(int selector, int32_t* out) {
  if (!out) return pmc::kBadArgument;
  if (selector != 0 && selector != 1) return pmc::kBadArgument;
  int32_t status = selector == 0
                       ? walk_localization("1.3.6.1.2.1.43.5.1.1.2", "1.3.6.1.2.1.43.7.1.1.4", &charsets_[0])
                       : walk_localization("1.3.6.1.4.1.66605.8.51.3.1.1.1", "1.3.6.1.4.1.66605.8.51.4.1.1.7",
                                           &charsets_[1]);
  if (status != 0) return status;
  *out = charsets_[selector];
  return 0;
}

int32_t CVDMInputTrayReader::walk_localization(const char* localization_column, const char* charset_column,
                                               int32_t* field) {
  int32_t status = 0;
  PmcHolder<CPmcGetData> g(new_request(&localization_column, 1, &status));
  if (!g.get()) return status;
  IPmsPduList* walked = nullptr;
  if ((status = VDMConnection::walk(g.get(), localization_column, &walked)) != 0) return status;
  PmcHolder<IPmsPduList> list(walked);
  size_t prefix = std::strlen(localization_column);
  status = 0;
  each_row(list.get(), [&](IPmsPdu* row, int32_t) {
    if (status != 0) return;
    int32_t localization = integer_at(row, 0);
    pmc_log(kLog, PMC_LOG_INFO, "get : %ld", long(localization));
    IPmsVarBindList* b = row->get_bindings();
    const char* name = b && b->count() > 0 && b->get(0)->get_oid() ? b->get(0)->get_oid()->text() : "";
    // Rows outside the walked column carry no device index.
    if (std::strncmp(name, localization_column, prefix) != 0 || name[prefix] != '.') return;
    errno = 0;
    char* end = nullptr;
    long long device = std::strtoll(name + prefix + 1, &end, 10);
    if (end == name + prefix + 1 || errno == ERANGE || device < 0 || device > INT32_MAX) return;
    char oid[160];
    std::snprintf(oid, sizeof oid, "%s.%ld.%ld", charset_column, long(device), long(localization));
    const char* instance = oid;
    PmcHolder<CPmcGetData> read(new_request(&instance, 1, &status));
    if (!read.get()) return;
    int32_t value = 0;
    if ((status = read->get_data(&value)) != 0) return;
    pmc_log(kLog, PMC_LOG_INFO, "get : %ld", long(value));
    *field = value;
  });
  return status;
}
