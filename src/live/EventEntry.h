#pragma once
// A player's standing in one event and the way in: the tier he plays (always the highest reached),
// his best level in it, whether his next entry is free, and entering with the free join of a new
// occurrence or with a ticket, which sets the run kind the gameplay scene plays.

#include <string>

#include "core/GameType.h"
#include "economy/EventTypeEnum.h"
#include "services/RewardedType.h"

class UserController;

class EventEntry {
public:
    /// Tickets a watched advert in the join popup gives.
    static constexpr int TICKETS_PER_ADVERT = 2;
    static constexpr const char* FREE_TEXT = "FREE";
    /// Tickets one entry costs when there is no free join.
    static constexpr int TICKET_FEE = 1;
    static constexpr const char* TICKET_FEE_TEXT = "<sprite=0> 1";

    enum class Way { None, FreeJoin, Ticket };

    static GameType RunTypeOf(EventTypeEnum type);
    /// The rewarded type the join popup asks its tickets advert with.
    static RewardedType AdvertTypeOf(EventTypeEnum type);

    static int Tier(const UserController& user, EventTypeEnum type);
    /// The best level of the tier played (0 when the list lacks the tier's entry).
    static int BestLevel(const UserController& user, EventTypeEnum type);
    static bool HasFreeJoin(const UserController& user, EventTypeEnum type);
    static bool CanEnter(const UserController& user, EventTypeEnum type);
    /// "FREE" with a free join, else the one-ticket fee.
    static std::string EntryFeeText(const UserController& user, EventTypeEnum type);

    /// Enters the event: the free join when there is one (the event level stays where the new
    /// occurrence set it), else a ticket (the event starts again at its first level). Sets the run
    /// kind. Nothing happens, and None is answered, with neither.
    static Way Enter(UserController& user, EventTypeEnum type);
};
