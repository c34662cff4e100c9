// The C interface of pelmgmt.so: handles over CVDMSession.
#include <cstring>

#include "log/CPmcLogManager.h"
#include "net/IPmcResolver.h"
#include "pelmgmt/pelmgmt.h"
#include "platform/export.h"
#include "util/PmcStatus.h"
#include "vdm/CVDMSession.h"

namespace {
// The answer when the session has no option or tray reader to ask, kept apart from
// pmc::kBadArgument so that a caller can tell a missing device from a bad call.
constexpr int32_t kNoDevice = -8;

// Valid because VDMInit stores exactly a CVDMSession pointer in the handle. Callers check for null
// first, except VDMUnInit, where delete accepts it.
CVDMSession* session_of(VDMHANDLE handle) { return static_cast<CVDMSession*>(handle); }

// Shared by the three VDMInitDevice forms. The public protocol code is translated before the
// session is touched, so an unknown code leaves the current session state as it was.
int32_t init_device(VDMHANDLE handle, const char* address, int32_t protocol_code, int32_t version,
                    const VDMUSMData& credentials, uint32_t timeout, uint32_t retries) {
  IPmcNetworkAddress::EProtocol protocol;
  if (!handle || !address || !CVDMSession::map_protocol(protocol_code, &protocol)) return pmc::kBadArgument;
  return session_of(handle)->setup_device(protocol, address, version, credentials, timeout, retries);
}
}  // namespace

// On failure *out is left unwritten, so a caller should look at the status before using the
// handle.
PEL_EXPORT int32_t VDMInit(VDMHANDLE* out) {
  if (!out) return pmc::kBadArgument;
  CVDMSession* s = CVDMSession::create();
  if (!s) return pmc::kNoMemory;
  *out = s;
  return 0;
}

PEL_EXPORT void VDMUnInit(VDMHANDLE handle) { delete session_of(handle); }

// Only the handle is checked here; the command and its value go to the session, whose status is
// returned unchanged.
PEL_EXPORT int32_t VDMCommandString(VDMHANDLE handle, const char* command, const char* value, void*) {
  if (!handle) return pmc::kBadArgument;
  return session_of(handle)->command_string(command, value);
}

// The command name is never read. With a valid handle, 5 gives kNotSupported while 0 gives
// kBadArgument.
PEL_EXPORT int32_t VDMCommandInteger(VDMHANDLE handle, const char*, int32_t value) {
  // No integer command exists.
  return !handle || value == 0 ? pmc::kBadArgument : pmc::kNotSupported;
}

// The other two find functions end up here. Note that search_devices takes count before timeout
// and retries, unlike this signature.
PEL_EXPORT int32_t VDMFindDeviceSNMPGeneric(VDMHANDLE handle, const char* address, int32_t protocol,
                                            int32_t version, VDMUSMData credentials, uint32_t timeout,
                                            uint32_t retries, int* count, int user1) {
  if (!handle) return pmc::kBadArgument;
  // Any nonzero user1 is reduced to 1, so the session sees only 0 or 1.
  return session_of(handle)->search_devices(address, protocol, version, credentials, count, timeout, retries,
                                            user1 != 0 ? 1 : 0);
}

PEL_EXPORT int32_t VDMFindDeviceSNMPEx(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                                       VDMUSMData credentials, uint32_t timeout, uint32_t retries, int* count) {
  return VDMFindDeviceSNMPGeneric(handle, address, protocol, version, credentials, timeout, retries, count, 1);
}

// Version 0 is SNMPv1, which has no user credentials, so a zeroed struct just fills the parameter.
// The call then passes through the Ex form and so also searches with user1 set to 1.
PEL_EXPORT int32_t VDMFindDeviceSNMP(VDMHANDLE handle, const char* address, int32_t protocol, uint32_t timeout,
                                     uint32_t retries, int* count) {
  VDMUSMData none{};
  return VDMFindDeviceSNMPEx(handle, address, protocol, 0, none, timeout, retries, count);
}

PEL_EXPORT int32_t VDMFindAddFilter(VDMHANDLE handle, const char* prefix) {
  if (!handle || !prefix) return pmc::kBadArgument;
  return session_of(handle)->finder()->add_include(prefix);
}

PEL_EXPORT int32_t VDMFindExcludeFilter(VDMHANDLE handle, const char* prefix) {
  if (!handle || !prefix) return pmc::kBadArgument;
  return session_of(handle)->finder()->add_exclude(prefix);
}

