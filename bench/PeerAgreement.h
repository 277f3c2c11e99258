#pragma once
// Checks our BigAmount against the cases the JavaScript peer benchmark dumps (operands and the peer's
// results of add, mul, div, cmp and pow(1.5), one case a line), so the two sides are known to compute
// the same thing on the very workload they are timed on.

/// Prints a summary; 0 when every case agrees, 1 when some do not, 2 when the file cannot be read.
int CheckPeerCases(const char* path);
