#include "adapters/posix/file_hold.h"

#include <fcntl.h>

#include <cerrno>

#include "adapters/posix/open_file_scan.h"

namespace cd::posix {

namespace {

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

int FileHold::acquire() {
    release();
    noLease_ = NoLease::notAsked;
    if (leasesAllowed_) {
        // A read lease is refused while anyone has the file open for writing, a write lease
        // while anyone else has it open at all. Our descriptor is read-only in both cases.
        const int type = against_ == Against::writers ? F_RDLCK : F_WRLCK;
        if (::fcntl(fd_, F_SETLEASE, type) == 0) {
            leased_ = true;
            return 0;
        }
        const int error = errno;
        // The kernel checks the right to a lease before anything else, so EAGAIN always means
        // that the file is open elsewhere.
        if (error == EAGAIN) {
            return EBUSY;
        }
        if (error == EACCES || error == EPERM) {
            noLease_ = NoLease::refusedForRights;
        } else if (error == EINVAL) {
            noLease_ = NoLease::unsupported;
        } else {
            return error;
        }
    }
    if (::fstat(fd_, &before_) != 0) {
        return errno;
    }
    const int result = scan();
    scanned_ = result == 0;
    unproven_ = result == kCannotTell;
    return result;
}

int FileHold::confirm() {
    if (leased_) {
        // A writer that knocked is waiting for us; the lease then reads as what it is being
        // broken to. What we read is whole, but the file is about to change.
        const int expected = against_ == Against::writers ? F_RDLCK : F_WRLCK;
        return ::fcntl(fd_, F_GETLEASE) == expected ? 0 : EBUSY;
    }
    if (!scanned_ && !unproven_) {
        return EBADF;
    }
    // Nothing kept writers out: one that came and went during our use shows in the file itself.
    // (Not in its ctime, which our own claim by renaming changes.)
    struct stat now {};
    if (::fstat(fd_, &now) != 0) {
        return errno;
    }
    if (now.st_size != before_.st_size || !sameTime(now.st_mtim, before_.st_mtim)) {
        return EBUSY;
    }
    const int result = scan();
    // Whoever used the file without proof has accepted that the scan is blind.
    return unproven_ && result == kCannotTell ? 0 : result;
}

void FileHold::release() {
    if (leased_) {
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
        leased_ = false;
    }
    scanned_ = false;
    unproven_ = false;
}

int FileHold::scan() const {
    const OpenKind kind = against_ == Against::writers ? OpenKind::forWriting : OpenKind::any;
    switch (scanOpeners(before_.st_dev, before_.st_ino, kind, fd_)) {
        case OpenScan::none:
            return 0;
        case OpenScan::found:
            return EBUSY;
        case OpenScan::uninspectable:
            break;
    }
    return kCannotTell;
}

}  // namespace cd::posix
