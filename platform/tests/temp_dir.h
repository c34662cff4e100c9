// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
#pragma once
#include "common/temp_folder.h"

using TempDir = pel_test::TempFolder;
