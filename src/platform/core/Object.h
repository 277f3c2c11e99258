#pragma once
// Base of every engine object (game objects and components). Each object owns a small token
// that weak handles (`Ref<T>`) share; destroying the object clears the token, so every handle
// to it reads as null from then on.

#include <memory>

class Object;

struct ObjectToken {
    Object* Target = nullptr;
};

class Object {
public:
    Object() : _token(std::make_shared<ObjectToken>(ObjectToken{this})) {}
    virtual ~Object() { _token->Target = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectToken>& Token() const { return _token; }

protected:
    /// Called when destruction takes effect; handles read null from here on.
    void Invalidate() { _token->Target = nullptr; }

private:
    std::shared_ptr<ObjectToken> _token;
};

/// A weak handle to an engine object: null before it is set and once its object is destroyed.
/// Keep these, never raw pointers, to objects you do not own across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}                                          // NOLINT
    Ref(T* target) : _token(target ? target->Token() : nullptr) {}  // NOLINT: handles read like pointers

    T* Get() const { return _token && _token->Target ? static_cast<T*>(_token->Target) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() { _token.reset(); }

private:
    std::shared_ptr<ObjectToken> _token;
};
