#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// The global settings block of a Kavrinth-platform pedal as it last reported
// it: the payload of its 'k' reply, opcode at byte 0. Global field n of a
// settings write lies at data byte n + 3. The record is written on the MIDI
// input path and read from other threads, so every access takes its lock.
class Globals {
public:
    Globals() = default;
    explicit Globals(std::uint16_t fidpid) : fidpid_(fidpid) {}
    Globals(const Globals& other);
    Globals& operator=(const Globals& other);

    std::uint16_t fidpid() const { return fidpid_; }
    void updateWithData(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> data() const;

    // 0 outside the data; a write outside it is ignored.
    std::uint8_t getField(int position) const;
    void setField(int position, std::uint8_t value);

    // The model's fields; 0 (and no change) for a record of another model.
    std::uint8_t getTimeFormat() const;
    void setTimeFormat(int value);
    std::uint8_t getCurrentPreset() const;
    std::uint8_t getCurrentBypass() const;

private:
    int timeFormatPosition() const;
    bool isKavrinth() const;

    std::uint16_t fidpid_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> data_;
};
