#pragma once
// The player's profile as a file that can leave the device and come back: the hashed records the
// store keeps (profile, settings, the saved run when there is one, the run history) gathered into a
// ProfileFile, and a file's records put back in their place. A file is taken only whole: its checksum,
// and each hashed record's own salted hash, must hold; otherwise nothing on the device changes. The
// profile a file replaces is kept on the device as a backup. Granted purchase ids are part of the
// profile record, so a restored profile never grants a purchase again.

#include <optional>
#include <string>

#include "api/ProfileFile.h"

class KeyValueStore;

class ProfileTransfer {
public:
    /// Where the profile replaced by the last restore or import is kept, as a profile file's text.
    static constexpr const char* BACKUP_KEY = "profile_backup";
    /// A profile file the player chose to load; it replaces the device's profile at the next start,
    /// before the profile is read, so the running session never writes over it.
    static constexpr const char* PENDING_KEY = "profile_pending";

    /// The device's profile as a file (records that are not stored are left out).
    static ProfileFile Collect(const KeyValueStore& store);
    /// The progress the stored profile shows (a fresh profile's when none is stored or it fails its hash).
    static CloudSummaryDTO Summary(const KeyValueStore& store);
    /// The progress a file's profile shows.
    static CloudSummaryDTO SummaryOf(const ProfileFile& file);
    /// "" when `file` may replace the device's profile, else why not ("the profile record fails its
    /// hash", ...). Needs the persistence settings loaded.
    static std::string Check(const ProfileFile& file);
    /// Keeps the device's profile under BACKUP_KEY, then stores the file's records (and removes the
    /// transferable records the file does not hold, such as a saved run), and flushes. False with the
    /// reason, and nothing changed, when the file fails Check or the store cannot be written.
    static bool Apply(KeyValueStore& store, const ProfileFile& file, std::string* reason);
    /// Reads, checks and applies a file's text in one go (an import).
    static bool Import(KeyValueStore& store, const std::string& text, std::string* reason);
    /// Applies and removes the pending profile, if any (the start of the app, before the profile loads).
    /// False with the reason when one was there and refused; it is removed all the same.
    static bool ApplyPending(KeyValueStore& store, std::string* reason);
};
