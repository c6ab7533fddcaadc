/*
 * Works out which USB device an ALSA port stands on, so that a replugged pedal can be told from
 * its earlier self. The client number is cut from the port name, the sequencer gives that client's
 * sound card, and the card's proc entry gives the bus and device number. A wrapper around an
 * existing port list adds this identity and passes the other calls through. A step that finds
 * nothing leads to an empty identity, not an error.
 */
#include "DeviceManager/MidiDevice/AlsaPortIdentity.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

namespace MidiIO::Alsa {

namespace {

// The five-digit limit keeps std::stoi within range for callers: 99999 still fits an int.
bool allDigits(const std::string& text)
{
    if (text.empty() || text.size() > 5)
        return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// The sequencer asked for its clients' cards through a client of its own,
// opened at the first question; none when there is no sequencer.
class SequencerCards {
public:
    SequencerCards() = default;
    ~SequencerCards()
    {
        if (seq_)
            snd_seq_close(seq_);
    }
    SequencerCards(const SequencerCards&) = delete;
    SequencerCards& operator=(const SequencerCards&) = delete;

    int cardOf(int client)
    {
        // Guards the one-time opening as well as the queries on the shared handle.
        std::lock_guard lock(mutex_);
        if (!seq_ && !tried_) {
            // Set before the attempt, so a failed opening is not repeated: this object then
            // answers -1 for the rest of its life.
            tried_ = true;
            // Looked for first: the library would print its own complaint.
            if (access("/dev/snd/seq", R_OK | W_OK) != 0 ||
                snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
                seq_ = nullptr;
            else
                snd_seq_set_client_name(seq_, "Orvel port identities");
        }
        if (!seq_)
            return -1;
        snd_seq_client_info_t* info = nullptr;
        // Allocated on the stack of this call, so there is nothing to free, and the pointer must
        // not outlive the function.
        snd_seq_client_info_alloca(&info);
        if (snd_seq_get_any_client_info(seq_, client, info) < 0)
            return -1;
        return snd_seq_client_info_get_card(info);
    }

private:
    std::mutex mutex_;
    snd_seq_t* seq_ = nullptr;
    bool tried_ = false;
};

// Port list that owns another and adds identities to it. Cards are remembered between two calls of
// getPortCount, so a caller must count again to notice a replugged device. The map has no lock of
// its own.
class IdentifiedList final : public Port {
public:
    explicit IdentifiedList(std::unique_ptr<Port> list) : list_(std::move(list)) {}

    unsigned getPortCount() override
    {
        // Asked afresh for each count: a card's device changes with each plug.
        clients_.clear();
        return list_->getPortCount();
    }
    std::string getPortName(unsigned index) override { return list_->getPortName(index); }
    // One question per client and count.
    std::string getPortIdentity(unsigned index) override
    {
        return portIdentity(
            list_->getPortName(index),
            [this](int client) {
                // A client without a card is remembered too, as a negative number, so it is not
                // asked about again before the next count.
                auto known = clients_.find(client);
                if (known == clients_.end())
                    known = clients_.emplace(client, cards_.cardOf(client)).first;
                return known->second;
            },
            "/proc/asound");
    }
    bool openPort(unsigned index, const std::string& portName) override { return list_->openPort(index, portName); }
    void closePort() override { list_->closePort(); }
    bool isPortOpen() const override { return list_->isPortOpen(); }
    void setErrorCallback(ErrorCallback callback) override { list_->setErrorCallback(std::move(callback)); }

private:
    const std::unique_ptr<Port> list_;
    SequencerCards cards_;
    std::map<int, int> clients_; // card by client, for the last count
};

} // namespace

std::optional<int> clientOfPortName(const std::string& name)
{
    // Searched from the end because the name itself may hold blanks and colons: "Osmuth:Osmuth
    // MIDI 1 24:0" leaves "24:0", which gives 24.
    const auto blank = name.rfind(' ');
    if (blank == std::string::npos)
        return std::nullopt;
    const std::string address = name.substr(blank + 1);
    const auto colon = address.find(':');
    if (colon == std::string::npos || !allDigits(address.substr(0, colon)) || !allDigits(address.substr(colon + 1)))
        return std::nullopt;
    return std::stoi(address.substr(0, colon));
}

std::string usbDeviceOfCard(int card, const std::filesystem::path& procRoot)
{
    if (card < 0)
        return {};
    std::ifstream in(procRoot / ("card" + std::to_string(card)) / "usbbus");
    // "BUS/DEVICE" and a line end: a few bytes, read no further.
    char text[32] = {};
    // A missing file needs no check of its own: the read then yields zero characters, no slash is
    // found and the result is empty.
    in.read(text, sizeof text - 1);
    std::string value(text, static_cast<std::size_t>(in.gcount()));
    // The line end has to go first, or the digit check on the device number would fail: "001/004"
    // plus a newline becomes "001/004". Leading zeros are kept.
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.pop_back();
    const auto slash = value.find('/');
    if (slash == std::string::npos || !allDigits(value.substr(0, slash)) || !allDigits(value.substr(slash + 1)))
        return {};
    return value;
}

std::string portIdentity(const std::string& name, const CardOfClient& cardOf, const std::filesystem::path& procRoot)
{
    const auto client = clientOfPortName(name);
    // Also covers an empty cardOf, since calling an empty std::function would throw.
    if (!client || !cardOf)
        return {};
    // A negative card from cardOf gives an empty device here, and so an empty identity.
    const std::string device = usbDeviceOfCard(cardOf(*client), procRoot);
    return device.empty() ? std::string() : "usb:" + device;
}

std::unique_ptr<Port> withPortIdentities(std::unique_ptr<Port> list)
{
    // Null is passed on unwrapped, because IdentifiedList uses its list without checking it.
    if (!list)
        return nullptr;
    return std::make_unique<IdentifiedList>(std::move(list));
}

} // namespace MidiIO::Alsa
