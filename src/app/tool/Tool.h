#pragma once
// velmora-tool's whole command line: the flag table with every subcommand, parsed and run. main()
// is only this, so the command-line tests can run the same table inside their own process.

/// Parses and runs one velmora-tool command line; answers the exit code.
int RunTool(int argc, char** argv);
