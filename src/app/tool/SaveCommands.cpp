#include <CLI/CLI.hpp>

#include "app/tool/ToolCommands.h"

void RegisterSaveCommands(CLI::App& /*app*/) {}
