#pragma once

#include <string>

#include "core/framework/errors.h"

namespace cd::posix {

// The system's description of an errno value, in English whatever the locale says, so that
// messages do not mix languages or depend on the locale's character set.
std::u16string osErrorText(int error);

// "Cannot open file "<full path>". <description of error>" for a native path.
DisplayError openError(const std::string& nativePath, int error);

}  // namespace cd::posix
