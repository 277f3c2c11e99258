#pragma once
// Marks the card of the end-of-run popup (the panel its results sit on) so screens and tests can
// find it; it has no behaviour of its own.

#include "platform/core/Component.h"

class EndCardUI : public Component {};
