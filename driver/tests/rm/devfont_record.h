// Builds device-font records (the data of a kind-11 data-file record) for
// the tests, written from the record layout, and their hex form for the
// data-file generator's models.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Holds the field values of one record; MakeDevFontRecord lays them out as 88 fixed bytes followed
// by the variable parts, and DevFontHex turns the bytes into text. Nothing is checked on the way,
// so a test can describe an inconsistent record. An empty widths or kerning list, or a false
// metrics or codeMap, leaves that part's offset field at 0.
struct DevFontRecordPlan {
  std::string face = "Courier", family = "Courier";
  std::string number = "1A";
  int16_t aspectY = 600, aspectX = 600, ascent = 800, descentRef = 1000, lineRef = 1100;
  uint8_t italic = 0, underline = 0, strikeout = 0;
  uint16_t weight = 400;
  uint8_t charSet = 0, pitchAndFamily = 0x30;
  int16_t averageWidth = 600, maximumWidth = 600;
  uint8_t first = 0x20, last = 0x7D, defaultChar = 0, breakChar = 0;
  bool metrics = true;
  std::vector<uint16_t> groups = std::vector<uint16_t>(24, 0);
  std::vector<int16_t> widths;  // empty: no width table
  std::vector<std::pair<uint16_t, int16_t>> kerning;  // (two characters, kerning)
  bool codeMap = false;
  std::vector<std::pair<uint16_t, uint16_t>> pairs;  // sorted, last one the terminator
  struct Range6 { uint16_t first, last, width; };
  std::vector<Range6> ranges6;
  struct Range8 { uint16_t first, last; std::vector<uint16_t> widths; };
  std::vector<Range8> ranges8;
};

// Stores the low byte first and does not grow the vector: bytes at and at + 1 must exist already.
inline void DfPut16(std::vector<uint8_t>* b, size_t at, uint16_t v) {
  (*b)[at] = uint8_t(v);
  (*b)[at + 1] = uint8_t(v >> 8);
}
inline void DfPut32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
  DfPut16(b, at, uint16_t(v));
  DfPut16(b, at + 2, uint16_t(v >> 16));
}
// The vector must hold at least 6 bytes, or the result wraps. The first part appended to the 88
// fixed bytes gets offset 82.
inline size_t DfAppend(std::vector<uint8_t>* b, const std::vector<uint8_t>& part) {
  const size_t at = b->size();
  b->insert(b->end(), part.begin(), part.end());
  return at - 6;  // offsets count from the data start + 6
}

