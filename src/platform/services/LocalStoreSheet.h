#pragma once
// What the store stand-in puts on screen for a purchase: a confirmation sheet over the game (and over
// any popup) with the product's title and description, its localised price and Buy / Cancel, as a
// phone's store does. Built from the UI kit on its own top canvas, kept across scene loads.

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/ui/IconKind.h"

class Button;
class GameObject;
class Text;

class LocalStoreSheet {
public:
    /// Drawn over everything else, popups and adverts included.
    static constexpr int SORT_ORDER = 1100;

    /// `onAnswer(true)` when the player taps Buy, `onAnswer(false)` for Cancel; it runs once.
    LocalStoreSheet(const std::string& title, const std::string& description, const std::string& price,
                    IconKind icon, std::function<void(bool buy)> onAnswer);
    ~LocalStoreSheet();
    LocalStoreSheet(const LocalStoreSheet&) = delete;
    LocalStoreSheet& operator=(const LocalStoreSheet&) = delete;

    GameObject* Root() const;
    std::string PriceText() const;
    std::string TitleText() const;

private:
    void Answer(bool buy);

    Ref<GameObject> _root;
    Ref<Text> _title;
    Ref<Text> _price;
    std::function<void(bool)> _onAnswer;
};
