// The benchmark binary: Google Benchmark's own flags, plus `--peer-cases FILE`, which checks our big
// numbers against the JavaScript peer's dumped cases instead of timing anything.

#include <benchmark/benchmark.h>

#include <cstring>

#include "PeerAgreement.h"

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--peer-cases") == 0) return CheckPeerCases(argv[i + 1]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
