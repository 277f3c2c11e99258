#pragma once
// A timeline of tweens and callbacks: append places after what is there, join at the start of the
// last appended item, insert at a given time. The sequence loops and yoyos as a whole.

#include "platform/tween/Tween.h"

class Sequence : public Tween {
public:
    void Append(std::shared_ptr<Tween> tween);
    void Join(std::shared_ptr<Tween> tween);
    void Insert(float atTime, std::shared_ptr<Tween> tween);
    void AppendInterval(float seconds);
    void AppendCallback(std::function<void()> callback);
    void InsertCallback(float atTime, std::function<void()> callback);
    void KillChildren();

protected:
    void Apply(float) override {}
    void ApplyTime(float loopTime, bool forward) override;

private:
    struct Item {
        float Start = 0.0f;
        std::shared_ptr<Tween> Child;
        std::function<void()> Callback;
        bool Reached = false;
        bool Done = false;
    };
    void Place(float start, std::shared_ptr<Tween> tween);
    std::vector<Item> _items;
    float _lastAppendStart = 0.0f;
    float _previousTime = -1.0f;
};
