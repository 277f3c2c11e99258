#pragma once
// A SQLite VFS of our own for tests: it passes every call to the default VFS, and after a chosen
// number of writes or syncs it starts failing them (a full disk, an I/O error), either for every
// file or only for the files that were already open when the fault was armed (a damaged file).

#include <sqlite3.h>

#include <climits>
#include <cstring>

namespace FaultyVfs {
inline constexpr const char* NAME = "velmora-faulty";

struct Plan {
    bool FailWrites = false;
    bool FailSyncs = false;
    /// Opening any file fails with SQLITE_CANTOPEN (no room for a journal, no permission).
    bool FailOpens = false;
    /// Mapping the shared-memory index fails (a full disk cannot grow it): a WAL store cannot be read.
    bool FailShm = false;
    /// Writes/syncs that still succeed once armed.
    int CallsBeforeFault = 0;
    /// How many calls fail before the disk "recovers" (INT_MAX: it never does).
    int FaultCount = INT_MAX;
    /// SQLITE_FULL or an SQLITE_IOERR code.
    int Code = SQLITE_IOERR_WRITE;
    /// Only files opened before Arm fail (the fresh file a recovery opens works).
    bool OnlyOpenFiles = false;

    int Calls = 0;
    int Injected = 0;
    int ArmedSerial = INT_MAX;
    bool Armed = false;
};

inline Plan& Current() {
    static Plan plan;
    return plan;
}
inline int& Serial() {
    static int serial = 0;
    return serial;
}

struct File {
    sqlite3_file Base;
    int Serial;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

inline bool Fault(File* file, bool isSync) {
    Plan& plan = Current();
    if (!plan.Armed || (isSync ? !plan.FailSyncs : !plan.FailWrites)) return false;
    if (plan.OnlyOpenFiles && file->Serial > plan.ArmedSerial) return false;
    if (plan.Calls++ < plan.CallsBeforeFault) return false;
    if (plan.Injected >= plan.FaultCount) return false;
    ++plan.Injected;
    return true;
}

inline int Close(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xClose(Of(f)->Real());
}
inline int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    return Of(f)->Real()->pMethods->xRead(Of(f)->Real(), p, n, o);
}
inline int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (Fault(Of(f), false)) return Current().Code;
    return Of(f)->Real()->pMethods->xWrite(Of(f)->Real(), p, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Of(f)->Real()->pMethods->xTruncate(Of(f)->Real(), size);
}
inline int Sync(sqlite3_file* f, int flags) {
    if (Fault(Of(f), true)) return Current().Code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
    return Of(f)->Real()->pMethods->xSync(Of(f)->Real(), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f)->Real()->pMethods->xFileSize(Of(f)->Real(), size);
}
inline int Lock(sqlite3_file* f, int l) {
    return Of(f)->Real()->pMethods->xLock(Of(f)->Real(), l);
}
inline int Unlock(sqlite3_file* f, int l) {
    return Of(f)->Real()->pMethods->xUnlock(Of(f)->Real(), l);
}
inline int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->Real()->pMethods->xCheckReservedLock(Of(f)->Real(), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->Real()->pMethods->xFileControl(Of(f)->Real(), op, arg);
}
inline int SectorSize(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xSectorSize(Of(f)->Real());
}
inline int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->Real()->pMethods->xDeviceCharacteristics(Of(f)->Real());
}
inline int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    if (Current().Armed && Current().FailShm) {
        ++Current().Injected;
        *out = nullptr;
        return SQLITE_IOERR_SHMSIZE;
    }
    return Of(f)->Real()->pMethods->xShmMap(Of(f)->Real(), page, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->Real()->pMethods->xShmLock(Of(f)->Real(), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) {
    Of(f)->Real()->pMethods->xShmBarrier(Of(f)->Real());
}
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Of(f)->Real()->pMethods->xShmUnmap(Of(f)->Real(), deleteFlag);
}

inline const sqlite3_io_methods* Methods() {
    static const sqlite3_io_methods methods = {2,
                                               Close,
                                               Read,
                                               Write,
                                               Truncate,
                                               Sync,
                                               FileSize,
                                               Lock,
                                               Unlock,
                                               CheckReservedLock,
                                               FileControl,
                                               SectorSize,
                                               DeviceCharacteristics,
                                               ShmMap,
                                               ShmLock,
                                               ShmBarrier,
                                               ShmUnmap,
                                               nullptr,
                                               nullptr};
    return &methods;
}

inline sqlite3_vfs*& Default() {
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
}

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    std::memset(file, 0, sizeof(File));
    if (Current().Armed && Current().FailOpens) {
        ++Current().Injected;
        return SQLITE_CANTOPEN;
    }
    int rc = Default()->xOpen(Default(), name, file->Real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->Serial = ++Serial();
    file->Base.pMethods = file->Real()->pMethods ? Methods() : nullptr;
    return SQLITE_OK;
}

/// Registers the VFS once (not as the default).
inline void Register() {
    static sqlite3_vfs vfs;
    if (Default()) return;
    Default() = sqlite3_vfs_find(nullptr);
    vfs = *Default();
    vfs.zName = NAME;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + Default()->szOsFile;
    vfs.xOpen = Open;
    sqlite3_vfs_register(&vfs, 0);
}

/// Starts failing as `plan` says, from now on.
inline void Arm(Plan plan) {
    plan.Armed = true;
    plan.ArmedSerial = Serial();
    Current() = plan;
}
inline void Disarm() {
    Current() = Plan{};
}
}  // namespace FaultyVfs
