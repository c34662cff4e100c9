/*
 * Loads a multi-picture file in two passes and then takes on the header and resolution of one
 * chosen image. The first pass lets CIP_MPFInfoBase read the MP index and turns its entries into
 * storage positions; the second opens a bounded storage at each position and loads an Exif or
 * plain JPEG info from it. entries, positions, exif_infos, jpeg_infos and storages run in
 * parallel, one slot per image, so code that changes one must keep the others in step.
 */
#include "core/mpf/source/cip_mpfinfo.h"

#include "core/exifjpeg/source/cip_exifjpeginfo.h"
#include "core/mpf/source/cip_mpfinfobase.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/io/cip_inputstoragebound.h"
#include "framework/io/cip_moveinmoveoutinputstorage.h"
#include "framework/io/cip_mutexinputstorage.h"

namespace cip {

CIP_MPFInfo::CIP_MPFInfo(CIP_Manager* manager)
    : CIP_FormatInfo(manager), CIP_MPIndexAttributes(manager, 0), jpeg_infos(manager), exif_infos(manager),
      individuals(manager), positions(manager), storages(manager) {}

CIP_MPFInfo::~CIP_MPFInfo() { release_images(); }

void CIP_MPFInfo::release_images() {
  // One info of each pair is null, so cip_destroy meets null pointers here. The infos go before
  // the storages they were loaded from.
  for (CIP_JPEGInfo* info : jpeg_infos) cip_destroy(info);
  for (CIP_ExifJPEGInfo* info : exif_infos) cip_destroy(info);
  for (CIP_InputStorage* storage : storages) cip_destroy(storage);
  jpeg_infos.release();
  exif_infos.release();
  storages.release();
}

bool CIP_MPFInfo::reset() {
  CIP_Header fresh(CIP_FormatInfo::manager_);
  header() = fresh;
  loaded_ = 0;
  resolution_.set(0, 0, 1);
  CIP_MPIndexAttributes::reset();
  release_images();
  individuals.release();
  positions.release();
  chosen = 0;
  return true;
}

bool CIP_MPFInfo::load(CIP_InputStorage* storage, uint32_t image) {
  loaded_ = 0;
  if (!storage || storage->is_null()) {
    CIP_REPORT(CIP_FormatInfo::manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MPFInfo::load()");
    return false;
  }
  const int64_t start = storage->position();
  if (parse(storage, image)) {
    loaded_ = 1;
    return true;
  }
  // A failed load puts the caller's position back; loaded_ is still 0 from the top.
  storage->seek(start);
  return false;
}

bool CIP_MPFInfo::parse(CIP_InputStorage* storage, uint32_t image) {
  // The order matters: reset empties the vectors that the next two calls fill, the second of them
  // needs the positions found by the first, and mp_entry_pos picks from the infos the second has
  // built.
  return reset() && read_mpf_info_internal(storage) && read_exif_informations(storage) && number_of_images != 0 &&
         mp_entry_pos(image);
}

bool CIP_MPFInfo::read_mpf_info_internal(CIP_InputStorage* storage) {
  CIP_Manager* m = CIP_FormatInfo::manager_;
  const uint32_t start = static_cast<uint32_t>(storage->position());
  CIP_MPFInfoBase base(m);
  const bool result = base.load_info(storage);
  byte_order = base.index.byte_order;
  version = base.index.version;
  number_of_images = base.index.number_of_images;
  entries = base.index.entries;
  image_uids = base.index.image_uids;
  total_frames = base.index.total_frames;
  mp_offset_base = base.index.mp_offset_base;
  first_attribute_ifd_offset = base.index.first_attribute_ifd_offset;
  if (!individuals.assign(base.individuals.begin(), base.individuals.end())) return false;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The first image counts from the start of the file, the others from the MP byte-order mark.
    // With start 0 and mp_offset_base 114, an offset of 5000 in a later entry gives position 5114.
    const uint32_t origin = i == 0 ? start : mp_offset_base;
    if (!positions.push_back(origin + entries[i].image_data_offset)) return false;
  }
  if (!is_consistent()) {
    CIP_REPORT(m, CIP_STATUS_ERROR_INVALID_DATA, "CIP_MPFInfo::read_mpf_info_internal()");
    return false;
  }
  return result;
}

bool CIP_MPFInfo::read_exif_informations(CIP_InputStorage* storage) {
  CIP_Manager* m = CIP_FormatInfo::manager_;
  auto* shared = m->create_initiated<CIP_MutexInputStorage>(storage);
  if (!shared) return false;
  bool ok = true;
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    ok = false;
    auto* own = m->create_initiated<CIP_MoveInMoveOutInputStorage<>>(static_cast<CIP_InputStorage*>(shared));
    if (!own) break;
    const int64_t p = positions[i];
    const int64_t room = own->size() - p;
    const char* text = "CIP_MPFInfo::read_exif_informations()";
    if (room < 0 || static_cast<uint32_t>(room) < entries[i].image_size) {
      CIP_REPORT(m, CIP_STATUS_ERROR_INVALID_DATA, text);
      own->destroy();
      break;
    }
    if (!own->seek(p) || own->position() != p) {
      CIP_REPORT(m, CIP_STATUS_ERROR_INVALID_DATA, text);
      own->destroy();
      break;
    }
    CIP_InputStorage* bound = m->create_initiated<CIP_InputStorageBound<>>(static_cast<CIP_InputStorage*>(own),
                                                                           int64_t{entries[i].image_size});
    // bound is still read after this, so the call gives up this function's hold on own and must
    // not end its use by bound.
    own->destroy();
    if (!bound) break;
    auto* exif_info = m->create<CIP_ExifJPEGInfo>();
    CIP_JPEGInfo* jpeg_info = nullptr;
    if (exif_info && exif_info->load(bound)) {
      ok = exif_infos.push_back(exif_info) && jpeg_infos.push_back(nullptr);
      if (!ok) {
        // Takes back the half-made pair, or release_images would destroy exif_info a second time.
        if (exif_infos.size() > jpeg_infos.size()) exif_infos.pop_back();
        exif_info->destroy();
      }
    } else if (exif_info) {
      const CIP_Status& status = m->status();
      // Plain JPEG is tried when the Exif loader set no error or found the data unsupported;
      // another kind of error ends the load. The status is cleared first so that the earlier
      // failure does not linger.
      const bool retry = !status.is_error() || status.kind() == CIP_STATUS_ERROR_UNSUPPORTED;
      exif_info->destroy();
      if (retry && m->clear()) {
        jpeg_info = m->create<CIP_JPEGInfo>();
        if (jpeg_info && jpeg_info->load(bound)) {
          ok = exif_infos.push_back(nullptr) && jpeg_infos.push_back(jpeg_info);
          if (!ok && exif_infos.size() > jpeg_infos.size()) exif_infos.pop_back();
        }
        if (!ok) cip_destroy(jpeg_info);
      }
    }
    if (ok) ok = storages.push_back(bound);
    // bound belongs to storages once pushed; until then it is freed here, while infos already
    // pushed are left to release_images below.
    if (!ok) bound->destroy();
  }
  shared->destroy();
  if (!ok) release_images();
  return ok;
}

bool CIP_MPFInfo::mp_entry_pos(uint32_t image) {
  if (image >= number_of_images || image >= exif_infos.size() || image >= jpeg_infos.size()) {
    CIP_REPORT(CIP_FormatInfo::manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_MPFInfo::mp_entry_pos()");
    return false;
  }
  const CIP_JPEGInfo* info = exif_infos[image] ? static_cast<const CIP_JPEGInfo*>(exif_infos[image])
                                               : jpeg_infos[image];
  // The assignment is also the test: a header that fails to copy ends the call before chosen
  // changes.
  if (!info || !(header() = info->header())) return false;
  const CIP_ResolutionInfo& r = info->resolution_info();
  resolution_.set(r.x(), r.y(), r.unit());
  chosen = image;
  return true;
}

bool CIP_MPFInfo::is_ready() const {
  return loaded() && header().is_valid() && is_consistent() && number_of_images == storages.size() &&
         number_of_images == exif_infos.size() && number_of_images == jpeg_infos.size();
}

}  // namespace cip
