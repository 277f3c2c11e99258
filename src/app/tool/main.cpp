// velmora-tool: number notation, price and stat tables, design-data checks, save-store
// inspection and the pending local notifications, for designers and support.

#include "app/tool/Tool.h"

int main(int argc, char** argv) {
    return RunTool(argc, argv);
}
