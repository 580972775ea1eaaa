#pragma once

#include "uikit/VelkSheetVM.h"

#include <QObject>
#include <QString>

// The alert sheet's state: a title and a message that report a result or a
// failure, closed with "OK". Its owner fills it with show(); the sheet's
// presenter shows it while isPresented is true. Main thread only.
class VelkAlertVM : public VelkSheetVM
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)

public:
    explicit VelkAlertVM(QObject* parent = nullptr);

    const QString& title() const;
    const QString& message() const;

    // Each setter announces every assignment, also of an unchanged value.
    void setTitle(const QString& title);
    void setMessage(const QString& message);

    // Title, then message, then presented: a sheet already up shows the new
    // texts in place.
    void show(const QString& title, const QString& message);
    void dismiss();

signals:
    void titleChanged(const QString& title);
    void messageChanged(const QString& message);

private:
    QString title_;
    QString message_;
};
