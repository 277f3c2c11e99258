#pragma once
// The links the game opens and the texts it hands the platform, read from
// data/settings/links.json: the store page of the game, the community chat invite (app link and
// web link) and the two reminder titles. Missing or mistyped values keep the defaults below.

#include <string>

struct AppLinks {
    static constexpr const char* FILE_NAME = "settings/links.json";

    std::string StorePackageId = "com.velmora.game";
    /// The store's app-details page; "{id}" is replaced by the package identifier.
    std::string StoreAppDetailsLink = "https://play.google.com/store/apps/details?id={id}";
    std::string CommunityAppLink = "discord://discord.com/invite/velmora";
    std::string CommunityWebLink = "https://discord.com/invite/velmora";
    std::string NotificationTitleA = "Velmora";
    std::string NotificationTitleB = "Your army is waiting!";

    /// The store page link for the package identifier.
    std::string StorePageLink() const;

    /// The links of the data folder in use, read once.
    static const AppLinks& Current();
    /// Reads `dataDir`/settings/links.json.
    static AppLinks Load(const std::string& dataDir);
};
