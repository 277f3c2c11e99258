#pragma once
// Scenes by name: each is registered with a builder that creates its objects. Loading a scene
// replaces the active one at the end of the frame; objects marked to survive live in a
// persistent scene that is never unloaded.

#include <functional>
#include <string>

#include "platform/core/Event.h"

class Scene;

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    /// Replaces the active scene with a new copy of `name` at the end of the current frame.
    static void LoadScene(const std::string& name);
    /// Does the pending load now; the engine calls it at the end of a frame.
    static void CommitPendingLoad();
    static bool HasPendingLoad();

    static Scene* ActiveScene();
    static Scene& PersistentScene();

    /// Raised with the new scene's name once it is active and built.
    static Event<const std::string&>& ActiveSceneChanged();

    /// Unloads everything and forgets the registrations (engine reset).
    static void Reset();
};
