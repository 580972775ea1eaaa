#pragma once

#include "uikit/FilePanelService.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <optional>
#include <variant>

// File panels for tests. Each request is recorded; the test answers it later
// with answerNext() or has scripted the answers beforehand, which are then
// given as soon as the request is made.
class FakeFilePanelService final : public FilePanelService
{
public:
    struct Request
    {
        QPointer<QWidget> parent;
        std::variant<OpenRequest, SaveRequest> request;
        Answer answer;
        // Set instead of `answer` for a panel of several files.
        FilesAnswer filesAnswer;

        const OpenRequest* open() const { return std::get_if<OpenRequest>(&request); }
        const SaveRequest* save() const { return std::get_if<SaveRequest>(&request); }
    };

    void open(QWidget* parent, const OpenRequest& request, Answer answer) override;
    void save(QWidget* parent, const SaveRequest& request, Answer answer) override;
    void openFiles(QWidget* parent, const OpenRequest& request, FilesAnswer answer) override;

    // Answers to give at once, in order; nothing stands for a cancelled panel.
    void script(std::optional<QUrl> answer);

    // Answers the oldest request still waiting; false when none waits.
    bool answerNext(std::optional<QUrl> answer);

    // The same for panels of several files; an empty list is a cancel.
    void scriptFiles(QList<QUrl> answer);
    bool answerNextFiles(QList<QUrl> answer);

    // Every request made, answered or not.
    const QList<Request>& requests() const;
    int waitingCount() const;

private:
    void receive(Request request);

    QList<Request> requests_;
    std::deque<Answer> waiting_;
    std::deque<std::optional<QUrl>> scripted_;
    std::deque<FilesAnswer> waitingFiles_;
    std::deque<QList<QUrl>> scriptedFiles_;
};

// Installs a fake as the standard panel service for as long as it lives.
class ScopedFakeFilePanels
{
public:
    ScopedFakeFilePanels();
    ~ScopedFakeFilePanels();
    FakeFilePanelService& operator*() { return fake_; }
    FakeFilePanelService* operator->() { return &fake_; }

private:
    FakeFilePanelService fake_;
};
