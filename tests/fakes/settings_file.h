#pragma once

#include <string>

#include "core/config/settings.h"

namespace cd::test {

// A well-formed Settings.ini (UTF-8 without mark, CR LF between lines) holding these values.
std::string settingsFile(const Settings& settings);

}  // namespace cd::test
