// The printer's MMR container as the driver spools it for preview: page
// records of one or two bi-level planes (black, red), each plane's MMR data
// in big-endian marker segments. Every offset is 64-bit and every length is
// checked against its record and the file, so a damaged or foreign file ends
// in Damaged() and nothing is read or written out of bounds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

class CTzMMRFile {
 public:
  // A plane of the current record; data holds its data segments' payloads joined.
  struct Plane {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> data;
  };
  enum class Next { kRecord, kEnd, kDamaged };
  enum PlaneMode { kBoth = 0, kBlackOnly = 1, kRedOnly = 2, kNone = 3 };

  // A side above this is no page the printer makes.
  static constexpr uint32_t kMaxSide = 1u << 20;
  // One record is read whole; more than this is no page either.
  static constexpr uint64_t kMaxRecord = uint64_t{1} << 30;

  CTzMMRFile() = default;
  ~CTzMMRFile();
  CTzMMRFile(const CTzMMRFile&) = delete;
  CTzMMRFile& operator=(const CTzMMRFile&) = delete;

  // False when the file does not open or is empty.
  bool Open(const char* path);
  void Close();
  uint64_t FileLength() const { return fileLength_; }

  // Reads the record after the current one (the first after Open).
  Next NextRecord();

  int GetPlaneMode() const { return planeMode_; }
  bool HasBlack() const { return planeMode_ == kBoth || planeMode_ == kBlackOnly; }
  bool HasRed() const { return planeMode_ == kBoth || planeMode_ == kRedOnly; }
  // True when the current record's page-size segment is the 8-byte form.
  bool ShortForm() const { return shortForm_; }
  Plane& Black() { return black_; }
  Plane& Red() { return red_; }
  // Why the file is taken for damaged (a text of ours, in Japanese), empty otherwise.
  const std::string& Damage() const { return damage_; }

 private:
  bool ReadAt(uint64_t pos, void* out, uint64_t n);
  bool GetPageEnd(uint64_t start, uint64_t& end);
  bool SkipDataSegments(uint64_t& pos);
  bool ParsePageHeader();
  bool ReadPlaneInfo(uint64_t pos, Plane& plane, uint64_t& next);
  bool Fail(UINT what, uint64_t offset);

  int fd_ = -1;
  uint64_t fileLength_ = 0;
  uint64_t recordStart_ = 0;
  uint64_t recordEnd_ = 0;
  bool started_ = false;
  int planeMode_ = kNone;
  bool shortForm_ = false;
  std::vector<uint8_t> record_;
  Plane black_;
  Plane red_;
  std::string damage_;
};
