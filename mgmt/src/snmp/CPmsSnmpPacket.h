// One PDU with its target: what the codec fills and the sessions return.
#pragma once
#include "snmp/CPmsPdu.h"
#include "snmp/IPmsSnmpTarget.h"
#include "util/CPmcList.h"

class IPmsSnmpPacket {
 public:
  virtual void destroy() = 0;
  virtual IPmsSnmpPacket* clone(int32_t* status) const = 0;
  virtual bool is_equal(const IPmsSnmpPacket* other) const = 0;
  virtual void set_target(IPmsSnmpTarget* target) = 0;
  virtual void set_pdu(IPmsPdu* pdu) = 0;
  virtual IPmsSnmpTarget* take_target() = 0;
  virtual IPmsPdu* take_pdu() = 0;
  virtual IPmsSnmpTarget* get_target() const = 0;
  virtual IPmsPdu* get_pdu() const = 0;

 protected:
  virtual ~IPmsSnmpPacket() = default;
};

class CPmsSnmpPacket final : public IPmsSnmpPacket {
 public:
  CPmsSnmpPacket() = default;
  CPmsSnmpPacket(const CPmsSnmpPacket&) = delete;
  CPmsSnmpPacket& operator=(const CPmsSnmpPacket&) = delete;

  void destroy() override { delete this; }
  IPmsSnmpPacket* clone(int32_t* status) const override;
  bool is_equal(const IPmsSnmpPacket* other) const override;
  void set_target(IPmsSnmpTarget* target) override;
  void set_pdu(IPmsPdu* pdu) override;
  IPmsSnmpTarget* take_target() override;
  IPmsPdu* take_pdu() override;
  IPmsSnmpTarget* get_target() const override { return target_; }
  IPmsPdu* get_pdu() const override { return pdu_; }

 private:
  ~CPmsSnmpPacket() override;
  IPmsPdu* pdu_ = nullptr;
  IPmsSnmpTarget* target_ = nullptr;
};

using IPmsSnmpPacketList = IPmcList<IPmsSnmpPacket>;
using IPmsPduList = IPmcList<IPmsPdu>;

IPmsSnmpPacket* pmc_create_packet(int32_t* status);
IPmsSnmpPacketList* pmc_create_packet_list(int32_t* status);
IPmsPduList* pmc_create_pdu_list(int32_t* status);
