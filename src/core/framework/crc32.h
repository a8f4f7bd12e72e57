#pragma once

#include <cstdint>

#include "core/framework/bytes.h"

namespace cd {

// The CRC-32 of zip and PNG (polynomial 0xEDB88320, reflected, inverted): what zlib.crc32 gives,
// so that the journal's checksums can be compared with a writer's own record.
std::uint32_t crc32(const Bytes& bytes);

}  // namespace cd
