#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Drawable.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenDrawable.h"

namespace {
// Components carry no creation stamp, so each drawable gets a number the first time it is seen;
// objects made in one frame get theirs in hierarchy order. The entry keeps the token alive so
// that a freed address can never inherit an old number.
struct Ranks {
    std::unordered_map<const ObjectToken*, std::pair<std::shared_ptr<ObjectToken>, std::uint64_t>> Map;
    std::uint64_t Next = 0;
    int Sweeps = 0;

    std::uint64_t Of(const Object* o) {
        auto [it, inserted] = Map.try_emplace(o->Token().get(), o->Token(), Next);
        if (inserted) ++Next;
        return it->second.second;
    }
    void Prune() {
        if (++Sweeps < 120 && Map.size() < 4096) return;
        Sweeps = 0;
        std::erase_if(Map, [](const auto& e) { return e.second.first->Target == nullptr; });
    }
};
Ranks& TheRanks() {
    static Ranks r;
    return r;
}

template <class T>
std::vector<T*> Collect() {
    std::vector<T*> out;
    auto walk = [&out](const Scene& scene) {
        for (GameObject* root : scene.RootObjects())
            for (T* c : root->GetComponentsInChildren<T>())
                if (c->IsActiveAndEnabled()) out.push_back(c);
    };
    walk(SceneManager::PersistentScene());
    if (Scene* active = SceneManager::ActiveScene()) walk(*active);
    return out;
}

template <class T, class Key>
void SortByOrder(std::vector<T*>& items, Key key) {
    Ranks& ranks = TheRanks();
    std::vector<std::pair<std::pair<int, std::uint64_t>, T*>> keyed;
    keyed.reserve(items.size());
    for (T* item : items) keyed.push_back({{key(item), ranks.Of(item)}, item});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
    ranks.Prune();
}
}  // namespace

std::vector<Drawable*> SceneRenderer::WorldDrawOrder() {
    std::vector<Drawable*> items = Collect<Drawable>();
    SortByOrder(items, [](const Drawable* d) { return d->SortingOrder; });
    return items;
}

std::vector<ScreenDrawable*> SceneRenderer::ScreenDrawOrder() {
    std::vector<ScreenDrawable*> items = Collect<ScreenDrawable>();
    SortByOrder(items, [](const ScreenDrawable* d) { return d->SortOrder; });
    return items;
}

void SceneRenderer::Render(Renderer& renderer) {
    Camera* camera = Camera::Main();
    renderer.Clear(camera ? camera->BackgroundColor : Color::Black());
    if (camera) {
        // Drawing never changes the hierarchy, so the lists stay valid while they are walked.
        for (Drawable* d : WorldDrawOrder()) d->Draw(renderer, *camera);
    }
    for (ScreenDrawable* s : ScreenDrawOrder()) s->DrawScreen(renderer);
}
