// The move CTzLuInst::CanIRenameFile_NT makes its two moves with; a test
// puts a failing one in its place to see a file that cannot come back.
#pragma once
#include "platform/wintypes.h"

namespace lu {

using MoveFileCall = BOOL (*)(LPCWSTR from, LPCWSTR to, DWORD flags);

// Sets the move (null: MoveFileExW again) and answers the one it replaces.
MoveFileCall set_rename_move(MoveFileCall call);

}  // namespace lu
