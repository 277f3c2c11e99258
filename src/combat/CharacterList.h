#pragma once
// The list type both sides keep their characters in: weak handles, so a character destroyed
// while listed reads as missing and every walk over the list skips it.

#include <vector>

#include "platform/core/Object.h"

class Character;

using CharacterList = std::vector<Ref<Character>>;
