#include "app/tool/Tool.h"

#include <CLI/CLI.hpp>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "platform/log/Log.h"

int RunTool(int argc, char** argv) {
    Flags tool("velmora-tool", "Velmora designer and support tool");
    tool.App().require_subcommand(1);
    tool.App().set_help_all_flag("--help-all", "Print the help of every command and exit");
    Log::SetConsole(false);
    RegisterNotateCommands(tool);
    RegisterTableCommands(tool);
    RegisterDataCommands(tool);
    RegisterSaveCommands(tool);
    RegisterNotificationCommands(tool);
    RegisterJournalCommands(tool);
    RegisterReceiptCommands(tool);
    RegisterCloudCommands(tool);
    const int code = tool.Parse(argc, argv);
    return code == Flags::RUN ? 0 : code;
}
