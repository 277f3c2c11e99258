#pragma once
// Puts a loaded profile's collection and upgrade entries back within what the design data allows:
// card, workshop and potion entries naming nothing the catalogue knows are dropped, impossible levels
// and counts are clamped, and the card slots are made to agree with the slot count. Each fix is
// logged with the entry it touched; a sound profile is left exactly as it is (nothing is stored).

class GameResources;
class UserController;

class ProgressRepair {
public:
    /// Fixes the profile in place and stores it when anything changed; the number of fixes.
    static int Repair(UserController& user, const GameResources& resources);
};
