/*
 * Writes one TIFF page from coded inputs. initiate() works out the page header, checks it, opens
 * the page in the storage and writes the directory; execute() then adds the strips, one input a
 * step. strips_written_ selects the next input and ends the run once all are done. Old-style JPEG
 * goes another way: its whole stream is written in a single step, with pending_ carrying bytes
 * read past a strip boundary over to the next strip. The page stays open after the last strip, and
 * start_page() closes it when another page follows on the same storage.
 */
#include "core/tiff/cip_writetiffcodeengine.h"

#include "core/tiff/cip_writetiffstorage.h"
#include "core/tiff/tztiff_tagnumber.h"
#include "framework/buffer/cip_dstbuffer.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/manager/cip_manager.h"

namespace cip {

namespace {

const char kExecute[] = "CIP_WriteTIFFCodeEngine::execute()";
const char kJpegExact[] = "CIP_WriteTIFFCodeEngine::write_data_for_jpeg_old()";
const char kJpegAll[] = "CIP_WriteTIFFCodeEngine::write_data_all_for_jpeg_old()";

}  // namespace

CIP_WriteTIFFCodeEngine::CIP_WriteTIFFCodeEngine(CIP_Manager* manager)
    : CIP_MultiInputProcessEngine(manager), option_(manager), pending_(manager), saved_header_(manager) {}

bool CIP_WriteTIFFCodeEngine::initiate(const CIP_Vector<const CIP_Header*>& src_headers,
                                       const CIP_Vector<CIP_SrcBuffer*>& src_buffers, CIP_DstBuffer* dst_buffer,
                                       CIP_WriteTIFFStorage* storage, const CIP_WriteTIFFCodeOption& option) {
  if (!cip_check_version(CIP_VERSION)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_VERSION, "CIP_WriteTIFFCodeEngine::initiate()");
    return false;
  }
  if (!CIP_MultiInputProcessEngine::initiate(src_headers, src_buffers, dst_buffer)) return false;
  if (!storage || storage->is_null()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteTIFFCodeEngine::initiate()");
    return false;
  }
  storage_ = storage;
  option_ = option;
  if (!option_.assign_attributes(option)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, "CIP_WriteTIFFCodeEngine::initiate()");
    return false;
  }
  if (!depend(storage)) return false;
  // The order matters: set_dst_header() completes header_ before is_supported_input() judges it,
  // and start_page() comes after both because it writes to the storage. An input that is turned
  // down thus adds nothing to the file.
  if (!set_dst_header()) return false;
  if (!is_supported_input()) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_UNSUPPORTED, "CIP_WriteTIFFCodeEngine::initiate()");
    return false;
  }
  if (!start_page()) return false;
  return dst_->block_bytes(1);
}

bool CIP_WriteTIFFCodeEngine::set_dst_header() {
  const char* text = "CIP_WriteTIFFCodeEngine::set_dst_header() - internal bugs, maybe.";
  const size_t inputs = num_src_buffers();
  // An old-style JPEG stream to be cut into several strips still comes as one input, so it counts
  // as one strip here.
  uint32_t strips = (inputs == 1 && option_.strip_byte_counts.size() >= 2 &&
                     option_.compression == CIP_TIFFAttributes::compression_ojpeg)
                        ? 1
                        : option_.strips_per_image();
  bool ok = strips != 0 && inputs >= strips;
  // Separate planes come strip after strip of each plane; the height is that of one plane.
  const size_t count =
      option_.planar_configuration == CIP_TIFFAttributes::planar_separate ? size_t{strips} : inputs;
  // With 3 separate planes of 4 strips, 12 inputs arrive. Only the first 4 add to the height, say
  // 64 + 64 + 64 + 8 = 200, and 12 / 4 gives 3 samples per pixel.
  uint64_t height = 0;
  for (size_t i = 0; ok && i < count; ++i) ok = input_header(i) && cip_add(height, input_header(i)->height, &height);
  if (ok) {
    header_.height = height;
    if (option_.planar_configuration == CIP_TIFFAttributes::planar_separate && input_header(0)->palette().empty())
      header_.samples_per_pixel = static_cast<uint16_t>(inputs / strips);
    // Where the inputs don't name a colour type, the given attributes supply it, unless extra
    // samples are listed.
    const CIP_ColorType* c = header_.color_type();
    if ((c == CIP_ColorType_none::instance() || c == CIP_ColorType_unknown::instance()) &&
        option_.attributes_given && option_.extra_samples.empty())
      ok = header_.color_type(option_.color_type());
  }
  if (!ok) CIP_REPORT(manager_, CIP_STATUS_ERROR, text);
  return ok;
}

