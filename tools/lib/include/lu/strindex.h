// A list of texts tagged with an integer key (a model family's number).
#pragma once
#include "lu/stringlist.h"

class LU_API CStrIndex : public CStringList {
 public:
  explicit CStrIndex(int key = 0) : key_(key) {}
  virtual ~CStrIndex() { RemoveAll(); }
  void SetIndex(int key) { key_ = key; }
  int GetIndex() const { return key_; }

 private:
  int key_;
};
