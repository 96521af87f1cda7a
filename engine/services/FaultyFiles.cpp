/*
 * Wraps SQLite's default VFS in one that can refuse calls. The constructor registers the wrapper
 * under a name of its own; Open then places the real file's state behind a FaultyFile and gives
 * SQLite the kMethods table, whose functions check the faults and forward to the real file. The
 * faults stay in the caller's object and are read through pointers, so a change there also reaches
 * files already open. The object must outlive every connection opened through its name.
 */
#include "engine/services/FaultyFiles.h"

#include <sqlite3.h>

#include <cstdint>

namespace engine {

// The file system as SQLite sees it, with the faults and the real one beside it.
struct FaultyVfs {
    // Must stay the first member: the callbacks get a pointer to this field and cast it back to
    // FaultyVfs.
    sqlite3_vfs vfs;
    const SaveFileFaults* faults;
    sqlite3_vfs* real;
};

namespace {

// One open file: ours first, the real file's own state right after it.
struct FaultyFile {
    // Must stay the first member, since SQLite passes a pointer to it and Of casts that back to
    // FaultyFile.
    sqlite3_file base;
    const SaveFileFaults* faults;
    // `this + 1` is the first byte past this struct; the room there comes from the szOsFile the
    // constructor sets.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultyFile* Of(sqlite3_file* f) {
    return reinterpret_cast<FaultyFile*>(f);
}
sqlite3_vfs* Real(sqlite3_vfs* vfs) {
    return reinterpret_cast<FaultyVfs*>(vfs)->real;
}
const SaveFileFaults& FaultsOf(sqlite3_vfs* vfs) {
    return *reinterpret_cast<FaultyVfs*>(vfs)->faults;
}

int Close(sqlite3_file* f) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xRead(real, out, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // Nothing is passed on once a fault applies, so a refused write leaves the real file
    // untouched. With several faults set, readOnly answers before diskFull, and diskFull before
    // the size limit. The limit itself may be reached: with sizeLimit 4096, 96 bytes at offset
    // 4000 pass and 97 are refused.
    const SaveFileFaults& faults = *Of(f)->faults;
    if (faults.readOnly) return SQLITE_READONLY;
    if (faults.diskFull) return SQLITE_FULL;
    // The kernel refuses a write past the limit with EFBIG, which SQLite reports as this.
    if (faults.sizeLimit >= 0 && offset + amount > faults.sizeLimit) return SQLITE_IOERR_WRITE;
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xWrite(real, data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    // Only readOnly refuses here; a full disk and a size limit let the call through.
    if (Of(f)->faults->readOnly) return SQLITE_READONLY;
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xTruncate(real, size);
}
int Sync(sqlite3_file* f, int flags) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xSync(real, flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xFileSize(real, size);
}
int Lock(sqlite3_file* f, int level) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xLock(real, level);
}
int Unlock(sqlite3_file* f, int level) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xUnlock(real, level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xCheckReservedLock(real, out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xFileControl(real, op, arg);
}
int SectorSize(sqlite3_file* f) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xSectorSize(real);
}
int DeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xDeviceCharacteristics(real);
}
// The shared-memory file of a write-ahead log is made beside the save, so it is refused where
// no file can be made and must grow on a disk with room.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    // `extend` is non-zero when SQLite wants the region made if it is missing. Without it, the
    // full disk and the size limit do not apply, so regions that are already there can still be
    // mapped.
    const SaveFileFaults& faults = *Of(f)->faults;
    if (faults.readOnly) return SQLITE_CANTOPEN;
    if (faults.diskFull && extend) return SQLITE_FULL;
    // Regions count from 0, so the file must reach the end of this one: region 1 of 32768 bytes
    // needs 65536. The cast makes the product 64-bit.
    if (faults.sizeLimit >= 0 && extend &&
        (region + 1) * static_cast<std::int64_t>(size) > faults.sizeLimit)
        return SQLITE_IOERR_SHMSIZE;
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xShmMap(real, region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xShmLock(real, offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    sqlite3_file* real = Of(f)->real();
    real->pMethods->xShmBarrier(real);
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    sqlite3_file* real = Of(f)->real();
    return real->pMethods->xShmUnmap(real, deleteFlag);
}
// No memory-mapped reads: every read goes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // A null pointer with SQLITE_OK tells SQLite that no mapping is available, and it falls back
    // to xRead.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    // Fetch hands out no mapping, so there is nothing to release.
    return SQLITE_OK;
}

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 tells SQLite
// that the table goes as far as the shared-memory methods and Fetch/Unfetch.
const sqlite3_io_methods kMethods = {
    3,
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
    Fetch,
    Unfetch,
};

// Opens the real file in the space behind ours. Under readOnly, a request to write either fails or
// is turned into a read-only open, as a folder without write permission would have it.
int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    const SaveFileFaults* faults = &FaultsOf(vfs);
    FaultyFile* file = Of(f);
    // SQLite calls xClose after a failed open if pMethods is set, so it is cleared before any
    // return and set only once the real file is open.
    file->base.pMethods = nullptr;
    file->faults = faults;
    sqlite3_file* real = file->real();
    real->pMethods = nullptr;
    if (faults->readOnly && (flags & SQLITE_OPEN_READWRITE)) {
        int exists = 0;
        // A file without a name is a temporary one that would have to be made, so it is refused
        // like a file that does not exist.
        if (!name ||
            Real(vfs)->xAccess(Real(vfs), name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK ||
            !exists)
            return SQLITE_CANTOPEN;
        // SQLITE_OPEN_CREATE goes too, as it is only valid together with SQLITE_OPEN_READWRITE.
        // The real xOpen gets the reduced flags and reports through `outFlags` how the file was
        // opened.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = Real(vfs)->xOpen(Real(vfs), name, real, flags, outFlags);
    if (rc == SQLITE_OK && real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    // Refused without looking for the file, so a missing one gets the same error.
    if (FaultsOf(vfs).readOnly) return SQLITE_IOERR_DELETE;
    return Real(vfs)->xDelete(Real(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    int rc = Real(vfs)->xAccess(Real(vfs), name, flags, out);
    // Only the question whether the file is writable gets a changed answer; whether it exists is
    // still answered truthfully.
    if (rc == SQLITE_OK && FaultsOf(vfs).readOnly && flags == SQLITE_ACCESS_READWRITE) *out = 0;
    return rc;
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return Real(vfs)->xFullPathname(Real(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) {
    return Real(vfs)->xDlOpen(Real(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out) {
    Real(vfs)->xDlError(Real(vfs), size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return Real(vfs)->xDlSym(Real(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) {
    Real(vfs)->xDlClose(Real(vfs), handle);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return Real(vfs)->xRandomness(Real(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds) {
    return Real(vfs)->xSleep(Real(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return Real(vfs)->xCurrentTime(Real(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return Real(vfs)->xGetLastError(Real(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return Real(vfs)->xCurrentTimeInt64(Real(vfs), out);
}

std::error_code Refused() {
    return std::make_error_code(std::errc::read_only_file_system);
}

}  // namespace

FaultyFiles::FaultyFiles(const SaveFileFaults& faults)
    : _faults(faults),
      _name("faulty-files-" + std::to_string(reinterpret_cast<std::uintptr_t>(this))),
      _vfs(std::make_unique<FaultyVfs>()) {
    // Null asks for the default VFS. As ours is never registered as the default, a second
    // FaultyFiles does not wrap the first.
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    _vfs->faults = &_faults;
    _vfs->real = real;
    sqlite3_vfs& v = _vfs->vfs;
    // Version 2 is the one that adds xCurrentTimeInt64.
    v.iVersion = 2;
    // SQLite allocates this many bytes for each open file: our struct followed by the real VFS's
    // own.
    v.szOsFile = static_cast<int>(sizeof(FaultyFile)) + real->szOsFile;
    v.mxPathname = real->mxPathname;
    // SQLite keeps this pointer and the one to `v`, so neither may move while registered; the
    // deleted copy operations see to that.
    v.zName = _name.c_str();
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    // 0 keeps the default VFS as it is; only files opened with VfsName() meet the faults.
    sqlite3_vfs_register(&v, 0);
}

FaultyFiles::~FaultyFiles() {
    // Runs before the members are destroyed, so SQLite drops its pointers while `_vfs` and `_name`
    // still exist.
    sqlite3_vfs_unregister(&_vfs->vfs);
}

void FaultyFiles::CreateDirectories(const std::filesystem::path& dir, std::error_code& ec) const {
    // A directory that already exists is no error on a read-only disk, since nothing has to be
    // made; the call below then leaves it as it is.
    if (_faults.readOnly && !std::filesystem::is_directory(dir, ec)) {
        ec = Refused();
        return;
    }
    std::filesystem::create_directories(dir, ec);
}

void FaultyFiles::Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::error_code& ec) const {
    if (_faults.readOnly) {
        ec = Refused();
        return;
    }
    std::filesystem::rename(from, to, ec);
}

void FaultyFiles::Remove(const std::filesystem::path& file, std::error_code& ec) const {
    if (_faults.readOnly) {
        ec = Refused();
        return;
    }
    std::filesystem::remove(file, ec);
}

}  // namespace engine
