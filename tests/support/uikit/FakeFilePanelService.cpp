#include "support/uikit/FakeFilePanelService.h"

void FakeFilePanelService::open(QWidget* parent, const OpenRequest& request, Answer answer)
{
    receive(Request{parent, request, std::move(answer)});
}

void FakeFilePanelService::save(QWidget* parent, const SaveRequest& request, Answer answer)
{
    receive(Request{parent, request, std::move(answer)});
}

void FakeFilePanelService::receive(Request request)
{
    requests_.append(request);
    if (!scripted_.empty()) {
        const std::optional<QUrl> answer = scripted_.front();
        scripted_.pop_front();
        request.answer(answer);
        return;
    }
    waiting_.push_back(std::move(request.answer));
}

void FakeFilePanelService::script(std::optional<QUrl> answer)
{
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
    return int(waiting_.size());
}

ScopedFakeFilePanels::ScopedFakeFilePanels()
{
    FilePanelService::setStandard(&fake_);
}

ScopedFakeFilePanels::~ScopedFakeFilePanels()
{
    FilePanelService::setStandard(nullptr);
}
