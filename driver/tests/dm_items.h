// A device mode's items read and set by number in the settings tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "TzDmItem.h"

namespace dm_items {

// The item's value, or 0xDEAD when it cannot be read.
inline uint64_t Get(void* dm, WORD id) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  return TzDM_GetItem(id, dm, nullptr, &type, &size, &v) == DMITEM_OK ? v : 0xDEAD;
}

// Sets the item to `value` in its own type.
inline void Set(void* dm, WORD id, uint64_t value) {
  uint64_t v = 0;
  WORD type = 0;
  INT size = 0;
  ASSERT_EQ(TzDM_GetItem(id, dm, nullptr, &type, &size, &v), DMITEM_OK) << id;
  ASSERT_EQ(CdmDdm_SetItemTyped(dm, nullptr, id, type, value), DMITEM_OK) << id;
}

}  // namespace dm_items
