#include <CLI/CLI.hpp>

#include "app/tool/ToolCommands.h"

void RegisterNotateCommands(CLI::App& /*app*/) {}
