/*
 * Routes horizontal-predictor reconstruction to the planar or the chunky creator after checking
 * that the input has a header. Data with one sample per pixel has the same layout either way, so
 * it takes the planar route.
 */
#include "core/lzw/cip_reconstructdiff.h"

#include "core/lzw/cip_reconstructdiffchunky.h"
#include "core/lzw/cip_reconstructdiffplanar.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ReconstructDiff::engine(CIP_Engine* input, bool planar) {
  if (!input || !input->header()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReconstructDiff::engine()");
    return nullptr;
  }
  if (planar || input->header()->samples_per_pixel == 1) return CIP_ReconstructDiffPlanar(manager_).engine(input);
  return CIP_ReconstructDiffChunky(manager_).engine(input);
}

}  // namespace cip
