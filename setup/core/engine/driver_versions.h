// Versions of printer drivers: dotted version texts, the model INI's version
// entries and the INF file's DriverVer.
#pragma once
#include <string>

#include "engine/core_system.h"
#include "engine/model_tables.h"

namespace setupcore {

// 1 when `a` is the higher version, -1 when lower, 0 when equal or not
// comparable. Components split at '.' or ',' and read as decimal numbers
// (0 when not starting with a digit); a text that has ended gives zeros, so
// 1.2 equals 1.2.0. A component of 255 characters or more is beyond what
// the design could read: not comparable.
int CompareVersionStrings(const char16_t* a, const char16_t* b);

// The model's PDL + suffix + "VER" entry: the media version (first piece)
// and the name of the driver file compared (the last of the others).
bool GetModelDriverVersionEntry(const CModelTables& tables, const std::u16string& model, const std::u16string& pdl,
                                const std::u16string& suffix, std::u16string* version, std::u16string* fileName);

// The path of an expanded temporary copy of folder\name, or of
// folder\nam_ when only the compressed form is there; empty when neither
// is, or the copy failed (then no temporary file is left).
std::u16string ExpandDriverFile(CoreSystem& system, const std::u16string& folder, const std::u16string& name);

// The FileVersion of a driver file, read from an expanded temporary copy
// that is gone afterwards.
bool GetFileVersionString(CoreSystem& system, const std::u16string& path, std::u16string* out);

// The version part of the model INF's [Version] DriverVer ("date,version").
bool GetInfDriverVersion(CModelTables& tables, const std::u16string& model, const std::u16string& pdl,
                         std::u16string* version);

}  // namespace setupcore