// Given attributes must describe exactly the header the inputs add up to. Otherwise the input has
// to fit the fixed set of encodings, depths, sample counts and colour types below.
bool CIP_WriteTIFFCodeEngine::is_supported_input() {
  if (option_.attributes_given) {
    CIP_Header described(manager_);
    return option_.to_header(described) && described == header_;
  }
  const CIP_Header* h = input_header(0);
  const CIP_EncodeType* e = h->encode_type();
  if (e != CIP_EncodeType_raw::instance() && e != CIP_EncodeType_pack_bits::instance() &&
      e != CIP_EncodeType_jpeg::instance() && e != CIP_EncodeType_mh::instance() &&
      e != CIP_EncodeType_mr::instance() && e != CIP_EncodeType_mmr::instance() &&
      e != CIP_EncodeType_jbig::instance())
    return false;
  const uint16_t bits = h->bits_per_sample;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16) return false;
  const uint16_t samples = h->samples_per_pixel;
  if (samples != 1 && samples != 3 && samples != 4) return false;
  const CIP_ColorType* c = h->color_type();
  const bool rgb = c == CIP_ColorType_s_rgb::instance() || c == CIP_ColorType_adobe_rgb::instance();
  if (!rgb && c != CIP_ColorType_gray::instance() && c != CIP_ColorType_gray_reverse::instance() &&
      c != CIP_ColorType_ycbcr::instance() && c != CIP_ColorType_lstar::instance() &&
      c != CIP_ColorType_icc_lab::instance() && c != CIP_ColorType_itu_lab::instance() &&
      c != CIP_ColorType_cmy::instance() && c != CIP_ColorType_cmyk::instance())
    return false;
  // A palette only with an RGB colour type.
  if (!h->palette().empty() && !rgb) return false;
  return h->data_type() == CIP_DataType_u_integer::instance();
}

// The file header is written once, with the first page of an untouched storage. An open page shows
// that an earlier writer has started, so the new page is appended even if the count is still zero.
bool CIP_WriteTIFFCodeEngine::start_page() {
  if (storage_->page_count() == 0 && !storage_->page_open()) {
    return storage_->start_page() && storage_->write_ifh(option_.byte_order) && write_directory();
  }
  // Closes the page left open by the previous writer on this storage.
  if (storage_->page_open() && !storage_->end_page()) return false;
  return storage_->start_page() && write_directory();
}

bool CIP_WriteTIFFCodeEngine::write_directory() {
  // Fills in the attributes from the header unless they were given. Computed strip offsets and
  // byte counts are still zero here, as no strip has been written.
  if (!option_.set_attributes(header_)) return false;
  CIP_TIFFImageFileDirectory* directory = storage_->directory();
  directory->clear();
  return option_.put_tags(*directory) && storage_->write_ifd();
}

bool CIP_WriteTIFFCodeEngine::hide_encode_type() {
  if (!(saved_header_ = header_)) return false;
  return header_.encode_type(CIP_EncodeType_unknown::instance());
}

bool CIP_WriteTIFFCodeEngine::restore_header() { return header_ = saved_header_; }

// A short write counts as an I/O error; zero bytes succeed without touching the storage.
bool CIP_WriteTIFFCodeEngine::write_out(const uint8_t* data, uint64_t n, const char* text) {
  if (n == 0) return true;
  if (storage_->write(data, static_cast<int64_t>(n)) != static_cast<int64_t>(n)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_IO, text);
    return false;
  }
  return true;
}

bool CIP_WriteTIFFCodeEngine::execute() {
  if (strips_written_ < 0 || static_cast<size_t>(strips_written_) >= num_src_buffers()) return false;
  if (!dst_->get()) return false;
  bool ok;
  if (option_.compression == CIP_TIFFAttributes::compression_ojpeg)
    ok = execute_for_jpeg_old(input_buffer(0));
  else
    ok = execute_strip(input_buffer(static_cast<size_t>(strips_written_)), static_cast<uint32_t>(strips_written_));
  // The block is given back even when the strip failed, so that get() and release() stay paired.
  // Its single byte only signals that a step was done.
  bool released = dst_->release(dst_->block_bytes());
  return ok && released;
}

bool CIP_WriteTIFFCodeEngine::execute_strip(CIP_SrcBuffer* src, uint32_t index) {
  const int64_t start = storage_->position();
  if (!storage_->start_strip()) return false;
  for (;;) {
    uint64_t length = 0;
    const uint8_t* block = src->get(&length);
    if (!block) break;
    bool ok = write_out(block, length, kExecute);
    // Releases before looking at the write result, so a failed write does not leave the block
    // held.
    if (!src->release() || !ok) return false;
    if (length == 0) break;
  }
  // A null block ends the input but may also follow a read error; the manager's error state tells
  // them apart.
  if (manager_->has_error()) return false;
  if (option_.attributes_given) {
    const int64_t written = storage_->position() - start;
    // The directory already holds the given counts, so a strip of another size would contradict
    // it.
    if (index >= option_.strip_byte_counts.size() ||
        static_cast<int64_t>(option_.strip_byte_counts[index]) != written) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT,
                 "CIP_WriteTIFFCodeEngine::execute() - specified strip data size is not equal to read data size.");
      return false;
    }
  }
  if (!storage_->end_strip()) return false;
  ++strips_written_;
  return true;
}

