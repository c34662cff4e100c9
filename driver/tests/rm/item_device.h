// A device record with job settings and printer data that a test sets
// items in, as the settings library stores them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Enable.h"
#include "TzDmItem.h"

using Items = std::vector<std::pair<WORD, uint64_t>>;

struct ItemDevice {
  std::unique_ptr<PDEV> pdev = std::make_unique<PDEV>();
  PRINTERDATA pd{};
  ItemDevice() { pdev->printerData = &pd; }
  ItemDevice(const ItemDevice&) = delete;
  ItemDevice& operator=(const ItemDevice&) = delete;
  void set(const Items& items) {
    for (const auto& [id, value] : items) {
      const DMITEMDESC* row = nullptr;
      WORD kind = 0;
      ASSERT_EQ(TzDM_FindItem(id, &row, &kind), 0) << id;
      ASSERT_EQ(CdmDdm_SetItemTyped(&pdev->settings, &pd, id, row->presented ? row->presented : row->type, value), 0)
          << id;
    }
  }
  void setText(WORD id, std::u16string_view text) {
    const std::u16string copy(text);
    const void* cell = copy.c_str();
    ASSERT_EQ(TzDM_SetItem(id, &pdev->settings, &pd, 6, static_cast<INT>(2 * (copy.size() + 1)), &cell), 0);
  }
};
