#include "GameTestSupport.h"
#include "battle/ArmyPageUI.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/SpawnController.h"
#include "battle/UnitPopup.h"
#include "battle/UnitUI.h"
#include "battle/WorldController.h"
#include "battle/WorldModel.h"
#include "combat/Character.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/StoreHash.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

namespace {
// One kind in a prepared army. ExtraUnits comes on top of the unit every kind starts with, and
// DeadCount is taken from that total: {0, 2, 1} is 1 + 2 = 3 units with one lost, shown as "2/3".
struct Kind {
    int UnitId;
    int ExtraUnits;
    int DeadCount;
};
WorldModel RunWith(const std::vector<Kind>& kinds) {
    WorldModel m;
    for (const Kind& k : kinds) {
        m.AddUnitId(k.UnitId);
        // The model just added is the last one, so back() must be read before the next AddUnitId.
        m.UnitModels.back().UpgradeLevels[0] = k.ExtraUnits;
        m.UnitModels.back().DeadCount = k.DeadCount;
    }
    m.Gold = BigAmount(10);
    return m;
}
}  // namespace

class UnitPopupTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
    }
    void OpenRun(const std::vector<Kind>& kinds) {
        ASSERT_TRUE(
            StoreHash::Write(KeyValueStore::Instance(), "world", "world_hash", RunWith(kinds).ToJson()));
        OpenGameplay();
        GameController::Instance->EconomyController->Workshop.ReviveChance = 0;
    }
    WorldController* World() const { return GameController::Instance->WorldController; }
    UnitPopup* Shown() const {
        return dynamic_cast<UnitPopup*>(ControllerManager::Instance->PopupController->ActivePopup());
    }
    UnitPopup* Open(int unitId) {
        // An open popup closes first (0.2 s), then the new one shows.
        ControllerManager::Instance->PopupController->ShowUnitPopup<UnitPopup>(unitId, nullptr);
        Seconds(0.3f);
        return Shown();
    }
    static std::string Read(Text* text) { return UiDriver::ReadText(text->GetGameObject()); }
};

TEST_F(UnitPopupTest, ARowsPortraitOpensItsKindsDetails) {
    OpenRun({{0, 2, 1}, {1, 0, 0}});
    UnitUI* row = GameController::Instance->GameplayUI->ArmyPageUI->RowOf(0);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(UiDriver::Click(row->UnitImageButton->GetGameObject()));
    UnitPopup* popup = Shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->UnitId, 0);
    const UnitData& data = ControllerManager::Instance->GameResources->GetUnitData(0);
    EXPECT_EQ(Read(popup->TitleText), data.Name);
    EXPECT_EQ(Read(popup->DescriptionText), data.Description);
    EXPECT_EQ(Read(popup->CountText), "2/3") << "alive / total";
    EconomyController* economy = GameController::Instance->EconomyController;
    EXPECT_EQ(Read(popup->PowerText),
              Methods::NotateFloat(economy->GetUpgradeValue(0, UpgradeType::Power), 2));
    EXPECT_EQ(Read(popup->HealthText),
              Methods::NotateFloat(economy->GetUpgradeValue(0, UpgradeType::Health), 2));
    EXPECT_EQ(Read(popup->SpeedText),
              Methods::NotateFloat(economy->GetUpgradeValue(0, UpgradeType::AttackSpeed), 2));
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Paused) << "the details hold the battle";
    ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName("CloseButton", popup->GetGameObject())));
    Seconds(0.4f);
    EXPECT_FALSE(ControllerManager::Instance->PopupController->IsPopupActive());
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Playing) << "and it goes on after them";
}

