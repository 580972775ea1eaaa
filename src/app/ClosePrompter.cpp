#include "app/ClosePrompter.h"

#include "app/CloseQuestion.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

QMessageBox::ButtonRole messageBoxRole(const CloseQuestion& question, qsizetype button)
{
    if (button >= question.roles.size())
        return QMessageBox::ActionRole;
    switch (question.roles.at(button)) {
    case CloseQuestion::Role::accept:
        return QMessageBox::AcceptRole;
    case CloseQuestion::Role::reject:
        return QMessageBox::RejectRole;
    case CloseQuestion::Role::destructive:
        return QMessageBox::DestructiveRole;
    }
    return QMessageBox::ActionRole;
}

} // namespace

MessageBoxClosePrompter::MessageBoxClosePrompter(QWidget* window)
    : window_(window)
{
}

void MessageBoxClosePrompter::ask(const CloseQuestion& question, Answer answer)
{
    // Titled with what it asks about, as the sheets are, not with the program's
    // name; the whole question would be cut short in the title bar.
    auto* box = new QMessageBox(QMessageBox::Warning, question.title, question.message, QMessageBox::NoButton,
                                window_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setInformativeText(question.informativeText);
    box->setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (qsizetype index = 0; index < question.buttons.size(); ++index) {
        // The role places the button where the desktop puts such an answer;
        // the answer is still the button itself.
        QPushButton* button = box->addButton(question.label(index), messageBoxRole(question, index));
        buttons.append(button);
    }
    if (!buttons.isEmpty())
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    if (question.escapeButton >= 0 && question.escapeButton < buttons.size())
        box->setEscapeButton(buttons.at(question.escapeButton));
    auto pending = std::make_shared<Answer>(std::move(answer));
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, pending] {
        if (*pending)
            std::exchange(*pending, nullptr)(int(buttons.indexOf(box->clickedButton())));
    });
    if (window_)
        box->open();
    else
        box->show();
}
