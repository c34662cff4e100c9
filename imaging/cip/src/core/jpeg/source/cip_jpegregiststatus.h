// Where codec statuses become library status codes, and library colour
// types codec colour codes: the only places the codec meets the library.
#pragma once
#include "core/jpeg/jcodec.h"

namespace cip {
class CIP_Manager;
class CIP_ColorType;
}  // namespace cip

// Reports status to the manager under text; success, allocation failures
// (the manager has reported them), not-JPEG and internal codes stay silent.
void jcodec_report_status(cip::CIP_Manager* manager, jcodec_status status, const char* text);
// The codec colour code of a library colour type; null and types without a
// code ask for the stored colour (99999).
int32_t jcodec_colour_code(const cip::CIP_ColorType* type);
