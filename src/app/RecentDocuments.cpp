/*
 * Keeps one file-local holder that standard() reads and setStandard() changes, with
 * XbelRecentDocuments as its default type.
 */
#include "app/RecentDocuments.h"

#include "app/XbelRecentDocuments.h"
#include "platform/StandardInstance.h"

namespace {

StandardInstance<RecentDocuments, XbelRecentDocuments> instance;

} // namespace

RecentDocuments& RecentDocuments::standard()
{
    return instance.get();
}

void RecentDocuments::setStandard(RecentDocuments* documents)
{
    instance.install(documents);
}
