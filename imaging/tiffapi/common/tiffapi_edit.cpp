/*
 * Builds short chains of image engines that turn one-bit page and band files into MMR-coded TIFF
 * files: scaled, stacked, cropped, turned, tiled or laid out on a sheet, and also finds where ink
 * lies. An operation makes a Pipeline, links a reader to its transforms and ends in write_mmr,
 * which pulls the data through and then shuts the manager down, so one Pipeline writes at most one
 * file. Null engines and false results carry failure back through the chain. InkScan and its sink
 * engine are the second way to drain an image, used to measure ink or to test for it. Stacking can
 * also replay data that is already coded, while the linked engines still supply the header.
 */
#include "tiffapi_edit.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/align/source/cip_alignx.h"
#include "core/align/source/cip_aligny.h"
#include "core/appendmargin/source/cip_constantcolor.h"
#include "core/branch/cip_branch.h"
#include "core/ccitt/cip_encodeccittengine.h"
#include "core/ccitt/cip_encodemmr.h"
#include "core/crop/source/cip_crop.h"
#include "core/memory/cip_readmemory.h"
#include "core/readraster/cip_readraster.h"
#include "core/rotate/source/cip_rotate90.h"
#include "core/scale/source/cip_scalenn.h"
#include "core/storage/cip_writestorage.h"
#include "core/tiff/cip_readtiff.h"
#include "core/tiff/cip_writetiff.h"
#include "core/tiff/cip_writetiffoption.h"
#include "framework/base/cip_header.h"
#include "framework/buffer/cip_srcbuffer.h"
#include "framework/engine/cip_nooutputengine.h"
#include "core/storage/cip_readstorage.h"
#include "framework/io/cip_fileinputstorage.h"
#include "framework/io/cip_fileoutputstorage.h"
#include "framework/io/cip_inputstorage.h"
#include "framework/io/cip_memoryoutputstorage.h"
#include "framework/manager/cip_managerimpl.h"
#include "nup/source/cip_nup.h"
#include "nup/source/cip_nupoption.h"
#include "rie/source/cip_scalerielcai.h"
#include "scalelightness/source/cip_scalelightness.h"
#include "scalerescon/source/cip_scalerescon.h"
#include "platform/winfile.h"
#include "tiffapi_mmrpage.h"
#include "tiffapi_tempfile.h"

using namespace cip;

namespace tiffapi {

// Pipeline::read passes this table with the literal count 12, so the array size and that count
// change together.
const uint32_t kAcceptedFormats[12] = {
    CIP_FORMAT_SUNRAS,    CIP_FORMAT_BMP,  CIP_FORMAT_JPEG_ADOBE, CIP_FORMAT_JFIF,
    CIP_FORMAT_MPF,       CIP_FORMAT_EXIF_JPEG, CIP_FORMAT_JPEG,  CIP_FORMAT_INTERNAL,
    CIP_FORMAT_PNG,       CIP_FORMAT_PNM,  CIP_FORMAT_EXIF_TIFF,  CIP_FORMAT_TIFF,
};

namespace {

// Takes 64 bits so that a size is checked before it is narrowed to uint32_t. Zero is refused as
// well as sizes above kMaxSide.
bool side_ok(uint64_t v) { return v >= 1 && v <= kMaxSide; }

// Describes one-bit raw samples where a set bit is ink: InkScan counts nonzero bytes as ink, and
// Pipeline::white fills with zeros. The three setters report failure, so the header may be used
// only when this returns true.
bool fill_bilevel(CIP_Header& h, uint64_t width, uint64_t height) {
  h.width = width;
  h.height = height;
  h.bits_per_sample = 1;
  h.samples_per_pixel = 1;
  return h.data_type(CIP_DataType_u_integer::instance()) && h.encode_type(CIP_EncodeType_raw::instance()) &&
         h.color_type(CIP_ColorType_gray_reverse::instance());
}

// Where ink lies in a raw image fed to it in pieces of any length.
class InkScan {
 public:
  // With first_only the scan stops at the first nonzero byte, before the column limits are
  // updated, so found() and y0() are then the only results with meaning.
  InkScan(uint64_t line_bytes, uint64_t height, bool first_only)
      : line_(line_bytes), height_(height), first_only_(first_only) {}

