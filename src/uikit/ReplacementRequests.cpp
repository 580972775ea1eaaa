#include "uikit/ReplacementRequests.h"

ReplacementRequests::Request::Request(const ReplacementRequests* requests, quint64 number)
    : requests_(requests)
    , number_(number)
{
}

bool ReplacementRequests::Request::isNewest() const
{
    // Numbers, not addresses: a request is never mistaken for a later one
    // that happens to live where it lived.
    return requests_ && number_ != 0 && requests_->made_ == number_;
}

ReplacementRequests::ReplacementRequests(QObject* parent)
    : QObject(parent)
{
}

ReplacementRequests::Request ReplacementRequests::make()
{
    const Request request(this, ++made_);
    emit supersededEarlier();
    return request;
}

ReplacementRequests::Request ReplacementRequests::newest() const
{
    return Request(this, made_);
}
