// Reads a device's input trays as fixed records and the character set its
// texts are written in, from the Printer MIB and the maker's tray column.
#pragma once
#include <cstdint>
#include <vector>

#include "net/CPmcNetworkAddress.h"
#include "pelmgmt/pelmgmt.h"
#include "util/CVDMPluginUSM.h"
#include "vdm/VDMConnection.h"

class CPmcGetData;

class CVDMInputTrayReader {
 public:
  CVDMInputTrayReader() = default;
  virtual ~CVDMInputTrayReader();
  CVDMInputTrayReader(const CVDMInputTrayReader&) = delete;
  CVDMInputTrayReader& operator=(const CVDMInputTrayReader&) = delete;

  int32_t Init(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm, uint32_t timeout,
               uint32_t retries, uint32_t max_size);
  void destroy();
  void set_community(const char* text);
  void set_write_community(const char* text);
  int32_t count(int32_t* out);
  int32_t count_ex(int32_t* out);
  int32_t record(VDMINPUTTRAYINFO* out, uint32_t index) const;
  int32_t record_ex(VDMINPUTTRAYINFOEX* out, uint32_t index) const;
  virtual int32_t read_charset(int selector, int32_t* out);
  virtual int32_t read_input_trays();
  virtual int32_t read_input_trays_ex();

 protected:
  // The enterprise column of the maker's tray type for this device.
  virtual const char* maker_tray_column() const { return "1.3.6.1.4.1.66604.2.9999.43.8.2.1.2"; }
  // A request set up for the device with the OIDs added as they are (walk
  // columns and instances); null with status set on failure.
  CPmcGetData* new_request(const char* const* oids, int count, int32_t* status) const;
  int32_t init_request(CPmcGetData* g) const;
  // Walks the fifteen prtInputTable columns into rows.
  int32_t read_rows(std::vector<VDMINPUTTRAYINFO>* rows, CPmcGetData** kept);
  int32_t walk_localization(const char* localization_column, const char* charset_column, int32_t* field);

  VDMConnection connection_;
  char community_[256] = {};
  bool community_set_ = false;
  char write_community_[256] = {};
  std::vector<VDMINPUTTRAYINFO> records_;
  std::vector<VDMINPUTTRAYINFOEX> records_ex_;
  int32_t charsets_[2] = {0, 0};
};
