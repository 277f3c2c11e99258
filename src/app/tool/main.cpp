// velmora-tool: number notation, price and stat tables, design-data checks, save-store
// inspection and the pending local notifications, for designers and support.

#include <CLI/CLI.hpp>

#include "app/common/Flags.h"
#include "app/tool/ToolCommands.h"
#include "platform/log/Log.h"

int main(int argc, char** argv) {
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
    const int code = tool.Parse(argc, argv);
    return code == Flags::RUN ? 0 : code;
}
