/*
 * Maps codec status codes to library status codes and library colour types to codec colour codes,
 * by fixed choices without state.
 */
#include "core/jpeg/source/cip_jpegregiststatus.h"

#include "framework/base/cip_colortype.h"
#include "framework/manager/cip_manager.h"

using namespace cip;

void jcodec_report_status(CIP_Manager* manager, jcodec_status status, const char* text) {
  if (!manager) return;
  CIP_StatusCode code = CIP_STATUS_ERROR;
  // The listed positive codes other than 1 become warnings, the negative ones errors; a code not
  // listed, such as 0, is reported as plain CIP_STATUS_ERROR.
  switch (status) {
    // Leaving here skips CIP_REPORT, so a caller that wants a message for one of these codes must
    // report it itself.
    case 1: case -1: case -12: case -9999:
      return;
    case -14: case -13: code = CIP_STATUS_ERROR_INVALID_DATA; break;
    case -11: code = CIP_STATUS_ERROR_IO; break;
    case -3: code = CIP_STATUS_ERROR_READ; break;
    case -2: code = CIP_STATUS_ERROR_ARGUMENT; break;
    case 3: code = CIP_STATUS_WARNING_SHORT_DATA; break;
    case 13: code = CIP_STATUS_WARNING_INVALID_DATA; break;
    case 14: code = CIP_STATUS_WARNING_UNSUPPORTED; break;
    case 100: code = CIP_STATUS_WARNING_INVALID_DENSITY; break;
    case -50: code = CIP_STATUS_ERROR_UNSUPPORTED; break;
    default: break;
  }
  CIP_REPORT(manager, code, text);
}

int32_t jcodec_colour_code(const CIP_ColorType* type) {
  if (!type) return jcodec_colour_unspecified;
  if (type == CIP_ColorType_gray::instance()) return jcodec_colour_gray;
  if (type == CIP_ColorType_gray_reverse::instance()) return jcodec_colour_gray_reverse;
  if (type == CIP_ColorType_lstar::instance()) return jcodec_colour_lstar;
  // Two RGB types share one code, so the way back in CIP_JPEGInfo::update() gives sRGB for both.
  if (type == CIP_ColorType_s_rgb::instance() || type == CIP_ColorType_adobe_rgb::instance())
    return jcodec_colour_rgb;
  if (type == CIP_ColorType_ycbcr::instance()) return jcodec_colour_ycbcr;
  if (type == CIP_ColorType_itu_lab::instance()) return jcodec_colour_itu_lab;
  if (type == CIP_ColorType_icc_lab::instance()) return jcodec_colour_icc_lab;
  if (type == CIP_ColorType_cmy::instance()) return jcodec_colour_cmy;
  if (type == CIP_ColorType_cmyk::instance()) return jcodec_colour_cmyk;
  return jcodec_colour_unspecified;
}