// Writes exactly n bytes. With n = 100 and blocks of 64, the first block goes out whole, the
// second gives 36 bytes and its other 28 go to pending_, where the next call starts. If that call
// asks for 20, pending_written_ becomes 20 and 8 bytes wait for a later one.
bool CIP_WriteTIFFCodeEngine::write_data_for_jpeg_old(CIP_SrcBuffer* src, uint64_t n) {
  uint64_t left = n;
  if (pending_written_ < pending_.size()) {
    uint64_t unwritten = pending_.size() - pending_written_;
    uint64_t take = unwritten < left ? unwritten : left;
    if (!write_out(pending_.data() + pending_written_, take, kJpegExact)) return false;
    pending_written_ += take;
    left -= take;
  }
  if (pending_written_ >= pending_.size()) {
    pending_.clear();
    pending_written_ = 0;
  }
  // New blocks are read only once pending_ is used up, since left stays above zero just when all
  // waiting bytes were taken. This keeps the stream in order.
  while (left > 0) {
    uint64_t length = 0;
    const uint8_t* block = src->get(&length);
    if (!block) {
      // A stream shorter than its given layout would otherwise end the job without a report.
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, kJpegExact);
      return false;
    }
    uint64_t take = length < left ? length : left;
    bool ok = write_out(block, take, kJpegExact);
    for (uint64_t i = take; ok && i < length; ++i) {
      ok = pending_.push_back(block[i]);
      if (!ok) CIP_REPORT(manager_, CIP_STATUS_ERROR_MEMORY, kJpegExact);
    }
    if (!src->release() || !ok) return false;
    if (length == 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, kJpegExact);
      return false;
    }
    left -= take;
  }
  return true;
}

// Writes the rest of the stream, the bytes held in pending_ first because they were read earlier.
bool CIP_WriteTIFFCodeEngine::write_data_all_for_jpeg_old(CIP_SrcBuffer* src) {
  if (pending_written_ < pending_.size() &&
      !write_out(pending_.data() + pending_written_, pending_.size() - pending_written_, kJpegAll))
    return false;
  pending_.clear();
  pending_written_ = 0;
  for (;;) {
    uint64_t length = 0;
    const uint8_t* block = src->get(&length);
    if (!block) break;
    bool ok = write_out(block, length, kJpegAll);
    if (!src->release() || !ok) return false;
    if (length == 0) break;
  }
  return !manager_->has_error();
}

bool CIP_WriteTIFFCodeEngine::execute_for_jpeg_old(CIP_SrcBuffer* src) {
  const char* size_text =
      "CIP_WriteTIFFCodeEngine::execute_for_jpeg_old() - specified strip data size is not equal to read data size.";
  CIP_TIFFImageFileDirectory* directory = storage_->directory();
  const int64_t interchange = storage_->position();
  // The directory was written in initiate(), before the place of the stream was known, so the
  // value is put in now.
  if (!directory->put_value(storage_, tag_jpeg_interchange_format, static_cast<uint32_t>(interchange))) return false;
  const CIP_TIFFAttributes& a = option_;
  if (num_src_buffers() == 1 && a.strip_byte_counts.size() >= 2) {
    // One stream split into the given strips.
    if (a.strip_offsets.empty() || a.strip_offsets[0] < a.jpeg_interchange_format) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, "CIP_WriteTIFFCodeEngine::execute_for_jpeg_old()");
      return false;
    }
    if (!write_data_for_jpeg_old(src, a.strip_offsets[0] - a.jpeg_interchange_format)) return false;
    for (size_t i = 0; i < a.strip_byte_counts.size(); ++i) {
      if (!storage_->start_strip() || !write_data_for_jpeg_old(src, a.strip_byte_counts[i]) ||
          !storage_->end_strip())
        return false;
    }
  } else if (option_.attributes_given) {
    int64_t b = storage_->position();
    bool open = false;
    // Equal offsets mean that the strip holds the whole stream, so it is opened before the first
    // byte. Otherwise the interchange part stays outside the strip, and b moves behind it so that
    // the size check below covers the strip alone.
    if (!a.strip_offsets.empty() && a.jpeg_interchange_format == a.strip_offsets[0]) {
      if (!storage_->start_strip()) return false;
      open = true;
    }
    if (!write_data_for_jpeg_old(src, a.jpeg_interchange_format_length)) return false;
    if (!open) {
      if (!storage_->start_strip()) return false;
      b = storage_->position();
    }
    if (!write_data_all_for_jpeg_old(src)) return false;
    if (a.strip_byte_counts.empty() || static_cast<int64_t>(a.strip_byte_counts[0]) != storage_->position() - b) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_ARGUMENT, size_text);
      return false;
    }
    if (!storage_->end_strip()) return false;
  } else {
    if (!storage_->start_strip()) return false;
    const int64_t b = storage_->position();
    if (!write_data_all_for_jpeg_old(src)) return false;
    if (!directory->put_value(storage_, tag_jpeg_interchange_format_length, static_cast<uint32_t>(storage_->position() - b))) return false;
    if (!storage_->end_strip()) return false;
  }
  // The stream was written as a whole, so this makes the next execute() end the run.
  strips_written_ = static_cast<int32_t>(num_src_buffers());
  return true;
}

}  // namespace cip
