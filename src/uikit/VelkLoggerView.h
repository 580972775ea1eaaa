#pragma once

#include "uikit/VelkBinding.h"

#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class VelkActivityIndicator;
class VelkLoggerVM;
class VelkSearchBar;

// The log viewer sheet's content: the current log file's text, narrowed by
// level and search text, with reload, export and close. Its state lives as
// long as the sheet does; it starts loading when it is made.
class VelkLoggerView : public QWidget
{
    Q_OBJECT

public:
    // vm: the state to show, which the view then owns; none makes a fresh
    // one that reads the shared logger.
    explicit VelkLoggerView(VelkBinding<bool> isPresented, VelkLoggerVM* vm = nullptr, QWidget* parent = nullptr);

    VelkLoggerVM* vm() const;
    QPlainTextEdit* textView() const;
    QComboBox* levelPicker() const;
    VelkSearchBar* searchBar() const;
    QToolButton* reloadButton() const;
    QPushButton* exportButton() const;
    QPushButton* closeButton() const;

private:
    void showText();
    void showLoading(bool isLoading);
    void showLevel();

    VelkBinding<bool> isPresented_;
    VelkLoggerVM* vm_;
    QPlainTextEdit* text_;
    QComboBox* levels_;
    VelkSearchBar* search_;
    QToolButton* reload_;
    VelkActivityIndicator* activity_;
    QPushButton* export_;
    QPushButton* close_;
    bool refreshing_ = false;
};
