#include "vdm/CVDMGenericOption.h"

#include <cstring>

#include "log/CPmcLogManager.h"
#include "snmp/CPmcGetData.h"
#include "util/CPmcList.h"
#include "util/PmcStatus.h"
#include "vdm/VDMDeviceIds.h"

namespace {
constexpr const char* kLog = "VDM";
}  // namespace

CVDMGenericOption::CVDMGenericOption() = default;
CVDMGenericOption::CVDMGenericOption(const CVDMGenericOption&) = default;
CVDMGenericOption& CVDMGenericOption::operator=(const CVDMGenericOption&) = default;

CVDMGenericOption::~CVDMGenericOption() = default;

int32_t CVDMGenericOption::Init(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm,
                                uint32_t timeout, uint32_t retries, uint32_t max_size) {
  int32_t status = CVDMDevCommOption::Init(protocol, address, usm, timeout, retries, max_size);
  if (status != 0) return status;
  if ((status = is_supported_device()) != 0) {
    access_device_type_ = -1;
    return status;
  }
  access_device_type_ = JudgeDeviceType(device_object_id_);
  return 0;
}

int32_t CVDMGenericOption::is_supported_device() {
  int32_t status = 0;
  PmcHolder<CPmcGetData> g(pmc_create_get_data(&status));
  if (!g.get()) {
    pmc_log(kLog, PMC_LOG_ERROR, "pmc_create_get_data()");
    return status;
  }
  int32_t protocol = 0;
  if ((status = g->get_protocol(connection_.address, &protocol)) != 0) return status;
  if (protocol != connection_.protocol) return pmc::kBadArgument;
  if (community_set_) g->set_community(community_);
  status = connection_.init_request(g.get());
  if (status != 0) {
    pmc_log(kLog, PMC_LOG_ERROR, "pGetData->init()");
    return status;
  }
  if ((status = g->add_oid_string("1.3.6.1.2.1.1.2", true)) != 0) {
    pmc_log(kLog, PMC_LOG_ERROR, "pGetData->add_oid_string()");
    return status;
  }
  pmc_log(kLog, PMC_LOG_INFO, "add : %s", "1.3.6.1.2.1.1.2");
  char answer[256] = {};
  status = g->get_data(answer, sizeof answer);
  pmc_log(kLog, PMC_LOG_INFO, "get : %s", answer);
  if (status != 0) return status;
  auto store = [&] { std::memcpy(device_object_id_, answer, sizeof device_object_id_); };
  for (const char* family : {"1.3.6.1.4.1.66604.1.11.93", "1.3.6.1.4.1.66606.1.40.66604.93"}) {
    size_t n = std::strlen(family);
    if (std::strncmp(answer, family, n) == 0) {
      store();
      return answer[n] == '.' || answer[n] == 0 ? 0 : pmc::kBadArgument;
    }
  }
  if (JudgeDeviceType(answer) != 0) {
    store();
    return 0;
  }
  return pmc::kBadArgument;
}

VDMAccessDeviceType CVDMGenericOption::JudgeDeviceType(const char* identifier) const {
  if (std::strncmp(identifier, "1.3.6.1.4.1.66604.1.111.101.", 28) == 0) return 1;
  if (std::strncmp(identifier, "1.3.6.1.4.1.66604.1.11.93.2.", 28) == 0) return 1;
  if (std::strncmp(identifier, "1.3.6.1.4.1.", 12) != 0) return 0;
  return vdm_has_vendor_suffix(identifier) ? 1 : 0;
}

bool CVDMGenericOption::is_supported_OID(const char* oid) {
  if (!oid) return true;
  return std::strncmp(device_object_id_, oid, std::strlen(oid)) == 0;
}

int32_t CVDMGenericOption::get_option(const char* key, const char** value, int index) const {
  if (!key || !value) return pmc::kBadArgument;
  return CVDMDevCommOptionEx::get_option(key, value, index);
}

int32_t CVDMGenericOption::get_option(const char* key, int32_t* value, int index) const {
  if (!key || !value) return pmc::kBadArgument;
  return CVDMDevCommOptionEx::get_option(key, value, index);
}

int32_t CVDMGenericOption::get_option(const char* key, bool* value, int index) const {
  if (!key || !value) return pmc::kBadArgument;
  return CVDMDevCommOptionEx::get_option(key, value, index);
}
