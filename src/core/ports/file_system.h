#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/framework/bytes.h"

namespace cd {

// Which file was read: device and file number (inode, or the Windows file id).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    // Tells the file from a later one given the same number (Linux reuses inode numbers at
    // once); 0 where the number alone is unique.
    std::uint64_t version = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct SharedRead {
    Bytes bytes;
    FileIdentity identity;
};

// The working directory's files. Paths are relative to it and use '\' between folder and name
// (as point-of-sale programs write them); an adapter maps that to its own separator.
// Failures to open throw DisplayError made by fileOpenError() with the full native path.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // True when an entry of that name exists and is not a directory; a symbolic link counts when
    // its target can be opened for reading or is in use. Never throws.
    virtual bool isFile(const std::u16string& path) = 0;
    // True when any entry of that name exists (a directory too, or a dangling link). Never
    // throws.
    virtual bool exists(const std::u16string& path) = 0;
    // Reads the whole file, opened so that others may read but nobody may write while we hold it;
    // throws while another process has it open for writing.
    virtual SharedRead readShared(const std::u16string& path) = 0;
    // Deletes path only when it is still the file identified and nobody has it open for writing;
    // a file put in its place since is left alone. False when nothing was deleted.
    virtual bool removeIfSame(const std::u16string& path, const FileIdentity& identity) = 0;
    // Names (without folder) of the files in folder whose names match pattern ("*.jpg"),
    // letters compared without regard to case, in the order the file system lists them.
    // Sub-folders and hidden files (the OS's own notion) are left out; a name the OS keeps in
    // another encoding comes back so that it opens again. A missing folder gives none.
    // Throws nothing but an allocation failure.
    virtual std::vector<std::u16string> list(const std::u16string& folder,
                                             const std::u16string& pattern) = 0;
    // Reads the whole file, opened with no sharing: throws while any other process has it open.
    virtual Bytes readExclusive(const std::u16string& path) = 0;
};

}  // namespace cd
