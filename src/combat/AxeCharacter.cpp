/*
 * Runs the shared movable setup, then makes the body kinematic so that physics forces cannot push
 * it.
 */
#include "combat/AxeCharacter.h"

#include "platform/physics/Rigidbody2D.h"

void AxeCharacter::InitializeCharacter(Battlefield* field, bool isHome, bool fromPool) {
    MovableCharacter::InitializeCharacter(field, isHome, fromPool);
    if (Rigidbody) Rigidbody->SetKinematic(true);
}
