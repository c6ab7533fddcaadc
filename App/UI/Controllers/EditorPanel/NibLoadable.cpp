#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include "UI/Controllers/EditorPanel/EditorControls/EditorGroup.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorSwitch.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorTabView.h"
#include "UI/Controllers/EditorPanel/EditorControls/ButtonControl/ButtonControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/IRButton/IRButton.h"
#include "UI/Controllers/EditorPanel/EditorControls/ImpulseSelectorControl/ImpulseSelectorControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadioButtonControl/RadioButtonControl.h"
#include "UI/Controllers/EditorPanel/EditorControls/ToggleButtons/ToggleButtons.h"
#include "UI/Controllers/EditorPanel/EditorControls/Slider/Slider.h"
#include "UI/Controllers/EditorPanel/EditorControls/StateSliderView/StateSliderView.h"
#include "UI/Controllers/EditorPanel/EditorPage.h"
#include "UI/Controllers/EditorPanel/EditorView.h"

#include <QHash>


namespace NibLoadable {

namespace {

template <class T>
void listClass(QHash<QString, Maker>& makers)
{
    makers.insert(T::nibName(), [] { return new T(); });
}

// The editor's own classes, the control views among them, are listed before
// the first look-up; registerMaker changes the list.
QHash<QString, Maker>& registry()
{
    static QHash<QString, Maker> makers = [] {
        QHash<QString, Maker> listed;
        listClass<EditorView>(listed);
        listClass<EditorPage>(listed);
        listClass<EditorTabView>(listed);
        listClass<EditorGroup>(listed);
        listClass<EditorSwitch>(listed);
        listClass<SwitchItem>(listed);
        listClass<RadialSliderControlView>(listed);
        listClass<StateSliderView>(listed);
        listClass<Slider>(listed);
        listClass<ButtonControl>(listed);
        listClass<DropDownControlView>(listed);
        listClass<ToggleButtons>(listed);
        listClass<RadioButtonControl>(listed);
        listClass<ImpulseSelectorControl>(listed);
        listClass<IRButton>(listed);
        return listed;
    }();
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
