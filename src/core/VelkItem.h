#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

// What every row of a list offers: a fixed identity, the texts a list view
// shows and the file the row stands for. Rows are kept by value in a VelkList
// (or through std::shared_ptr when a row must be shared), so conformers are
// small copyable types.
class VelkItem
{
public:
    virtual ~VelkItem() = default;

    // Fixed for the item's whole life.
    virtual QUuid id() const = 0;
    virtual QString displayTitle() const = 0;
    // Empty unless the conformer has something to add.
    virtual QString displaySubtitle() const;
    // The file name with its extension unless the conformer says otherwise.
    virtual QString displayDescription() const;
    virtual QUrl fileURL() const = 0;

    // The last path component of fileURL(), extension included.
    QString fileName() const;
    // The text after the last dot of fileName(), without the dot; empty when
    // the name has no dot or starts with its only one (".hidden").
    QString fileExtension() const;

protected:
    VelkItem() = default;
    // Copying goes through the concrete type only, so a row cannot be sliced.
    VelkItem(const VelkItem&) = default;
    VelkItem(VelkItem&&) = default;
    VelkItem& operator=(const VelkItem&) = default;
    VelkItem& operator=(VelkItem&&) = default;
};
