#pragma once

#include <sys/stat.h>

namespace cd::posix {

// Keeps other processes off a file we have open, for as long as we use it. Where the kernel
// grants a lease, it keeps them out: their opens wait until we release. Where it refuses one
// (EACCES: the file is not ours and we lack CAP_LEASE; EINVAL: no leases on this file system),
// a scan of every process's descriptors before and after the use sees them instead; a process
// that cannot be inspected counts as one that might have the file open, so we never read or
// delete unprotected.
class FileHold {
  public:
    enum class Against {
        writers,     // nobody may have it open for writing (the drop-file rule)
        anyoneElse,  // nobody else may have it open at all (pictures)
    };

    FileHold(int fd, Against against, bool leasesAllowed)
        : fd_(fd), against_(against), leasesAllowed_(leasesAllowed) {}
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;
    ~FileHold() { release(); }

    // 0 when held; otherwise why not as an errno: EBUSY while another process has the file open
    // in the way excluded, EACCES when that could not be found out.
    int acquire();
    // 0 when nobody came since acquire: under a lease, when no opener is waiting for us to let
    // go; after a scan, when the file is unchanged and a second scan finds nobody. Otherwise
    // EBUSY or EACCES.
    int confirm();
    void release();

    bool leased() const { return leased_; }

  private:
    int scan() const;

    int fd_;
    Against against_;
    bool leasesAllowed_;
    bool leased_ = false;
    bool scanned_ = false;
    struct stat before_ {};
};

}  // namespace cd::posix
