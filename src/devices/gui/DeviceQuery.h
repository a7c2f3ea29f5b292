#pragma once

#include "tool/gui/ToolDispatch.h"

// Runs "query" and hands its output to the interpreter with the given mode flag set
// (blnQueryingHDD for the PS2 disk list, blnQueryingOptical for the optical drives). The
// interpreter fills the list and clears the flag; the flag is never left set afterwards, even
// when the output ended the interpretation early (a lost connection), because a flag left set
// would make every later output be read as a device listing. Returns the output.
QString RunDeviceQuery(ToolDispatch& tool, const ToolDispatch::ParseOutputHook& parseOutput,
                       bool& flag);