  // False once the answer is known (first_only) or more bytes came than the image has.
  bool feed(const uint8_t* p, uint64_t n) {
    // A piece is cut at line ends. With 10-byte lines and x_ at 7, a piece of 8 bytes is taken as
    // 3 bytes that close the line and 5 that open the next.
    while (n > 0) {
      // Tested only while bytes remain, so a piece that ends exactly at the last line still
      // returns true.
      if (y_ >= height_) return false;
      uint64_t take = line_ - x_ < n ? line_ - x_ : n;
      for (uint64_t i = 0; i < take; ++i) {
        if (p[i] == 0) continue;
        uint64_t at = x_ + i;
        // Entered once per line, at its first ink byte; y0_ is set just for the first such line of
        // the image.
        if (!line_ink_) {
          line_ink_ = true;
          if (!found_) y0_ = y_;
          found_ = true;
          if (first_only_) return false;
        }
        // The column limits are byte positions, with x1_ one past the last ink byte: ink in byte 3
        // alone gives 3 and 4.
        if (at < x0_) x0_ = at;
        if (at + 1 > x1_) x1_ = at + 1;
      }
      p += take;
      n -= take;
      x_ += take;
      if (x_ == line_) {
        // The lower limit moves when a line closes and lies one past it. Ink in an unfinished line
        // therefore does not count here, which is why users of the limits need complete().
        if (line_ink_) y1_ = y_ + 1;
        line_ink_ = false;
        x_ = 0;
        ++y_;
      }
    }
    return true;
  }
  // True when whole lines were fed up to the full height, so input that stopped early is not
  // mistaken for a blank rest of the page.
  bool complete() const { return y_ == height_ && x_ == 0; }
  bool found() const { return found_; }
  uint64_t y0() const { return y0_; }
  uint64_t y1() const { return y1_; }
  uint64_t x0() const { return x0_; }
  uint64_t x1() const { return x1_; }

 private:
  uint64_t line_, height_;
  bool first_only_;
  uint64_t x_ = 0, y_ = 0;
  bool line_ink_ = false, found_ = false;
  // x0_ starts at the largest value so that the first ink byte lowers it. Without ink it stays
  // above x1_, so ask found() before using the limits.
  uint64_t y0_ = 0, y1_ = 0, x0_ = std::numeric_limits<uint64_t>::max(), x1_ = 0;
};

// A sink at the end of a chain: each execute() takes one buffer from the source and feeds it to
// the borrowed InkScan.
class ScanEngine : public CIP_NoOutputEngine, public CIP_BufferInputEngine {
 public:
  explicit ScanEngine(CIP_Manager* manager) : CIP_NoOutputEngine(manager), CIP_BufferInputEngine(manager) {}
  using CIP_BufferInputEngine::initiate;
  using CIP_BufferInputEngine::terminate;
  bool initiate(const CIP_Header* header, CIP_SrcBuffer* src, InkScan* scan) {
    if (!CIP_BufferInputEngine::initiate(header, src)) return false;
    scan_ = scan;
    return true;
  }
  bool terminate() override { return CIP_BufferInputEngine::terminate(initiated_); }
  // False stands for a null buffer, a failed release or a scan that wants no more. The caller has
  // to ask the pipeline and the scan which it was.
  bool execute() override {
    uint64_t len = 0;
    const uint8_t* p = src_->get(&len);
    if (!p) return false;
    bool more = scan_->feed(p, len);
    // release() stands first so that the buffer is given back even when the scan is finished; in
    // the other order the && would skip it.
    return src_->release() && more;
  }

 private:
  using CIP_NoOutputEngine::manager_;
  // Used in execute() alone. The InkScan can be gone by the time the manager ends this engine, so
  // terminate() must not touch it.
  InkScan* scan_ = nullptr;
};

// Links a ScanEngine to the source buffer of another engine. A null input, or one without a source
// buffer, gives null, so a failed earlier step needs no check of its own.
class Scan : public CIP_EngineCreator {
 public:
  explicit Scan(CIP_Manager* manager) : CIP_EngineCreator(manager) {}
  CIP_Engine* engine(CIP_Engine* input, InkScan* scan) {
    CIP_SrcBuffer* src = input ? input->src_buffer() : nullptr;
    if (!src) return nullptr;
    return regist_engine(manager_->create_initiated<ScanEngine>(input->header(), src, scan), src, nullptr);
  }
};

// Runs the scan over the image; false when the image is not raw or could not be read to its end.
bool run_scan(Pipeline& p, CIP_Engine* image, bool first_only, InkScan*& out, std::vector<InkScan>& keep) {
  const CIP_Header* h = image ? image->header() : nullptr;
  if (!h || !h->is_raw() || h->width == 0 || h->height == 0) return false;
  // The scan lives in the caller's vector so that out stays valid after the return. Adding a
  // second scan could move the first, so the callers reserve room and use a vector for one scan.
  keep.emplace_back(h->line_bytes(), h->height, first_only);
  out = &keep.back();
  CIP_Engine* sink = Scan(p.manager()).engine(image, out);
  if (!sink) return false;
  while (sink->execute()) {
  }
  // The loop above ends alike on success and on error; only the manager's status tells them apart.
  if (!p.ok()) return false;
  // A first_only scan that met ink stopped early and is not complete, yet its answer is final. A
  // blank image has to be read to its end before it counts.
  return out->complete() || (first_only && out->found());
}

// The MMR encoder of a page whose data was made already: the image it is
// given only tells the header, and the data goes out as it is.
class PrecodedMMR : public CIP_EncodeMMR {
 public:
  // Both pointers are borrowed and may be null: without coded the image is encoded as usual, and
  // without last_line nothing is recorded.
  PrecodedMMR(CIP_Manager* manager, const CodedFile* coded, std::vector<int32_t>* last_line)
      : CIP_EncodeMMR(manager), coded_(coded), last_line_(last_line) {}

