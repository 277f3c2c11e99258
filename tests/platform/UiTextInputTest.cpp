// The one-line text field as a player uses it: a tap gives it the keyboard, typing and pasting go
// through its filter and limit at the caret, editing keys work, a tap elsewhere takes the keyboard
// back, and typed letters never reach the game's key shortcuts.

#include <cctype>

#include "UiTestSupport.h"
#include "platform/input/Input.h"
#include "platform/ui/TextInput.h"

class UiTextInputTest : public UiTest {
protected:
    TextInput* MakeField() {
        TextInput* field = UiFactory::CreateTextInput("Field", Root(), "TYPE HERE");
        UiFactory::RectOf(field)->SetFixed(RectTransform::Top, {680, 110}, {0, -300});
        Subs.push_back(
            field->OnValueChanged.Subscribe([this](const std::string& v) { Changes.push_back(v); }));
        Subs.push_back(field->OnSubmit.Subscribe([this](const std::string& v) { Submitted = v; }));
        MainCanvas->RebuildLayout();
        return field;
    }
    void Type(const std::string& text) {
        Input::InjectText(text);
        UiDriver::Step();
    }
    void Press(Key key) {
        Input::InjectKeyDown(key);
        UiDriver::Step();
        Input::InjectKeyUp(key);
    }
    std::vector<std::string> Changes;
    std::string Submitted = "(none)";
};

TEST_F(UiTextInputTest, ATapFocusesTypingEditsAtTheCaretAndATapElsewhereBlurs) {
    TextInput* field = MakeField();
    Type("ignored");
    EXPECT_EQ(field->Value(), "") << "an unfocused field takes no text";
    EXPECT_EQ(UiDriver::ReadText(field->GetGameObject()), "TYPE HERE");
    EXPECT_FALSE(Input::IsTextEntryActive());

    ASSERT_TRUE(UiDriver::Click(field->GetGameObject()));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(Input::IsTextEntryActive()) << "the platform's keyboard is asked for";
    Type("helo");
    Press(Key::Left);
    Type("l");
    EXPECT_EQ(field->Value(), "hello");
    EXPECT_EQ(field->Caret(), 4u);
    Press(Key::End);
    Press(Key::Backspace);
    Press(Key::Home);
    Press(Key::Delete);
    EXPECT_EQ(field->Value(), "ell");
    Press(Key::Backspace);
    EXPECT_EQ(field->Value(), "ell") << "Backspace at the start does nothing";
    // One change per edit: a frame's typing (or a paste) is one.
    EXPECT_EQ(Changes, (std::vector<std::string>{"helo", "hello", "hell", "ell"}));
    Press(Key::Return);
    EXPECT_EQ(Submitted, "ell");
    // Quick presses that fall in one frame all count, held-key repeats too.
    Press(Key::End);
    Input::InjectKeyDown(Key::Backspace);
    Input::InjectKeyUp(Key::Backspace);
    Input::InjectKeyDown(Key::Backspace);
    UiDriver::Step();
    EXPECT_EQ(field->Value(), "e");
    Input::InjectKeyRepeat(Key::Backspace);
    UiDriver::Step();
    Input::InjectKeyUp(Key::Backspace);
    EXPECT_EQ(field->Value(), "");
    Type("ell");

    Image* elsewhere = Box("Elsewhere", Root(), {0, 0, 300, 300});
    (void)elsewhere;
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("Elsewhere")));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Input::IsTextEntryActive());
    Type("x");
    EXPECT_EQ(field->Value(), "ell");
}

TEST_F(UiTextInputTest, FilterLimitAndGroupingShapeWhatIsKeptAndShown) {
    TextInput* field = MakeField();
    field->CharacterLimit = 6;
    // Letters and digits only, kept in upper case; the rest is dropped.
    field->Filter = [](char32_t c) -> char32_t {
        if (c < 128 && std::isalnum(static_cast<int>(c)))
            return static_cast<char32_t>(std::toupper(static_cast<int>(c)));
        return 0;
    };
    field->GroupSize = 3;
    field->Focus();
    struct Case {
        const char* Typed;
        const char* Value;
    } cases[] = {
        {"ab-c", "ABC"},
        {"  d\te", "ABCDE"},
        {"\xC3\xA9\xFF", "ABCDE"},  // é and a stray byte: neither kept
        {"fgh", "ABCDEF"},          // the limit stops the paste mid-way
    };
    for (const Case& c : cases) {
        Type(c.Typed);
        EXPECT_EQ(field->Value(), c.Value) << c.Typed;
    }
    field->Blur();
    UiDriver::Step();
    EXPECT_EQ(UiDriver::ReadText(field->GetGameObject()), "ABC-DEF") << "shown in groups";
    field->SetValue("x<b>y\\n");
    EXPECT_EQ(field->Value(), "XBYN");

    // Without a filter, markup typed by the player is shown as typed, never as tags.
    TextInput* path = UiFactory::CreateTextInput("Path", Root(), "");
    path->SetValue("a<b>c\\n");
    EXPECT_EQ(path->Value(), "a<b>c\\n");
    const std::string shown = UiDriver::ReadText(path->GetGameObject());
    EXPECT_NE(shown.find("<\u200Bb>"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\n'), std::string::npos);
}

TEST_F(UiTextInputTest, TypedLettersNeverSetOffKeyShortcutsAndTheFieldLetsGoWhenHidden) {
    TextInput* field = MakeField();
    Input::InjectKeyDown(Key::C);
    EXPECT_TRUE(Input::GetKeyDown(Key::C));
    UiDriver::Step();
    Input::InjectKeyUp(Key::C);
    field->Focus();
    Input::InjectKeyDown(Key::C);
    EXPECT_FALSE(Input::GetKeyDown(Key::C)) << "the field has the keyboard";
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetEditKeyDown(Key::C));
    UiDriver::Step();
    Input::InjectKeyUp(Key::C);

    field->GetGameObject()->SetActive(false);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Input::IsTextEntryActive()) << "a hidden field gives the keyboard back";
    field->GetGameObject()->SetActive(true);
    field->Focus();
    GameObject::Destroy(field->GetGameObject());
    UiDriver::Step();
    EXPECT_EQ(TextInput::Focused(), nullptr);
    EXPECT_FALSE(Input::IsTextEntryActive());
}

TEST_F(UiTextInputTest, TheCaretBlinksOnlyWhileFocused) {
    TextInput* field = MakeField();
    field->SetValue("ab");
    field->Focus();
    UiDriver::Step();
    EXPECT_EQ(field->DisplayText(), "ab|");
    UiDriver::Step(36);  // past half a second
    EXPECT_EQ(field->DisplayText(), "ab ");
    Press(Key::Left);
    EXPECT_EQ(field->DisplayText(), "a|b") << "the caret shows at once after it moves";
    field->Blur();
    EXPECT_EQ(field->DisplayText(), "ab");

    // A value longer than the field shows its end, or the part up to the caret while typing.
    field->VisibleCharacters = 4;
    field->SetValue("/home/a/b.txt");
    EXPECT_EQ(field->DisplayText(), "\u2026.txt");
    field->Focus();
    field->SetCaret(3);
    EXPECT_EQ(field->DisplayText(), "/ho|m\u2026");
    field->SetCaret(7);
    EXPECT_EQ(field->DisplayText(), "\u2026me/a|\u2026");
}
