// A suite of its own: other editor tests take classes off the list of view
// makers for their stand-ins, and each suite runs in a process of its own.

#include "App/UI/Controllers/EditorPanel/EditorViewSupport.h"
#include "App/UI/GuiApplicationScope.h"

#include "UI/Controllers/EditorPanel/EditorControls/EditorSwitch.h"
#include "UI/Controllers/EditorPanel/EditorControls/EditorTabView.h"
#include "UI/Controllers/EditorPanel/EditorPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using namespace editorview;

void collectMadeKinds(const std::shared_ptr<UIEditorView>& view, std::set<std::int32_t>& kinds)
{
    if (!view)
        return;
    kinds.insert(view->viewType);
    for (const auto& child : view->childs)
        collectMadeKinds(child, kinds);
    if (const auto group = std::dynamic_pointer_cast<UIEditorGroup>(view))
        for (const auto& state : group->getStates())
            collectMadeKinds(state, kinds);
}

// The view the maker listed under `name` makes: of that class (its objectName)
// and bound to its node once made.
void expectMakerListed(const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(NibLoadable::isRegistered(name));
    std::unique_ptr<QWidget> made(NibLoadable::make(name));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->objectName(), name);
}

// Each view registers itself from its own .cpp; one the program lost (an
// object file the linker dropped, a registration forgotten) leaves its nodes
// out of every editor without a word.
TEST(EditorViewMakers, EveryClassTheLayoutsAndTheEditorMakeByNameHasAMaker)
{
    GuiApplicationScope app;
    TestMainQueue main;

    // Every control kind the builder knows, and so every one a layout can use.
    std::set<QString> controls;
    for (std::int32_t kind = 0; kind <= 14; ++kind)
        if (const auto name = EditorView::controlClassName(kind))
            controls.insert(*name);
    EXPECT_EQ(controls.size(), 10u);
    for (const QString& name : controls) {
        expectMakerListed(name);
        std::unique_ptr<QWidget> made(NibLoadable::make(name));
        EXPECT_TRUE(dynamic_cast<EditorNodeView*>(made.get())) << name.toStdString();
    }

    // The kinds the factory's layouts use, of every model with an editor.
    const DC::DeviceType types[] = {DC::Osmuth,   DC::Ruvenna, DC::Hathervane, DC::Moorvale,  DC::Nimbrel,
                                    DC::Dunmarch, DC::Quor,    DC::Lirra,      DC::Wexley,    DC::Tobb,
                                    DC::Parrow,   DC::Tessaly, DC::Cendral,    DC::CendralJQ, DC::ParrowJQ};
    std::set<QString> used;
    for (const auto type : types) {
        SCOPED_TRACE(DC::DeviceTypes::getName(type, false));
        RealEditor real(type);
        const auto wrapper = EditorModelWrapper::initFromCore(real.model);
        ASSERT_TRUE(wrapper);
        std::set<std::int32_t> kinds;
        collectMadeKinds(wrapper->controlPanel, kinds);
        for (const auto& tab : wrapper->tabs)
            for (const auto& view : tab->views)
                collectMadeKinds(view, kinds);
        collectMadeKinds(wrapper->centralView, kinds);
        for (const std::int32_t kind : kinds)
            if (const auto name = EditorView::controlClassName(kind))
                used.insert(*name);
    }
    EXPECT_FALSE(used.empty());
    for (const QString& name : used)
        EXPECT_TRUE(controls.count(name)) << name.toStdString();

    // The editor's own parts, made by class.
    for (const QString& name : {EditorView::nibName(), EditorPage::nibName(), EditorTabView::nibName(),
                                EditorGroup::nibName(), EditorSwitch::nibName(), SwitchItem::nibName()})
        expectMakerListed(name);
    settle(main);
}

} // namespace
