// An ordered list of owned variable bindings, indexed from 0.
#pragma once
#include <vector>

#include "snmp/CPmsVarBind.h"

class IPmsVarBindList {
 public:
  virtual void destroy() = 0;
  virtual IPmsVarBindList* clone(int32_t* status) const = 0;
  virtual bool is_equal(const IPmsVarBindList* other) const = 0;
  virtual int32_t count() const = 0;
  virtual int32_t add(IPmsObjectId* oid, IPmsSmiValue* value) = 0;
  virtual int32_t push_back(IPmsVarBind* binding) = 0;
  virtual int32_t add_front(IPmsObjectId* oid, IPmsSmiValue* value) = 0;
  virtual int32_t push_front(IPmsVarBind* binding) = 0;
  virtual int32_t remove(int32_t index, IPmsVarBind** out) = 0;
  virtual void take_first(IPmsObjectId** oid, IPmsSmiValue** value) = 0;
  virtual IPmsVarBind* pop_front() = 0;
  virtual IPmsVarBind* get(int32_t index) const = 0;
  virtual IPmsVarBindList* clone_range(int32_t first, int32_t n, int32_t* status) const = 0;
  virtual IPmsVarBindList* split_front(int32_t n, int32_t* status) = 0;
  virtual void mark_error(int32_t status, int32_t index) = 0;
  virtual void mark_all(int32_t status) = 0;

 protected:
  virtual ~IPmsVarBindList() = default;
};

class CPmsVarBindList final : public IPmsVarBindList {
 public:
  CPmsVarBindList() = default;
  CPmsVarBindList(const CPmsVarBindList&) = delete;
  CPmsVarBindList& operator=(const CPmsVarBindList&) = delete;

  void destroy() override { delete this; }
  IPmsVarBindList* clone(int32_t* status) const override;
  bool is_equal(const IPmsVarBindList* other) const override;
  int32_t count() const override { return int32_t(items_.size()); }
  int32_t add(IPmsObjectId* oid, IPmsSmiValue* value) override;
  int32_t push_back(IPmsVarBind* binding) override;
  int32_t add_front(IPmsObjectId* oid, IPmsSmiValue* value) override;
  int32_t push_front(IPmsVarBind* binding) override;
  int32_t remove(int32_t index, IPmsVarBind** out) override;
  void take_first(IPmsObjectId** oid, IPmsSmiValue** value) override;
  IPmsVarBind* pop_front() override;
  IPmsVarBind* get(int32_t index) const override;
  IPmsVarBindList* clone_range(int32_t first, int32_t n, int32_t* status) const override;
  IPmsVarBindList* split_front(int32_t n, int32_t* status) override;
  void mark_error(int32_t status, int32_t index) override;
  void mark_all(int32_t status) override;

 private:
  ~CPmsVarBindList() override;
  int32_t make(IPmsObjectId* oid, IPmsSmiValue* value, IPmsVarBind** out);
  std::vector<IPmsVarBind*> items_;
};

IPmsVarBindList* pmc_create_varbind_list(int32_t* status);
