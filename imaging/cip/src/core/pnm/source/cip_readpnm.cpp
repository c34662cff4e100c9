/*
 * Picks the PNM reader that suits the type in a loaded info, after checking that the info is
 * valid. Without an info, it loads one from the storage first.
 */
#include "core/pnm/source/cip_readpnm.h"

#include "core/pnm/source/cip_pnminfo.h"
#include "core/pnm/source/cip_readpbmascii.h"
#include "core/pnm/source/cip_readpnmbinary.h"
#include "core/pnm/source/cip_readppmascii.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadPNM::engine(CIP_InputStorage* storage, const CIP_PNMInfo& info) {
  if (!info.is_valid()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadPNM::engine()");
    return nullptr;
  }
  switch (info.type()) {
    case '1':
      return CIP_ReadPBMAscii(manager_).engine(storage, info);
    case '2':
    case '3':
      return CIP_ReadPPMAscii(manager_).engine(storage, info);
    // Only '4', '5' and '6' arrive here, since is_valid() rejects types outside '1' to '6'.
    default:
      return CIP_ReadPNMBinary(manager_).engine(storage, info);
  }
}

CIP_Engine* CIP_ReadPNM::engine(CIP_InputStorage* storage) {
  CIP_PNMInfo info(manager_);
  if (!info.load(storage)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadPNM::engine()");
    return nullptr;
  }
  // This call is virtual, so a derived reader that inherits this form runs its own override.
  return engine(storage, info);
}

}  // namespace cip
