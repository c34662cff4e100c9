// Helpers of the TIFF writer tests: images in memory, a job that writes them
// through the writer, directory parsing and a libtiff twin writer.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/encode/cip_encode.h"
#include "core/encode/cip_encodeoption.h"
#include "core/tiff/cip_writetiffoption.h"
#include "core/tiff/cip_writetiffstorage.h"
#include "support/cip_test_engines.h"
#include "support/cip_test_memory.h"

namespace writetiff_test {

// An image as the tests give it: raw lines (or a coded stream) and its format.
struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t bits = 8;
  uint16_t samples = 1;
  const cip::CIP_ColorType* color = nullptr;  // gray when null
  const cip::CIP_EncodeType* encode = nullptr;  // raw when null
  // Interleaved palette entries of palette_channels components of palette_bits each.
  std::vector<uint8_t> palette;
  uint16_t palette_bits = 8;
  uint16_t palette_channels = 3;
  std::vector<uint8_t> data;

  uint64_t line_bytes() const { return (uint64_t{samples} * bits * width + 7) / 8; }
};

// Image with pattern data (pad bits 0).
Image pattern(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, const cip::CIP_ColorType* color,
              uint32_t seed = 1);

bool fill_header(cip::CIP_Header& header, const Image& image);

typedef std::function<void(cip::CIP_WriteTIFFOption&)> OptionEdit;

// Builds the writer on the storage for the image and pulls it to the end;
// answers whether an engine was made.
bool write_page(cip::CIP_Manager& manager, cip::CIP_WriteTIFFStorage* storage, const Image& image,
                const OptionEdit& edit = nullptr, cip::CIP_Encode* encoder = nullptr);

// One page into a new file through the output-storage form; the job ends and
// the file is closed. Answers the job's status code.
uint32_t write_file(const std::string& path, const Image& image, const OptionEdit& edit = nullptr,
                    std::string* status_text = nullptr);

// The same page written by libtiff with the tags the writer always writes.
void write_libtiff(const std::string& path, const Image& image, bool big_endian);

struct Entry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;  // the value field as a 32-bit word (SHORT values in its first half)
};

struct Directory {
  std::vector<Entry> entries;
  uint32_t next = 0;
  const Entry* find(uint16_t tag) const;
  std::vector<uint16_t> tags() const;
};

uint16_t get16(const std::vector<uint8_t>& b, size_t at, bool big = false);
uint32_t get32(const std::vector<uint8_t>& b, size_t at, bool big = false);
Directory read_directory(const std::vector<uint8_t>& file, uint32_t offset, bool big = false);
// A SHORT or LONG value of a one-value entry.
uint32_t value_of(const Entry& e, bool big = false);

// An encode operation for the tests: relabels raw data with an encode type and
// carries an option of the test's choosing.
class FakeEncode : public cip::CIP_Encode {
 public:
  FakeEncode(cip::CIP_Manager* manager, const cip::CIP_EncodeType* type, cip::CIP_EncodeOption* option)
      : CIP_Encode(manager), type_(type), option_(option) {}
  cip::CIP_Engine* engine(cip::CIP_Engine* input) override;
  cip::CIP_EncodeOption* option() override { return option_; }
  const cip::CIP_EncodeType* encode_type() const override { return type_; }

 private:
  const cip::CIP_EncodeType* type_;
  cip::CIP_EncodeOption* option_;
};

}  // namespace writetiff_test
