// Local tables through the MIB-II extension agent, queried in-process by
// GETNEXT walks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "net/CPmcLocalTables.h"
#include "net/PmcSnmpExtension.h"

class CPmcAgentBackend final : public IPmcTableBackend {
 public:
  explicit CPmcAgentBackend(const std::string& module) : module_name_(module) {}
  ~CPmcAgentBackend() override;
  int32_t load() override;
  int32_t route_table(PmcRouteTable* out) override;
  int32_t interface_count(uint32_t* out) override;
  int32_t interface_table(PmcInterfaceTable* out) override;
  int32_t address_table(PmcAddressTable* out) override;

  // Builds a request list for MIB objects by their table index (1..13).
  static int32_t build_request(const std::vector<int>& indexes, PmcSnmpVarBindList* list);
  static void release_request(PmcSnmpVarBindList* list);

 private:
  // GETNEXT steps over the columns until the first leaves its subtree; each
  // step's bindings go to `row`.
  int32_t walk(const std::vector<int>& indexes, const std::function<int32_t(const PmcSnmpVarBindList&)>& row);

  std::string module_name_;
  HMODULE module_ = nullptr;
  bool loaded_ = false;
  PFN_SnmpExtensionInit init_ = nullptr;
  PFN_SnmpExtensionInitEx init_ex_ = nullptr;
  PFN_SnmpExtensionQuery query_ = nullptr;
  PFN_SnmpExtensionTrap trap_ = nullptr;
};
