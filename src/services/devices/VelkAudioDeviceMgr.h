#pragma once

#include "platform/AudioInputs.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The audio inputs a recording can use: the machine's inputs without the
// virtual (loop-back) ones, named as the user knows them, with a default one,
// and word to a client when an input is connected or disconnected.
//
// The lists change only in refresh(): once when the manager is made, when a
// client calls it, and before each observer hears of a connected or
// disconnected input. Everything runs on the main thread.
class VelkAudioDeviceMgr : public QObject
{
    Q_OBJECT

public:
    // Identifies one observer registration.
    using ObserverToken = quint64;

    // The manager of the standard inputs (AudioInputs::standard()), made on
    // first use; it lives for the rest of the process.
    static VelkAudioDeviceMgr& shared();

    // A manager of the given inputs, which must outlive it; it takes over
    // their change handler.
    explicit VelkAudioDeviceMgr(AudioInputs& inputs, QObject* parent = nullptr);
    ~VelkAudioDeviceMgr() override;

    // The usable inputs found by the last refresh, in the platform's order.
    const QList<AudioInputDevice>& devices() const { return devices_; }
    // Their names, in the same order.
    const QStringList& deviceNames() const { return deviceNames_; }

    // The first input of that exact name (letter case counts).
    std::optional<AudioInputDevice> device(const QString& name) const;
    // The input of the platform default's name when it is listed, else the
    // first listed input, else none.
    std::optional<AudioInputDevice> defaultDevice() const;
    // Its name, or "No Device".
    QString defaultDeviceName() const;

    // Asks the platform for its inputs again and keeps the usable ones.
    void refresh();

    // Recording needs no permission on this platform: always true.
    bool hasPermission() const;
    // Answers true, later, on the main thread.
    void requestPermission(std::function<void(bool granted)> completion);

    // The handler is called, after a refresh, once for every input that
    // appears (or goes away) from then on, until the registration is removed.
    ObserverToken observeDeviceConnected(std::function<void()> handler);
    ObserverToken observeDeviceDisconnected(std::function<void()> handler);
    void removeObserver(ObserverToken token);

    // The inputs the manager lists, for opening a capture.
    AudioInputs& inputs() const { return inputs_; }

    // Whether the input's name or model names a virtual device (one of
    // virtualDeviceWords() in any letter case, also inside a longer word).
    // A virtual device is logged as "Filtered virtual device: " + its name.
    static bool isVirtual(const AudioInputDevice& device);
    // "virtual", "virt", "loop", "blackhole", "soundflower", in that order.
    static const QStringList& virtualDeviceWords();

    static QString noDeviceName() { return QStringLiteral("No Device"); }

private:
    enum class Change { connected, disconnected };
    struct Observer
    {
        ObserverToken token;
        Change change;
        std::function<void()> handler;
    };

    ObserverToken addObserver(Change change, std::function<void()> handler);
    void inputsChanged();
    void notify(Change change);

    AudioInputs& inputs_;
    QList<AudioInputDevice> devices_;
    QStringList deviceNames_;
    QList<Observer> observers_;
    ObserverToken nextToken_ = 1;
    // Every input the platform listed when last asked, virtual ones too: a
    // change of the list is told apart by these.
    QByteArrayList knownIds_;
};
