#pragma once

#include "uikit/VelkSheetVM.h"
#include "uikit/VelkPromptResponse.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// A yes/no question, optionally with a third answer, cancel. The answer goes
// to the callback given to show(), after the sheet has been hidden, so the
// callback may present this prompt (or any sheet) again. One question at a
// time: one shown while another is up waits for that one's answer, so that
// no question's callback is ever dropped unanswered. Main thread only.
class VelkPromptVM : public VelkSheetVM
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool allowCancel READ allowCancel WRITE setAllowCancel NOTIFY allowCancelChanged)

public:
    using ResponseHandler = std::function<void(VelkPromptResponse)>;

    explicit VelkPromptVM(QObject* parent = nullptr);

    const QString& title() const;
    const QString& text() const;
    bool allowCancel() const;

    // Each setter announces every assignment, also of an unchanged value.
    void setTitle(const QString& title);
    void setText(const QString& text);
    void setAllowCancel(bool allowCancel);

    // Fills the texts, replaces the callback (the previous one, already
    // answered, is released) and presents last. While a question is
    // presented, the new one waits and is shown once that one is answered.
    void show(const QString& title, const QString& text, bool allowCancel, ResponseHandler onResponse);
    // Hides the sheet, then hands the answer to the callback, which stays
    // stored until the next question is shown; then shows the question that
    // waits, if any (unless the callback has presented one of its own).
    void respond(VelkPromptResponse response);
    // Takes the question on screen away unanswered: hides the sheet, lets go
    // of its callback without calling it, and shows the question that waits,
    // if any. Nothing happens when no question is presented.
    void withdraw();
    // The questions waiting to be shown.
    int waitingCount() const { return int(waiting_.size()); }

signals:
    void titleChanged(const QString& title);
    void textChanged(const QString& text);
    void allowCancelChanged(bool allowCancel);

private:
    struct Question
    {
        QString title;
        QString text;
        bool allowCancel = false;
        ResponseHandler onResponse;
    };

    void present(Question question);

    QString title_;
    QString text_;
    bool allowCancel_ = false;
    ResponseHandler onResponse_;
    QList<Question> waiting_;
};
