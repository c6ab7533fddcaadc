#pragma once

#include "Profiles/ModelFiles.h"
#include "Profiles/DocumentTraits.h"
#include "Profiles/PresetTraits.h"
#include "Profiles/DeviceTraits.h"
#include "Profiles/ProtocolTraits.h"
#include "Profiles/ScreenTraits.h"
#include "Profiles/FirmwareTraits.h"
#include "Registry/DeviceType.h"

#include <cstdint>
#include <vector>

namespace DC {

// Everything the engine, the screens and the board need to know of one pedal
// model, in one table: Models/<model>.cpp holds each model's. Code that would
// branch on a model asks its profile instead.
struct ModelProfile {
    DeviceType type = None;
    // The files that make the model, beside its profile: its document, state tables, editor layout, 3D look, updater
    // plug-in and simulator model.
    ModelFiles files;
    // How its preset and parameter documents and settings maps read.
    DocumentTraits document;
    // How its presets are made, filled, exchanged and kept in the history.
    PresetTraits presets;
    // What it is as a pedal: its description, its LEDs, what its interface reports.
    DeviceTraits device;
    // How it is spoken to: what a write becomes, which reads it answers, how it is polled.
    ProtocolTraits protocol;
    // What the screens ask of it.
    ScreenTraits screens;
    // How its firmware is updated.
    FirmwareTraits firmware;
};

// The profile of a model; None and an unknown type have the profile of no model
// (every trait at its default).
const ModelProfile& profileOf(DeviceType type);
// The profile of the model that reports `fidpid` (its application's or its
// bootloader's), or the profile of no model.
const ModelProfile& profileOfFidpid(std::uint32_t fidpid);
// Every model's profile, in device-type order.
const std::vector<const ModelProfile*>& allProfiles();

namespace Profiles {
const ModelProfile& ruvenna();
const ModelProfile& halvorn();
const ModelProfile& tessaly();
const ModelProfile& parrow();
const ModelProfile& osmuth();
const ModelProfile& cendral();
const ModelProfile& nimbrel();
const ModelProfile& wexley();
const ModelProfile& quor();
const ModelProfile& dunmarch();
const ModelProfile& tobb();
const ModelProfile& lirra();
const ModelProfile& moorvale();
const ModelProfile& tindle();
const ModelProfile& gallowby();
const ModelProfile& ostrel();
const ModelProfile& kelvane();
const ModelProfile& rubrix();
const ModelProfile& fennix();
const ModelProfile& hathervane();
const ModelProfile& cendralJQ();
const ModelProfile& holm();
const ModelProfile& essendra();
const ModelProfile& zephylA();
const ModelProfile& zephylB();
const ModelProfile& zephylC();
const ModelProfile& zephylD();
const ModelProfile& tivik();
const ModelProfile& parrowJQ();
const ModelProfile& superWendlePlus();
const ModelProfile& caspen();
} // namespace Profiles

} // namespace DC
