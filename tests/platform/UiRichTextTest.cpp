#include "UiTestSupport.h"
#include "platform/ui/IconPainter.h"
#include "platform/ui/IconPen.h"
#include "platform/ui/RichTextLayout.h"
#include "platform/ui/RichTextParser.h"

namespace {
// A compact picture of the runs: text as is, [s0] for sprites, | for breaks, {color} and @size.
std::string Describe(const std::vector<RichTextRun>& runs) {
    std::string out;
    for (const auto& r : runs) {
        if (!out.empty()) out += ' ';
        switch (r.Type) {
            case RichTextRun::Kind::LineBreak:
                out += "|";
                break;
            case RichTextRun::Kind::Sprite:
                out += "[s" + std::to_string(r.SpriteIndex) + "]";
                break;
            case RichTextRun::Kind::Text:
                out += "'" + r.Content + "'";
                if (r.HasColor) {
                    char buf[16];
                    // Only red, green and blue are written, so an alpha given in a tag isn't
                    // checked: #00FF0080 shows as {00FF00}.
                    std::snprintf(buf, sizeof buf, "{%02X%02X%02X}", r.Tint.R8(), r.Tint.G8(), r.Tint.B8());
                    out += buf;
                }
                // 40 is the base size the table passes to Parse, so a size appears only where a
                // tag changed it. The two numbers must be kept equal.
                if (r.Size != 40.0f) out += "@" + std::to_string(static_cast<int>(r.Size));
                if (r.Bold) out += "!b";
                break;
        }
    }
    return out;
}
}  // namespace

TEST(UiRichTextTest, ParsesTagsAndKeepsMalformedOnesAsText) {
    struct Case {
        const char* Input;
        const char* Runs;
        const char* Plain;
    };
    // Sizes are relative to the base of 40: 50% gives 20 and +10 gives 50. Colour and size close
    // independently, so tags that cross still work, and "\r\n" makes one break, not two. A closing
    // tag stays as text when its opening one was rejected.
    const Case cases[] = {
        {"", "", ""},
        {"Level 5", "'Level 5'", "Level 5"},
        {"<sprite=0>1.5K", "[s0] '1.5K'", "1.5K"},
        {"<sprite index=2>x", "[s2] 'x'", "x"},
        {"a<color=#FF0000>red</color>b", "'a' 'red'{FF0000} 'b'", "aredb"},
        {"<color=#00FF0080>half</color>", "'half'{00FF00}", "half"},
        {"<color=red>R</color><COLOR=Yellow>Y</color>", "'R'{FF0000} 'Y'{FFFF00}", "RY"},
        {"<color=\"#0000FF\">q</color>", "'q'{0000FF}", "q"},
        {"<size=20>s</size>n", "'s'@20 'n'", "sn"},
        {"<size=50%>h</size>", "'h'@20", "h"},
        {"<size=+10>p</size>", "'p'@50", "p"},
        {"<b>Bold</b> plain", "'Bold'!b ' plain'", "Bold plain"},
        {"<color=red><size=20>x</color>y</size>z", "'x'{FF0000}@20 'y'@20 'z'", "xyz"},
        {"one\ntwo\r\nthree\rfour", "'one' | 'two' | 'three' | 'four'", "one\ntwo\nthree\nfour"},
        {"esc\\nline", "'esc' | 'line'", "esc\nline"},
        // Malformed: kept as they were typed.
        {"<color=#GG0000>x</color>", "'<color=#GG0000>x</color>'", "<color=#GG0000>x</color>"},
        {"<color=#FFF>x", "'<color=#FFF>x'", "<color=#FFF>x"},
        {"<color=nope>x", "'<color=nope>x'", "<color=nope>x"},
        {"<color>x", "'<color>x'", "<color>x"},
        {"</color>x", "'</color>x'", "</color>x"},
        {"<size=abc>x", "'<size=abc>x'", "<size=abc>x"},
        {"<size=0>x", "'<size=0>x'", "<size=0>x"},
        {"<size=-5%>x", "'<size=-5%>x'", "<size=-5%>x"},
        {"<size=99999>x", "'<size=99999>x'", "<size=99999>x"},
        {"<sprite=>x", "'<sprite=>x'", "<sprite=>x"},
        {"<sprite=a>x", "'<sprite=a>x'", "<sprite=a>x"},
        {"<sprite>x", "'<sprite>x'", "<sprite>x"},
        {"a < b > c", "'a < b > c'", "a < b > c"},
        {"1 < 2", "'1 < 2'", "1 < 2"},
        {"<<sprite=0>", "'<' [s0]", "<"},
        {"<unknown=1>x", "'<unknown=1>x'", "<unknown=1>x"},
        {"trailing <", "'trailing <'", "trailing <"},
        {"back\\slash", "'back\\slash'", "back\\slash"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(RichTextParser::Parse(c.Input, 40.0f)), c.Runs) << c.Input;
        EXPECT_EQ(RichTextParser::PlainText(c.Input), c.Plain) << c.Input;
    }
}

