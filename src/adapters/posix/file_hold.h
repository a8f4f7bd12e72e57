#pragma once

#include <sys/stat.h>

namespace cd::posix {

// Keeps other processes off a file we have open, for as long as we use it. Where the kernel
// grants a lease, it keeps them out: their opens wait until we release. Where it refuses one
// (EACCES or EPERM: the file is not ours and we lack CAP_LEASE; EINVAL: no leases on this file
// system), a scan of every process's descriptors before and after the use sees them instead; a
// process that cannot be inspected might have the file open, so then nothing can tell, and the
// caller decides whether to use the file anyway.
class FileHold {
  public:
    enum class Against {
        writers,     // nobody may have it open for writing (the drop-file rule)
        anyoneElse,  // nobody else may have it open at all (pictures)
    };

    // Why the hold is not a lease.
    enum class NoLease {
        notAsked,          // leases are not to be used
        refusedForRights,  // the file is another user's and we lack CAP_LEASE
        unsupported,       // the file system grants none (or fs.leases-enable is 0)
    };

    // What acquire() and confirm() return when nothing can tell whether another process has
    // the file open in the way excluded; not an errno.
    static constexpr int kCannotTell = -1;

    FileHold(int fd, Against against, bool leasesAllowed)
        : fd_(fd), against_(against), leasesAllowed_(leasesAllowed) {}
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    ~FileHold() { release(); }

    // 0 when held; EBUSY while another process has the file open in the way excluded;
    // kCannotTell when that could not be found out (the file is then watched for changes
    // only, which confirm() checks); another errno when the file could not be looked at.
    int acquire();
    // 0 when nobody came since acquire: under a lease, when no opener is waiting for us to let
    // go; otherwise when the file is unchanged and a second scan finds nobody (after a
    // kCannotTell acquire, finds nobody it could inspect). Otherwise EBUSY or kCannotTell.
    int confirm();
    void release();

    bool leased() const { return leased_; }
    // Why the last acquire() had no lease (meaningless while leased()).
    NoLease noLease() const { return noLease_; }

  private:
    int scan() const;

    int fd_;
    Against against_;
    bool leasesAllowed_;
    bool leased_ = false;
    bool scanned_ = false;   // the scan found nobody: confirm() scans again
    bool unproven_ = false;  // the scan could not tell: confirm() looks for changes only
    NoLease noLease_ = NoLease::notAsked;
    struct stat before_ {};
};

}  // namespace cd::posix
