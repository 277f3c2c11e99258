/*
 * Remembers the last text and health shown, so repeated calls with the same value do no work.
 */
#include "battle/HpUI.h"

#include "economy/BigAmount.h"
#include "economy/Methods.h"
#include "platform/ui/Text.h"

void HpUI::SetHealth(const BigAmount& health) {
    if (_showsHealth && health == _shownHealth) return;
    std::string text = Methods::Notate(health, 0);
    SetText(text == "0" ? "1" : text);
    _shownHealth = health;
    // Set after SetText, which clears this flag for plain text.
    _showsHealth = true;
}

void HpUI::SetText(const std::string& text) {
    _showsHealth = false;
    if (text == _shown) return;
    _shown = text;
    if (HPText) HPText->SetText(text);
}