inline std::vector<uint8_t> MakeDevFontRecord(const DevFontRecordPlan& s) {
  std::vector<uint8_t> b(88, 0);
  DfPut16(&b, 10, uint16_t(s.aspectY));
  DfPut16(&b, 12, uint16_t(s.aspectX));
  DfPut16(&b, 14, uint16_t(s.ascent));
  DfPut16(&b, 16, uint16_t(s.descentRef));
  DfPut16(&b, 18, uint16_t(s.lineRef));
  b[20] = s.italic;
  b[21] = s.underline;
  b[22] = s.strikeout;
  DfPut16(&b, 23, s.weight);
  b[25] = s.charSet;
  b[30] = s.pitchAndFamily;
  DfPut16(&b, 31, uint16_t(s.averageWidth));
  DfPut16(&b, 33, uint16_t(s.maximumWidth));
  b[35] = s.first;
  b[36] = s.last;
  b[37] = s.defaultChar;
  b[38] = s.breakChar;
  std::vector<uint8_t> names(s.face.begin(), s.face.end());
  names.push_back(0);
  names.insert(names.end(), s.family.begin(), s.family.end());
  names.push_back(0);
  DfPut32(&b, 45, uint32_t(DfAppend(&b, names)));
  if (s.metrics) {
    std::vector<uint8_t> m(52, 0);
    for (size_t i = 0; i < 24 && i < s.groups.size(); ++i) DfPut16(&m, 2 * i, s.groups[i]);
    DfPut32(&b, 59, uint32_t(DfAppend(&b, m)));
  }
  // No count is written with the widths, so their number has to agree with last - first + 1.
  // Negative widths keep their bit pattern.
  if (!s.widths.empty()) {
    std::vector<uint8_t> w(2 * s.widths.size());
    for (size_t i = 0; i < s.widths.size(); ++i) DfPut16(&w, 2 * i, uint16_t(s.widths[i]));
    DfPut32(&b, 63, uint32_t(DfAppend(&b, w)));
  }
  if (!s.kerning.empty()) {
    std::vector<uint8_t> k(2 + 4 * s.kerning.size());
    DfPut16(&k, 0, uint16_t(s.kerning.size()));
    for (size_t i = 0; i < s.kerning.size(); ++i) {
      DfPut16(&k, 2 + 4 * i, s.kerning[i].first);
      DfPut16(&k, 4 + 4 * i, uint16_t(s.kerning[i].second));
    }
    DfPut32(&b, 71, uint32_t(DfAppend(&b, k)));
  }
  std::vector<uint8_t> number(s.number.begin(), s.number.end());
  number.push_back(0);
  DfPut32(&b, 79, uint32_t(DfAppend(&b, number)));
  if (s.codeMap) {
    std::vector<uint8_t> m(16, 0);
    DfPut32(&m, 0, 0x12345678);
    DfPut16(&m, 4, uint16_t(s.pairs.size()));
    // Offsets inside the map count from the map's own start, without the 6 that DfAppend takes
    // off. The pairs therefore start at 16, right after the map's header.
    DfPut16(&m, 6, uint16_t(m.size()));
    for (auto [c, w] : s.pairs) {
      m.resize(m.size() + 4);
      DfPut16(&m, m.size() - 4, c);
      DfPut16(&m, m.size() - 2, w);
    }
    DfPut16(&m, 8, uint16_t(s.ranges6.size()));
    DfPut16(&m, 10, uint16_t(m.size()));
    for (const auto& r : s.ranges6) {
      m.resize(m.size() + 6);
      DfPut16(&m, m.size() - 6, r.first);
      DfPut16(&m, m.size() - 4, r.last);
      DfPut16(&m, m.size() - 2, r.width);
    }
    DfPut16(&m, 12, uint16_t(s.ranges8.size()));
    DfPut16(&m, 14, uint16_t(m.size()));
    const size_t table8 = m.size();
    // The whole table is reserved before any width list is appended, which keeps its 8-byte
    // entries adjacent. In a map with four pairs and one 6-byte range the table starts at 16 + 16
    // + 6 = 38, and the first list at 46.
    m.resize(m.size() + 8 * s.ranges8.size());
    for (size_t i = 0; i < s.ranges8.size(); ++i) {
      const auto& r = s.ranges8[i];
      DfPut16(&m, table8 + 8 * i, r.first);
      DfPut16(&m, table8 + 8 * i + 2, r.last);
      // The map's size at this moment is where this range's widths are about to go, so the offset
      // must be stored before the loop below grows the map.
      DfPut32(&m, table8 + 8 * i + 4, uint32_t(m.size()));
      for (uint16_t w : r.widths) {
        m.resize(m.size() + 2);
        DfPut16(&m, m.size() - 2, w);
      }
    }
    // This offset field has 16 bits, unlike the 32-bit ones above. The map comes last, so the
    // parts before it must stay small enough for its offset to fit.
    DfPut16(&b, 83, uint16_t(DfAppend(&b, m)));
  }
  return b;
}

inline std::string DevFontHex(const std::vector<uint8_t>& b) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (uint8_t v : b) {
    out.push_back(kDigits[v >> 4]);
    out.push_back(kDigits[v & 15]);
  }
  return out;
}

// A fixed-pitch font of 600 units from 0x20 to 0x7D ('~' has no width).
inline DevFontRecordPlan CourierPlan() {
  DevFontRecordPlan s;
  // The count is 94, one width for each code from the plan's default first to its default last.
  s.widths.assign(0x7D - 0x20 + 1, 600);
  return s;
}
