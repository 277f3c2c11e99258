#include <CLI/CLI.hpp>

#include "app/tool/ToolCommands.h"

void RegisterDataCommands(CLI::App& /*app*/) {}
