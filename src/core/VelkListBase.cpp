/*
 * Raises the revision and records the change before signalling, so directly connected observers
 * read current values.
 */
#include "core/VelkListBase.h"

VelkListBase::VelkListBase(QObject* parent)
    : QObject(parent)
{
}

VelkListBase::~VelkListBase() = default;

void VelkListBase::announceItems(ItemsChange change)
{
    ++itemsRevision_;
    lastItemsChange_ = change;
    emit itemsChanged();
}
