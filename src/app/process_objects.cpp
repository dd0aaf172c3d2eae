// The process-wide owning pointers, defined in one file so that process exit
// destroys them in the reverse order of these definitions: pScreen, then
// pprAll, then pResources (whatever points into a pack goes before the pack).
#include "assets/resources.h"
#include "graphics/screen.h"
#include "resources/properties.h"

std::unique_ptr<CResources> pResources;
std::unique_ptr<CProperties> pprAll;
std::unique_ptr<CScreen> pScreen;