  // The ordinary encoder is built first in all cases, because its header describes the coded
  // stream. When ready data of the same size exists, a reader of that file with a copy of the
  // header is returned in its place.
  CIP_Engine* engine(CIP_Engine* source) override {
    CIP_Engine* coded = CIP_EncodeMMR::engine(source);
    if (auto* encoder = dynamic_cast<CIP_EncodeCCITTEngine*>(coded); encoder && last_line_)
      encoder->tell_last_line(last_line_, &told_);
    if (!coded || !coded_ || manager_->has_error()) return coded;
    const CIP_Header* h = coded->header();
    // Data of another size than the image would contradict the header, so the image is then
    // encoded normally instead of failing.
    if (!h || h->width != coded_->width || h->height != coded_->height) return coded;
    CIP_Header header(manager_);
    if (!(header = *h)) return nullptr;
    auto* in = manager_->create_initiated<CIP_FileInputStorage>(coded_->path);
    if (!in) return nullptr;
    // The engine that reads a storage keeps it alive.
    CIP_Engine* replay = CIP_ReadStorage(manager_).engine(in, &header);
    in->destroy();
    return replay;
  }
  // The image was coded here to its last line, which last_line then holds.
  bool told() const { return told_; }

 private:
  const CodedFile* coded_;
  std::vector<int32_t>* last_line_;
  bool told_ = false;
};

}  // namespace

// Keeps the manager together with the objects its engines borrow, so that both can be released in
// a fixed order.
struct Pipeline::Impl {
  CIP_ManagerImpl<> manager;
  std::vector<CIP_Root*> owned;  // storages and scalers, released after the engines end
  bool ended = false;

  // Runs its work once, though write_mmr calls it and the destructor calls it again. The manager
  // ends the engines first, since they may still use the owned storages and scalers; those then go
  // in reverse order of adoption.
  void end() {
    if (ended) return;
    ended = true;
    CIP_Status status(nullptr);
    manager.terminate(status);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) cip_destroy(*it);
    owned.clear();
  }
};

Pipeline::Pipeline() : impl_(new Impl) {}

Pipeline::~Pipeline() {
  impl_->end();
  delete impl_;
}

CIP_Manager* Pipeline::manager() { return &impl_->manager; }

// Also false once the pipeline has ended, so the outcome of a write has to be read before end().
bool Pipeline::ok() const { return !impl_->ended && !impl_->manager.status().is_error(); }

// Takes the object over even when it fails: if the list cannot grow, the object is destroyed here,
// and the caller must not use it after false. Null is accepted and gives false, so the result of a
// create call can be passed straight in.
bool Pipeline::own(CIP_Root* object) {
  if (!object) return false;
  try {
    impl_->owned.push_back(object);
    return true;
  } catch (...) {
    cip_destroy(object);
    return false;
  }
}

// The file storage is owned by the pipeline, so it outlasts the engine that reads from it.
// Reader::kTiff goes straight to the TIFF reader; the other choice offers the formats in
// kAcceptedFormats.
CIP_Engine* Pipeline::read(const char* path, Reader reader) {
  if (impl_->ended || !path_ok(path)) return nullptr;
  auto* in = impl_->manager.create_initiated<CIP_FileInputStorage>(path);
  if (!own(in)) return nullptr;
  if (reader == Reader::kTiff) return CIP_ReadTIFF(manager()).engine(in, uint32_t{0}, false);
  return CIP_ReadRaster(manager(), kAcceptedFormats, 12).engine(in, 0);
}

CIP_Engine* Pipeline::read_band(const uint8_t* bits, uint32_t width, uint32_t height) {
  if (impl_->ended || !bits || !side_ok(width) || !side_ok(height)) return nullptr;
  CIP_Header header(manager());
  if (!fill_bilevel(header, width, height)) return nullptr;
  // Lines are packed to whole bytes: a width of 17 gives 3 bytes a line, and 100 lines make 300.
  // The memory at bits must hold that many. The sum is done in 64 bits so that it cannot wrap.
  uint64_t size = (uint64_t{width} + 7) / 8 * height;
  CIP_ReadMemory::CallbackInfo callback{};
  CIP_ReadMemory::default_callback(callback);
  return CIP_ReadMemory(manager()).engine(&header, bits, size, nullptr, callback);
}

