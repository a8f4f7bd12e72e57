#include "adapters/posix/unprovable_files.h"

#include "adapters/posix/native_path.h"
#include "core/framework/text.h"

namespace cd::posix {

namespace {

// Why nothing can tell (a clause about "them", the files) and what would let the display tell.
struct Cause {
    const char* why;
    const char* remedy;
};

Cause causeOf(FileHold::NoLease why) {
    switch (why) {
        case FileHold::NoLease::refusedForRights:
            return {
                "they belong to another user, so the system grants the display no lease on "
                "them, and the processes of other users cannot be looked into",
                "Run the display as the point-of-sale program's user, or grant it CAP_LEASE "
                "(setcap cap_lease+ep customer-display)."};
        case FileHold::NoLease::unsupported:
            return {
                "the working directory's file system grants no leases on them (or "
                "fs.leases-enable is 0), and the processes of other users cannot be looked "
                "into",
                "Keep the working directory on a local file system such as ext4 or tmpfs, "
                "with leases enabled, or run the display as root."};
        case FileHold::NoLease::notAsked:
            break;
    }
    return {
        "no leases are asked for them, and the processes of other users cannot be looked "
        "into",
        "Run the display as root."};
}

}  // namespace

DisplayError writersUnknownError(FileHold::NoLease why) {
    const Cause cause = causeOf(why);
    return DisplayError(std::string(error_kind::fileOpen),
                        fromUtf8(std::string("The point-of-sale program's files vivod.txt and "
                                             "tovar.txt are left in place, as the display "
                                             "cannot tell whether they are still being "
                                             "written: ") +
                                 cause.why + ". " + cause.remedy),
                        FailureCause::writersUnknown);
}

std::string unprovenReadNote(const std::string& native, FileHold::NoLease why) {
    return toUtf8(fullPathForMessage(native)) +
           " is read although nothing can tell whether it is being written, and so are files "
           "like it from now on: " +
           causeOf(why).why;
}

}  // namespace cd::posix
