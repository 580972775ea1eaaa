#include "uikit/VelkWorkspace.h"

#include "uikit/DesktopWorkspace.h"

#include <atomic>

namespace {
std::atomic<VelkWorkspace*> installed{nullptr};
} // namespace

VelkWorkspace& VelkWorkspace::standard()
{
    if (VelkWorkspace* workspace = installed.load())
        return *workspace;
    static DesktopWorkspace desktop;
    return desktop;
}

void VelkWorkspace::setStandard(VelkWorkspace* workspace)
{
    installed.store(workspace);
}