CIP_Engine* Pipeline::white(uint32_t width, uint32_t height) {
  if (impl_->ended || !side_ok(width) || !side_ok(height)) return nullptr;
  CIP_Header header(manager());
  if (!fill_bilevel(header, width, height)) return nullptr;
  CIP_Vector<unsigned int> values(manager());
  if (!values.assign(3, 0u)) return nullptr;
  return CIP_ConstantColor(manager()).engine(&header, values);
}

// Drains the image into the file and then ends the pipeline, whether or not the writing worked, so
// its engines must not be used afterwards. The refusals before the writer is built leave the
// pipeline open. With last_line set, success also requires that the encoder reported the last
// line.
bool Pipeline::write_mmr(CIP_Engine* image, uint32_t xres, uint32_t yres, const char* path, const CodedFile* coded,
                         std::vector<int32_t>* last_line) {
  if (impl_->ended || !image || !path_ok(path)) return false;
  const CIP_Header* h = image->header();
  if (!h || !side_ok(h->width) || !side_ok(h->height)) return false;
  auto* out = impl_->manager.create_initiated<CIP_FileOutputStorage>(path);
  if (!own(out)) return false;
  bool written = false;
  {
    PrecodedMMR mmr(manager(), coded, last_line);
    CIP_WriteTIFFOption option(manager(), xres, yres, &mmr, 1);
    CIP_Engine* writer = CIP_WriteTIFF(manager()).engine(image, static_cast<CIP_OutputStorage*>(out), option);
    if (writer) {
      while (writer->execute()) {
      }
      // Read before end(), after which ok() would be false.
      written = ok();
      if (written && last_line) written = mmr.told();
    }
    // The encoder and option end with this scope, so the engines that use them end first.
    impl_->end();
  }
  return written;
}

bool ConversionApplies(const TIFFPAGEINFO& r) { return r.outputDpi != 0 && r.outputDpi != r.sourceDpi; }

// Works out the size a band is scaled to, in order: scale in thousandths, optional fit to the
// sheet, then change of resolution. A band 2400 wide at a scale of 500 becomes 1200, and going
// from 400 to 600 dpi makes that 1800. width and height are written only on success.
bool BandTargetSize(const TIFFPAGEINFO& r, bool fit, bool convert_when_set, uint32_t& width, uint32_t& height) {
  // Decides whether xScale belongs to the band's width or the two scales change places. In the
  // first case upright pages keep them in place; with scaleSelector 2 outside layout modes 2 and 3
  // the test is reversed, and a square page keeps them too.
  bool normal;
  if (r.layoutMode == 2 || r.layoutMode == 3 || r.scaleSelector != 2)
    normal = r.pageWidth < r.pageHeight;
  else
    normal = r.pageWidth >= r.pageHeight;
  uint64_t fx = normal ? r.xScale : r.yScale;
  uint64_t fy = normal ? r.yScale : r.xScale;
  // Sizes in 64 bits: a 32-bit product could wrap on wide bands.
  uint64_t w = fx * r.bandWidth / 1000;
  uint64_t h = fy * r.bandHeight / 1000;

  if (fit && r.fitToA3 == 1 && r.fitRatio != 0.0) {
    double s = r.fitRatio;
    if (!std::isfinite(s) || s <= 0.0) return false;
    // Rounds to the nearest pixel and then down to a multiple of 8, so lines fill whole bytes:
    // 1003 at a ratio of 0.5 gives 502 and then 496.
    auto fit_width = [&](uint64_t v) -> bool {
      double x = static_cast<double>(v) * s + 0.5;
      // Tested as a double, because converting one that is out of range to an integer is
      // undefined. The slack of 8 allows for the rounding down; side_ok makes the final check.
      if (!(x < static_cast<double>(kMaxSide) + 8)) return false;
      w = static_cast<uint64_t>(x) / 8 * 8;
      return true;
    };
    // Unlike the width, the height is just cut to a whole number of lines.
    auto fit_height = [&](uint64_t v) -> bool {
      double y = static_cast<double>(v) * s;
      if (!(y < static_cast<double>(kMaxSide) + 1)) return false;
      h = static_cast<uint64_t>(y);
      return true;
    };
    // A band as high as the page is the whole page, so sizes fitted beforehand can be used
    // directly, and fitResult tells which sides have one. Lower bands have both sides scaled by
    // the ratio.
    if (r.pageHeight == r.bandHeight) {
      switch (r.fitResult) {
        case 1:
          if (!fit_width(w)) return false;
          h = r.fitHeight;
          break;
        case 2:
          w = r.fitWidth;
          if (!fit_height(h)) return false;
          break;
        case 3:
          w = r.fitWidth;
          h = r.fitHeight;
          break;
        default:
          break;
      }
    } else if (!fit_width(w) || !fit_height(h)) {
      return false;
    }
  }

  if (r.outputDpi != 0 && (convert_when_set || r.outputDpi != r.sourceDpi)) {
    // Refused before it is used as a divisor.
    if (r.sourceDpi == 0) return false;
    w = w * r.outputDpi / r.sourceDpi;
    h = h * r.outputDpi / r.sourceDpi;
  }
  // Checked after all the steps, so a band scaled away to nothing fails here: a width of 1 at a
  // scale of 500 gives 0.
  if (!side_ok(w) || !side_ok(h)) return false;
  width = static_cast<uint32_t>(w);
  height = static_cast<uint32_t>(h);
  return true;
}

