/*
 * Holds the tables in a CIP_JPEGTableInfo of its own, made when tables are first given;
 * constructor and destructor both work through table_info().
 */
#include "core/jpeg/source/cip_decodejpegoption.h"

#include "framework/manager/cip_manager.h"

namespace cip {

CIP_DecodeJPEGOption::CIP_DecodeJPEGOption(CIP_Manager* manager, const CIP_JPEGTableInfo* tables,
                                           uint64_t resync_lines, int32_t scale)
    : CIP_DecodeOption(manager), resync_lines_(resync_lines), scale_(scale) {
  table_info(tables);
}

CIP_DecodeJPEGOption::~CIP_DecodeJPEGOption() { table_info(nullptr); }

bool CIP_DecodeJPEGOption::table_info(const CIP_JPEGTableInfo* tables) {
  if (!tables) {
    cip_destroy(table_info_);
    table_info_ = nullptr;
    return true;
  }
  // Later calls reuse the holder, so a pointer from table_info() then sees the new tables.
  if (!table_info_) table_info_ = manager_->create<CIP_JPEGTableInfo>();
  if (!table_info_) return false;
  *table_info_ = *tables;
  return true;
}

}  // namespace cip
