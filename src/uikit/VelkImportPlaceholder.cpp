/*
 * Builds a fixed column of symbol, invitation and two buttons in the constructor and connects
 * nothing, so the owner wires the buttons it gets from the accessors.
 */
#include "uikit/VelkImportPlaceholder.h"

#include "uikit/SecondaryColour.h"
#include "uikit/TintedSymbol.h"
#include "uikit/VelkText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VelkImportPlaceholder::VelkImportPlaceholder(const QString& symbolName, QWidget* parent)
    : QWidget(parent)
    , open_(new QPushButton(tr("Open File..."), this))
    , musicLibrary_(new QPushButton(tr("Music Library"), this))
{
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("placeholderSymbol"));
    // Drawn at the widget's pixel ratio, so the symbol has enough pixels on a scaled screen.
    icon->setPixmap(TintedSymbol::pixmap(symbolName, 48, SecondaryColour::onWindow(palette()),
                                         devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    QLabel* invitation = VelkText::plainLabel(this);
    invitation->setObjectName(QStringLiteral("placeholderInvitation"));
    invitation->setText(tr("Drop an audio file here or click to open"));
    QFont title3 = invitation->font();
    // A quarter larger than the label's own font: 12 points become 15.
    title3.setPointSizeF(title3.pointSizeF() * 1.25);
    invitation->setFont(title3);
    invitation->setAlignment(Qt::AlignCenter);
    VelkText::makeSecondary(invitation);

    open_->setObjectName(QStringLiteral("openFileButton"));
    musicLibrary_->setObjectName(QStringLiteral("musicLibraryButton"));
    open_->setMinimumWidth(100);
    musicLibrary_->setMinimumWidth(100);
    open_->setDefault(true); // the prominent one
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open_);
    buttons->addWidget(musicLibrary_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    // The equal stretches above and below would centre the content; the bottom margin of 60 takes
    // its room from below, which lifts the content by 30.
    layout->setContentsMargins(0, 0, 0, 60);
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(invitation);
    layout->addLayout(buttons);
    layout->addStretch();
}
