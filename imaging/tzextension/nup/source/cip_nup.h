// N-up: places up to rows x columns page images on one sheet image, each
// turned, scaled to its cell, centred and written over the sheet.
#pragma once
#include <utility>

#include "framework/container/cip_vector.h"
#include "framework/engine/cip_enginecreator.h"

namespace cip {

class CIP_Engine;
class CIP_Scale;
class CIP_NupOption;
class CIP_NupElement;

// A per-page scaler entry: the second member, when non-null, replaces the
// option's scaler for the page of the same index; the first is not read.
typedef std::pair<CIP_Engine*, CIP_Scale*> CIP_NupPageScaler;

class CIP_Nup : public CIP_EngineCreator {
 public:
  explicit CIP_Nup(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  ~CIP_Nup() override = default;

  // sheet: the background, raw u_integer without palette, 8 bits per sample
  // or 1 bit with one sample; pages: null entries are empty cells, pages
  // beyond rows x columns are not used; option and scalers must outlive the
  // call. page_scalers may be null. When elements is given it receives the
  // rows x columns placed elements in cell order, which the caller then owns
  // (destroy each through its destroy()). Answers the composed sheet engine,
  // or null after a report.
  virtual CIP_Engine* engine(CIP_Engine* sheet, const CIP_Vector<CIP_Engine*>& pages, const CIP_NupOption& option,
                             const CIP_Vector<CIP_NupPageScaler>* page_scalers = nullptr,
                             CIP_Vector<CIP_NupElement*>* elements = nullptr);
};

}  // namespace cip
