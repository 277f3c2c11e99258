/*
 * Builds tweens and advances them from one shared list. Each factory method puts its new tween in
 * that list and returns a handle that shares ownership, so settings chained on the handle change
 * the very tween that Tick later advances. Killing a tween does not take it off the list; Tick
 * drops inactive tweens, and those flagged as part of a sequence, after its pass. Callbacks may
 * create or kill tweens while a pass is running, so Tick and KillTarget avoid plain iteration over
 * the live list.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Sequence.h"

namespace {
// The list is allocated once and never freed, so tweens still in it are not destroyed during
// static destruction at program exit.
std::vector<std::shared_ptr<Tween>>& Active() {
    static auto* list = new std::vector<std::shared_ptr<Tween>>;
    return *list;
}

// Lerp does not clamp p: from 2 to 10, a p of 0.25 gives 4 and a p of 1.1 gives 10.8, past the
// target. T needs +, - and multiplication by a float.
template <class T>
std::shared_ptr<ValueTween<T>> MakeValue(float duration) {
    auto t = std::make_shared<ValueTween<T>>();
    t->Duration = std::max(0.0f, duration);
    t->Lerp = [](const T& a, const T& b, float p) { return a + (b - a) * p; };
    Active().push_back(t);
    return t;
}

class PunchTween : public Tween {
public:
    Transform* Target = nullptr;
    Vector3 Punch;
    int Vibrato = 10;
    float Elasticity = 1.0f;
    Vector3 Start;

protected:
    // Apply adds the swing to this saved scale, not to the current one, so the offsets of
    // successive frames do not add up.
    void Capture() override { Start = Target->LocalScale(); }
    void Apply(float p) override {
        // A swing that fades out and ends exactly on the start value.
        float swing = std::sin(p * std::numbers::pi_v<float> * static_cast<float>(Vibrato) * 0.5f);
        // The exponent floor matters at p = 1: pow(0, 0) is 1, so an Elasticity of 0 would leave
        // the last swing standing. A larger Elasticity fades the swings sooner. With Vibrato 10
        // the sine covers five half-waves, alternately along and against Punch.
        float fade = std::pow(1.0f - p, std::max(0.1f, Elasticity));
        Target->SetLocalScale(Start + Punch * (swing * fade));
    }
};
}  // namespace

// Like the other setters here, this does nothing on an empty handle and still returns it, so a
// chain needs no null checks.
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (_tween) _tween->EaseType = ease;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (_tween) {
        // Zero loops is stored as one; other counts, negative ones included, are stored as given.
        _tween->Loops = loops == 0 ? 1 : loops;
        _tween->Loop = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (_tween) _tween->StartDelay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (_tween) _tween->OnCompleteCallback = std::move(callback);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (_tween) _tween->OnUpdateCallback = std::move(callback);
    return *this;
}
TweenHandle& TweenHandle::OnKill(std::function<void()> callback) {
    if (_tween) _tween->OnKillCallback = std::move(callback);
    return *this;
}
TweenHandle& TweenHandle::SetTarget(const Object& target) {
    // Only the token is kept, not a pointer to the object. KillTarget matches tweens by comparing
    // it.
    if (_tween) _tween->TargetToken = target.Token();
    return *this;
}
void TweenHandle::Kill(bool complete) {
    if (!_tween) return;
    // A sequence killed without completing has its children killed first. With `complete` they are
    // left alone here and the sequence's own Kill handles the finish.
    if (auto* seq = dynamic_cast<Sequence*>(_tween.get()); seq && !complete) seq->KillChildren();
    _tween->Kill(complete);
}

// The builder methods need a handle that holds a Sequence, such as one from Tweens::Sequence. The
// static_cast checks neither the type nor null, unlike the tests in the setters above.
SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) {
    static_cast<Sequence*>(_tween.get())->Append(tween.Ptr());
    return *this;
}
SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) {
    static_cast<Sequence*>(_tween.get())->Join(tween.Ptr());
    return *this;
}
SequenceHandle& SequenceHandle::Insert(float atTime, const TweenHandle& tween) {
    static_cast<Sequence*>(_tween.get())->Insert(atTime, tween.Ptr());
    return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    static_cast<Sequence*>(_tween.get())->AppendInterval(seconds);
    return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    static_cast<Sequence*>(_tween.get())->AppendCallback(std::move(callback));
    return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float atTime, std::function<void()> callback) {
    static_cast<Sequence*>(_tween.get())->InsertCallback(atTime, std::move(callback));
    return *this;
}

TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration) {
    auto t = MakeValue<float>(duration);
    t->Getter = std::move(getter);
    t->Setter = [s = std::move(setter)](const float& v) { s(v); };
    t->To = to;
    return TweenHandle(t);
}

TweenHandle Tweens::FromTo(float from, float to, float duration, std::function<void(float)> setter) {
    auto t = MakeValue<float>(duration);
    t->From = from;
    // Marks From as the start value, since this tween has no getter to read one from.
    t->HasFrom = true;
    t->To = to;
    t->Setter = [s = std::move(setter)](const float& v) { s(v); };
    return TweenHandle(t);
}

TweenHandle Tweens::ToVector(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                             Vector3 to, float duration) {
    auto t = MakeValue<Vector3>(duration);
    t->Getter = std::move(getter);
    t->Setter = std::move(setter);
    t->To = to;
    return TweenHandle(t);
}

// Does the work of MakeValue itself, because colors blend through Color::Lerp instead of through
// arithmetic on T.
TweenHandle Tweens::ToColor(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to,
                            float duration) {
    auto t = std::make_shared<ValueTween<Color>>();
    t->Duration = std::max(0.0f, duration);
    t->Lerp = [](const Color& a, const Color& b, float p) { return Color::Lerp(a, b, p); };
    t->Getter = std::move(getter);
    t->Setter = std::move(setter);
    t->To = to;
    Active().push_back(t);
    return TweenHandle(t);
}

TweenHandle Tweens::MoveLocal(Transform& transform, Vector3 to, float duration) {
    Transform* tr = &transform;
    auto h = ToVector([tr] { return tr->LocalPosition(); },
                      [tr](const Vector3& v) { tr->SetLocalPosition(v); }, to, duration);
    // The lambdas hold a raw Transform pointer, so the tween is tied to the owning object and must
    // not outlive it. The transform must already belong to a game object.
    h.SetTarget(*transform.GetGameObject());
    return h;
}

TweenHandle Tweens::Move(Transform& transform, Vector3 to, float duration) {
    Transform* tr = &transform;
    auto h = ToVector([tr] { return tr->Position(); }, [tr](const Vector3& v) { tr->SetPosition(v); }, to,
                      duration);
    h.SetTarget(*transform.GetGameObject());
    return h;
}

TweenHandle Tweens::Scale(Transform& transform, Vector3 to, float duration) {
    Transform* tr = &transform;
    auto h = ToVector([tr] { return tr->LocalScale(); }, [tr](const Vector3& v) { tr->SetLocalScale(v); }, to,
                      duration);
    h.SetTarget(*transform.GetGameObject());
    return h;
}

TweenHandle Tweens::PunchScale(Transform& transform, Vector3 punch, float duration, int vibrato,
                               float elasticity) {
    auto t = std::make_shared<PunchTween>();
    t->Target = &transform;
    t->Punch = punch;
    t->Vibrato = std::max(1, vibrato);
    t->Elasticity = elasticity;
    t->Duration = std::max(0.0f, duration);
    // Swing and fade already shape the motion, so progress starts out linear; a later SetEase
    // replaces this.
    t->EaseType = Ease::Linear;
    t->TargetToken = transform.GetGameObject()->Token();
    Active().push_back(t);
    return TweenHandle(t);
}

SequenceHandle Tweens::Sequence() {
    // The :: is needed because inside Tweens the plain name Sequence means this method.
    auto s = std::make_shared<::Sequence>();
    s->EaseType = Ease::Linear;
    Active().push_back(s);
    return SequenceHandle(s);
}

void Tweens::KillTarget(const Object& target, bool complete) {
    // Works on a copy: a callback run by Kill may add tweens and reallocate the real list, and the
    // copied pointers keep each tween alive meanwhile.
    auto list = Active();
    for (auto& t : list)
        if (t->TargetToken == target.Token()) t->Kill(complete);
}

size_t Tweens::ActiveCount() {
    size_t n = 0;
    // Killed tweens stay listed until the next Tick, so the list's size would count too many.
    for (auto& t : Active()) n += (t->IsActive() && !t->InSequence) ? 1 : 0;
    return n;
}

void Tweens::Tick(float dt) {
    auto& list = Active();
    const size_t count = list.size();
    // The count is taken before the pass, so with three tweens listed, a fourth added by a
    // callback waits for the next Tick. The second test ends the loop if a callback empties the
    // list through Reset. Indexing survives a reallocation where iterators would not.
    for (size_t i = 0; i < count && i < list.size(); ++i) {
        std::shared_ptr<Tween> t = list[i];  // keep it alive through its callbacks
        if (t->InSequence || !t->IsActive()) continue;
        t->Advance(dt);
    }
    std::erase_if(list, [](const std::shared_ptr<Tween>& t) { return t->InSequence || !t->IsActive(); });
}

// Empties the list without calling Kill. A tween that a handle still holds survives, but Tick no
// longer advances it.
void Tweens::Reset() {
    Active().clear();
}