// With no status to return, a null handle is silently ignored here and in the next two functions.
PEL_EXPORT void VDMFindClearFilter(VDMHANDLE handle) {
  if (handle) session_of(handle)->finder()->clear_include();
}

PEL_EXPORT void VDMFindClearExcludeFilter(VDMHANDLE handle) {
  if (handle) session_of(handle)->finder()->clear_exclude();
}

PEL_EXPORT void VDMFindResetPosition(VDMHANDLE handle) {
  if (handle) session_of(handle)->finder()->reset_position();
}

// A null handle gives the same 0 as the end of the list, so a loop that runs while the result is 1
// stops in both cases.
PEL_EXPORT int16_t VDMGetDeviceNext(VDMHANDLE handle, char* address, char* name, char* reserved, char* object_id) {
  if (!handle) return 0;
  return session_of(handle)->finder()->next_device(address, name, reserved, object_id) ? 1 : 0;
}

PEL_EXPORT int32_t VDMInitDeviceEx(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                                   VDMUSMData credentials, uint32_t timeout, uint32_t retries) {
  return init_device(handle, address, protocol, version, credentials, timeout, retries);
}

// The SNMPv1 form: version 0 with zeroed credentials.
PEL_EXPORT int32_t VDMInitDevice(VDMHANDLE handle, const char* address, int32_t protocol, uint32_t timeout,
                                 uint32_t retries) {
  VDMUSMData none{};
  return init_device(handle, address, protocol, 0, none, timeout, retries);
}

PEL_EXPORT int32_t VDMInitDeviceGeneric(VDMHANDLE handle, const char* address, int32_t protocol, int32_t version,
                                        const VDMUSMData* candidates, uint32_t count, uint32_t timeout,
                                        uint32_t retries) {
  IPmcNetworkAddress::EProtocol mapped;
  // Checked once before the loop, so a bad argument is reported without trying any candidate.
  // init_device repeats the mapping for itself, and mapped is not used further.
  if (!handle || !address || !CVDMSession::map_protocol(protocol, &mapped)) return pmc::kBadArgument;
  // A null array or a zero count still makes one attempt, which also lets SNMPv1 and v2c callers
  // leave the credentials out.
  if (!candidates || count == 0) {
    VDMUSMData none{};
    return init_device(handle, address, protocol, version, none, timeout, retries);
  }
  int32_t status = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Each candidate is a full setup with the same timeout and retries, so the longest wait can
    // grow with count; put the likeliest credentials first.
    status = init_device(handle, address, protocol, version, candidates[i], timeout, retries);
    if (status == 0) return 0;
  }
  // Only the last candidate's status survives: if the first fails one way and the second another,
  // the caller sees the second.
  return status;
}

// The order of the tests decides the result: null handle, then no reader, then no OID given, and
// only then the reader's own check.
PEL_EXPORT int16_t VDMIsSupportedOID(VDMHANDLE handle, const char* object_id) {
  if (!handle) return -2;
  CVDMGenericOption* reader = session_of(handle)->option_reader();
  if (!reader) return 0;
  if (!object_id || !*object_id) return 1;
  return reader->is_supported_OID(object_id) ? 1 : 0;
}

// Returns kNoDevice without any refresh while the session has no option reader.
PEL_EXPORT int32_t VDMRefreshOptions(VDMHANDLE handle) {
  if (!handle) return pmc::kBadArgument;
  CVDMGenericOption* reader = session_of(handle)->option_reader();
  return reader ? reader->refresh_options() : kNoDevice;
}

PEL_EXPORT int32_t VDMGetOptionValueBoolean(VDMHANDLE handle, const char* key, uint16_t index, int16_t* value) {
  if (!handle || !key || !value) return pmc::kBadArgument;
  CVDMGenericOption* reader = session_of(handle)->option_reader();
  if (!reader) return kNoDevice;
  // The reader works with a C++ bool and the C interface with 16 bits, so the result passes
  // through a local. *value keeps its old content when the read fails.
  bool flag = false;
  int32_t status = reader->get_option(key, &flag, int(index));
  if (status == 0) *value = flag ? 1 : 0;
  return status;
}

