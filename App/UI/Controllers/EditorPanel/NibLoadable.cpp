#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include <QHash>

namespace NibLoadable {

namespace {

// Whether every class the editor makes by name has registered; read only so
// that the program keeps each registration (NibLoadableRegistrations.h).
bool everyClassRegistered()
{
    using namespace Registered;
    return editorView && editorPage && editorTabView && editorGroup && editorSwitch && switchItem &&
           radialSliderControlView && stateSliderView && slider && buttonControl && dropDownControlView &&
           toggleButtons && radioButtonControl && impulseSelectorControl && irButton;
}

// Filled by the registrations when the program starts; registerMaker changes it.
QHash<QString, Maker>& registry()
{
    static QHash<QString, Maker> makers;
    [[maybe_unused]] static const bool kept = everyClassRegistered();
    return makers;
}

} // namespace

void registerMaker(const QString& className, Maker maker)
{
    if (maker)
        registry().insert(className, std::move(maker));
    else
        registry().remove(className);
}

bool isRegistered(const QString& className) { return registry().contains(className); }

QWidget* make(const QString& className)
{
    const auto found = registry().constFind(className);
    if (found == registry().constEnd() || !*found)
        return nullptr;
    QWidget* view = (*found)();
    if (view)
        view->setObjectName(className);
    return view;
}

} // namespace NibLoadable
