#include "Parsers/JSON_Parser.h"

namespace {

const std::string kRuvenna =
    R"({"1":{"info":{"product":"ruvenna","name":"head-on","format":1},"state":{"echo level":123,"spring":0,"mechanics":217,"repeats":0,"time":199,"wear":11,"rec level":193,"spacing":0,"low cut":181,"reverb decay":127,"playback level 1":127,"playback level 2":127,"playback level 3":255,"playback level 4":255,"ramp speed":127,"head pan 1":0,"head pan 2":64,"head pan 3":180,"head pan 4":255,"midi clock":false,"midi expression":false,"sos repeat level":255,"sos loop level":255,"speed":1,"type":1,"feedback 1":false,"feedback 2":false,"feedback 3":false,"feedback 4":false,"playback 1":true,"playback 2":true,"playback 3":true,"playback 4":true,"global time":528,"bypass":true,"expression":[{"knob":"echo level","heel":0,"toe":255}]}}})";

const std::string kNimbrel =
    R"({"1":{"info":{"product":"Nimbrel","name":"","format":1},"state":{"MIDI Clock":false,"MIDI Expression":true,"Depth 6-Stage":253,"Depth 4-Stage":127,"Speed 4-Stage":127,"Mix 4-Stage":127,"Voice 6-Stage":255,"Resonance 6-Stage":0,"Sweep":0,"Stereo Spread 6-Stage":0,"Stereo Spread 4-Stage":0,"Bypass 4-Stage":true,"Bypass 6-Stage":false,"Speed 6-Stage":754,"Clock Speed 4-Stage":-1,"Clock Division 6-Stage":3,"Clock Division 4-Stage":3,"Polarity 4-Stage":1,"Series/Parallel/Split":1,"expression":[{"knob":"Speed 6-Stage","heel":0,"toe":255},{"knob":"Speed 4-Stage","heel":0,"toe":255}]}}})";

const std::string kHalvorn =
    R"({"1":{"info":{"product":"Halvorn","name":"Zero preset","format":1},"state":{"Reverb":0,"Dry":0,"Speed":0,"Depth":0,"Length":500,"Size/Pitch":0,"Low Cut":0,"Pre Delay":0,"High Cut":0,"Interval":0,"Shimmer Level":0,"Target":0,"Shape":0,"Texture":0,"Quantize":0,"Filter":0,"Shimmer":0,"Glimmer":0,"Drive":0,"Step1 Off/On":true,"Step2 Off/On":true,"Step3 Off/On":true,"Step4 Off/On":true,"Step5 Off/On":true,"Step6 Off/On":true,"Step7 Off/On":true,"Step8 Off/On":true,"Lowpass Q":false,"Scale Select":0,"Glimmer Gain":0,"Drive Level":0,"Step1 Size":0,"Step2 Size":0,"Step3 Size":0,"Step4 Size":0,"Step5 Size":0,"Step6 Size":0,"Step7 Size":0,"Step8 Size":0,"Sequence Glide":0,"Persist off/on":false,"Bypass off/on":false,"Footswitch off/on":false,"MIDI EP off/on":false,"MIDI Clock off/on":false,"expression":[{"knob":"Reverb","heel":0,"toe":255}]}}})";

const std::string kWexley =
    R"({"1":{"info":{"product":"Wexley","name":"Zero preset","format":1},"state":{"Bypass Tremolo":false,"Tremolo Type":0,"Intensity":0,"Speed":0,"Tap Subdivision":0,"Trem Boost":0,"Bypass Reverb":false,"Reverb Type":0,"Mix":0,"Color":0,"Decay":0,"Pre-Delay":0,"Reverb Boost":0,"Effect Order":0,"MIDI Clock":false,"MIDI Expression":false,"Clock Division":0,"expression":[{"knob":"Intensity","heel":0,"toe":255}]}}})";

const std::string kHathervane =
    R"({"1":{"info":{"product":"Hathervane","name":"","format":1},"state":{"MIDI Clock":false,"MIDI Expression":true,"Bypass":false,"expression":[]}}})";

std::string buildCendral()
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    auto object = [&](const char* key, std::initializer_list<std::pair<const char*, int>> members) {
        w.Key(key);
        w.StartObject();
        for (const auto& [name, value] : members) {
            w.Key(name);
            w.Int(value);
        }
        w.EndObject();
    };
    auto number = [&](const char* key, int value) {
        w.Key(key);
        w.Int(value);
    };
    auto array = [&](const char* key, const std::vector<int>& values) {
        w.Key(key);
        w.StartArray();
        for (int v : values)
            w.Int(v);
        w.EndArray();
    };
    w.StartObject();
    w.Key("info");
    w.StartObject();
    w.Key("product");
    w.String("Cendral");
    w.Key("name");
    w.String("Zero preset");
    w.Key("format");
    w.Int(0);
    w.EndObject();
    object("knob", {{"Decay", 0},
                    {"Mix", 0},
                    {"Pre-Delay", 0},
                    {"Tone", 0},
                    {"Param1", 0},
                    {"Expression", 44},
                    {"Param2", 0},
                    {"Mod", 0},
                    {"Type encoder", 0}});
    number("effect_type", 0);
    object("param", {{"Low end", 10},
                     {"Length", 0},
                     {"Feedback", 0},
                     {"Boost", 0},
                     {"Persistist", 0},
                     {"Hold", 0},
                     {"NAME", 0},
                     {"EP", 0},
                     {"EP SET", 0}});
    number("msbpm", 0);
    number("time", 0);
    std::vector<int> expPedal = {1, 0, 127};
    expPedal.insert(expPedal.end(), 14, 63);
    for (int v = 18; v <= 24; ++v)
        expPedal.push_back(v);
    array("exp_pedal", expPedal);
    number("knob_time_adjust", 1);
    number("tap_count", 2);
    number("parampot_assignment", 258);
    number("tap_type", 1);
    number("fast_slow", 0);
    number("time_int", 500);
    number("extra_time", 5005);
    std::vector<int> extra1;
    for (int v = 12; v <= 51; ++v)
        extra1.push_back(v);
    array("extra_1", extra1);
    array("extra_2", std::vector<int>(510, 127));
    number("preset_type", 127);
    number("preset_revision", 3);
    number("preset_numer", 300);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

const std::string& cendral()
{
    static const auto& text = *new std::string(buildCendral());
    return text;
}

} // namespace

std::string JSON_Parser::mockPresetRuvennaByIndex(int) { return kRuvenna; }

std::string JSON_Parser::mockPresetNimbrelByIndex(int) { return kNimbrel; }

// The list holds one sample; any other index gets it as well.
std::string JSON_Parser::mockPresetHalvornByIndex(int) { return kHalvorn; }

std::string JSON_Parser::mockPresetWexleyByIndex(int) { return kWexley; }

std::string JSON_Parser::mockPresetHathervaneByIndex(int) { return kHathervane; }

std::string JSON_Parser::mockPresetCendralByIndex(int) { return cendral(); }
