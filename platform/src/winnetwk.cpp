#include "platform/winnetwk.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <memory>

#include "kernel_internal.h"
#include "platform/winerror.h"
#include "platform/winsync.h"

namespace {

struct NetEnum : pel::kernel::KernelObject {};

bool interface_up() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next)
    up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  ::freeifaddrs(list);
  return up;
}

}  // namespace

DWORD WNetOpenEnumW(DWORD scope, DWORD, DWORD, NETRESOURCEW*, HANDLE* enumeration) {
  if (!enumeration) return ERROR_INVALID_PARAMETER;
  *enumeration = nullptr;
  if (scope != RESOURCE_GLOBALNET) return ERROR_NOT_SUPPORTED;
  if (!interface_up()) return ERROR_NO_NETWORK;
  *enumeration = pel::kernel::handle_insert(std::make_shared<NetEnum>());
  return *enumeration ? NO_ERROR : ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WNetCloseEnum(HANDLE enumeration) {
  auto object = pel::kernel::handle_get(enumeration);
  if (!object || !std::dynamic_pointer_cast<NetEnum>(object)) return ERROR_INVALID_HANDLE;
  return CloseHandle(enumeration) ? NO_ERROR : GetLastError();
}
