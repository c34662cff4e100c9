// Reads over SNMP what one printer has and how it is set up, and answers
// option keys from what it read. The base of the exported option classes;
// every read goes through a get-data request object of its own.
#pragma once
#include <cstdint>
#include <functional>

#include "net/CPmcNetworkAddress.h"
#include "util/CVDMPluginUSM.h"
#include "vdm/VDMConnection.h"

class CPmcGetData;
template <class T>
class IPmcList;
class IPmsPdu;

using VDMAccessDeviceType = int32_t;

class CVDMDevCommOption {
 public:
  static constexpr int kMaxDevices = 100;
  static constexpr int kMaxTrays = 20;
  // The most OIDs one read group asks for in a single get.
  static constexpr int kMaxGroupOids = 16;

  CVDMDevCommOption();
  // Out of line: programs that link the classes use the library's copies.
  CVDMDevCommOption(const CVDMDevCommOption& other);
  CVDMDevCommOption& operator=(const CVDMDevCommOption& other);

  // Slot order matters to programs that link the classes: keep it.
  virtual void destroy();
  virtual void SetCommunityStr(const char* community);
  virtual int32_t refresh_options();
  virtual int32_t Init(IPmcNetworkAddress::EProtocol protocol, const char* address, IVDMPluginUSM* usm,
                       uint32_t timeout, uint32_t retries, uint32_t max_size);
  virtual bool is_supported_OID(const char* oid) = 0;
  virtual int32_t get_option(const char* key, const char** value, int index) const;
  virtual int32_t get_option(const char* key, uint32_t* value, int index) const;
  virtual int32_t get_option(const char* key, int32_t* value, int index) const;
  virtual int32_t get_option(const char* key, bool* value, int index) const;
  virtual VDMAccessDeviceType getAccessDeviceType() = 0;
  virtual ~CVDMDevCommOption();

  struct DeviceRow {
    int32_t index;
    int32_t status;
    char description[64];
  };
  struct InputTrayRow {
    int32_t row, type, size, direction, max_sheets, percent, feed, cross;
    char name[64];
    char description[256];
    char media_type[256];
  };
  struct OutputTrayRow {
    int32_t row, type, offset_stacking;
    char name[64];
  };

  static void MediaDimensionToMediumSize(int32_t unit, int32_t feed, int32_t cross, int32_t* size,
                                         int32_t* direction);
  static void ConvertMediumLevel(int32_t unit, int32_t maximum, int32_t current, int32_t* max_sheets,
                                 int32_t* percent);

 protected:
  // Read groups in refresh order.
  virtual int32_t refresh_system_attributes();
  virtual int32_t get_sysLocation();
  virtual int32_t get_sysDescr();
  virtual int32_t get_sysObjectid();
  virtual int32_t refresh_hrdevice_table();
  virtual int32_t refresh_storage_info();
  virtual int32_t refresh_input_tray_table();
  virtual int32_t refresh_output_tray_table();
  virtual int32_t refresh_memory_size();
  virtual int32_t refresh_prt_media_table();
  virtual int32_t refresh_fax_attributes();
  virtual int32_t refresh_fin_device_status();
  virtual int32_t refresh_qvm_hrdev_detail_setting();
  virtual int32_t refresh_monopolyt_mailboxBin();
  virtual int32_t refresh_finisher_booklet_info();
  virtual int32_t refresh_PropHrDevice_table();
  virtual int32_t refresh_qvm_hrdev_detail_setting2();
  virtual int32_t refresh_qvm_hrdev_detail_setting3();
  virtual int32_t refresh_qvm_hrdev_detail_setting4();
  virtual int32_t refresh_qvm_hrdev_detail_setting5();
  virtual int32_t refresh_embedded_fax_service_status();
  virtual int32_t refresh_qvm_svc_mon_service_detail_setting();
  virtual int32_t refresh_qvm_svc_mon_service_detail_setting2();
  virtual int32_t refresh_prop_cardifExtPDI();
  virtual int32_t get_prop_mib_version();

