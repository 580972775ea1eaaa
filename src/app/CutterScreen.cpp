#include "app/CutterScreen.h"

#include "converter/AudioFilePicker.h"
#include "cutter/model/CutterItem.h"
#include "cutter/model/CutterViewModel.h"
#include "uikit/VelkAlertModifier.h"
#include "uikit/VelkOpenPanel.h"
#include "uikit/VelkProgressModifier.h"
#include "uikit/VelkText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Until the cutter's own screens take this place: the open file's name and
// a button that opens an audio file, with the view model's progress and
// alert sheets.
QWidget* makeInterimCutterScreen(CutterViewModel* vm, QWidget* parent)
{
    auto* screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("cutterScreen"));
    QLabel* name = VelkText::plainLabel(screen);
    name->setObjectName(QStringLiteral("cutterFileName"));
    name->setAlignment(Qt::AlignCenter);
    QPushButton* open =
        VelkText::sheetButton(QCoreApplication::translate("CutterScreen", "Open..."), 100, screen);
    open->setObjectName(QStringLiteral("cutterOpenButton"));

    auto* layout = new QVBoxLayout(screen);
    layout->addStretch(1);
    layout->addWidget(name);
    layout->addWidget(open, 0, Qt::AlignCenter);
    layout->addStretch(1);

    const QPointer<CutterViewModel> model(vm);
    const auto showName = [name, model] {
        const std::shared_ptr<CutterItem> item = model ? model->item() : nullptr;
        name->setText(item ? item->displayDescription()
                           : QCoreApplication::translate("CutterScreen", "No audio file"));
    };
    showName();
    QObject::connect(vm, &CutterViewModel::changed, name, showName);
    QObject::connect(open, &QPushButton::clicked, screen, [screen, model] {
        VelkOpenPanel::selectFile(screen, QCoreApplication::translate("CutterScreen", "Open Audio File"),
                                  QCoreApplication::translate("CutterScreen", "Open"),
                                  AudioFilePicker::audioExtensions(), [model](std::optional<QUrl> url) {
                                      if (model && url)
                                          model->importURLs({*url});
                                  });
    });
    new VelkProgressModifier(screen, vm->progressVM());
    new VelkAlertModifier(screen, vm->alertVM());
    return screen;
}

} // namespace

QWidget* makeCutterScreen(CutterViewModel* vm, CutterProjectVM* projects, QWidget* parent)
{
    Q_UNUSED(projects);
    return makeInterimCutterScreen(vm, parent);
}
