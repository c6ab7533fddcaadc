#include "DeviceManager/Device/Globals.h"

#include "Profiles/ModelProfile.h"

namespace {
constexpr int BypassPosition = 8;
constexpr int CurrentPresetPosition = 9;
} // namespace

Globals::Globals(const Globals& other) : fidpid_(other.fidpid_), data_(other.data()) {}

Globals& Globals::operator=(const Globals& other)
{
    if (this == &other)
        return *this;
    auto bytes = other.data();
    std::lock_guard lock(mutex_);
    fidpid_ = other.fidpid_;
    data_ = std::move(bytes);
    return *this;
}

void Globals::updateWithData(const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard lock(mutex_);
    data_ = bytes;
}

std::vector<std::uint8_t> Globals::data() const
{
    std::lock_guard lock(mutex_);
    return data_;
}

std::uint8_t Globals::getField(int position) const
{
    std::lock_guard lock(mutex_);
    if (position < 0 || static_cast<std::size_t>(position) >= data_.size())
        return 0;
    return data_[static_cast<std::size_t>(position)];
}

void Globals::setField(int position, std::uint8_t value)
{
    std::lock_guard lock(mutex_);
    if (position < 0 || static_cast<std::size_t>(position) >= data_.size())
        return;
    data_[static_cast<std::size_t>(position)] = value;
}

bool Globals::isKavrinth() const
{
    return DC::DeviceTypes::isKavrinthDevice(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid_));
}

int Globals::timeFormatPosition() const
{
    return DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid_)).device.timeFormatField;
}

std::uint8_t Globals::getTimeFormat() const
{
    const int position = timeFormatPosition();
    return position < 0 ? 0 : getField(position);
}

void Globals::setTimeFormat(int value)
{
    const int position = timeFormatPosition();
    if (position >= 0)
        setField(position, static_cast<std::uint8_t>(value));
}

std::uint8_t Globals::getCurrentPreset() const { return isKavrinth() ? getField(CurrentPresetPosition) : 0; }

std::uint8_t Globals::getCurrentBypass() const { return isKavrinth() ? getField(BypassPosition) : 0; }
