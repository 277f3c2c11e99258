/*
 * Reads the game's links from the settings file once per run and fills the package identifier into
 * the store address on request.
 */
#include "services/AppLinks.h"

#include "platform/core/Paths.h"
#include "platform/services/SettingsFile.h"

std::string AppLinks::StorePageLink() const {
    std::string link = StoreAppDetailsLink;
    // Only the first "{id}" is replaced, 4 being the length of that placeholder; a configured link
    // without it is returned unchanged.
    if (auto at = link.find("{id}"); at != std::string::npos) link.replace(at, 4, StorePackageId);
    return link;
}

const AppLinks& AppLinks::Current() {
    // The file is read on the first call; later edits to it show only after a restart.
    static const AppLinks links = Load(Paths::DataDir());
    return links;
}

AppLinks AppLinks::Load(const std::string& dataDir) {
    AppLinks links;
    const SettingsFile file = SettingsFile::Load(dataDir + "/" + FILE_NAME);
    links.StorePackageId = file.Text("store", "PackageId", links.StorePackageId);
    links.StoreAppDetailsLink = file.Text("store", "AppDetailsLink", links.StoreAppDetailsLink);
    links.CommunityAppLink = file.Text("community", "AppLink", links.CommunityAppLink);
    links.CommunityWebLink = file.Text("community", "WebLink", links.CommunityWebLink);
    links.NotificationTitleA = file.Text("notifications", "TitleA", links.NotificationTitleA);
    links.NotificationTitleB = file.Text("notifications", "TitleB", links.NotificationTitleB);
    return links;
}
