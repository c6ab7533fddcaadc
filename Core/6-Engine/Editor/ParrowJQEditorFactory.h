#pragma once

// The editor of the Parrow JQ, the two-channel delay: a control panel whose
// selector buttons switch the custom central view between the pages of the two
// channels (GENERAL and EFFECT tabs each), the DUAL/MIXER page and the globals
// page; twelve delay-machine views per channel, the MULTI machine's nine pages,
// and the rules that show, enable and caption views as the pedal's values come.
//
// Ownership: the model owns the tree. Callbacks stored in the tree and in the
// model hold the nodes they act on, and the model, weakly: releasing the model
// releases the whole editor, its trigger lists included.
//
// Threads: the build runs on the thread that asks for the editor. Triggers,
// onValueUpdated and user clicks run on the main thread; a device change runs
// on the model's input loop, and the reveal it asks for (a selector, a state
// change, a tab press) is posted from there to the main thread.

#include "Editor/EditorFactory.h"
#include "Editor/EditorModel.h"
#include "Editor/EditorModelViews.h"
#include "Editor/ParrowJQEditorStyle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Editor {

// What the four triggers of one Parrow JQ editor run. Each build makes its own,
// held only by that model's triggers, so every editor follows its own pedal.
struct ParrowJQTriggerLists {
    using Entry = std::function<void(std::int32_t)>;

    // "[1]TYPE": the DELAY 1 text, the mixer's channel 1 name, the machine switch.
    std::vector<Entry> type1TriggerListPRJQ;
    // "[2]TYPE": the same for channel 2.
    std::vector<Entry> type2TriggerListPRJQ;
    // "DUAL": the DUAL/MIXER text, the DELAY 2 enabler, the mixer's routing rule.
    std::vector<Entry> dualTriggerListPRJQ;
    // "active channel": brings the reported channel's page forward.
    Entry activeChannelTriggerTaskPRJQ;
};

// The function of one of the four triggers.
struct ParrowJQListTrigger {
    enum class Which { Type1, Type2, Dual, ActiveChannel };

    void operator()(std::int32_t value, const std::shared_ptr<Control>& control) const;

    std::shared_ptr<ParrowJQTriggerLists> lists;
    Which which;
};

class ParrowJQEditorFactory {
public:
    using Action = std::function<void()>;
    using RepeatsSwitch = std::function<void(bool hide)>;
    using Pages = std::vector<std::shared_ptr<View>>;

    ParrowJQEditorFactory() = delete;

    static void setup(std::shared_ptr<EditorModel> model, ParameterList parameters, ValueMap values,
                      ExpressionMap expressions);

    // ---- Helpers and styles ----
    // out = channelPrefix + machineName + " " + caption.
    static void createAbsoluteControlId(const std::string& channelPrefix, const std::string& caption,
                                        const std::string& machineName, std::string& out);
    static std::shared_ptr<Label> createGroupLabel(std::string text);
    // An on/off button of the square style, not yet placed.
    static std::shared_ptr<Button> addDefaultSquareButton(std::string key, std::string caption, std::string onText,
                                                          std::string offText);
    // A 560-wide page panel pinned to the parent's top and bottom, 10 in from the sides.
    static std::shared_ptr<View> createWideGroupView();
    // Whether the view itself is one of the control kinds.
    static bool viewIsControlType(const std::shared_ptr<View>& view);

    static constexpr VLColor buttonOnColor = ParrowJQStyle::buttonOnColor;
    static constexpr VLColor buttonOffColor = ParrowJQStyle::buttonOffColor;
    static constexpr VLColor buttonOnTextColor = ParrowJQStyle::buttonOnTextColor;
    static constexpr VLColor buttonOffTextColor = ParrowJQStyle::buttonOffTextColor;
    static constexpr VLColor overlayBackground = ParrowJQStyle::overlayBackground;
    static constexpr VLColor nilColor = ParrowJQStyle::nilColor;

