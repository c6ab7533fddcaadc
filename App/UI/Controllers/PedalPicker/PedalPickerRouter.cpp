#include "UI/Controllers/PedalPicker/PedalPickerRouter.h"

#include "Controllers/PedalPicker/PedalPickerInterractor.h"
#include "Controllers/PedalPicker/PedalPickerPresenter.h"
#include "UI/Controllers/PedalPicker/PedalPickerPresenterWrapper.h"

#include <QCoreApplication>

PedalPickerRouter::PedalPickerRouter() : interactor_(std::make_unique<PedalPickerInterractor>())
{
    auto presenter = std::make_shared<PedalPickerPresenter>(interactor_.get());
    presenter_ = presenter.get();
    interactor_->setPresenter(std::move(presenter));
    bridge_ = std::make_unique<PedalPickerPresenterWrapper>(presenter_);
    interactor_->start();
    // Before the engine ends: an open updater's worker goes, the scanner stays paused.
    if (auto* app = QCoreApplication::instance())
        quitConnection_ = QObject::connect(app, &QCoreApplication::aboutToQuit, bridge_.get(),
                                           [this] { interactor_->stop([] { QCoreApplication::processEvents(); }); });
}

PedalPickerRouter::~PedalPickerRouter()
{
    QObject::disconnect(quitConnection_);
    // The worker may be waiting for the main thread, which serves it meanwhile.
    interactor_->stop([] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    });
    interactor_.reset();
    bridge_.reset();
}

PresenterBridge* PedalPickerRouter::getPresenter() { return bridge_.get(); }
