/*
 * Treats the converter and the cutter as one set of exports. Their QPointers turn null when the
 * objects are destroyed, so each is tested before use and a missing one adds nothing.
 */
#include "app/UserExports.h"

#include "app/AppContext.h"
#include "converter/ConvertingViewModel.h"
#include "cutter/model/CutterExportRuns.h"

UserExports UserExports::ofApplication()
{
    const AppContext& context = AppContext::shared();
    return {context.convertingVM, context.cutterExports};
}

bool UserExports::areRunning() const
{
    return (converter && converter->hasActiveExports()) || (cutter && cutter->activeCount() > 0);
}

void UserExports::stopAll() const
{
    if (converter)
        converter->stopAll();
    if (cutter)
        cutter->stopAll();
}

int UserExports::liveCount() const
{
    return (converter ? converter->liveRunCount() : 0) + (cutter ? cutter->liveCount() : 0);
}
