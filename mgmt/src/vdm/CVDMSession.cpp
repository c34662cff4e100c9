#include "vdm/CVDMSession.h"

#include <cstring>
#include <new>

#include "util/PmcStatus.h"

CVDMSession* CVDMSession::create() {
  auto* s = new (std::nothrow) CVDMSession;
  if (!s) return nullptr;
  s->finder_ = new (std::nothrow) CVDMDeviceFinder;
  s->usm_ = new (std::nothrow) CVDMPluginUSM;
  if (!s->finder_ || !s->usm_) {
    delete s;
    return nullptr;
  }
  return s;
}

CVDMSession::~CVDMSession() {
  if (option_reader_) option_reader_->destroy();
  delete finder_;
  if (tray_reader_) tray_reader_->destroy();
  if (usm_) usm_->destroy();
}

bool CVDMSession::map_protocol(int32_t code, IPmcNetworkAddress::EProtocol* out) {
  switch (code) {
    case 1: *out = IPmcNetworkAddress::kIpv4; return true;
    case 2: *out = IPmcNetworkAddress::kIpx; return true;
    case 3: *out = IPmcNetworkAddress::EProtocol(3); return true;
    case 5: *out = IPmcNetworkAddress::kIpv6; return true;
    default: return false;
  }
}

int32_t CVDMSession::command_string(const char* command, const char* value) {
  if (!command || !value) return pmc::kBadArgument;
  char* member = nullptr;
  if (std::strcmp(command, "CmdSetCommunityGetOption") == 0) member = option_community_;
  else if (std::strcmp(command, "CmdSetCommunityFind") == 0) member = find_community_;
  else if (std::strcmp(command, "CmdSetCommunityWrite") == 0) member = write_community_;
  else return pmc::kNotSupported;
  // A cut community names another one.
  if (std::strlen(value) > 255) return pmc::kBadArgument;
  std::strcpy(member, value);
  return 0;
}

int32_t CVDMSession::search_devices(const char* address, int32_t protocol_code, int32_t version,
                                    const VDMUSMData& credentials, int* count, uint32_t timeout, uint32_t retries,
                                    int32_t selector) {
  if (!count) return pmc::kBadArgument;
  IPmcNetworkAddress::EProtocol protocol;
  if (!map_protocol(protocol_code, &protocol)) return pmc::kBadArgument;
  if (protocol != IPmcNetworkAddress::kIpv4 && protocol != IPmcNetworkAddress::kIpx &&
      protocol != IPmcNetworkAddress::kIpv6)
    return pmc::kNotSupported;
  if (!address) address = protocol == IPmcNetworkAddress::kIpv6 ? "ff02::1" : "255.255.255.255";
  // A cut address names another device.
  if (std::strlen(address) > 63) return pmc::kBadArgument;
  usm_->assign(version, credentials, selector);
  if (find_community_[0]) finder_->set_community(find_community_);
  int32_t status = finder_->prepare(protocol, address, usm_, timeout, retries, 0);
  if (status != 0) return status;
  return finder_->search(count);
}

int32_t CVDMSession::setup_device(IPmcNetworkAddress::EProtocol protocol, const char* address, int32_t version,
                                  const VDMUSMData& credentials, uint32_t timeout, uint32_t retries) {
  if (std::strlen(address) > 63) return pmc::kBadArgument;
  auto* reader = new (std::nothrow) CVDMGenericOption;
  if (!reader) return pmc::kNoMemory;
  if (option_reader_) option_reader_->destroy();
  option_reader_ = reader;
  usm_->assign(version, credentials, 1);
  if (option_community_[0]) reader->SetCommunityStr(option_community_);
  int32_t status = reader->Init(protocol, address, usm_, timeout, retries, 0);
  if (status != 0) {
    if (CVDMPluginUSM::has_full_credentials(credentials)) return status;
    // The device may know only built-in user 2.
    usm_->assign(version, credentials, 0);
    status = reader->Init(protocol, address, usm_, timeout, retries, 0);
    if (status != 0) return status;
  }
  VDMAccessDeviceType type = reader->getAccessDeviceType();
  auto* trays = new (std::nothrow) CVDMGenericInputTrayReader;
  if (!trays) return pmc::kNoMemory;
  if (tray_reader_) tray_reader_->destroy();
  tray_reader_ = trays;
  if (option_community_[0]) trays->set_community(option_community_);
  if (write_community_[0]) trays->set_write_community(write_community_);
  return trays->Init(protocol, address, usm_, timeout, retries, 0, type);
}