    // ---- Pages ----
    // The DUAL/MIXER page; adds its rules to `lists` and its two toggles to
    // the model's state listeners. pressDualMixer brings the page forward.
    static std::shared_ptr<View> createTabMixerMode(const std::shared_ptr<EditorModel>& model, Action pressDualMixer,
                                                    ParrowJQTriggerLists& lists);
    // The globals page, hidden; its controls bring it forward through the
    // GLOBALS button.
    static std::shared_ptr<View> createGlobalsView(const std::shared_ptr<RadioButton>& globalsButton);
    static std::shared_ptr<Tab> createTabMidi(Action pageAction);
    static std::shared_ptr<Tab> createTabAudio(Action pageAction);
    static std::shared_ptr<Tab> createTabConfigs(Action pageAction);

    // ---- Delay machines ----
    // Each fills `machineView` with the machine's controls, keyed by the
    // channel and machine; onDeviceChange brings the channel's EFFECT page forward.
    static void SpectralEffect(const std::string& machineName, const std::string& channelPrefix,
                               std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void ReverseEffect(const std::string& machineName, const std::string& channelPrefix,
                              std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void IceEffect(const std::string& machineName, const std::string& channelPrefix,
                          std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void LoFiEffect(const std::string& machineName, const std::string& channelPrefix,
                           std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void FilterEffect(const std::string& machineName, const std::string& channelPrefix,
                             std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void ReverbEffect(const std::string& machineName, const std::string& channelPrefix,
                             std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void DTapeEffect(const std::string& machineName, const std::string& channelPrefix,
                            std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void DBucketEffect(const std::string& machineName, const std::string& channelPrefix,
                              std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void DigitalEffect(const std::string& machineName, const std::string& channelPrefix,
                              std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void DrumEffect(const std::string& machineName, const std::string& channelPrefix,
                           std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void OilCanEffect(const std::string& machineName, const std::string& channelPrefix,
                             std::shared_ptr<View>& machineView, Action onDeviceChange);
    static void MultiEffect(const std::string& machineName, const std::string& channelPrefix,
                            std::shared_ptr<View>& machineView, Action onDeviceChange);
    // The two headings of a machine view: "DELAY 1:" or "DELAY 2:" and the title.
    static void CommonEffect(const std::string& title, const std::string& channelPrefix,
                             std::shared_ptr<View>& machineView, Action onDeviceChange);

    // ---- MULTI ----
    // The MAIN page; the FDBK list's callback hands the switch whether the
    // routing frees the taps' REPEATS.
    static void MultiEffectMainParams(const std::string& machineName, const std::string& channelPrefix,
                                      std::shared_ptr<View>& page, Action onDeviceChange, RepeatsSwitch repeatsSwitch);
    // The configuration page of tap `tapIndex` (0 to 7).
    static void MultiEffectConfigParams(std::int32_t tapIndex, const std::string& machineName,
                                        const std::string& channelPrefix, std::shared_ptr<View>& page,
                                        Action onDeviceChange);
    static std::shared_ptr<Button> multiEffectNavButtonFactory(const std::string& caption, const std::string& key,
                                                               const std::vector<Constraint>& constraints,
                                                               VLColor onColor, VLColor offColor, VLColor onTextColor,
                                                               VLColor offTextColor, std::string onText,
                                                               std::string offText, bool enabled);
    // Shows the view at `position` among the non-null views and hides the others.
    static void multiEffectViewVisibility(std::size_t position, const Pages& views);
    // Whether the MAIN page's FDBK routing frees the taps' REPEATS; empty
    // while it has no value.
    static std::optional<bool> shouldShowRepeatsControl(const Pages& pages);
    // The repeats rule on the tap page at `pageIndex`.
    static void showRepeatsControl(std::size_t pageIndex, const Pages& pages);
    static float tapSelectButtonOffset(std::int32_t tapIndex);
    // The white bar under the open page's strip button.
    static std::shared_ptr<View> createMultiTabIndicator(float width, float height, float left, float bottom);
};

} // namespace Editor
