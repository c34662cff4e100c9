/*
 * Hands the manager to the creator base; decoding itself is left to subclasses.
 */
#include "core/decode/cip_decode.h"

namespace cip {

CIP_Decode::CIP_Decode(CIP_Manager* manager) : CIP_EngineCreator(manager) {}

}  // namespace cip
