/*
 * Parses the text header of a PNM file: the magic, width, height and, except for bitmaps, the
 * maximum. Each number goes through read_value(), which calls skip_whitespace() to find its first
 * digit and get_value() to collect the digits. The two share separator_, which tells whether
 * whitespace or a comment stands before the next number. The terminator of the last number is
 * consumed, which leaves the storage at the pixels.
 */
#include "core/pnm/source/cip_pnminfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/io/cip_inputstorage.h"
#include "framework/manager/cip_manager.h"

namespace cip {

int cip_pnm_next_byte(CIP_InputStorage* storage) {
  uint8_t byte = 0;
  return storage->read(&byte, 1) == 1 ? byte : -1;
}

bool CIP_PNMInfo::load_format(CIP_InputStorage* storage) {
  uint8_t magic[2] = {0, 0};
  if (storage->read(magic, 2) != 2) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_PNMInfo::load()");
    return false;
  }
  // Other data is turned down with no report, since it is merely another format.
  if (magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') return false;
  const char type = static_cast<char>(magic[1]);
  separator_ = 0;
  // Bitmaps have no maximum in the file and keep 1, the value is_valid() expects of them. The
  // results stay in locals until all checks pass, so a failed load leaves the type and size fields
  // as they were.
  uint64_t w = 0, h = 0, max = 1;
  if (!read_value(storage, &w) || !read_value(storage, &h)) return false;
  if (type != '1' && type != '4' && !read_value(storage, &max)) return false;
  // The flag is clear here when the last number ran into a '#', as in "255#": get_value() put that
  // character back, so the storage is not yet at the pixels.
  if (!separator_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_PNMInfo::load()");
    return false;
  }
  const bool text = type == '2' || type == '3';
  const bool binary = type == '5' || type == '6';
  if ((text && max > 65535) || (binary && max > 255)) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_PNMInfo::load()");
    return false;
  }
  type_ = type;
  max_value_ = max;
  width = w;
  height = h;
  if (type == '1' || type == '4') {
    bits_per_sample = 1;
    samples_per_pixel = 1;
    color_type(CIP_ColorType_gray_reverse::instance());
  } else {
    // A text maximum of 4095 gives 16 bits and one of 255 gives 8; binary files always get 8, as
    // larger maxima were rejected above.
    bits_per_sample = max > 255 ? 16 : 8;
    samples_per_pixel = (type == '3' || type == '6') ? 3 : 1;
    color_type(samples_per_pixel == 3 ? CIP_ColorType_s_rgb::instance() : CIP_ColorType_gray::instance());
  }
  data_type(CIP_DataType_u_integer::instance());
  encode_type(CIP_EncodeType_raw::instance());
  return true;
}

bool CIP_PNMInfo::is_valid() const {
  if (!loaded() || !CIP_Header::is_valid()) return false;
  switch (type_) {
    case '1':
    case '4':
      return bits_per_sample == 1 && max_value_ == 1;
    case '2':
    case '3':
      return (bits_per_sample == 8 && max_value_ < 256) || (bits_per_sample == 16 && max_value_ < 65536);
    case '5':
    case '6':
      return bits_per_sample == 8 && max_value_ < 256;
    default:
      return false;
  }
}

bool CIP_PNMInfo::skip_whitespace(CIP_InputStorage* storage) {
  for (;;) {
    int c = cip_pnm_next_byte(storage);
    if (c < 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_PNMInfo::skip_whitespace()");
      return false;
    }
    if (cip_pnm_is_space(c)) {
      separator_ = 1;
      continue;
    }
    // The digit is given back so that get_value() reads the number from its start.
    if (c >= '0' && c <= '9') return storage->move(-1) == -1;
    if (c != '#') {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_PNMInfo::skip_whitespace()");
      return false;
    }
    // A comment ends at LF, CR LF or a lone CR.
    for (;;) {
      c = cip_pnm_next_byte(storage);
      if (c < 0) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_PNMInfo::skip_whitespace()");
        return false;
      }
      if (c == 10) break;
      if (c == 13) {
        int next = cip_pnm_next_byte(storage);
        if (next < 0) {
          CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_PNMInfo::skip_whitespace()");
          return false;
        }
        // The byte after a lone CR already belongs to the next line and is put back.
        if (next != 10 && storage->move(-1) != -1) {
          CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_PNMInfo::skip_whitespace()");
          return false;
        }
        break;
      }
    }
    separator_ = 1;
  }
}

// Stores the digits without leading zeros, so "007" becomes "7". A number of zeros alone is an
// error, which keeps width, height and maximum above 0.
bool CIP_PNMInfo::get_value(CIP_InputStorage* storage, char* text) {
  if (!separator_) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_PNMInfo::get_value()");
    return false;
  }
  int stored = 0;
  bool significant = false;
  for (;;) {
    // At most 20 digits pass, which leaves room for the terminating zero in the caller's 22
    // characters.
    if (stored >= 21) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_PNMInfo::get_value()");
      return false;
    }
    int c = cip_pnm_next_byte(storage);
    if (c < 0) {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_READ, "CIP_PNMInfo::get_value()");
      return false;
    }
    if (c >= '1' && c <= '9') {
      text[stored++] = static_cast<char>(c);
      significant = true;
    } else if (c == '0') {
      if (significant) text[stored++] = '0';
    } else if (cip_pnm_is_space(c) || c == '#') {
      if (!significant) {
        CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_PNMInfo::get_value()");
        return false;
      }
      text[stored] = 0;
      // The '#' goes back for skip_whitespace() to read as a comment, which then counts as the
      // separator.
      if (c == '#') {
        separator_ = 0;
        return storage->move(-1) == -1;
      }
      return true;
    } else {
      CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_PNMInfo::get_value()");
      return false;
    }
  }
}

bool CIP_PNMInfo::read_value(CIP_InputStorage* storage, uint64_t* value) {
  char text[22];
  std::memset(text, 0, sizeof text);
  if (!skip_whitespace(storage) || !get_value(storage, text)) return false;
  // The value must come back as written: anything above 32 bits differs.
  const unsigned long long v = std::strtoull(text, nullptr, 10);
  char back[32];
  // Larger values are clamped first: 4294967296 prints as 4294967295, differs from the text and is
  // rejected. Values too big for strtoull() saturate and fail the same way.
  std::snprintf(back, sizeof back, "%llu", v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v);
  if (std::strcmp(back, text) != 0) {
    CIP_REPORT(manager_, CIP_STATUS_ERROR_INVALID_DATA, "CIP_PNMInfo::read_value()");
    return false;
  }
  *value = v;
  return true;
}

}  // namespace cip
