#include "core/dib/source/cip_readdibrle.h"

#include "core/decode/cip_decodewinrle4.h"
#include "core/decode/cip_decodewinrle8.h"
#include "core/dib/source/cip_dibinfo.h"
#include "core/mirror/source/cip_mirrory.h"
#include "core/storage/cip_readstorage.h"
#include "framework/engine/cip_readengine.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReadDIBRLE::engine(CIP_InputStorage* storage, const CIP_DIBInfo& info) {
  if (!info.loaded() || !info.header().is_valid()) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadDIBRLE::engine()", 65);
    return nullptr;
  }
  const uint32_t compression = info.compression();
  if (compression != 1 && compression != 2) {
    CIP_REPORT_LINE(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadDIBRLE::engine()", 87);
    return nullptr;
  }
  // A decoded line, and for bottom-up data the whole picture the mirror holds
  // (a byte a pixel once decoded), must stay within what a page can need; a
  // line of the data takes two bytes at least, or four for a jump of up to
  // 255 lines, but a line's end fills the rest, so the width is backed by no
  // data and the held picture has a cap of its own.
  const uint64_t line = info.header().line_bytes();
  uint64_t picture = 0;
  if (!cip_mul(info.header().width, info.header().height, &picture)) picture = 0;
  const uint64_t left = CIP_ReadEngine::bytes_left(storage);
  const bool bottom_up = info.signed_height() > 0;
  if (line == 0 || line > CIP_ReadEngine::kMaxLineBytes ||
      (bottom_up && (picture == 0 || picture > CIP_ReadEngine::kMaxHeldImageBytes ||
                     info.header().height > (left < (uint64_t{1} << 56) ? left * 64 : left) + 1))) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadDIBRLE::engine()");
    return nullptr;
  }
  CIP_Engine* coded = CIP_ReadStorage(manager_).engine(storage, &info.header(), storage->position(), 0, 1);
  if (!coded) return nullptr;
  CIP_Engine* decoded = compression == 1 ? CIP_DecodeWinRLE8(manager_).engine(coded)
                                         : CIP_DecodeWinRLE4(manager_).engine(coded);
  // Bottom-up data comes out of the decoder last line first.
  if (!decoded || info.signed_height() <= 0) return decoded;
  return CIP_MirrorY(manager_).engine(decoded);
}

}  // namespace cip
