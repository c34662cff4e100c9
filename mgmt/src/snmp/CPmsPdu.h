// An SNMP PDU: kind, request id, error status and index, the binding list,
// and the two v1 trap fields.
#pragma once
#include "snmp/CPmsVarBindList.h"

class IPmsPdu {
 public:
  virtual void destroy() = 0;
  virtual void clear() = 0;
  virtual IPmsPdu* clone(int32_t* status) const = 0;
  virtual int32_t copy_from(const IPmsPdu* other) = 0;
  virtual int32_t copy_fields_from(const IPmsPdu* other) = 0;
  virtual bool is_equal(const IPmsPdu* other) const = 0;
  virtual int32_t get_kind() const = 0;
  virtual void set_kind(int32_t kind) = 0;
  virtual IPmsVarBindList* get_bindings() const = 0;
  virtual void set_bindings(IPmsVarBindList* list) = 0;
  virtual IPmsVarBindList* take_bindings() = 0;
  virtual int32_t add(IPmsObjectId* oid, IPmsSmiValue* value) = 0;
  virtual int32_t push_back(IPmsVarBind* binding) = 0;
  virtual int32_t add_front(IPmsObjectId* oid, IPmsSmiValue* value) = 0;
  virtual int32_t push_front(IPmsVarBind* binding) = 0;
  virtual void take_first(IPmsObjectId** oid, IPmsSmiValue** value) = 0;
  virtual IPmsVarBind* pop_front() = 0;
  virtual int32_t get_request_id() const = 0;
  virtual int32_t get_error_status() const = 0;
  virtual int32_t get_error_index() const = 0;
  virtual void set_request_id(int32_t id) = 0;
  virtual void set_error_status(int32_t status) = 0;
  virtual void set_error_index(int32_t index) = 0;
  virtual IPmsSmiValue* get_time_stamp() const = 0;
  virtual IPmsObjectId* get_enterprise() const = 0;
  virtual IPmsSmiValue* take_time_stamp() = 0;
  virtual IPmsObjectId* take_enterprise() = 0;
  virtual int32_t set_time_stamp(IPmsSmiValue* value) = 0;
  virtual int32_t set_enterprise(IPmsSmiValue* value) = 0;

 protected:
  virtual ~IPmsPdu() = default;
};

class CPmsPdu final : public IPmsPdu {
 public:
  CPmsPdu() = default;
  CPmsPdu(const CPmsPdu&) = delete;
  CPmsPdu& operator=(const CPmsPdu&) = delete;

  void destroy() override { delete this; }
  void clear() override;
  IPmsPdu* clone(int32_t* status) const override;
  int32_t copy_from(const IPmsPdu* other) override;
  int32_t copy_fields_from(const IPmsPdu* other) override;
  bool is_equal(const IPmsPdu* other) const override;
  int32_t get_kind() const override { return kind_; }
  void set_kind(int32_t kind) override { kind_ = kind; }
  IPmsVarBindList* get_bindings() const override { return bindings_; }
  void set_bindings(IPmsVarBindList* list) override;
  IPmsVarBindList* take_bindings() override;
  int32_t add(IPmsObjectId* oid, IPmsSmiValue* value) override;
  int32_t push_back(IPmsVarBind* binding) override;
  int32_t add_front(IPmsObjectId* oid, IPmsSmiValue* value) override;
  int32_t push_front(IPmsVarBind* binding) override;
  void take_first(IPmsObjectId** oid, IPmsSmiValue** value) override;
  IPmsVarBind* pop_front() override;
  int32_t get_request_id() const override { return request_id_; }
  int32_t get_error_status() const override { return error_status_; }
  int32_t get_error_index() const override { return error_index_; }
  void set_request_id(int32_t id) override { request_id_ = id; }
  void set_error_status(int32_t status) override { error_status_ = status; }
  void set_error_index(int32_t index) override { error_index_ = index; }
  IPmsSmiValue* get_time_stamp() const override { return time_stamp_; }
  IPmsObjectId* get_enterprise() const override { return enterprise_ ? enterprise_->as_object_id() : nullptr; }
  IPmsSmiValue* take_time_stamp() override;
  IPmsObjectId* take_enterprise() override;
  int32_t set_time_stamp(IPmsSmiValue* value) override;
  int32_t set_enterprise(IPmsSmiValue* value) override;

 private:
  ~CPmsPdu() override;
  int32_t ensure_list();

  int32_t kind_ = -1;
  IPmsVarBindList* bindings_ = nullptr;
  int32_t request_id_ = 0;
  int32_t error_status_ = 0;
  int32_t error_index_ = 0;
  IPmsSmiValue* time_stamp_ = nullptr;
  IPmsSmiValue* enterprise_ = nullptr;
};

IPmsPdu* pmc_create_pdu(int32_t* status);
