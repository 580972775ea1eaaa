#pragma once

#include <QFuture>
#include <QtGlobal>

#include <functional>

// What a project document offers to the project wrapper (VelkProject) and the
// project controller. A document type implements Loadable, ModifiedCheckable
// and Closeable; EmptyCheckable is optional.

// Loads or recomputes what a project file does not hold (the cutter's
// waveform, for instance) after the project was read.
class Loadable
{
public:
    // Called on the main thread with the share done (0 to 1); answers true
    // when the caller wants the load to stop.
    using Progress = std::function<bool(float fraction)>;

    virtual ~Loadable() = default;

    // Starts the load on the main thread and returns at once; the future ends
    // as the load ends, with its error when it fails (VelkError::userCancelled
    // when asked to stop). A document destroyed while it loads stops its load.
    virtual QFuture<void> loadData(const Progress& progress) = 0;
};

class ModifiedCheckable
{
public:
    virtual ~ModifiedCheckable() = default;

    // True while the document has changes that are not saved.
    virtual bool isModified() const = 0;
    // The document was just saved. Documents that keep no modified state need
    // not override it.
    virtual void markSaved() {}
    // How many edits the document has had since it was made: every change
    // that marks it modified counts one, whether it was modified before or
    // not. Whoever let the user settle the unsaved changes notes it, and
    // compares it later to tell whether the document was edited since.
    // Documents that keep no modified state are never edited.
    virtual quint64 editCount() const { return 0; }
};

class Closeable
{
public:
    virtual ~Closeable() = default;

    virtual bool canClose() const = 0;
};

class EmptyCheckable
{
public:
    virtual ~EmptyCheckable() = default;

    // True when the document holds nothing worth saving.
    virtual bool isEmpty() const = 0;
};
