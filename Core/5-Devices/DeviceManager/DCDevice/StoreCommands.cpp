/*
 * Requests, reads and writes the pedal's store object; received frames get their target set to
 * STORE, whatever they carried.
 */
#include "DeviceManager/DCDevice/StoreCommands.h"

#include "Parsers/JSON_Parser.h"

namespace {
constexpr std::size_t kStorePrefix = 4;
}

GetPOSCommand::GetPOSCommand() : MidiCommand(CMD::GET, TGT::STORE, IDX::ALL) {}

GetPOSCommand::GetPOSCommand(const MidiCommand& received) : MidiCommand(received)
{
    tgt = TGT::STORE;
    // A payload of four bytes or fewer leaves the text empty.
    if (payload.size() > kStorePrefix)
        text = JSON_Parser::convertMidiToString(Bytes(payload.begin() + kStorePrefix, payload.end()));
}

SetPOSCommand::SetPOSCommand(std::string json)
    : WholePayloadCommand(CMD::SET, TGT::STORE, IDX::CURRENT), text(std::move(json))
{
}

SetPOSCommand::SetPOSCommand(const MidiCommand& received) : WholePayloadCommand(received)
{
    tgt = TGT::STORE;
    idx = IDX::CURRENT;
    // An acknowledgement keeps no payload, and its text stays empty.
    payload.clear();
}

std::string SetPOSCommand::payloadText() const { return sevenBitJson(text); }
