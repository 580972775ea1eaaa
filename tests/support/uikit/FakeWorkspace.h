#pragma once

#include "uikit/VelkWorkspace.h"

#include <QList>
#include <QUrl>

// A workspace for tests that only remembers what it was asked to show.
class FakeWorkspace final : public VelkWorkspace
{
public:
    void reveal(const QList<QUrl>& urls) override;
    void open(const QUrl& url) override;

    QList<QList<QUrl>> revealed;
    QList<QUrl> opened;
};

// Installs a fake as the standard workspace for as long as it lives.
class ScopedFakeWorkspace
{
public:
    ScopedFakeWorkspace();
    ~ScopedFakeWorkspace();
    FakeWorkspace& operator*() { return fake_; }
    FakeWorkspace* operator->() { return &fake_; }

private:
    FakeWorkspace fake_;
};
