#pragma once
// The subcommands of velmora-tool, each group registered by its own file on the tool's flag table.

class Flags;

void RegisterNotateCommands(Flags& tool);
void RegisterTableCommands(Flags& tool);
void RegisterDataCommands(Flags& tool);
void RegisterSaveCommands(Flags& tool);
void RegisterNotificationCommands(Flags& tool);
void RegisterJournalCommands(Flags& tool);
void RegisterReceiptCommands(Flags& tool);
void RegisterCloudCommands(Flags& tool);
/// "save export" and "save import", on the save group.
void RegisterProfileFileCommands(Flags& save);