  bool has_device_index(int index, int32_t* status) const;
  void initialize_data();
  int32_t parse_version_value();

  // A request object set up for the stored device with the OIDs added
  // (scalar: instance 0 appended to each); null with status set on failure.
  CPmcGetData* new_request(const char* const* oids, int count, bool scalar, int32_t* status) const;
  // One text (scalar: instance 0 appended) into out, cut to size.
  int32_t read_text(const char* oid, bool scalar, char* out, uint32_t size, bool log_failure) const;
  // Several integers in one get; values written only on success.
  int32_t read_integers(const char* const* oids, int count, bool scalar, int32_t* values, bool log_failure) const;
  // Several integers in one get; each value of 0 or more goes to its field,
  // a failed get changes none.
  int32_t read_settings(const char* const* oids, int count, bool scalar, int32_t* const* fields,
                        bool log_failure) const;
  // A walk of the columns; rows handed out in *rows (the caller destroys it).
  int32_t walk_columns(const char* const* columns, int count, IPmcList<IPmsPdu>** rows) const;
  // A walk of the columns with fn(row, row number from 1) run on every row.
  int32_t walk_rows(const char* const* columns, int count,
                    const std::function<void(IPmsPdu*, int32_t)>& fn) const;
  // One hrDeviceTable row kept, while there is room.
  void add_device(int32_t index, int32_t state, const char* description);
  // Walks prtOutputTable: type first, offset stacking last, the name column
  // where name_column is not negative.
  int32_t read_output_trays(const char* const* columns, int count, int name_column);
  // The finisher device number of a finDeviceStatus walk row; 0 when none.
  static int finisher_device_in_row(IPmsPdu* row);
  // The finisher device number of a finDeviceStatus instance; 0 when none.
  static int finisher_device_of(const char* instance_oid);
  // Sets the availability flags of finisher device n for an available status.
  void set_available(int device);

  VDMConnection connection_;
  char community_[256] = {};
  bool community_set_ = false;

  // Option store.
  char rom_version_[64];
  char sys_name_[256], sys_location_[256], sys_descr_[256], sys_object_id_[256], mib_version_[256];
  bool duplex_module_, in_tray_msi_, offset_catch_, out_tray_mailbox_, fax_isdn_g4_kit_, fax_line_switch_kit_;
  bool tray_hcf_, tray_ttm_, tray_hcf2_, tray_hcf_a3_, tray_hcf_pf35_, tray_hcf_pf32_, tray_hcf_pf31_, tray_stm_,
      tray_hcf21_, tray_htm_a4_gpf_;
  bool finisher_[21];  // by finisher device number 1 to 20
  bool ram_disk_;
  bool available_staple_, available_punch_, available_punch2_, available_punch3_, available_punch4_,
      available_folder_, available_booklet_stapler_, available_booklet_unit_;
  int32_t memory_kb_, fax_max_speed_dial_, fax_type_, embedded_fax_status_;
  int32_t rom_major_, rom_minor_, rom_revision_;
  int32_t paper_size_group_, paper_size_8k_, finisher_booklet_impression_, speed_mode_, print_limited_color_,
      min_password_length_, user_prompt_, monopoly_mailbox_bin_, use_envelope_as_paper_type_,
      trimming_stationary_, trimming_thick_, small_tray_, print_limited_off_coating1_, print_limited_off_tab_,
      envelope_tray_, long_size_print_detection_, address_data_max_volume_, monochrome_freemode_,
      svc_mon_sip_fax_max_, svc_mon_fax_max_;
  int32_t cardif_ext_pdi_[5];
  int32_t device_count_;
  DeviceRow devices_[kMaxDevices];
  int32_t input_count_;
  InputTrayRow inputs_[kMaxTrays];
  int32_t output_count_;
  OutputTrayRow outputs_[kMaxTrays];
};
