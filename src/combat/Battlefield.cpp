/*
 * Resolves a template name to its prefab and hands it to the virtual overload. Callers must handle
 * null, which an unknown name returns.
 */
#include "combat/Battlefield.h"

#include "combat/ProjectilePrefabs.h"
#include "platform/log/Log.h"
#include "platform/pool/Prefab.h"

Projectile* Battlefield::SpawnProjectile(const std::string& templateName) {
    const Prefab* prefab = ProjectilePrefabs::Find(templateName);
    if (!prefab) {
        Log::Error("SpawnProjectile: no template \"" + templateName + "\"");
        return nullptr;
    }
    return SpawnProjectile(*prefab);
}
