#pragma once
// A collaborator that may be absent by design (the purchase restorer without a store, the outside
// services in the simulator or the fuzz build). Holding one in this type says so in the signature;
// a required collaborator is a reference, or a pointer checked with VELMORA_EXPECT where it is wired.

template <class T>
class Optional {
public:
    Optional() = default;
    Optional(T* target) : _target(target) {}  // NOLINT(google-explicit-constructor): null means absent

    /// True when the collaborator is there.
    explicit operator bool() const { return _target != nullptr; }
    /// The collaborator, or null when absent; callers look before they use it.
    T* Get() const { return _target; }
    T* operator->() const { return _target; }

private:
    T* _target = nullptr;
};
