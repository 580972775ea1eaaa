/*
 * Stands in for file panels by recording each request and matching its callback with an answer. A
 * scripted answer is given at once; otherwise the callback waits until the test answers it, oldest
 * first. Panels for one file and for several keep separate queues, so a script for one kind is not
 * used for the other.
 */
#include "support/uikit/FakeFilePanelService.h"

void FakeFilePanelService::open(QWidget* parent, const OpenRequest& request, Answer answer)
{
    receive(Request{parent, request, std::move(answer), {}});
}

void FakeFilePanelService::save(QWidget* parent, const SaveRequest& request, Answer answer)
{
    receive(Request{parent, request, std::move(answer), {}});
}

void FakeFilePanelService::openFiles(QWidget* parent, const OpenRequest& request, FilesAnswer answer)
{
    requests_.append(Request{parent, request, {}, answer});
    if (!scriptedFiles_.empty()) {
        const QList<QUrl> urls = scriptedFiles_.front();
        scriptedFiles_.pop_front();
        answer(urls);
        return;
    }
    waitingFiles_.push_back(std::move(answer));
}

void FakeFilePanelService::scriptFiles(QList<QUrl> answer)
{
    scriptedFiles_.push_back(std::move(answer));
}

bool FakeFilePanelService::answerNextFiles(QList<QUrl> answer)
{
    if (waitingFiles_.empty())
        return false;
    const FilesAnswer reply = std::move(waitingFiles_.front());
    waitingFiles_.pop_front();
    reply(std::move(answer));
    return true;
}

void FakeFilePanelService::receive(Request request)
{
    // Recorded before the callback runs, so a callback that reads requests() finds its own
    // request.
    requests_.append(request);
    if (!scripted_.empty()) {
        const std::optional<QUrl> answer = scripted_.front();
        // Removed before the callback runs: should that open another panel, it gets the next
        // scripted answer, not this one again.
        scripted_.pop_front();
        request.answer(answer);
        return;
    }
    waiting_.push_back(std::move(request.answer));
}

void FakeFilePanelService::script(std::optional<QUrl> answer)
{
    // Looked at only when a request is made; one already waiting still needs answerNext().
    scripted_.push_back(std::move(answer));
}

bool FakeFilePanelService::answerNext(std::optional<QUrl> answer)
{
    if (waiting_.empty())
        return false;
    const Answer reply = std::move(waiting_.front());
    waiting_.pop_front();
    reply(answer);
    return true;
}

const QList<FakeFilePanelService::Request>& FakeFilePanelService::requests() const
{
    return requests_;
}

int FakeFilePanelService::waitingCount() const
{
    return int(waiting_.size() + waitingFiles_.size());
}

ScopedFakeFilePanels::ScopedFakeFilePanels()
{
    FilePanelService::setStandard(&fake_);
}

ScopedFakeFilePanels::~ScopedFakeFilePanels()
{
    // Runs before fake_ is destroyed, so the standard service does not point to a dead fake.
    FilePanelService::setStandard(nullptr);
}