CIP_Engine* ScaleByMethod(CIP_Manager* m, CIP_Engine* input, int method, uint32_t width, uint32_t height) {
  if (!m || !input || !input->header()) return nullptr;
  switch (method) {
    case 1:
      return CIP_ScaleRescon(m).engine(input, width, height);
    case 2:
      // The choice looks at the width alone: 1000 to 2000 takes CIP_ScaleRIELCAI, while 1000 to
      // 1000 takes CIP_ScaleLightness even if the height grows.
      if (width > input->header()->width) {
        CIP_LCAIParameter parameter{};
        parameter.strength = 0.5;
        return CIP_ScaleRIELCAI(m, parameter).engine(input, width, height);
      }
      return CIP_ScaleLightness(m, 1).engine(input, width, height);
    default:
      return CIP_ScaleNN(m).engine(input, width, height);
  }
}

// No target size is known here, so method 2 takes CIP_ScaleLightness without the enlarging case of
// ScaleByMethod. The caller owns the result and hands it to Pipeline::own.
CIP_Scale* CreatePageScaler(CIP_Manager* m, int method) {
  if (!m) return nullptr;
  switch (method) {
    case 1:
      return m->create<CIP_ScaleRescon>();
    case 2:
      return m->create<CIP_ScaleLightness>(uint8_t{1});
    default:
      return m->create<CIP_ScaleNN>();
  }
}

// Asks the reader's header alone and pulls no image data. The outputs are set only when both sides
// fit in 32 bits.
bool ReadImageSize(const char* path, uint32_t& width, uint32_t& height, Reader reader) {
  Pipeline p;
  CIP_Engine* e = p.read(path, reader);
  const CIP_Header* h = e ? e->header() : nullptr;
  if (!h || h->width > UINT32_MAX || h->height > UINT32_MAX) return false;
  width = static_cast<uint32_t>(h->width);
  height = static_cast<uint32_t>(h->height);
  return true;
}

bool WriteBandFromMemory(const uint8_t* bits, uint32_t band_width, uint32_t band_height, int method, uint32_t width,
                         uint32_t height, uint32_t xres, uint32_t yres, const char* out, bool for_join) {
  // Filled by the encoder while write_mmr runs, so it has to outlive the pipeline in the block
  // below. The trailer is added once that pipeline is over and the file is finished.
  std::vector<int32_t> last;
  {
    Pipeline p;
    CIP_Engine* band = p.read_band(bits, band_width, band_height);
    CIP_Engine* scaled = band ? ScaleByMethod(p.manager(), band, method, width, height) : nullptr;
    if (!scaled || !p.write_mmr(scaled, xres, yres, out, nullptr, for_join ? &last : nullptr)) return false;
  }
  // Without its last line the band is only decoded whole when joined.
  if (for_join) AppendJoinTrailer(out, last);
  return true;
}

bool WriteWhiteBand(uint32_t width, uint32_t height, uint32_t xres, uint32_t yres, const char* out) {
  Pipeline p;
  CIP_Engine* white = p.white(width, height);
  return white && p.write_mmr(white, xres, yres, out);
}

namespace {

// The stacked data of pages of our coding, in a temporary file beside the
// output that goes when the operation ends.
struct JoinedData {
  TempFile file;
  CodedFile coded;
  // False only means that the pages cannot be stacked as coded; callers then encode the image
  // normally. The object has to live until write_mmr returns, because the replay reads its
  // temporary file.
  bool join(const char* const* paths, size_t count, const char* out) {
    const char* slash = out ? strrchr(out, '/') : nullptr;
    // "/a/b.tif" gives "/a", "/b.tif" gives "/", and a bare "b.tif" gives the current folder.
    const std::string folder = !slash ? "." : slash == out ? "/" : std::string(out, static_cast<size_t>(slash - out));
    if (!file.create(folder.c_str(), "TMJ")) return false;
    if (!JoinMMRFiles(paths, count, file.path(), coded.width, coded.height)) return false;
    coded.path = file.path();
    return true;
  }
};

}  // namespace

