#include "scalerescon/source/cip_scalerescon.h"

#include "core/convert1to8xnbits/cip_convert1to8xnbits.h"
#include "core/errordiffusion/cip_errordiffusion.h"
#include "core/scale/source/cip_scaleiar.h"
#include "core/scale/source/cip_scaleire.h"
#include "core/scale/source/cip_scalepp.h"
#include "framework/engine/cip_engine.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

bool is_eligible(const CIP_Header* header) {
  const uint16_t bits = header->bits_per_sample;
  return header->is_raw() && header->palette().empty() && header->data_type() == CIP_DataType_u_integer::instance() &&
         header->samples_per_pixel == 1 && (bits == 1 || bits == 8 || bits == 16);
}

// 1-bit input as 8-bit gray, 1 bits white; anything else as it comes.
CIP_Engine* as_gray(CIP_Manager* manager, CIP_Engine* input) {
  if (!input || input->header()->bits_per_sample != 1) return input;
  return CIP_Convert1To8xNBits(manager).engine(input, CIP_DataType_u_integer::instance(), 8, 0, 255);
}

}  // namespace

CIP_Engine* CIP_ScaleRescon::engine(CIP_Engine* input, uint64_t width, uint64_t height) {
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleRescon::engine()");
    return nullptr;
  }
  if (width == 0 || height == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleRescon::engine()");
    return nullptr;
  }
  if (width == header->width && height == header->height) return input;
  if (!is_eligible(header)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ScaleRescon::engine()");
    return nullptr;
  }
  const bool bilevel = header->bits_per_sample == 1;
  const uint64_t old_height = header->height;
  // Each step reports its own failure; its null ends the chain here.
  CIP_Engine* e = input;
  if (old_height > height) {
    const uint64_t k = old_height / height;
    if (k >= 2) {
      e = as_gray(manager_, e);
      if (e) e = CIP_ScaleIAR(manager_).engine(e, 1, k);
    }
    if (e) e = engine(e, width);
  } else {
    e = engine(e, width);
    const uint64_t k = height / old_height;
    if (e && k >= 2) e = CIP_ScaleIRE(manager_).engine(e, 1, k);
  }
  e = as_gray(manager_, e);
  if (e) e = CIP_ScalePP(manager_).engine(e, width, height);
  if (e && bilevel) e = CIP_ErrorDiffusion(manager_).engine(e, 0);
  return e;
}

CIP_Engine* CIP_ScaleRescon::engine(CIP_Engine* input, uint64_t width) {
  // A null input from a failed earlier step, or a direct call without one.
  const CIP_Header* header = input ? input->header() : nullptr;
  if (!header || width == 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ScaleRescon::engine()");
    return nullptr;
  }
  const uint64_t old_width = header->width;
  if (old_width > width && old_width / width >= 2) {
    CIP_Engine* gray = as_gray(manager_, input);
    return gray ? CIP_ScaleIAR(manager_).engine(gray, old_width / width, 1) : nullptr;
  }
  if (old_width < width && width / old_width >= 2) return CIP_ScaleIRE(manager_).engine(input, width / old_width, 1);
  return input;
}

}  // namespace cip
