#include "UI/Common/Support/ValueObserver.h"

#include "ParameterTables/ValueObserverCore.h"
#include "UI/Common/Support/StringConverter.h"

void ValueObserver::registerObserver(std::function<void(QString)> observer)
{
    observer_ = std::move(observer);
    if (!core_)
        return;
    // The core's function keeps its own copy, so it never reaches back into this bridge.
    core_->registerOberver([block = observer_](std::string text) {
        if (block)
            block(StringConverter::fromCPPString(&text));
    });
}