// side tells where the second file goes: left and top put it before the first, other values after
// it.
bool JoinWithBand(const char* first, const char* second, int side, uint32_t xres, uint32_t yres, const char* out) {
  Pipeline p;
  CIP_Engine* a = p.read(first, Reader::kTiff);
  CIP_Engine* b = a ? p.read(second, Reader::kTiff) : nullptr;
  if (!a || !b) return false;
  CIP_Vector<CIP_Engine*> parts(p.manager());
  bool second_first = side == kSideLeft || side == kSideTop;
  if (!parts.push_back(second_first ? b : a) || !parts.push_back(second_first ? a : b)) return false;
  const bool vertical = side == kSideTop || side == kSideBottom;
  CIP_Engine* joined = vertical ? CIP_AlignY(p.manager()).engine(parts) : CIP_AlignX(p.manager()).engine(parts);
  // White lines put on a band of our coding are joined as coded, not coded again.
  const char* order[2] = {second_first ? second : first, second_first ? first : second};
  JoinedData data;
  // Only bands stacked downwards can be joined as coded, since parts set side by side share their
  // lines. The paths follow the order of parts, because the joined data stands in for that image.
  const bool own = vertical && data.join(order, 2, out);
  return joined && p.write_mmr(joined, xres, yres, out, own ? &data.coded : nullptr);
}

// joined is set when the bands could be joined as coded and the file was written. It starts as
// false, so early returns leave it defined.
bool StackFiles(const char* const* paths, size_t count, uint32_t xres, uint32_t yres, const char* out, bool* joined) {
  if (joined) *joined = false;
  if (!paths || count == 0) return false;
  // Bands of our coding keep their lines as coded: a page of many bands is
  // not decoded and coded again as a whole.
  JoinedData data;
  const bool own = data.join(paths, count, out);
  Pipeline p;
  CIP_Vector<CIP_Engine*> parts(p.manager());
  if (!parts.reserve(count)) return false;
  for (size_t i = 0; i < count; ++i) {
    // The files are opened even when their data was joined, since the stacked image supplies the
    // header that the writer and PrecodedMMR need.
    CIP_Engine* e = p.read(paths[i], Reader::kTiff);
    if (!e || !parts.push_back(e)) return false;
  }
  CIP_Engine* stacked = CIP_AlignY(p.manager()).engine(parts);
  const bool written = stacked && p.write_mmr(stacked, xres, yres, out, own ? &data.coded : nullptr);
  if (joined) *joined = written && own;
  return written;
}

namespace {

// A list longer than this is taken as a broken (cyclic) one.
constexpr size_t kMaxBands = 100000;

// The head is only an anchor: its own path is not taken. The pointers are borrowed from the list,
// which must outlive their use. False for a list that is too long leaves the first 100000 paths in
// the vector.
bool band_paths(const TIFFBANDNODE* head, std::vector<const char*>& paths) {
  if (!head) return false;
  for (const TIFFBANDNODE* n = head->next; n; n = n->next) {
    if (paths.size() >= kMaxBands) return false;
    paths.push_back(n->path);
  }
  return true;
}

}  // namespace

// All paths are checked before StackFiles starts, so a bad entry stops the work before a temporary
// file is made.
bool StackBandFiles(const TIFFBANDNODE* head, uint32_t xres, uint32_t yres, const char* out) {
  std::vector<const char*> paths;
  if (!band_paths(head, paths) || paths.empty()) return false;
  for (const char* path : paths)
    if (!path_ok(path)) return false;
  return StackFiles(paths.data(), paths.size(), xres, yres, out);
}

// The path to keep is compared as text, so it must be spelled as in the list. A null head gives no
// paths and deletes nothing.
void DeleteBandFiles(const TIFFBANDNODE* head, const char* keep) {
  std::vector<const char*> paths;
  band_paths(head, paths);
  for (const char* path : paths)
    if (path_ok(path) && !(keep && std::strncmp(path, keep, TIFFAPI_PATH_MAX) == 0)) DeleteFileA(path);
}

// rect is in pixels, with x1 and y1 one past the end. For an image 100 wide with 13-byte lines,
// ink in the last byte gives x1 = 104, cut here to 100. The pipeline is spent afterwards, as
// write_mmr ends it.
bool CropAndWrite(Pipeline& p, CIP_Engine* image, const InkRect& rect, uint32_t xres, uint32_t yres,
                  const char* out) {
  const CIP_Header* h = image ? image->header() : nullptr;
  if (!h) return false;
  // Ink limits are found per byte and may reach past the last pixel.
  uint64_t x1 = rect.x1 < h->width ? rect.x1 : h->width;
  uint64_t y1 = rect.y1 < h->height ? rect.y1 : h->height;
  // An empty rectangle fails; the test also keeps the subtractions below from wrapping.
  if (rect.x0 >= x1 || rect.y0 >= y1) return false;
  CIP_Engine* cropped = CIP_Crop(p.manager()).engine(image, rect.x0, rect.y0, x1 - rect.x0, y1 - rect.y0);
  return cropped && p.write_mmr(cropped, xres, yres, out);
}

