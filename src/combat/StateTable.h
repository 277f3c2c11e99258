#pragma once
// A kind's behaviour table: which state class answers each state key of its driver (for the
// Healer, its own idle, move and heal states beside the generic rotate and pause). The unit
// kinds table hands one to each template's `StateController`.

class StateController;

struct StateTable {
    /// The table's name as logs and inspection show it ("HealerStateController").
    const char* Name = "";
    /// Registers the states on `controller`, in order.
    void (*Fill)(StateController& controller) = nullptr;
};
