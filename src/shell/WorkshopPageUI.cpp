#include "shell/WorkshopPageUI.h"

#include <string>
#include "economy/CatalogueTexts.h"

#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/UserController.h"
#include "economy/WorkshopPurchase.h"
#include "economy/WorkshopUpgrade.h"
#include "economy/WorkshopUpgradeData.h"
#include "economy/WorkshopUpgradeGroupData.h"
#include "platform/core/GameObject.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "shell/MenuSceneController.h"
#include "shell/WorkshopTabBar.h"
#include "shell/WorkshopUnlockGroupUI.h"
#include "shell/WorkshopUpgradeElementUI.h"

namespace {
constexpr float ROW_HEIGHT = 360.0f;
constexpr float GROUP_TITLE_HEIGHT = 70.0f;
}  // namespace

// Both events are static and can outlive the page, so the handles are kept in members and dropped
// in OnDestroy; otherwise a later raise would call into a destroyed page.
void WorkshopPageUI::Awake() {
    _tabSelected =
        WorkshopTabBar::TabBarSelected.Subscribe([this](WorkshopCategory c) { _selectedCategory = c; });
    _groupUnlocked = WorkshopUnlockGroupUI::WorkshopGroupElementUnlocked.Subscribe([this] {
        // LoadPage only appends, so without clearing first the old rows would stay above the new
        // ones.
        ClearContent(static_cast<int>(_selectedCategory));
        LoadPage(_selectedCategory);
    });
}

void WorkshopPageUI::OnDestroy() {
    _tabSelected.Reset();
    _groupUnlocked.Reset();
}

void WorkshopPageUI::Build() {
    Transform* page = &GetTransform();
    RectTransform* tabs = UiFactory::CreateRect("WorkshopTabBar", page);
    // Below the top bar's page title.
    tabs->SetHorizontalStretch(1.0f, 120, -100, 24, 24);
    // The global qualifier is needed because the member of the same name hides the class here.
    WorkshopTabBar = tabs->GetGameObject()->AddComponent<::WorkshopTabBar>();
    WorkshopTabBar->Build();
    for (int i = 0; i < 3; ++i) {
        ScrollRect* list = UiFactory::CreateScrollList(
            std::string("Page") + WorkshopCategoryName(static_cast<WorkshopCategory>(i)), page, 18.0f);
        UiFactory::RectOf(list)->SetStretch(8, 8, 240, 8);
        WorkshopTabBar->Pages.push_back(list->GetGameObject());
        ContentTransforms.push_back(&list->Content->GetTransform());
    }
}

void WorkshopPageUI::Init(MenuSceneController* menuSceneController) {
    _menu = menuSceneController;
    _selectedCategory = WorkshopCategory::Attack;
    if (_menu && _menu->EconomyController) {
        WorkshopPurchase shop(*_context.UserController, *_menu->EconomyController, *_context.GameResources);
        shop.GrantStarterGroups();
    }
    for (int i = 0; i < 3; ++i) LoadPage(static_cast<WorkshopCategory>(i));
    if (WorkshopTabBar) WorkshopTabBar->OnTabBarSelected(0);
}

void WorkshopPageUI::LoadPage(WorkshopCategory category) {
    const auto index = static_cast<size_t>(category);
    if (index >= ContentTransforms.size()) return;
    Transform* content = ContentTransforms[index];
    const User& user = _context.UserController->GetCurrentUser();
    const GameResources& resources = *_context.GameResources;
    const auto groups = GameUtilities::GetUnlockedWorkshopUpgradeGroupsByCategory(
        resources, user.UnlockedWorkshopGroups, category);
    const WorkshopUpgradeGroupData* next = GameUtilities::GetNextWorkshopUpgradeGroupCategory(
        user.UnlockedWorkshopGroups, resources.WorkshopUpgradeGroups(), category);

    for (size_t g = 0; g < groups.size(); ++g) {
        const WorkshopUpgradeGroupData* group = groups[g];
        Text* title = UiFactory::CreateLabel("GroupTitle", content, CatalogueTexts::Title(*group), 44,
                                             UiPalette::GOLD, TextAlignH::Left, true);
        title->GetRectTransform()->SizeDelta = {0, GROUP_TITLE_HEIGHT};
        Transform* row = nullptr;
        for (size_t u = 0; u < group->WorkshopUpgradeDatas.size(); ++u) {
            const WorkshopUpgradeData* upgrade = group->WorkshopUpgradeDatas[u];
            if (!upgrade) continue;
            if (u % 2 == 0) {
                RectTransform* div = UiFactory::CreateRect("Column2Div", content);
                div->SizeDelta = {0, ROW_HEIGHT};
                auto* layout = div->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
                layout->Spacing = 16;
                layout->ChildControlHeight = true;
                layout->ChildForceExpandHeight = true;
                row = &div->GetTransform();
            }
            const int level =
                user.WorkshopLevelDictionary.GetOr(WorkshopUpgradeName(upgrade->WorkshopUpgrade), 0);
            WorkshopUpgradeElementUI::Create(_context, row)->SetData(*upgrade, static_cast<int>(g), level);
        }
    }
    if (next) WorkshopUnlockGroupUI::Create(_context, content)->SetData(*next);
}

void WorkshopPageUI::ClearContent(int pageIndex) {
    if (pageIndex < 0 || pageIndex >= static_cast<int>(ContentTransforms.size())) return;
    Transform* content = ContentTransforms[static_cast<size_t>(pageIndex)];
    // Counting down keeps the remaining indices valid even if a child leaves the list during the
    // loop.
    for (int i = content->ChildCount() - 1; i >= 0; --i) {
        GameObject* child = content->GetChild(i)->GetGameObject();
        // Out of the layout at once; destroyed at the end of the frame.
        child->SetActive(false);
        GameObject::Destroy(child);
    }
}
