#pragma once

#include "Controllers/SaveAs/SaveAsModel.h"

#include <functional>
#include <string>

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class SaveAsInterractorOutput {
public:
    virtual ~SaveAsInterractorOutput() = default;
    virtual bool isDCPedal() const = 0;
    virtual void libraryModelUpdated(const PresetLibraryModel& model) = 0;
    virtual void modelUpdated(SaveAsModel model) = 0;
    // How a save into the library that was refused is told (LIBRARY NOT
    // SAVED, with the reason), taken as the save starts: the store answers
    // later, when the sheet may have closed. Called on the main thread; empty
    // when there is no one to tell.
    virtual std::function<void(const std::string& reason)> libraryNotSavedNotice() const = 0;
};
