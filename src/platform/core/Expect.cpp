/*
 * Builds one message naming what was missing and where, then prints it and aborts, or with NDEBUG
 * defined logs it and returns false.
 */
#include "platform/core/Expect.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log/Log.h"

namespace Expect {

bool Check(bool ok, const char* what, const char* file, int line) {
    if (ok) return true;
    const std::string message =
        std::string("Wiring error: ") + what + " (" + file + ":" + std::to_string(line) + ")";
#ifndef NDEBUG
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
#else
    Log::Error(message);
    return false;
#endif
}

}  // namespace Expect
