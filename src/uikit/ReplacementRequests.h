#pragma once

#include <QObject>
#include <QPointer>

// The requests that replace one open project with another: a project opened
// or handed over, New, a file opened in the cutter. The newest wins: making a
// request gives up every earlier one at once, whatever stage it has reached
// (a question on screen, a file being read, an import under way), so that
// nothing the user asked for earlier can land on top of what they asked for
// later. Main thread only.
class ReplacementRequests final : public QObject
{
    Q_OBJECT

public:
    // One request. Copies are the same request; a default one was never made
    // and is never the newest.
    class Request
    {
    public:
        Request() = default;
        // Whether no request has been made since this one (false once its
        // requests are gone).
        bool isNewest() const;

    private:
        friend class ReplacementRequests;
        Request(const ReplacementRequests* requests, quint64 number);

        QPointer<const ReplacementRequests> requests_;
        quint64 number_ = 0;
    };

    explicit ReplacementRequests(QObject* parent = nullptr);

    // Makes a request, the newest from now on. Announces supersededEarlier()
    // before it returns, so that the work of earlier requests stops first.
    Request make();
    // The newest request made, or a default one when none has been.
    Request newest() const;

signals:
    // A request was made: every earlier one is given up.
    void supersededEarlier();

private:
    quint64 made_ = 0;
};
