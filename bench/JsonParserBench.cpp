/*
 * Times the JSON parser on preset texts held in memory, with no pedal or file reading in the
 * loops. The two edit benchmarks run a whole cycle in each pass, from text to preset to values,
 * then one changed value written back into a copy of the text. The others only decode, apart from
 * one small edit of assigned parameters. Inputs are prepared before each loop, so the times cover
 * parsing and editing alone.
 */
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"

#include <benchmark/benchmark.h>

namespace {

// A flat state that mixes numbers, strings and a bool. The adjacent raw literals are joined by the
// compiler, so the line breaks here do not enter the JSON.
const std::string kOsmuth =
    R"({"1":{"info":{"product":"Osmuth","name":"Classic Clean","format":17},"state":{"Drive":136,"Level":78,)"
    R"("Bass":176,"Middle":122,"Treble":180,"Room":86,"Amp":"round","Cab":"1A","Reverb":"medium","Bypass":false}}})";

// ParrowJQStateReplyDecode cuts this text by position, so the slot key must stay one character
// long with no spaces around it, and "state" must stay the last member of the slot.
const std::string kParrowJQ =
    R"({"1":{"info":{"product":"Parrow JQ","name":"Two heads","format":1},"state":{"preset number":1,)"
    R"("TIME":300,"REPEATS":40,"MIX":128,"BOOST":30,"PERSIST":"ON","DUAL":"PARALLEL","channel":[)"
    R"({"TYPE":"MULTI","CONFIG":[{"ON":1,"TIME":20,"REPEATS":3,"FILTER":2,"CUTOFF":100,"MOD":0,"PAN":6,"MIX":200},)"
    R"({"ON":1,"TIME":40,"REPEATS":3,"FILTER":2,"CUTOFF":100,"MOD":0,"PAN":6,"MIX":200}],"GRID":"16TH",)"
    R"("HIGHPASS":"40HZ","SMEAR":3,"Param1":"SMEAR","Param2":"HIGHPASS","FILTER":10,"GRIT":4},)"
    R"({"TYPE":"DRUM","HEAD EDIT":{"HEAD1":{"PLAYBACK":1,"FEEDBACK":0,"PAN":6},"HEAD2":{"PLAYBACK":2,)"
    R"("FEEDBACK":1,"PAN":3}},"LO CUT":20,"SPACING":"EVEN","Param1":"LO CUT","Param2":"SPACING","FILTER":1,"GRIT":2}]}}})";

void PresetCompactReadAndEdit(benchmark::State& state)
{
    for (auto _ : state) {
        auto preset = JSON_Parser::parsePreset(kOsmuth, DC::Osmuth);
        auto values = JSON_Parser::parsePresetStateByDeviceType(preset->getJsonParameters(), DC::Osmuth);
        values["Drive"] = 12;
        // The edit works on a local copy, whose cost is part of the measured time.
        std::string text = preset->getJsonParameters();
        JSON_Parser::updateValuesInJsonByDeviceType(text, values, DC::Osmuth);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(PresetCompactReadAndEdit)->Unit(benchmark::kMicrosecond);

void PresetKavrinthRead(benchmark::State& state)
{
    const std::string text = JSON_Parser::mockPresetCendralByIndex(0);
    for (auto _ : state) {
        auto values = JSON_Parser::parseKavrinthyPreset(text);
        auto expressions = JSON_Parser::parseExpressionParametersLegacy(text, DC::Cendral);
        // Copied afresh in each pass, so every edit starts from the same text.
        std::string edited = text;
        JSON_Parser::updateAssignedParams(edited, 3, 1);
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(expressions);
        benchmark::DoNotOptimize(edited);
    }
}
BENCHMARK(PresetKavrinthRead)->Unit(benchmark::kMicrosecond);

void PresetJQReadAndEdit(benchmark::State& state)
{
    for (auto _ : state) {
        auto preset = JSON_Parser::parsePreset(kParrowJQ, DC::ParrowJQ);
        auto values = JSON_Parser::parsePresetStateV3(preset->getJsonParameters(), DC::ParrowJQ);
        values["[1]TYPE"] = 2;
        std::string text = preset->getJsonParameters();
        JSON_Parser::updateValuesInJsonV3(text, values, DC::ParrowJQ);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(PresetJQReadAndEdit)->Unit(benchmark::kMicrosecond);

void ParrowJQStateReplyDecode(benchmark::State& state)
{
    // Drops the 5 characters {"1": at the front and the final brace, 6 in all, which leaves the
    // slot's own object.
    const std::string reply = kParrowJQ.substr(5, kParrowJQ.size() - 6);
    // Skips the 8 characters of "state": and puts the value under a new opening. The brace that
    // closed the slot now closes the message, so the braces still balance.
    const std::string message = R"({"state":)" + reply.substr(reply.find("\"state\":") + 8);
    for (auto _ : state) {
        auto values = JSON_Parser::currentState(message, 0x1802);
        auto texts = JSON_Parser::parseStateStringsV3(message, DC::ParrowJQ);
        auto expressions = JSON_Parser::parseExpressionParameters(message);
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(texts);
        benchmark::DoNotOptimize(expressions);
    }
}
BENCHMARK(ParrowJQStateReplyDecode)->Unit(benchmark::kMicrosecond);

void ParameterRecordsParrowJQ(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(JSON_Parser::getMockParametersStructFor(DC::ParrowJQ));
}
BENCHMARK(ParameterRecordsParrowJQ)->Unit(benchmark::kMicrosecond);

} // namespace
