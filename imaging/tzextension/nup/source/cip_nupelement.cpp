#include "nup/source/cip_nupelement.h"

#include <algorithm>

#include "framework/engine/cip_engine.h"

namespace cip {

CIP_NupElement::CIP_NupElement(CIP_Manager* manager, CIP_Engine* page, CIP_Scale* scale, uint64_t index)
    : CIP_Utility(manager), page_(page), scale_(scale), cell_index_(index), page_index_(index) {
  const CIP_Header* header = page ? page->header() : nullptr;
  if (header) {
    page_width_ = header->width;
    page_height_ = header->height;
  }
  target_width_ = page_width_;
  target_height_ = page_height_;
}

int64_t CIP_NupElement::rotation_angle() const {
  switch (rotation_code_) {
    case 1: return 90;
    case 2: return 180;
    case 3: return 270;
    default: return 0;
  }
}

uint64_t CIP_NupElement::target_width() const { return swapped() ? target_height_ : target_width_; }
uint64_t CIP_NupElement::target_height() const { return swapped() ? target_width_ : target_height_; }
uint64_t CIP_NupElement::sheet_width() const { return swapped() ? page_height_ : page_width_; }
uint64_t CIP_NupElement::sheet_height() const { return swapped() ? page_width_ : page_height_; }

double CIP_NupElement::fit_ratio() const {
  if (page_width_ == 0 || page_height_ == 0) return 0.0;
  const double pw = static_cast<double>(page_width_);
  const double ph = static_cast<double>(page_height_);
  const double tw = static_cast<double>(target_width_);
  const double th = static_cast<double>(target_height_);
  // The target keeps the page's own orientation, so a turned page compares
  // along the same axes as an upright one.
  switch (rotation_code_) {
    case 0:
    case 1:
    case 2:
    case 3: return std::min(tw / pw, th / ph);
    default: return 0.0;
  }
}

void CIP_NupElement::set_rotation_code(int32_t code) {
  if (code >= 0 && code <= 3) rotation_code_ = code;
}

void CIP_NupElement::set_target(uint64_t width, uint64_t height) {
  target_width_ = swapped() ? height : width;
  target_height_ = swapped() ? width : height;
}

}  // namespace cip
