/*
 * Passes the popup's reads and edits on to the core, turning the core's standard strings into Qt
 * strings and back on the way. While no core is set, reads give an empty text, 0 or false, and
 * edits do nothing.
 */
#include "UI/Controllers/ValueEditor/ValueEditorViewModel.h"

#include "UI/Common/Support/StringConverter.h"
#include "Controllers/Common/ValueEditorViewModelCore.h"

ValueEditorViewModel::ValueEditorViewModel(ValueEditorViewModelCore* core, QObject* parent)
    : QObject(parent), core_(core)
{
}

int ValueEditorViewModel::fidpid() const { return core_ ? static_cast<int>(core_->getFidPid()) : 0; }

QString ValueEditorViewModel::getText() const
{
    if (!core_)
        return {};
    // The converter takes an address, so the core's text is held in a local that outlives the
    // call.
    const std::string text = core_->getText();
    return StringConverter::fromCPPString(&text);
}

QString ValueEditorViewModel::getUnits() const
{
    if (!core_)
        return {};
    const std::string units = core_->getUnits();
    return StringConverter::fromCPPString(&units);
}

void ValueEditorViewModel::setValue(const QString& text)
{
    if (core_)
        core_->setValue(StringConverterCPP::fromNSString(text));
}

void ValueEditorViewModel::apply(const QString& text)
{
    if (core_)
        core_->apply(StringConverterCPP::fromNSString(text));
}

// True just in the core's TimeTable mode; without a core it is false.
bool ValueEditorViewModel::timeFormatSupported() const
{
    return core_ && core_->mode() == ValueEditorViewModelCore::Mode::TimeTable;
}

int ValueEditorViewModel::selectedTimeSwitch() const { return core_ ? core_->selectedTimeSwitch() : 0; }

bool ValueEditorViewModel::showTimeSwitcher() const { return core_ && core_->showTimeSwitcher(); }
