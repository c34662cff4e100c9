/*
 * Splits a TIFF page into engines that hand out its coded strips without decoding them. Both
 * engine() overloads end in create_engine(), once a page number has been turned into a
 * CIP_TIFFInfo and check_src_condition() has let the page through. The strip walk, the windows
 * over the input and the bit order test are static functions of CIP_ReadTIFF. The strips read
 * through one input wrapped in a CIP_MutexInputStorage, and a failure at one strip empties the
 * whole list.
 */
#include "core/tiff/cip_readtiffcode.h"

#include "core/operation/cip_bitreverse.h"
#include "core/storage/cip_readstorage.h"
#include "core/tiff/cip_readtiff.h"
#include "core/tiff/cip_tiffinfo.h"
#include "framework/engine/cip_engine.h"
#include "framework/io/cip_mutexinputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

// info lives only for this call, so nothing that is returned may refer to it.
CIP_Vector<CIP_Engine*> CIP_ReadTIFFCode::engine(CIP_InputStorage* input, uint32_t page) {
  CIP_TIFFInfo info(manager_);
  if (!input || !info.load(input, page)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_FORMAT, "CIP_ReadTIFFCode::engine()");
    return CIP_Vector<CIP_Engine*>(manager_);
  }
  return engine(input, info);
}

CIP_Vector<CIP_Engine*> CIP_ReadTIFFCode::engine(CIP_InputStorage* input, const CIP_TIFFInfo& info) {
  if (!info.loaded() || !info.header().is_valid() || !input || input->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_ReadTIFFCode::engine()");
    return CIP_Vector<CIP_Engine*>(manager_);
  }
  if (!check_src_condition(input, info)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_ReadTIFFCode::engine()");
    return CIP_Vector<CIP_Engine*>(manager_);
  }
  return create_engine(input, info);
}

// Only the final test can refuse a page; the two reports are warnings and reading goes on. A tiled
// page is refused, and so is one whose sample count differs from that of its header.
bool CIP_ReadTIFFCode::check_src_condition(CIP_InputStorage*, const CIP_TIFFInfo& info) {
  if (info.planar_configuration == CIP_TIFFAttributes::planar_separate && info.samples_per_pixel == 1)
    CIP_REPORT(manager_, CIP_STATUS_WARNING_INVALID_DATA,
               "CIP_ReadTIFFCode::check_src_condition()- plane-order but samples-per-pixel == 1.");
  if (!info.sub_ifds.empty())
    CIP_REPORT(manager_, CIP_STATUS_WARNING_UNSUPPORTED,
               "CIP_ReadTIFFCode::check_src_condition() - SubIFD(child images) is not supported. In this cace, you "
               "can get only primary image.");
  return info.samples_per_pixel == info.header().samples_per_pixel && !info.is_tiled();
}

CIP_Vector<CIP_Engine*> CIP_ReadTIFFCode::create_engine(CIP_InputStorage* input, const CIP_TIFFInfo& info) {
  static const char kText[] = "CIP_ReadTIFFCode::create_engine()";
  CIP_Vector<CIP_Engine*> engines(manager_);
  CIP_Vector<CIP_ReadTIFF::StripRef> refs(manager_);
  if (!CIP_ReadTIFF::strip_walk(info, refs) || refs.empty()) return engines;
  auto* shared = manager_->create_initiated<CIP_MutexInputStorage>(input);
  if (!shared) return engines;
  CIP_Header header(manager_);
  bool ok = true;
  for (size_t i = 0; ok && i < refs.size(); ++i) {
    const CIP_ReadTIFF::StripRef& ref = refs[i];
    ok = CIP_ReadTIFF::strip_header(info, ref.plane, header);
    if (!ok) break;
    // strip_header() is given the plane but not the strip, so the height is set after it on each
    // pass.
    header.height = ref.rows;
    CIP_InputStorage* strip = CIP_ReadTIFF::open_strip(manager_, shared, info, ref.index, kText);
    CIP_Engine* e = strip ? CIP_ReadStorage(manager_, whole_reads_).engine(strip, &header, 0, 0, info.endian_type()) : nullptr;
    // The engine holds its strip from now on.
    cip_destroy(strip);
    bool failed = false;
    // A false result can also mean that the test itself failed, hence the separate flag, which is
    // looked at before the engine is kept.
    if (e && CIP_ReadTIFF::needs_bit_reverse(
                 manager_, shared, info, ref.index,
                 "CIP_ReadTIFFCode::create_engine() - FillOrder(LSBFirst) is invalid attribute.", failed))
      e = CIP_BitReverse(manager_).engine(e);
    ok = e && !failed && engines.push_back(e);
  }
  shared->destroy();
  // A partial list would look like a page with fewer strips.
  if (!ok) engines.clear();
  return engines;
}

}  // namespace cip
