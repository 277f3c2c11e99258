#pragma once
// The currencies' icons and labels, looked up by currency: the game's own icons, registered with
// the engine's icon painter under each currency's name before the game starts. The gold coin is
// also what `<sprite=0>` draws in a text that names no other currency.

#include "economy/Currency.h"
#include "platform/ui/IconKind.h"

/// The currency's icon.
IconKind CurrencyIcon(Currency currency);
