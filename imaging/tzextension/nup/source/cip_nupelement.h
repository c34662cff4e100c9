// One cell of an N-up sheet: its page (or none), scaler, turn and placement.
#pragma once
#include <cstdint>

#include "framework/base/cip_root.h"
#include "nup/source/cip_nupsrclayout.h"

namespace cip {

class CIP_Engine;
class CIP_Scale;

class CIP_NupElement : public CIP_Utility, public CIP_NupSrcLayout {
 public:
  // A null page makes an empty cell.
  CIP_NupElement(CIP_Manager* manager, CIP_Engine* page, CIP_Scale* scale, uint64_t index);
  ~CIP_NupElement() override = default;

  int32_t rotation_code() const override { return rotation_code_; }
  int64_t rotation_angle() const override;
  const CIP_NupRect& cell_rect() const override { return rect_; }
  bool has_page() const override { return page_ != nullptr; }
  uint64_t target_height() const override;
  uint64_t target_width() const override;
  uint64_t cell_index() const override { return cell_index_; }
  uint64_t page_index() const override { return page_index_; }
  double fit_ratio() const override;

  CIP_Engine* page() const { return page_; }
  CIP_Scale* scale() const { return scale_; }
  uint64_t page_width() const { return page_width_; }
  uint64_t page_height() const { return page_height_; }
  // The page's size as it lies on the sheet after its turn.
  uint64_t sheet_width() const;
  uint64_t sheet_height() const;
  bool portrait() const { return page_width_ < page_height_; }
  bool landscape() const { return page_height_ < page_width_; }

  // Codes outside 0 to 3 are ignored.
  void set_rotation_code(int32_t code);
  // Takes the size as it lies on the sheet.
  void set_target(uint64_t width, uint64_t height);
  void set_rect(uint64_t x, uint64_t y, uint64_t width, uint64_t height) { rect_.set(x, y, width, height); }
  void set_cell_index(uint64_t index) { cell_index_ = index; }
  // Its position in the page order.
  void set_element_index(uint64_t index) { page_index_ = index; }

 private:
  bool swapped() const { return rotation_code_ == 1 || rotation_code_ == 3; }

  CIP_Engine* page_;
  CIP_Scale* scale_;
  uint64_t page_width_ = 0;
  uint64_t page_height_ = 0;
  int32_t rotation_code_ = 0;
  // In the page's own orientation.
  uint64_t target_width_ = 0;
  uint64_t target_height_ = 0;
  CIP_NupRect rect_;
  uint64_t cell_index_;
  uint64_t page_index_;
};

}  // namespace cip