PEL_EXPORT int32_t VDMGetOptionValueInteger(VDMHANDLE handle, const char* key, uint16_t index, int32_t* value) {
  if (!handle || !key || !value) return pmc::kBadArgument;
  CVDMGenericOption* reader = session_of(handle)->option_reader();
  // The type of value tells get_option which kind of number to deliver; the unsigned form below
  // differs only in that.
  return reader ? reader->get_option(key, value, int(index)) : kNoDevice;
}

PEL_EXPORT int32_t VDMGetOptionValueUInteger(VDMHANDLE handle, const char* key, uint16_t index, uint32_t* value) {
  if (!handle || !key || !value) return pmc::kBadArgument;
  CVDMGenericOption* reader = session_of(handle)->option_reader();
  return reader ? reader->get_option(key, value, int(index)) : kNoDevice;
}

PEL_EXPORT int32_t VDMGetOptionValueString(VDMHANDLE handle, const char* key, uint16_t index, char* buffer) {
  if (!handle || !key || !buffer) return pmc::kBadArgument;
  CVDMGenericOption* reader = session_of(handle)->option_reader();
  if (!reader) return kNoDevice;
  // The reader hands out a pointer to its text; copying it into the caller's buffer means that the
  // caller need not care how long that pointer stays good.
  const char* text = nullptr;
  int32_t status = reader->get_option(key, &text, int(index));
  if (status != 0) return status;
  // At most the store's field: 255 characters and the NUL.
  size_t n = strnlen(text, 255);
  // n is at most 255, so the NUL lands at index 255 at the latest and the 256-byte buffer is
  // enough. A text of 300 characters would be cut to its first 255.
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return 0;
}

PEL_EXPORT int16_t VDMTransportAvailable(int32_t protocol) {
  IPmcNetworkAddress::EProtocol mapped;
  // Code 3 has no reader, so it is refused by number whether or not map_protocol accepts it.
  if (!CVDMSession::map_protocol(protocol, &mapped) || protocol == 3) return 0;
  bool available = false;
  // Both the query's status and its answer must be good; a failed query counts as not available.
  return pmc_is_transport_available(mapped, &available) == 0 && available ? 1 : 0;
}

namespace {
// The common frame of the four tray calls: check the handle and the output pointer, fetch the tray
// reader, then run fn with a reader that is never null. out is a const void* so that a count and
// both record types fit the same check.
template <class F>
int32_t with_trays(VDMHANDLE handle, const void* out, F fn) {
  if (!handle || !out) return pmc::kBadArgument;
  CVDMGenericInputTrayReader* trays = session_of(handle)->tray_reader();
  return trays ? fn(trays) : kNoDevice;
}
}  // namespace

PEL_EXPORT int32_t VDMGetNumberOfInputTrayInfo(VDMHANDLE handle, int32_t* count) {
  // Capturing by reference is sound because with_trays runs the lambda before it returns.
  return with_trays(handle, count, [&](CVDMGenericInputTrayReader* t) { return t->count(count); });
}

PEL_EXPORT int32_t VDMGetNumberOfInputTrayInfoEx(VDMHANDLE handle, int32_t* count) {
  return with_trays(handle, count, [&](CVDMGenericInputTrayReader* t) { return t->count_ex(count); });
}

PEL_EXPORT int32_t VDMGetInputTrayInfo(VDMHANDLE handle, uint32_t index, VDMINPUTTRAYINFO* record) {
  // The index is not checked here; the tray reader decides what happens with one beyond the last
  // tray.
  return with_trays(handle, record, [&](CVDMGenericInputTrayReader* t) { return t->record(record, index); });
}

PEL_EXPORT int32_t VDMGetInputTrayInfoEx(VDMHANDLE handle, uint32_t index, VDMINPUTTRAYINFOEX* record) {
  return with_trays(handle, record, [&](CVDMGenericInputTrayReader* t) { return t->record_ex(record, index); });
}

PEL_EXPORT int32_t VDMGetCharSet(VDMHANDLE handle, int selector, int32_t* charset) {
  if (!handle || !charset) return pmc::kBadArgument;
  // Tested before the reader is fetched, so a wrong selector gives kBadArgument even when no
  // device is set up.
  if (selector != 0 && selector != 1) return pmc::kBadArgument;
  CVDMGenericInputTrayReader* trays = session_of(handle)->tray_reader();
  return trays ? trays->read_charset(selector, charset) : kNoDevice;
}
