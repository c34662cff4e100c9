// What the printer list's builder drives but does not do itself: the
// network search, the steps of an installation's printer lists (WSD
// printers, the PnP detection, USB ports, installed printer objects) and
// the local ports that network hits are named against. Interfaces, so the
// builder runs against recording fakes until the real classes take them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "config/printer_info.h"
#include "device/records.h"
#include "documents/param_deserializer.h"

namespace probe {

class CPrinter;
class CDetectSRF;

// The network checker: searches one protocol at a time and keeps the hits.
class INetworkPrinterSearch {
 public:
  virtual ~INetworkPrinterSearch() = default;
  // The models hits are checked against and the request's SNMP options.
  virtual void SetModelData(const CPrinterInfo& info) = 0;
  virtual void SetRequestOptions(const SearchRequestOptions& options) = 0;
  // Protocol 1 IPv4, 2 IPv6; `found`: hits already kept. Answers the
  // number of hits this search added.
  virtual uint32_t EnumNetworkPrinter_Protocol(int32_t protocol, uint32_t found) = 0;
  virtual void SetDeviceCount(uint32_t count) = 0;
  virtual uint32_t DeviceCount() const = 0;
  virtual const std::vector<FoundNetworkDevice>& Devices() const = 0;
};

// The installation's own steps of the list builder.
class IPrinterListSteps {
 public:
  virtual ~IPrinterListSteps() = default;
  // WSD printers, with the model's retries, into the physical list.
  virtual void EnumWsdPrinters(CPrinter& printer) = 0;
  // Stale devices removed and the hardware enumerated again; the
  // detector holds the model. Answers the step's result.
  virtual int32_t RunPnpDetection(CDetectSRF& detector) = 0;
  virtual void AddUsbPortNames(CPrinter& printer) = 0;
  // The printer objects to create from the physical list; their count.
  virtual int32_t EnumPrinterObject(CPrinter& printer, uint32_t driverType, uint32_t flags) = 0;
};

// The local ports as network hits are named against them.
class IPortDirectory {
 public:
  virtual ~IPortDirectory() = default;
  // A local port of that name exists (names compared without case).
  virtual bool PortInUse(const std::u16string& name) = 0;
  // The address the port monitor keeps for the port; false when it has
  // no entry.
  virtual bool PortAddress(const std::u16string& name, std::u16string* address) = 0;
};

}  // namespace probe
