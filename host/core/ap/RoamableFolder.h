// The host's roamable root folder: where the host and its modules keep per-user files (the
// palette placement "PMPosition.xml").
#pragma once

#include "host/core/ap/HostIdentity.h"
#include "host/core/rx/ErrorStatus.h"

#include <string>

namespace ap {

// <config home>/cadhost/<release>/, where the config home is $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config ($HOME). The folder is made when missing (with its parents).
// The text ends with '/'. eNotApplicable when neither variable gives a home or the folder
// cannot be made (folder is then empty).
Acad::ErrorStatus getRoamableRootFolder(const HostIdentity& identity, std::u16string& folder);

} // namespace ap
