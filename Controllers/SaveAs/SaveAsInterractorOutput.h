#pragma once

#include "Controllers/SaveAs/SaveAsModel.h"

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class SaveAsInterractorOutput {
public:
    virtual ~SaveAsInterractorOutput() = default;
    virtual bool isDCPedal() const = 0;
    virtual void libraryModelUpdated(const PresetLibraryModel& model) = 0;
    virtual void modelUpdated(SaveAsModel model) = 0;
};
