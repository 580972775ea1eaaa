#include "core/VelkListBase.h"

VelkListBase::VelkListBase(QObject* parent)
    : QObject(parent)
{
}

VelkListBase::~VelkListBase() = default;
