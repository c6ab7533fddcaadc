#pragma once

#include <optional>
#include <string_view>

namespace DC {

// How the value editor shows the time read-out of a pedal with a display of
// its own.
enum class TimeReadout {
    // No display read-out: the editor shows the value as it stands.
    None,
    // The display shows milliseconds or seconds: seconds put the switch on
    // its second place, with one decimal; milliseconds show two.
    MillisecondsOrSeconds,
    // The display shows milliseconds, hertz or beats per minute: hertz and
    // beats put the switch on its second place, beats with one decimal.
    MillisecondsHertzOrBeats,
    // Always milliseconds, whatever the display says.
    Milliseconds,
};

// What the screens ask of it.
struct ScreenTraits {
    // ---- the central panel
    // A control the panel reads as taps: the tempo tapped goes out as the
    // parameter `sendsAs`; before a tempo is found nothing goes out.
    struct TapControl {
        std::string_view control{};
        std::string_view sendsAs{};
    };
    std::optional<TapControl> tapControl{};
    // A control whose value goes out folded with another's: its value plus
    // `factor` times the other's live value (by the identifier the pedal
    // reports it with; 0 while the pedal has not reported it).
    struct FoldedControl {
        std::string_view control{};
        std::string_view with{};
        int factor = 0;
    };
    std::optional<FoldedControl> foldedControl{};
    // Its parameters are named after their effect ("Lofi Filter"): the panel
    // shows a knob's caption without its first word, and a parameter's name
    // without the effect's word where the rest names a filter or a grit.
    bool captionsLeadWithEffectWord = false;
    // The panel shows the text of the pedal's own display, while it is a
    // pedal (not a virtual one).
    bool showsPedalDisplay = false;

    // ---- the pedal picker
    // Its place in the picker's round of virtual pedals to add (0 first);
    // none: the picker does not offer it.
    std::optional<int> pickerPlace{};
    // Its virtual pedal is listed under the empty key, which the models that
    // have this share: one virtual pedal among them is listed at a time.
    bool virtualPedalSharesEmptyKey = false;

    // ---- the pedal's slot list
    // A slot chosen in the list that holds nothing to send (blank, reserved
    // or unchanged) is chosen on the pedal itself; otherwise, and on the
    // models without this, the list sends the slot as the live state.
    bool selectsSlotOnPedal = false;
    // The slot LEDs ("A_LED", "B_LED", "C_LED") the list lights as it sends a
    // slot: the one of the slot's number modulo this count; 0: no LEDs.
    int slotLeds = 0;
    // A preset pasted or copied into a slot keeps its name, even one another
    // slot has; on the others the name is made unique in the list.
    bool keepsPastedNames = false;

    // ---- the top panel
    // A slot without a preset shows a blank stand-in (no name, no engine
    // while the pedal lists no slot), its changed badge does not show, and
    // the panel saves no preset: the pedal's own slots are what it shows.
    bool topPanelShowsPedalSlots = false;

    // ---- the right panel
    // A firmware is newer than the installed one by its beta number too, not
    // only by its major and minor numbers.
    bool newerFirmwareByBeta = false;

    // ---- the impulse-response manager
    // The manager of the pedal's impulse-response files opens for it.
    bool managesImpulses = false;

    // ---- the editor
    // After its engine changes the editor has the pedal's live state read
    // again, once the pedal has settled on its new engine.
    bool rereadsAfterEngineChange = false;
    // The editor adds "Time 2 snap", a choice of the app's own (triplet,
    // eighth, golden ratio, dotted eighth, dotted quarter) that sets the
    // second time as a share of the first.
    bool editorSnapsSecondTime = false;
    // How the value editor shows its time read-out.
    TimeReadout timeReadout = TimeReadout::None;
    // The decimals of a time picked from its time table; none: those the
    // read-out gives.
    std::optional<int> timeTablePrecision{};
};

} // namespace DC
