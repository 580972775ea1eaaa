/*
 * Records each call as one entry, even for an empty list, and installs the recorder while its
 * scope lives.
 */
#include "support/uikit/FakeWorkspace.h"

void FakeWorkspace::reveal(const QList<QUrl>& urls)
{
    revealed.append(urls);
}

void FakeWorkspace::open(const QUrl& url)
{
    opened.append(url);
}

ScopedFakeWorkspace::ScopedFakeWorkspace()
{
    VelkWorkspace::setStandard(&fake_);
}

ScopedFakeWorkspace::~ScopedFakeWorkspace()
{
    VelkWorkspace::setStandard(nullptr);
}
