#pragma once

// The library panel over a library of 50,000 presets in 2,000 open user
// folders (52,000+ rows), or of `presets` presets in folders of 25, its rows
// delivered once, as the benchmarks of the panel share it.

#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "../LargeLibrary.h"

#include <QSettings>

#include <memory>

struct LargeLibraryPanel {
    explicit LargeLibraryPanel(int presets = 50000)
    {
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
            .setValue(PresetLibraryViewController::mockDataVersionKey, PresetLibraryViewController::mockBaseVersion);
        interactor->setPresenter(presenter);
        interactor->setModel(BenchLibrary::presetLibrary(presets), nullptr);
        view.presenter = &bridge;
        view.resize(360, 900);
        view.show();
        view.loadView();
        view.updateTableViewLayout(360);
        interactor->updatePresenterModel();
    }
    std::shared_ptr<PresetLibraryInterractor> interactor = std::make_shared<PresetLibraryInterractor>();
    std::shared_ptr<PresetLibraryPresenter> presenter = std::make_shared<PresetLibraryPresenter>(interactor);
    PresetLibraryPresenterWrapper bridge{presenter};
    PresetLibraryViewController view;
};
