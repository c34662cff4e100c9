/*
 * Hands the manager to CIP_EngineCreator and adds no state.
 */
#include "core/encode/cip_encode.h"

namespace cip {

CIP_Encode::CIP_Encode(CIP_Manager* manager) : CIP_EngineCreator(manager) {}

}  // namespace cip
