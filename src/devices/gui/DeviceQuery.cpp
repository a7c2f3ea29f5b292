#include "devices/gui/DeviceQuery.h"

#include "platform/Waits.h"

QString RunDeviceQuery(ToolDispatch& tool, const ToolDispatch::ParseOutputHook& parseOutput,
                       bool& flag) {
    flag = true;
    const QString output = tool.HDL_Command(QStringLiteral("query")).output;
    if (parseOutput)
        parseOutput(output);
    // The interpreter works synchronously: once it has had the whole output nothing else will
    // clear the flag, so waiting longer could only hang the window.
    WaitUntil([&flag] { return !flag; }, 0);
    flag = false;
    return output;
}
