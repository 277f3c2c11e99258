#pragma once
// The key under which each character kind registers its attack state; it has no behaviour.

struct AttackState {
    static constexpr const char* KEY_NAME = "AttackState";
};
