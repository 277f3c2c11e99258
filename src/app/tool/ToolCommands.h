#pragma once
// The subcommands of velmora-tool, each group registered by its own file.

namespace CLI {
class App;
}

void RegisterNotateCommands(CLI::App& app);
void RegisterTableCommands(CLI::App& app);
void RegisterDataCommands(CLI::App& app);
void RegisterSaveCommands(CLI::App& app);
void RegisterJournalCommands(CLI::App& app);
