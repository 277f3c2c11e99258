#include "live/EventEntry.h"
#include "platform/text/Texts.h"

#include "core/GameSession.h"
#include "economy/UserController.h"
#include "platform/log/Log.h"

GameType EventEntry::RunTypeOf(EventTypeEnum type) {
    return type == EventTypeEnum::Dungeon ? GameType::EventDungeon : GameType::EventBoss;
}

RewardedType EventEntry::AdvertTypeOf(EventTypeEnum type) {
    return type == EventTypeEnum::Dungeon ? RewardedType::EventDungeon : RewardedType::EventBoss;
}

int EventEntry::Tier(const UserController& user, EventTypeEnum type) {
    return user.GetCurrentUser().HighestTier(type);
}

int EventEntry::BestLevel(const UserController& user, EventTypeEnum type) {
    return user.GetCurrentUser().BestStage(type);
}

bool EventEntry::HasFreeJoin(const UserController& user, EventTypeEnum type) {
    return user.GetCurrentUser().HasFreeJoin(type);
}

bool EventEntry::CanEnter(const UserController& user, EventTypeEnum type) {
    return HasFreeJoin(user, type) || user.CanAfford(Currency::Ticket, TICKET_FEE);
}

std::string EventEntry::EntryFeeText(const UserController& user, EventTypeEnum type) {
    return HasFreeJoin(user, type) ? Texts::Get("events.fee.free") : TICKET_FEE_TEXT;
}

EventEntry::Way EventEntry::Enter(UserController& user, EventTypeEnum type) {
    const bool dungeon = type == EventTypeEnum::Dungeon;
    if (HasFreeJoin(user, type)) {
        GameSession::RunType = RunTypeOf(type);
        if (dungeon)
            user.SetEventDungeonFreeJoin(false);
        else
            user.SetEventBossFreeJoin(false);
        Log::Info(std::string("Entered the ") + EventTypeEnumName(type) + " event with its free join");
        return Way::FreeJoin;
    }
    if (user.CanAfford(Currency::Ticket, TICKET_FEE)) {
        if (dungeon)
            user.SetEventDungeonLevel(0);
        else
            user.SetEventBossLevel(0);
        GameSession::RunType = RunTypeOf(type);
        user.Pay(Currency::Ticket, TICKET_FEE);
        Log::Info(std::string("Entered the ") + EventTypeEnumName(type) + " event with a ticket");
        return Way::Ticket;
    }
    return Way::None;
}
