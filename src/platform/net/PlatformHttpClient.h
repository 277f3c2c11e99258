#pragma once
// The HTTP client each build of the game ships: libcurl on the desktop, the browser's fetch on the web.

#ifdef __EMSCRIPTEN__
#include "platform/net/FetchHttpClient.h"
using PlatformHttpClient = FetchHttpClient;
#else
#include "platform/net/CurlHttpClient.h"
using PlatformHttpClient = CurlHttpClient;
#endif