TEST(UiRichTextTest, ParserSurvivesGarbage) {
    // Every prefix of a tag-heavy string, and random bytes: no crash, and text is never lost.
    const std::string s = "<color=#FF00FF><size=120%><sprite=3>9.99aa</size></color>\r\n<b>x</b>";
    // The upper bound is inclusive, so the empty string and the whole one are both parsed. The
    // results are dropped; getting through is the test.
    for (size_t n = 0; n <= s.size(); ++n) (void)RichTextParser::Parse(s.substr(0, n), 30.0f);
    std::string junk;
    // A fixed sequence, so a failure repeats. 7919 is odd, so every 256 steps pass through each
    // byte value once, zero and '<' included.
    for (int i = 0; i < 2000; ++i) junk += static_cast<char>((i * 7919) % 256);
    const auto runs = RichTextParser::Parse(junk, 30.0f);
    EXPECT_FALSE(runs.empty());
}

namespace {
TextLayoutResult LayoutOf(const std::string& text, float width, float height, TextAlignH h = TextAlignH::Left,
                          TextAlignV v = TextAlignV::Top, bool wrap = true) {
    TextLayoutSettings s;
    s.Width = width;
    s.Height = height;
    s.AlignH = h;
    s.AlignV = v;
    s.Wrap = wrap;
    return RichTextLayout::Layout(RichTextParser::Parse(text, 10.0f), s, RichTextLayout::ApproximateMeasure);
}
}  // namespace

TEST(UiRichTextTest, WrapsAtSpacesAndBreaksOverlongWords) {
    // 5.5 units per character at size 10: "aaaa bbbb" is 49.5 wide.
    TextLayoutResult r = LayoutOf("aaaa bbbb cccc", 60, 100);
    // Adding " cccc" would make 14 * 5.5 = 77 units, more than 60, so it wraps. The space at the
    // break belongs to neither line.
    ASSERT_EQ(r.LineCount, 2);
    EXPECT_EQ(r.Runs[0].Content, "aaaa bbbb");
    EXPECT_EQ(r.Runs[1].Content, "cccc");
    EXPECT_NEAR(r.Runs[1].Box.y, 12.0f, 0.01f);
    EXPECT_TRUE(r.Fits);

    // Five characters take 27.5 units and six would take 33. With no space to break at, 16
    // characters split into 5, 5, 5 and 1.
    r = LayoutOf("abcdefghijklmnop", 30, 100);  // five characters per line
    EXPECT_EQ(r.LineCount, 4);
    EXPECT_EQ(r.Runs[0].Content, "abcde");
    EXPECT_EQ(r.Runs[3].Content, "p");

    r = LayoutOf("aaaa bbbb cccc", 60, 100, TextAlignH::Left, TextAlignV::Top, false);
    EXPECT_EQ(r.LineCount, 1) << "no wrapping: one line that overflows";
    EXPECT_FALSE(r.Fits);
}

TEST(UiRichTextTest, AlignsLinesAndTheBlock) {
    struct Case {
        TextAlignH H;
        TextAlignV V;
        float X, Y;
    };
    // "ab" is 11 x 12 in a 100 x 50 box.
    const Case cases[] = {
        {TextAlignH::Left, TextAlignV::Top, 0, 0},
        {TextAlignH::Center, TextAlignV::Middle, 44.5f, 19},
        {TextAlignH::Right, TextAlignV::Bottom, 89, 38},
    };
    // The free space is 100 - 11 = 89 across and 50 - 12 = 38 down. Centring uses half of each,
    // 44.5 and 19, and right or bottom uses all of it.
    for (const Case& c : cases) {
        TextLayoutResult r = LayoutOf("ab", 100, 50, c.H, c.V);
        ASSERT_EQ(r.Runs.size(), 1u);
        EXPECT_NEAR(r.Runs[0].Box.x, c.X, 0.01f);
        EXPECT_NEAR(r.Runs[0].Box.y, c.Y, 0.01f);
    }
}

TEST(UiRichTextTest, SpriteStaysWithItsAmountAndLinesBreakOnNewlines) {
    TextLayoutResult r = LayoutOf("Buy <sprite=0>1.5K\nnow", 200, 100);
    ASSERT_EQ(r.LineCount, 2);
    // The newline makes no run of its own in the result: the four are the two texts around the
    // icon, the icon and the second line.
    ASSERT_EQ(r.Runs.size(), 4u);
    EXPECT_EQ(r.Runs[0].Content, "Buy ");
    EXPECT_TRUE(r.Runs[1].IsSprite);
    EXPECT_EQ(r.Runs[2].Content, "1.5K");
    EXPECT_GT(r.Runs[2].Box.x, r.Runs[1].Box.XMax() - 0.01f) << "the amount follows the icon";
    EXPECT_EQ(r.Runs[3].Content, "now");
    EXPECT_GT(r.Runs[3].Box.y, r.Runs[2].Box.y);

    // Too narrow for the line: icon and amount move down together.
    r = LayoutOf("Price <sprite=0>99", 50, 100);
    ASSERT_EQ(r.LineCount, 2);
    EXPECT_TRUE(r.Runs[1].IsSprite);
    EXPECT_EQ(r.Runs[2].Content, "99");
    // The icon hangs from the text's baseline, which lies 0.78 of the box height down; its top is
    // 0.86 of the font size above that. For a text box 12 high this is 9.36 - 8.6, or 0.76 below
    // the top of the text.
    EXPECT_NEAR(r.Runs[1].Box.y, r.Runs[2].Box.y + r.Runs[2].Box.height * 0.78f - 10 * 0.86f, 0.01f);
}

