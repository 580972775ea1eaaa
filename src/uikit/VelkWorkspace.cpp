/*
 * Keeps the workspace in use in one StandardInstance, which standard() reads and setStandard()
 * replaces or, given nullptr, resets.
 */
#include "uikit/VelkWorkspace.h"

#include "platform/StandardInstance.h"
#include "uikit/DesktopWorkspace.h"

namespace {

StandardInstance<VelkWorkspace, DesktopWorkspace> instance;

} // namespace

VelkWorkspace& VelkWorkspace::standard()
{
    return instance.get();
}

void VelkWorkspace::setStandard(VelkWorkspace* workspace)
{
    instance.install(workspace);
}
