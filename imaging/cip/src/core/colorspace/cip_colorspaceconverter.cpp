/*
 * Turns a finished plan into engines. The plan's mode selects one step or two nested ones, where
 * the inner engine becomes the input of the outer. Table, matrix and grid steps take their data
 * from the plan and share the sample depth read once from the first input. The two modes that pass
 * through s_rgb call CIP_ColorSpace for the other leg, which makes a plan of its own.
 */
#include "core/colorspace/cip_colorspaceconverter.h"

#include "core/colormatrix/cip_colormatrix.h"
#include "core/colorspace/cip_colorspace.h"
#include "core/colorspace/cip_colorspaceconverterptop.h"
#include "core/colorspace/cip_colorspacegraytorgb.h"
#include "core/colorspace/cip_csutility.h"
#include "core/dlut/cip_dluttetrahedron.h"
#include "core/lut/cip_lut.h"
#include "core/not/cip_not.h"
#include "core/operation/cip_rewriteheader.h"
#include "framework/base/cip_header.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

CIP_Engine* CIP_ColorSpaceConverter::engine(CIP_Engine* input, const CIP_ColorType* target,
                                            const CIP_CsUtility& plan) {
  const CIP_Header* header = input ? input->header() : nullptr;
  const uint64_t bits = header ? header->bits_per_sample : 0;
  const CIP_ColorType* rgb = CIP_ColorType_s_rgb::instance();
  // A step that fails hands null on; the next step reports its null input.
  switch (plan.mode) {
    case CIP_CsUtility::kLut:
      return engine_lut(input, target, bits, plan);
    case CIP_CsUtility::kMatrix:
      return engine_matrix(input, target, bits, plan);
    case CIP_CsUtility::kGrid:
      return engine_dlut(input, target, bits, plan);
    case CIP_CsUtility::kMatrixThenLut:
      // The inner step ends in plan.intermediate, and the outer one reads that type from the
      // header of the engine it receives. Both steps use the same plan, which holds the matrix and
      // the table side by side.
      return engine_lut(engine_matrix(input, plan.intermediate, bits, plan), target, bits, plan);
    case CIP_CsUtility::kLutThenMatrix:
      return engine_matrix(engine_lut(input, plan.intermediate, bits, plan), target, bits, plan);
    case CIP_CsUtility::kRelabelThenNot:
      // The relabelled engine is built first, so the Not step already sees the target colour type
      // in its input header.
      return CIP_Not(manager_).engine(engine_relabel(input, target));
    case CIP_CsUtility::kPerPixel:
      return CIP_ColorSpaceConverterPtoP(manager_).engine(input, target);
    case CIP_CsUtility::kRelabel:
      return engine_relabel(input, target);
    case CIP_CsUtility::kPerPixelThenPlan:
      return CIP_ColorSpace(manager_).engine(CIP_ColorSpaceConverterPtoP(manager_).engine(input, rgb), target);
    case CIP_CsUtility::kPlanThenPerPixel:
      return CIP_ColorSpaceConverterPtoP(manager_).engine(CIP_ColorSpace(manager_).engine(input, rgb), target);
    case CIP_CsUtility::kSpecial:
      return engine_special(input, target);
    default:
      return nullptr;
  }
}

CIP_Engine* CIP_ColorSpaceConverter::engine_lut(CIP_Engine* input, const CIP_ColorType* target, uint64_t bits,
                                                const CIP_CsUtility& plan) {
  CIP_LutData lut(manager_);
  lut.bits = static_cast<uint16_t>(bits);
  lut.channels = target ? target->channels() : 0;
  // One entry for each sample value: 256 for 8 bits, 65536 for 16. From 32 bits on the count would
  // not fit uint32_t, so it becomes 0 and the shift is skipped.
  lut.entries = bits < 32 ? static_cast<uint32_t>(uint64_t{1} << bits) : 0;
  // The size is checked before the cast, which would otherwise cut a larger table down to its low
  // 32 bits.
  if (plan.lut_bytes > 0xFFFFFFFFull || !lut.value(plan.lut, static_cast<uint32_t>(plan.lut_bytes))) return nullptr;
  return CIP_Lut(manager_).engine(input, &lut, target);
}

CIP_Engine* CIP_ColorSpaceConverter::engine_matrix(CIP_Engine* input, const CIP_ColorType* target, uint64_t bits,
                                                   const CIP_CsUtility& plan) {
  const CIP_ColorType* ycbcr = CIP_ColorType_ycbcr::instance();
  const CIP_Header* header = input ? input->header() : nullptr;
  // Cb and Cr are stored around half the range.
  const double half = bits >= 1 && bits <= 64 ? static_cast<double>(uint64_t{1} << (bits - 1)) : 0.0;
  CIP_Vector<double> offsets(manager_);
  const CIP_Vector<double>* before = nullptr;
  const CIP_Vector<double>* after = nullptr;
  // A YCbCr input is centred before the matrix, so an 8-bit Cb of 128 enters it as 0; a YCbCr
  // result is shifted back up after it. Y keeps offset 0. The test reads the header of this step's
  // own input, so it also holds when a table step came first or when target is only the
  // intermediate type.
  if (header && header->color_type() == ycbcr) {
    if (!offsets.push_back(0.0) || !offsets.push_back(-half) || !offsets.push_back(-half)) return nullptr;
    before = &offsets;
  } else if (target == ycbcr) {
    if (!offsets.push_back(0.0) || !offsets.push_back(half) || !offsets.push_back(half)) return nullptr;
    after = &offsets;
  }
  return CIP_ColorMatrix(manager_).engine(input, plan.matrix(), before, after, target, bits <= 8);
}

// The grid is read with CIP_CS_GRID_POINTS, so whoever fills plan.dlut must use the same constant.
CIP_Engine* CIP_ColorSpaceConverter::engine_dlut(CIP_Engine* input, const CIP_ColorType* target, uint64_t bits,
                                                 const CIP_CsUtility& plan) {
  return CIP_DLutTetrahedron(manager_).engine(input, static_cast<uint16_t>(bits), target ? target->channels() : 0,
                                              CIP_CS_GRID_POINTS, true, plan.dlut, target);
}

CIP_Engine* CIP_ColorSpaceConverter::engine_relabel(CIP_Engine* input, const CIP_ColorType* target) {
  const CIP_Header* header = input ? input->header() : nullptr;
  // The null input is passed on so that the rewrite step deals with it like any other step in the
  // chain.
  if (!header) return CIP_RewriteHeader(manager_).engine(nullptr, nullptr);
  // The colour type is changed on a copy, which leaves the input engine's header as it was. The
  // copy is destroyed here whether or not the new type was accepted.
  CIP_Header* relabelled = manager_->create_header(*header);
  if (!relabelled) return nullptr;
  CIP_Engine* e = relabelled->color_type(target) ? CIP_RewriteHeader(manager_).engine(input, relabelled) : nullptr;
  relabelled->destroy();
  return e;
}

CIP_Engine* CIP_ColorSpaceConverter::engine_special(CIP_Engine* input, const CIP_ColorType* target) {
  const CIP_Header* header = input ? input->header() : nullptr;
  // A null input fails this test too and is reported as unsupported.
  if (header && header->color_type() == CIP_ColorType_gray::instance() && target == CIP_ColorType_s_rgb::instance())
    return CIP_ColorSpaceGrayToRGB(manager_).engine(input);
  CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ColorSpaceConverter::engine_special()");
  return nullptr;
}

}  // namespace cip