class UiTextTest : public UiTest {};

TEST_F(UiTextTest, DrawsStyledRunsAndTheTextsCurrencyIcon) {
    Text* price = UiFactory::CreateLabel("Price", Root(), "", 40);
    price->GetRectTransform()->SetFixed(RectTransform::Center, {400, 80});
    UiFactory::SetPrice(price, "1.5K", false);
    // A currency icon as a game registers one: the engine draws it with the game's painter.
    price->SpriteIcon = IconPainter::Register(
        "TestGem", [](const IconPen& pen) { pen.Circle(0.5f, 0.5f, 0.4f, Color::Rgb8(222, 70, 220)); },
        Color::Rgb8(222, 70, 220));
    Text* mixed = UiFactory::CreateLabel("Mixed", Root(), "Win <color=#FFC440>2x</color> gold", 40);
    mixed->GetRectTransform()->SetFixed(RectTransform::Bottom, {600, 80});

    RecordingRenderer r = Draw();
    std::vector<RenderCall> texts = r.CallsOf(RenderCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].Text, "1.5K");
    EXPECT_EQ(texts[0].Style.Tint, UiPalette::PRICE_UNAFFORDABLE);
    EXPECT_EQ(texts[1].Text, "Win ");
    EXPECT_EQ(texts[2].Text, "2x");
    EXPECT_EQ(texts[2].Style.Tint, Color::Rgb8(255, 196, 64));
    EXPECT_EQ(texts[3].Text, "gold");
    EXPECT_EQ(texts[3].Style.Tint, Color::White());
    // The icon is drawn left of the amount, and something was drawn for it.
    size_t firstText = 0;
    while (r.Calls[firstText].Type != RenderCall::Kind::DrawText) ++firstText;
    EXPECT_GT(firstText, 0u) << "the gem icon's shapes come before the amount";
    EXPECT_EQ(UiDriver::ReadText(price->GetGameObject()), "1.5K");
    EXPECT_EQ(UiDriver::ReadRichText(price->GetGameObject()), "<sprite=0>1.5K");

    UiFactory::SetMaxed(price);
    EXPECT_EQ(UiDriver::ReadText(price->GetGameObject()), "MAXED");
    EXPECT_EQ(UiDriver::ReadColor(price->GetGameObject()), UiPalette::PRICE_MAXED) << "done, not refused";
}

TEST_F(UiTextTest, LayoutIsCachedUntilTextSizeOrRectChanges) {
    Text* label = UiFactory::CreateLabel("Label", Root(), "Hello there", 40);
    Draw();
    Draw();
    EXPECT_EQ(label->LayoutPasses(), 1);
    label->SetText("Hello there");
    Draw();
    EXPECT_EQ(label->LayoutPasses(), 1) << "the same text again is not a change";
    label->SetText("Bye");
    Draw();
    EXPECT_EQ(label->LayoutPasses(), 2);
    // The size is a plain field and so is SizeDelta below: no setter reports the change, so Draw
    // has to compare against what the last layout used.
    label->FontSize = 30;
    Draw();
    EXPECT_EQ(label->LayoutPasses(), 3);
    label->GetRectTransform()->SizeDelta.x += 10;
    Draw();
    EXPECT_EQ(label->LayoutPasses(), 4);
}

TEST_F(UiTextTest, BestFitShrinksToTheRectButNotBelowTheMinimum) {
    Text* label = UiFactory::CreateLabel("Label", Root(), "A rather long button title", 60);
    label->GetRectTransform()->SizeDelta = {300, 80};
    label->Wrap = false;
    label->BestFit = true;
    label->MinFontSize = 10;
    Draw();
    EXPECT_LT(label->UsedFontSize(), 60.0f);
    EXPECT_GE(label->UsedFontSize(), 10.0f);
    // 26 characters at 0.55 em must fit 300 wide.
    EXPECT_LE(26 * 0.55f * label->UsedFontSize(), 300.5f);
    // At 0.55 em the title needs 14.3 units per point of size, so 300 units allow just under 21.
    // One point more than the size chosen must be too wide, which rules out shrinking further than
    // needed.
    EXPECT_GT(26 * 0.55f * (label->UsedFontSize() + 1.0f), 300.0f) << "and as large as fits";

    // At 40 the title needs 572 units and can't fit in 300. The minimum wins, and the text
    // overflows.
    label->MinFontSize = 40;
    Draw();
    EXPECT_FLOAT_EQ(label->UsedFontSize(), 40.0f);
}
