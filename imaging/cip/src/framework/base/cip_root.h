// Roots of the image library's class tree.
#pragma once
#include "framework/base/cip_types.h"

namespace cip {

class CIP_Manager;

// Every library class but the manager. Memory goes back to the manager only
// through destroy, never through delete.
class CIP_Root {
 public:
  virtual bool destroy() = 0;
  virtual ~CIP_Root() = default;
  static void operator delete(void*) noexcept {}
};

// Plain library objects: destroy runs the destructor and frees at once.
class CIP_Utility : public CIP_Root {
 public:
  explicit CIP_Utility(CIP_Manager* manager) : manager_(manager) {}
  CIP_Utility(const CIP_Utility&) = default;
  CIP_Utility& operator=(const CIP_Utility&) { return *this; }  // the manager stays
  bool destroy() override;
  CIP_Manager* manager() const { return manager_; }

 protected:
  CIP_Manager* manager_;
};

// Objects whose end the dependency map decides: engines, buffers, storages.
class CIP_Object : public CIP_Root {
 public:
  explicit CIP_Object(CIP_Manager* manager) : manager_(manager) {}
  CIP_Object(const CIP_Object&) = delete;
  CIP_Object& operator=(const CIP_Object&) = delete;
  bool destroy() override;
  // Releases what an initiated object holds; runs right before the destructor.
  virtual bool terminate() = 0;
  // Declares that this object uses other, so other outlives this one.
  bool depend(const CIP_Object* other);

  CIP_Manager* manager() const { return manager_; }
  bool initiated() const { return initiated_; }
  void set_initiated(bool value) { initiated_ = value; }

 protected:
  CIP_Manager* manager_;
  bool initiated_ = false;
};

}  // namespace cip

namespace cip {

// destroy for a pointer that may be null: a null object counts as destroyed.
template <class T>
inline bool cip_destroy(T* object) {
  return object ? object->destroy() : true;
}

}  // namespace cip
