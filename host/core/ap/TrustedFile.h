// Opening a file whose contents decide what code runs (a module), so that nobody but the user
// and root can have put it there or can swap it while it is checked and loaded.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <string>
#include <string_view>

namespace ap {

using platform::files::FileDescriptor;

struct TrustedFile {
    FileDescriptor fd;  // open for reading when the file passed every check
    std::u16string why; // otherwise the reason, naming the file or folder at fault
};

// Opens path for reading when:
// - it is absolute;
// - every folder on the way (the path's folders and those of symbolic links met on the way)
//   belongs to the user or root and is writable by neither group nor others, unless it has
//   the sticky bit (as the system's folder for temporary files has), where others cannot
//   replace an entry they do not own;
// - every entry on the way (folders, symbolic links, the file) belongs to the user or root;
// - the file itself is a regular file, not a symbolic link, writable by neither group nor
//   others.
// Each folder is opened (without following links) and checked by its descriptor, and the file
// is opened relative to its checked folder with O_NOFOLLOW and checked again with fstat: what is
// checked is what is opened. Loading "/proc/self/fd/N" of the descriptor then loads that same
// file whatever happens to the path meanwhile.
TrustedFile openTrustedFile(std::string_view path);

} // namespace ap
