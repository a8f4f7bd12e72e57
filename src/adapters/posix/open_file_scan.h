#pragma once

#include <sys/types.h>

namespace cd::posix {

enum class OpenScan {
    none,           // no process has the file open that way
    found,          // some process has
    uninspectable,  // none found, but some process's descriptors could not be read
};

enum class OpenKind { forWriting, any };

// Looks through every process's open descriptors in /proc for the file (device, inode), opened
// for writing or opened at all; our own descriptor ownFd does not count. Used where a lease is
// refused: it sees only this PID namespace, and not a shared writable mapping whose descriptor
// was closed. Costs a stat per open descriptor on the system.
OpenScan scanOpeners(dev_t device, ino_t inode, OpenKind kind, int ownFd);

}  // namespace cd::posix
