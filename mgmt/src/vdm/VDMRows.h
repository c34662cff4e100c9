// Reading the rows of a table walk: one PDU a row, one binding a column.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "snmp/CPmsSnmpPacket.h"
#include "util/CPmcByteString.h"
#include "util/CPmcList.h"

namespace vdm_rows {

inline IPmsSmiValue* value_at(IPmsPdu* row, int column) {
  IPmsVarBindList* list = row->get_bindings();
  IPmsVarBind* b = list && column < list->count() ? list->get(column) : nullptr;
  return b ? b->get_value() : nullptr;
}

// The column's integer, or fallback when it is missing or no integer.
inline int32_t integer_at(IPmsPdu* row, int column, int32_t fallback) {
  IPmsSmiValue* v = value_at(row, column);
  if (!v) return fallback;
  int32_t status = 0;
  int32_t n = v->get_integer(&status);
  return status == 0 ? n : fallback;
}

// The column's text, cut to the field; empty when it is missing.
inline void text_at(IPmsPdu* row, int column, char* out, size_t size) {
  out[0] = 0;
  IPmsSmiValue* v = value_at(row, column);
  if (!v) return;
  PmcHolder<IPmcByteString> t(v->to_text_object(nullptr));
  if (!t.get() || !t->data()) return;
  size_t n = t->length() < size - 1 ? t->length() : size - 1;
  if (n) std::memcpy(out, t->data(), n);
  out[n] = 0;
}

// Runs fn(row pdu, row number from 1) over every walked row.
template <class F>
void each_row(IPmsPduList* rows, F fn) {
  auto* it = rows->create_iterator(nullptr);
  if (!it) return;
  int32_t number = 0;
  for (; rows->current(it); it = rows->next(it)) fn(rows->current(it), ++number);
  rows->destroy_iterator(it);
}

}  // namespace vdm_rows
