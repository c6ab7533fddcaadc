// Payloads of the JSON-protocol pedals: one JQ channel parameter written, one
// JQ state reply read into values, name, number and expressions.

#include "DeviceManager/DCDevice/Commands.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The command is built anew in each iteration, so the time covers its construction and both added
// parameters as well as the payload.
void BM_ParrowJQChannelParameterPayload(benchmark::State& state)
{
    for (auto _ : state) {
        SetParameterJQDeviceMidiCommand command("", "DIGITAL", "TAPE");
        command.fidpid = 0x1802;
        command.addParam("active channel", "1");
        command.addEffectParam("[1]", "DIGITAL Repeats", "87");
        benchmark::DoNotOptimize(command.getPayloadData(-1, -1));
    }
}
BENCHMARK(BM_ParrowJQChannelParameterPayload)->Unit(benchmark::kMicrosecond);

// Wraps the JSON text in a SysEx frame: 15 leading bytes from 0xF0 on, the text, then 0xF7. The
// text goes in unencoded, which works because it is plain ASCII: data bytes inside a SysEx message
// must stay below 0x80.
MidiCommand parrowStateReply()
{
    const std::string json =
        R"({"state":{"preset number":12,"preset name":"Tape Room","preset dirty":0,"active channel":1,"DUAL":0,)"
        R"("MS/BPM":0,"channel":[{"TYPE":"DIGITAL","TIME":500000,"Repeats":87,"Filter":40,"Grit":12,"Mix":64,)"
        R"("Param1":"Mix","Param2":"Repeats","expression":[{"knob":"Mix","heel":0,"toe":255},)"
        R"({"knob":"Repeats","heel":10,"toe":200}]},{"TYPE":"TAPE","TIME":250000,"Repeats":40,"Filter":60,)"
        R"("Grit":30,"Mix":32,"Param1":"Mix","Param2":"Mix","expression":[]}]}})";
    Bytes frame{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x39, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
    frame.insert(frame.end(), json.begin(), json.end());
    frame.push_back(0xF7);
    return MidiCommand(frame);
}

void BM_ParrowJQStateReplyDecode(benchmark::State& state)
{
    // Built once outside the loop, so only the decoding is timed.
    const MidiCommand reply = parrowStateReply();
    for (auto _ : state) {
        // The second argument repeats the frame's bytes 0x18 and 0x02 as one number.
        GetStateCommand decoded(reply, 0x1802);
        benchmark::DoNotOptimize(decoded.getState().size());
        // The name and the expressions are read only when the reply has them; otherwise 0 stands
        // in for their size.
        benchmark::DoNotOptimize(decoded.hasPresetName() ? decoded.getPresetName().size() : 0);
        benchmark::DoNotOptimize(decoded.presetNumber);
        benchmark::DoNotOptimize(decoded.hasExpressions() ? decoded.getExpressions().size() : 0);
    }
}
BENCHMARK(BM_ParrowJQStateReplyDecode)->Unit(benchmark::kMicrosecond);

} // namespace