TEST_F(UnitPopupTest, DamageDealtAndItsShareOfTheArmysDamage) {
    OpenRun({{0, 0, 0}, {1, 0, 0}});
    struct Case {
        double Warrior, Archer;
        double Share;
    };
    EXPECT_EQ(Methods::NotateFloat(BigAmount(42.5), 2), "42.50");
    // The share is the warrior's damage over the sum for the army: 85 / (85 + 115) = 42.5 percent.
    // The last case has a sum of zero and must read as 0 instead of dividing by it.
    for (Case c : {Case{100, 0, 100}, Case{85, 115, 42.5}, Case{0, 40, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.Warrior << " and " << c.Archer);
        auto& damage = World()->WorldModel.DamageDictionary;
        // The popup is opened anew for each case, so the dictionary is emptied first. A zero is
        // left out rather than stored, which also covers a kind with no entry.
        damage = {};
        if (c.Warrior > 0) damage.Set(0, BigAmount(c.Warrior));
        if (c.Archer > 0) damage.Set(1, BigAmount(c.Archer));
        UnitPopup* popup = Open(0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Read(popup->DamageDealtText), Methods::Notate(BigAmount(c.Warrior), 2));
        EXPECT_EQ(Read(popup->DamagePercentageText), "%" + Methods::NotateFloat(BigAmount(c.Share), 2));
    }
}

TEST_F(UnitPopupTest, DestroyButtonKeepsOneUnitOfTheKindAndASpareInTheArmy) {
    struct Case {
        const char* Why;
        std::vector<Kind> Army;
        bool CanDestroy;
    };
    // The table fits two conditions on living units: at least two of the kind and at least three
    // in the whole army. Three warriors with one lost leave two, so the button is off; two
    // warriors and two archers make four, so it is on.
    const Case cases[] = {
        {"one warrior", {{0, 0, 0}}, false},
        {"two warriors: one spare is the army's last", {{0, 1, 0}}, false},
        {"three warriors", {{0, 2, 0}}, true},
        {"three warriors of which one is lost", {{0, 2, 1}}, false},
        {"two warriors and two archers", {{0, 1, 0}, {1, 1, 0}}, true},
        {"one warrior, many archers", {{0, 0, 0}, {1, 5, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        OpenRun(c.Army);
        UnitPopup* popup = Open(0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->CanDestroy(), c.CanDestroy);
        EXPECT_EQ(UiDriver::IsInteractable(popup->DestroyButton->GetGameObject()), c.CanDestroy);
        // A press that is not allowed changes nothing.
        const int living = World()->GetWorldModel().ArmySize();
        if (!c.CanDestroy) {
            // Calling the handler directly goes past the disabled button, so the refusal has to
            // come from the handler's side as well.
            popup->OnDestroyBallClicked();
            EXPECT_EQ(World()->GetWorldModel().ArmySize(), living);
        }
    }
}

TEST_F(UnitPopupTest, DestroyRemovesOneLivingUnitAndRefreshes) {
    OpenRun({{0, 3, 0}});
    UnitPopup* popup = Open(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Read(popup->CountText), "4/4");
    ASSERT_TRUE(UiDriver::Click(popup->DestroyButton->GetGameObject()));
    EXPECT_EQ(Read(popup->CountText), "3/4");
    EXPECT_EQ(World()->GetWorldModel().UnitModels[0].DeadCount, 1);
    int living = 0;
    for (auto& c : GameController::Instance->SpawnController->GetCharactersOfUnitId(0, true))
        if (c && !c->IsDead && c->GetGameObject()->ActiveInHierarchy()) ++living;
    EXPECT_EQ(living, 3);
    EXPECT_TRUE(popup->DestroyButton->Interactable);
    ASSERT_TRUE(UiDriver::Click(popup->DestroyButton->GetGameObject()));
    EXPECT_EQ(Read(popup->CountText), "2/4");
    EXPECT_FALSE(popup->DestroyButton->Interactable) << "two left: the army's last spare stays";
    EXPECT_EQ(UiDriver::ReadText(
                  GameController::Instance->GameplayUI->ArmyPageUI->MaxUnitCountText->GetGameObject()),
              "2/20");
    EXPECT_EQ(GameController::Instance->CurrentState(), GameState::Paused) << "held while the popup is open";
}
