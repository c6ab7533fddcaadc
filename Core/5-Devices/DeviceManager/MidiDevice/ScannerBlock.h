#pragma once

#include "DeviceManager/MidiDevice/MidiDevice.h"

#include <memory>

// Holds the connection's scanner block for its lifetime: the scanner leaves
// the pedal's ports alone and does not take the pedal for gone meanwhile.
class ScannerBlock {
public:
    explicit ScannerBlock(std::shared_ptr<MidiDevice> midi) : midi_(std::move(midi)) { midi_->retainScanerBlock(); }
    ~ScannerBlock() { midi_->releaseScanerBlock(); }
    ScannerBlock(const ScannerBlock&) = delete;
    ScannerBlock& operator=(const ScannerBlock&) = delete;

private:
    std::shared_ptr<MidiDevice> midi_;
};
