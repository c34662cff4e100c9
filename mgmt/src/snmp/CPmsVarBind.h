// A variable binding: an owned OID name, an owned value and the binding's
// error status in an answer.
#pragma once
#include <cstdint>

#include "snmp/IPmsObjectId.h"
#include "snmp/IPmsSmiValue.h"

class IPmsVarBind {
 public:
  virtual void destroy() = 0;
  virtual IPmsVarBind* clone(int32_t* status) const = 0;
  virtual bool is_equal(const IPmsVarBind* other) const = 0;
  virtual int32_t set(IPmsObjectId* oid, IPmsSmiValue* value) = 0;
  virtual int32_t set2(IPmsObjectId* oid, IPmsSmiValue* value) = 0;
  virtual void detach(IPmsObjectId** oid, IPmsSmiValue** value) = 0;
  virtual void set_oid(IPmsObjectId* oid) = 0;
  virtual void set_value(IPmsSmiValue* value) = 0;
  virtual IPmsObjectId* get_oid() const = 0;
  virtual IPmsSmiValue* get_value() const = 0;
  virtual int32_t get_error_status() const = 0;
  virtual void set_error_status(int32_t status) = 0;

 protected:
  virtual ~IPmsVarBind() = default;
};

class CPmsVarBind final : public IPmsVarBind {
 public:
  CPmsVarBind() = default;
  CPmsVarBind(const CPmsVarBind&) = delete;
  CPmsVarBind& operator=(const CPmsVarBind&) = delete;

  void destroy() override { delete this; }
  IPmsVarBind* clone(int32_t* status) const override;
  bool is_equal(const IPmsVarBind* other) const override;
  int32_t set(IPmsObjectId* oid, IPmsSmiValue* value) override;
  int32_t set2(IPmsObjectId* oid, IPmsSmiValue* value) override { return set(oid, value); }
  void detach(IPmsObjectId** oid, IPmsSmiValue** value) override;
  void set_oid(IPmsObjectId* oid) override;
  void set_value(IPmsSmiValue* value) override;
  IPmsObjectId* get_oid() const override { return oid_; }
  IPmsSmiValue* get_value() const override { return value_; }
  int32_t get_error_status() const override { return error_; }
  void set_error_status(int32_t status) override { error_ = status; }

 private:
  ~CPmsVarBind() override;
  IPmsObjectId* oid_ = nullptr;
  IPmsSmiValue* value_ = nullptr;
  int32_t error_ = 0;
};

IPmsVarBind* pmc_create_varbind(int32_t* status);
