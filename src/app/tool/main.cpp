// velmora-tool: number notation, price and stat tables, design-data checks and save-store
// inspection, for designers and support.

#include <CLI/CLI.hpp>

#include "app/tool/ToolCommands.h"
#include "platform/log/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Velmora designer and support tool"};
    app.require_subcommand(1);
    Log::SetConsole(false);
    RegisterNotateCommands(app);
    RegisterTableCommands(app);
    RegisterDataCommands(app);
    RegisterSaveCommands(app);
    RegisterJournalCommands(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