// tiles counts the tiles along one side, and tile runs row by row from 0: with 3 a side, tile 5 is
// row 1, column 2.
bool WritePosterTile(const char* in, uint32_t tiles, uint32_t tile, int method, uint32_t xres, uint32_t yres,
                     const char* out) {
  if (tiles < 2 || tiles > 16 || tile >= tiles * tiles) return false;
  Pipeline p;
  CIP_Engine* image = p.read(in, Reader::kTiff);
  const CIP_Header* h = image ? image->header() : nullptr;
  // At least one pixel per tile in each direction, so that no tile comes out empty.
  if (!h || h->width < tiles || h->height < tiles) return false;
  // Tile edges at whole fractions of the page, so that the tiles meet
  // without a gap or an overlap.
  const uint64_t row = tile / tiles, column = tile % tiles;
  // A width of 1000 in 3 tiles has its edges at 0, 333, 666 and 1000. The tiles are then enlarged
  // to 999, 999 and 1002, so their sizes can differ slightly.
  const uint64_t x0 = h->width * column / tiles, x1 = h->width * (column + 1) / tiles;
  const uint64_t y0 = h->height * row / tiles, y1 = h->height * (row + 1) / tiles;
  CIP_Engine* cropped = CIP_Crop(p.manager()).engine(image, x0, y0, x1 - x0, y1 - y0);
  CIP_Engine* grown = cropped ? ScaleByMethod(p.manager(), cropped, method, static_cast<uint32_t>((x1 - x0) * tiles),
                                              static_cast<uint32_t>((y1 - y0) * tiles))
                              : nullptr;
  return grown && p.write_mmr(grown, xres, yres, out);
}

bool CropFile(const char* in, const InkRect& rect, uint32_t xres, uint32_t yres, const char* out) {
  Pipeline p;
  CIP_Engine* image = p.read(in);
  return image && CropAndWrite(p, image, rect, xres, yres, out);
}

// Mode 3 keeps the full height, mode 1 keeps the full width, and other modes trim both ways. The
// image is drained, so a crop that follows needs the file read anew. rect is left alone when the
// image is unreadable.
Ink FindInkExtent(Pipeline& p, CIP_Engine* image, int mode, InkRect& rect) {
  // The engines may end once their data is drained: the sizes are taken first.
  const CIP_Header* h = image ? image->header() : nullptr;
  if (!h) return Ink::kUnreadable;
  const uint64_t line_bits = 8 * h->line_bytes(), height = h->height;
  if (line_bits > UINT32_MAX || height > UINT32_MAX) return Ink::kUnreadable;
  std::vector<InkScan> keep;
  keep.reserve(1);
  InkScan* scan = nullptr;
  if (!run_scan(p, image, false, scan, keep)) return Ink::kUnreadable;
  InkRect r;
  // Starts as the whole image, counted in line bits, so x1 may lie past the last pixel. A blank
  // image returns this rectangle with Ink::kNone.
  r.x0 = 0;
  r.y0 = 0;
  r.x1 = static_cast<uint32_t>(line_bits);
  r.y1 = static_cast<uint32_t>(height);
  if (!scan->found()) {
    rect = r;
    return Ink::kNone;
  }
  if (mode != 3) {
    r.y0 = static_cast<uint32_t>(scan->y0());
    r.y1 = static_cast<uint32_t>(scan->y1());
  }
  if (mode != 1) {
    // Byte limits become pixels: bytes 3 to 5 give 24 to 40, so the sides are exact only to 8
    // pixels.
    r.x0 = static_cast<uint32_t>(8 * scan->x0());
    r.x1 = static_cast<uint32_t>(8 * scan->x1());
  }
  rect = r;
  return Ink::kFound;
}

Ink FindInkExtentOfFile(const char* path, int mode, InkRect& rect) {
  Pipeline p;
  CIP_Engine* image = p.read(path);
  if (!image) return Ink::kUnreadable;
  return FindInkExtent(p, image, mode, rect);
}

// Stops at the first ink found. False covers an unreadable file as well as a blank one.
bool PlaneHasInk(const char* path) {
  Pipeline p;
  CIP_Engine* image = p.read(path);
  std::vector<InkScan> keep;
  keep.reserve(1);
  InkScan* scan = nullptr;
  return image && run_scan(p, image, true, scan, keep) && scan->found();
}

