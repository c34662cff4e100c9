/*
 * Refuses spooler calls while the service is unavailable, leaving the reason as last error.
 */
#include "service_gate.h"

#include "platform/winerror.h"
#include "platform/winsvc.h"

namespace pel::spool {

bool spooler_up() {
  if (pel_service_available("Spooler")) return true;
  SetLastError(RPC_S_SERVER_UNAVAILABLE);
  return false;
}

}  // namespace pel::spool
