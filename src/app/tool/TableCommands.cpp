#include <CLI/CLI.hpp>

#include "app/tool/ToolCommands.h"

void RegisterTableCommands(CLI::App& /*app*/) {}
