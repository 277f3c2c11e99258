#include "combat/AxeCharacter.h"

#include "platform/physics/Rigidbody2D.h"

void AxeCharacter::InitializeCharacter(bool isHome, bool fromPool) {
    MovableCharacter::InitializeCharacter(isHome, fromPool);
    if (Rigidbody) Rigidbody->SetKinematic(true);
}
