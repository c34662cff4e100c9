// Runs N-up over header-only pages and reports where each page went.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/scale/source/cip_scalenn.h"
#include "nup/source/cip_nup.h"
#include "nup/source/cip_nupelement.h"
#include "nup/source/cip_nupoption.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

namespace nup_test {

// Builds one N-up sheet with a manager of its own and copies what the tests compare into values
// that outlive it. place() makes an engine for the sheet and for each page, lets the caller change
// the options, then runs CIP_Nup. The elements that come back are sorted by page index and
// destroyed before the manager is terminated and its status read.
struct Size {
  uint64_t width;
  uint64_t height;
};
// A page size of 0 x 0 stands for a missing page.
constexpr Size kNoPage{0, 0};

struct Placed {
  bool has_page = false;
  uint64_t cell = 0;
  int32_t code = 0;
  cip::CIP_NupRect rect;
  uint64_t target_width = 0;
  uint64_t target_height = 0;
  double fit = 0.0;
};

struct Placement {
  bool built = false;
  uint32_t code = 0;
  std::string text;
  uint64_t leaked = 0;
  // Indexed by page order (the element index).
  std::vector<Placed> pages;
  // Turns false as soon as one element pointer is found in the list, so a refused run must leave
  // it true.
  bool elements_cleared = true;
};

struct Grid {
  uint64_t rows;
  uint64_t columns;
  Size sheet;
  cip::CIP_NupOption::Layout layout{};
  uint16_t sheet_bits = 8;
};

inline Placement place(const Grid& grid, const std::vector<Size>& pages,
                       const std::function<void(cip::CIP_NupOption&)>& tweak = {}, uint16_t page_bits = 8,
                       bool with_scaler = true) {
  Placement result;
  {
    // Holds a pointer into result, so the inner block ends the manager before result is returned.
    cip_test::TestManager manager(&result.leaked);
    cip::CIP_Header header(&manager);
    cip_test::make_header(header, grid.sheet.width, grid.sheet.height, grid.sheet_bits);
    cip::CIP_Engine* sheet = cip_test::TestGenerate(&manager).engine(&header);
    cip::CIP_Vector<cip::CIP_Engine*> inputs(&manager);
    for (const Size& s : pages) {
      cip::CIP_Engine* page = nullptr;
      // Width alone marks a missing page; it keeps its position in the list as a null pointer.
      if (s.width != 0) {
        cip_test::make_header(header, s.width, s.height, page_bits);
        page = cip_test::TestGenerate(&manager).engine(&header);
      }
      inputs.push_back(page);
    }
    cip::CIP_ScaleNN scaler(&manager);
    cip::CIP_NupOption option(&manager, grid.rows, grid.columns, grid.layout, with_scaler ? &scaler : nullptr);
    if (tweak) tweak(option);
    cip::CIP_Vector<cip::CIP_NupElement*> elements(&manager);
    result.built = cip::CIP_Nup(&manager).engine(sheet, inputs, option, nullptr, &elements) != nullptr;
    // One slot per element, not per page given: five pages on a 2 x 2 grid give four. After a
    // refusal there are no slots, and the index check below keeps leftovers out while they are
    // still destroyed.
    if (result.built) result.pages.resize(elements.size());
    for (cip::CIP_NupElement* e : elements) {
      if (!e) continue;
      result.elements_cleared = false;
      if (e->page_index() < result.pages.size()) {
        Placed& p = result.pages[e->page_index()];
        p = Placed{e->has_page(), e->cell_index(), e->rotation_code(), e->cell_rect(),
                   e->target_width(), e->target_height(), e->fit_ratio()};
      }
      e->destroy();
    }
    cip::CIP_Status status(&manager);
    manager.terminate(status);
    result.code = static_cast<uint32_t>(status.code());
    result.text = status.text();
  }
  return result;
}

}  // namespace nup_test
