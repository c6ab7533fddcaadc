#pragma once

// A Parrow JQ editor built by the factory for a virtual Parrow JQ, with its own
// parameter list, the main queue the test pumps, and the nodes tests look at.

#include "DeviceManager/DCDevice/DCDevice.h"
#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"
#include "Editor/ParrowJQEditorFactory.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace ParrowJQTest {

using namespace Editor;

inline std::shared_ptr<DC::DCDevice> virtualParrowJQ() { return DC::DCDevice::createVirtualPedal(DC::ParrowJQ, 0); }

template <class Kind = View>
std::shared_ptr<Kind> as(const std::shared_ptr<View>& view)
{
    auto cast = std::dynamic_pointer_cast<Kind>(view);
    EXPECT_TRUE(cast) << "not of the kind asked for";
    return cast;
}

inline std::string goldenText(const std::string& name)
{
    const auto path = std::filesystem::path(ORVEL_EDITOR_GOLDEN_DIR) / name;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "no golden file " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ParrowJQEditor : public ::testing::Test {
public:
    void build(const ValueMap& values = {}) { build(pedal->getParameterStruct(), values); }

    void build(const Editor::ParameterList& parameters, const ValueMap& values)
    {
        model = Factory::getEditor(pedal, parameters, values, {});
        settle();
    }

    // One input pass over what is queued, and everything it posted.
    void settle()
    {
        ASSERT_TRUE(model->waitForInputPass(EditorTest::generous));
        while (main.pumpOnce() > 0) {
        }
    }

    // A report from the pedal, applied and settled.
    void report(const ValueMap& values)
    {
        model->fillWithValues(values);
        settle();
    }

    // The user clicks a control: the position goes out and the click's
    // callbacks run here.
    static void click(const std::shared_ptr<Control>& control, std::int32_t position = 1)
    {
        control->setValueToDevice(position, true);
    }

    std::shared_ptr<Control> first(const std::string& key) const
    {
        const auto& list = model->getControlList();
        const auto found = list.find(key);
        EXPECT_TRUE(found != list.end() && !found->second.empty()) << "nothing filed under " << key;
        return found != list.end() && !found->second.empty() ? found->second.front() : nullptr;
    }

    // ---- The frame ----
    std::shared_ptr<View> selectorBox() const { return model->controlPanel->childs.at(0)->childs.at(1); }
    std::shared_ptr<RadioButton> delay1() const { return as<RadioButton>(selectorBox()->childs.at(0)); }
    std::shared_ptr<RadioButton> dualMixer() const { return as<RadioButton>(selectorBox()->childs.at(1)); }
    std::shared_ptr<RadioButton> delay2() const { return as<RadioButton>(selectorBox()->childs.at(2)); }
    std::shared_ptr<RadioButton> globalsButton() const
    {
        return as<RadioButton>(model->controlPanel->childs.at(0)->childs.at(2));
    }

    std::shared_ptr<View> channel(int n) const { return model->centralView->childs.at(n - 1); }
    std::shared_ptr<View> globals() const { return model->centralView->childs.at(2); }
    std::shared_ptr<View> mixer() const { return model->centralView->childs.at(3); }
    // Which of the four pages show, in the order channel 1, channel 2, mixer, globals.
    std::string shownPages() const
    {
        std::string shown;
        for (const auto& page : {channel(1), channel(2), mixer(), globals()})
            shown += page->isVisible ? '1' : '0';
        return shown;
    }
    // Which selector buttons read selected, in the same order.
    std::string selectedButtons() const
    {
        std::string selected;
        for (const auto& button : {delay1(), delay2(), dualMixer(), globalsButton()})
            selected += button->value == 1 ? '1' : '0';
        return selected;
    }

    std::shared_ptr<View> body(int n) const { return channel(n)->childs.at(0); }
    std::shared_ptr<View> generalPage(int n) const { return body(n)->childs.at(0); }
    std::shared_ptr<View> effectPage(int n) const { return body(n)->childs.at(1); }
    std::shared_ptr<Group> machines(int n) const { return as<Group>(effectPage(n)->childs.at(0)); }
    std::shared_ptr<TabBar> channelTabs(int n) const { return as<TabBar>(channel(n)->childs.at(1)->childs.at(0)); }

    std::shared_ptr<TabBar> globalsTabs() const { return as<TabBar>(globals()->childs.at(1)->childs.at(0)); }
    std::shared_ptr<View> globalsPage(int tab) const { return globals()->childs.at(0)->childs.at(tab); }

    // The view layer's answer to pressTab: the bar selects that tab.
    static void answerTabPresses(const std::shared_ptr<TabBar>& bar)
    {
        bar->onTabUpdated = [weak = std::weak_ptr<TabBar>(bar)](std::int32_t tab) {
            if (const auto target = weak.lock())
                target->tabPressed(tab);
        };
    }

    TestMainQueue main;
    std::shared_ptr<DC::DCDevice> pedal = virtualParrowJQ();
    std::shared_ptr<EditorModel> model;
};

} // namespace ParrowJQTest
