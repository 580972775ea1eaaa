#include "uikit/VelkSheetDialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A dialog's own buttons: a title bar with a close button and nothing to
// minimise or maximise it.
constexpr Qt::WindowFlags sheetFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

} // namespace

VelkSheetDialog::VelkSheetDialog(QWidget* host, QWidget* content, Sizing sizing, std::function<void()> onDismissRequest)
    : QDialog(host, sheetFlags)
    , content_(content)
    , onDismissRequest_(std::move(onDismissRequest))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content_);
    if (sizing == Sizing::fitsContent)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    showContentTitle();
    content_->installEventFilter(this);
}

QWidget* VelkSheetDialog::content() const
{
    return content_;
}

void VelkSheetDialog::closeSheet()
{
    // No finished() or rejected() signal: the view model already knows.
    hide();
    deleteLater();
}

void VelkSheetDialog::reject()
{
    if (onDismissRequest_)
        onDismissRequest_();
}

bool VelkSheetDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::WindowTitleChange)
        showContentTitle();
    return QDialog::eventFilter(watched, event);
}

void VelkSheetDialog::showContentTitle()
{
    const QString title = content_->windowTitle();
    setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
}

void VelkSheetDialog::keyPressEvent(QKeyEvent* event)
{
    // The sheets' buttons leave Return to the dialog (they are not "auto
    // default", or Qt would make the first of them the default of a sheet
    // that has none, and move the mark to whichever has the focus).
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (returnKey && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focused
        && focused->window() == this && focused->isEnabled()) {
        focused->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
