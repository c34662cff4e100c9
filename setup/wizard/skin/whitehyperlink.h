// The link of the framework-confirmation page: white under the pointer. Only
// the hover is its own; the rest is the static text's handling.
#pragma once
#include "uxhyperlink.h"

class CWhiteHyperLink : public UXStyle::CUXHyperLink {
 public:
  CWhiteHyperLink() = default;
  ~CWhiteHyperLink() override = default;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