namespace {

// One read of the plane, branched to the ink scan and the MMR encoder.
void code_plane_once(const char* path, PlaneCode& answer) {
  // answer.coded is set as the very last step, so a return on the way leaves it false, even if ink
  // or part of the data was already stored.
  Pipeline p;
  CIP_Manager* m = p.manager();
  CIP_Engine* image = p.read(path);
  const CIP_Header* h = image ? image->header() : nullptr;
  // What the ink scan refuses is left to the separate passes.
  if (!h || !h->is_raw() || h->width == 0 || h->height == 0) return;
  InkScan scan(h->line_bytes(), h->height, false);
  CIP_Vector<CIP_Engine*> readers = CIP_Branch(m).engine(image, 2);
  CIP_Engine* sink = readers.size() == 2 ? Scan(m).engine(readers[0], &scan) : nullptr;
  CIP_Engine* coded = sink ? CIP_EncodeMMR(m).engine(readers[1]) : nullptr;
  auto* memory = coded ? m->create_initiated<CIP_MemoryOutputStorage>(int64_t{8192}) : nullptr;
  // A null memory storage is passed to own(), which refuses it, so one test of writer covers the
  // failures of the whole chain.
  CIP_Engine* writer = p.own(memory) ? CIP_WriteStorage(m).engine(coded, memory) : nullptr;
  if (!writer) return;
  // Both ends are drained side by side, so the branch keeps only what one is ahead.
  for (bool scanning = true, writing = true; scanning || writing;) {
    // Each flag remembers that its end is finished, so that end is not run again while the other
    // catches up.
    if (writing) writing = writer->execute();
    if (scanning) scanning = sink->execute();
  }
  // Stored before the checks for success, so ink seen in a failed run can spare CodePlaneMMR
  // another read.
  answer.ink = scan.found();
  CIP_InputStorage* in = p.ok() && scan.complete() ? memory->create_input() : nullptr;
  if (!p.own(in)) return;
  const int64_t size = in->size();
  if (size < 0) return;
  answer.data.resize(static_cast<size_t>(size));
  for (int64_t done = 0; done < size;) {
    // A read may return fewer bytes than asked for, so it is repeated until all are in; none or an
    // error leaves the answer uncoded.
    int64_t got = in->read(answer.data.data() + done, size - done);
    if (got <= 0) return;
    done += got;
  }
  answer.coded = true;
}

}  // namespace

// Tries the cheapest way first: a page that ReadMMRPage accepts is handed on as coded and marked
// passed, others are coded and scanned in one read.
PlaneCode CodePlaneMMR(const char* path) {
  PlaneCode answer;
  MMRPage own;
  if (ReadMMRPage(path, own)) {
    answer.ink = own.ink;
    answer.coded = answer.passed = true;
    answer.data.swap(own.data);
    return answer;
  }
  code_plane_once(path, answer);
  if (!answer.coded) {
    // Coding can stop before the ink: the ink is then found as it always was.
    answer.data.clear();
    // Ink that was seen stands even if the scan broke off; only its absence calls for a separate
    // look.
    if (!answer.ink) answer.ink = PlaneHasInk(path);
  }
  return answer;
}

// An angle of 0 is refused too. The resolutions are written as given, not exchanged for a quarter
// turn, so they describe the turned page.
bool RotateAndWrite(const char* in, uint32_t xres, uint32_t yres, int angle, const char* out) {
  if (angle != 90 && angle != 180 && angle != 270) return false;
  Pipeline p;
  CIP_Engine* image = p.read(in);
  CIP_Engine* turned = image ? CIP_Rotate90(p.manager()).engine(image, angle) : nullptr;
  return turned && p.write_mmr(turned, xres, yres, out);
}

// Lays the pages on a white sheet of rows by columns, at most 256 cells. The product is taken in
// 64 bits so that large counts cannot wrap below that limit.
bool WriteNupSheet(const char* const* pages, size_t count, uint32_t sheet_width, uint32_t sheet_height, uint32_t rows,
                   uint32_t columns, int method, uint32_t xres, uint32_t yres, const char* out) {
  if (!pages || count == 0 || rows == 0 || columns == 0 || uint64_t{rows} * columns > 256) return false;
  Pipeline p;
  CIP_Vector<CIP_Engine*> engines(p.manager());
  if (!engines.reserve(count)) return false;
  for (size_t i = 0; i < count; ++i) {
    CIP_Engine* e = nullptr;
    // A null or empty path puts a null engine in the list, which keeps the later pages in their
    // places; a named page that cannot be read fails the whole sheet.
    if (pages[i] && pages[i][0] != '\0') {
      e = p.read(pages[i], Reader::kTiff);
      if (!e) return false;
    }
    if (!engines.push_back(e)) return false;
  }
  CIP_Engine* sheet = p.white(sheet_width, sheet_height);
  CIP_Scale* scaler = CreatePageScaler(p.manager(), method);
  // own() is asked first, so the scaler is released with the pipeline even when the sheet is
  // missing. The option only borrows it, and it has to last until the engines end.
  if (!p.own(scaler) || !sheet) return false;
  CIP_NupOption option(p.manager(), rows, columns, CIP_NupOption::Layout{}, scaler);
  CIP_Engine* nup = CIP_Nup(p.manager()).engine(sheet, engines, option);
  return nup && p.write_mmr(nup, xres, yres, out);
}

}  // namespace tiffapi
