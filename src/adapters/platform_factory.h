#pragma once

#include <memory>

#include "core/ports/ansi_code_page.h"
#include "core/ports/file_system.h"

namespace cd::platform {

// This OS's file system (with the drop-file sharing rule) and ANSI code page; each OS's adapter
// library defines them, so the composition root names no OS.
std::unique_ptr<FileSystem> makeFileSystem();
// Lets freed big blocks (decoded pictures) go back to the system at once instead of staying in
// the heap; call first thing in main.
void returnFreedMemoryEarly();
// Call after the locale has been taken from the environment.
std::unique_ptr<AnsiCodePage> makeAnsiCodePage();

}  // namespace cd::platform
