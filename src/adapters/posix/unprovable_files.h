#pragma once

#include <string>

#include "adapters/posix/file_hold.h"
#include "core/framework/errors.h"

namespace cd::posix {

// When no lease could be had and some process could not be looked into, nothing tells whether
// a file is being written. These say so, and what to do about it.

// The failure of a drop file left for that reason (FailureCause::writersUnknown). It names
// no file: every drop file has the same cause, and the user sees it once.
DisplayError writersUnknownError(FileHold::NoLease why);

// The service-log line for a picture or Settings.ini read all the same (native path, named
// in full).
std::string unprovenReadNote(const std::string& native, FileHold::NoLease why);

}  // namespace cd::posix
