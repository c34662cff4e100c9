#pragma once

namespace cip {

class CIP_Engine;
class CIP_Manager;

// CIE L*a*b* with signed a* and b* to the offset form of ICC L*a*b*: L* kept,
// a* and b* moved by 128 (8 bits) or 32768 (16 bits). Null for other depths.
CIP_Engine* convert_cielab_to_icclab(CIP_Manager* manager, CIP_Engine* input);

}  // namespace cip
