// The window skips frames that look like the one on screen: the signature must see every change.

#include "UiTestSupport.h"
#include "platform/render/FrameSignature.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
class FrameSignatureTest : public UiTest {
protected:
    // Renders the whole scene into a FrameSignature instead of a real renderer and returns the
    // resulting hash. Both objects are new on every call, so two hashes can differ only through
    // the scene.
    std::uint64_t Sign() {
        RecordingRenderer measure({1080.0f, 1920.0f});
        FrameSignature signature(measure);
        SceneRenderer::Render(signature);
        return signature.Hash();
    }
};
}  // namespace

TEST_F(FrameSignatureTest, AnUnchangedScreenSignsTheSameAndEveryVisibleChangeDoesNot) {
    Text* label = UiFactory::CreateLabel("Label", Root(), "1.23K", 40);
    Image* box = UiFactory::CreateImage("Box", Root(), Color::Rgb8(10, 20, 30));
    box->GetRectTransform()->SizeDelta = {100, 100};
    const std::uint64_t first = Sign();
    EXPECT_EQ(Sign(), first) << "nothing changed";
    Frames(3);
    EXPECT_EQ(Sign(), first) << "time alone changes nothing";

    std::vector<std::uint64_t> seen{first};
    // Compares the new hash with every earlier one, not just the last, so a change that brought
    // back an older signature would fail too. The edits below build on each other.
    auto changed = [&](const char* what) {
        const std::uint64_t now = Sign();
        for (std::uint64_t s : seen) EXPECT_NE(now, s) << what;
        seen.push_back(now);
    };
    label->SetText("1.24K");
    changed("text");
    label->SetColor(Color::Rgb8(255, 0, 0));
    changed("text colour");
    box->GetRectTransform()->AnchoredPosition = {0.5f, 0};
    changed("half a unit of movement");
    // Only blue changes, from 30 to 31, the smallest step an 8-bit channel can take.
    box->SetColor(Color::Rgb8(10, 20, 31));
    changed("one step of colour");
    box->GetGameObject()->SetActive(false);
    changed("hidden");
}
