// PATH.INI beside the program: the driver folders of a language and OS kind.
#pragma once
#include "lu/ludll.h"
#include "lu/stringlist.h"
#include "lu/tzluini.h"

class LU_API CTzLuPath {
 public:
  CTzLuPath();

  int IsExistPathFile() const;
  // Appends the folders for `lang` and the running OS kind to `list`, as
  // full paths in the value's order. 0 when the language or kind has no
  // name, or the file, section or key is missing; 1 when the key is there,
  // also when its value lists nothing.
  int GetDriverPathList(CStringList* list, WORD lang);

  // The section name of a language, or null.
  static const WCHAR* SectionOf(WORD lang);
  // The key name of an OS kind, or null.
  static const WCHAR* KeyOf(int osKind);

 protected:
  int ReadIni(const WCHAR* section, const WCHAR* key, WCHAR* out);

 private:
  WCHAR programDir_[TZLU_MAX_PATH];
  WCHAR filePath_[TZLU_MAX_PATH];
  CTzLuIni ini_;
};
