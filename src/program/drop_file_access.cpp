#include "program/drop_file_access.h"

#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace cd::program {
namespace {

constexpr int kCapLeaseBit = 28;  // CAP_LEASE in linux/capability.h

// The effective capability set from /proc/self/status ("CapEff:\t<hex>").
bool hasCapLease() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0) {
            unsigned long long mask = 0;
            std::istringstream(line.substr(7)) >> std::hex >> mask;
            return ((mask >> kCapLeaseBit) & 1u) != 0;
        }
    }
    return false;
}

}  // namespace

DropFileAccess dropFileAccess(const std::string& directory) {
    DropFileAccess access;
    access.directoryWritable = ::access(directory.c_str(), W_OK | X_OK) == 0;
    const uid_t user = geteuid();
    access.userId = user;
    access.leasesAnyFile = user == 0 || hasCapLease();
    if (const passwd* entry = getpwuid(user)) {
        access.userName = entry->pw_name;
    }
    return access;
}

}  // namespace cd::program
