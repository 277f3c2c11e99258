#include "battle/WorldController.h"

#include "platform/input/Input.h"

void WorldController::LoadLevelData() {
    Crown = BigAmount();
    Gold = BigAmount();
}

void WorldController::Update() {
    // Development shortcut: a pile of gold.
    if (Input::GetKeyDown(Key::G)) {
        Gold = Gold + BigAmount::FromMantissaExponent(10.0, 12);
        GoldChanged.Raise();
    }
}
