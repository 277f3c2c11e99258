#include "platform/core/SceneManager.h"

#include <map>
#include <memory>

#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace {
struct Scenes {
    std::map<std::string, SceneManager::Builder> Builders;
    std::unique_ptr<Scene> Persistent;
    std::unique_ptr<Scene> Active;
    std::string Pending;
    bool HasPending = false;
    Event<const std::string&> Changed;
};
Scenes& S() {
    // Never destroyed, so exit-time teardown order cannot matter.
    static Scenes* s = new Scenes;
    return *s;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    S().Builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return S().Builders.count(name) > 0;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene " + name + " is not registered");
        return;
    }
    S().Pending = name;
    S().HasPending = true;
}

bool SceneManager::HasPendingLoad() {
    return S().HasPending;
}

void SceneManager::CommitPendingLoad() {
    auto& s = S();
    if (!s.HasPending) return;
    s.HasPending = false;
    std::string name = s.Pending;
    // Unload first: the old scene's objects unsubscribe before the new ones subscribe. Its
    // (now empty) shell lives until the change is announced, so the new scene never shares its
    // address and per-scene state keyed by it (the physics world) cannot be inherited.
    auto old = std::move(s.Active);
    if (old) old->DestroyAll();
    s.Active = std::make_unique<Scene>(name);
    Time::MarkSceneLoaded();
    s.Builders[name](*s.Active);
    s.Changed.Raise(name);
    old.reset();
}

Scene* SceneManager::ActiveScene() {
    return S().Active.get();
}

Scene& SceneManager::PersistentScene() {
    auto& s = S();
    if (!s.Persistent) s.Persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return *s.Persistent;
}

Event<const std::string&>& SceneManager::ActiveSceneChanged() {
    return S().Changed;
}

void SceneManager::Reset() {
    auto& s = S();
    s.HasPending = false;
    if (s.Active) s.Active->DestroyAll();
    s.Active.reset();
    if (s.Persistent) s.Persistent->DestroyAll();
    s.Persistent.reset();
    s.Builders.clear();
}
