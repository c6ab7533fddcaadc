#include "DeviceManager/Device/Globals.h"

#include "Registry/DeviceType.h"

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

// The Cendral keeps the Parrow's position here; nothing reads its value, its
// display always shows seconds.
int Globals::timeFormatPosition() const
{
    switch (fidpid_) {
    case 0x1201:
    case 0x1203:
        return 17;
    case 0x1202:
        return 12;
    default:
        return -1;
    }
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
