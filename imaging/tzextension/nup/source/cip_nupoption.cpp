#include "nup/source/cip_nupoption.h"

namespace cip {

CIP_NupOption::CIP_NupOption(CIP_Manager* manager, uint64_t rows, uint64_t columns, const Layout& layout,
                             CIP_Scale* scale)
    : CIP_Utility(manager),
      rows(rows),
      columns(columns),
      top_margin(layout.top_margin),
      bottom_margin(layout.bottom_margin),
      left_margin(layout.left_margin),
      right_margin(layout.right_margin),
      horizontal_gap(layout.horizontal_gap),
      vertical_gap(layout.vertical_gap),
      scale(scale),
      presets(manager) {}

}  // namespace cip
