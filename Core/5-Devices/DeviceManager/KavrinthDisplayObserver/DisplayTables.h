#pragma once

// The caption and value-text tables of the Kavrinth-platform pedals' display:
// one table per engine, from CC number to the parameter as the display shows
// it, and the model-level map that files them by model code and engine number.
//
// Every table is constant data built on its first use and read without a lock
// from then on; a reader that keeps a table takes a copy.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One parameter of one engine as the display shows it. Only `caption` and
// `valueTexts` are ever shown: text i for CC value i.
struct EngineParamMap {
    std::int32_t ccNumber = 0; // equal to the entry's key
    std::string caption;
    std::int32_t lowestValue = 0;
    std::int32_t highestValue = 0;
    std::int32_t kindFlag = 0; // 1 on most lists of named choices, 0 on bars and scales
    std::vector<std::string> valueTexts;
};

// An engine table: CC number to parameter.
using EngineParams = std::map<std::int32_t, EngineParamMap>;

// One engine (effect algorithm) of one model; its number is the value of CC 19
// that selects it.
struct DisplayEngine {
    std::int32_t engineNumber = 0;
    std::string engineName;
    EngineParams params;
};

using DisplayEngines = std::map<std::int32_t, DisplayEngine>;
using DisplayParamMap = std::map<std::uint32_t, DisplayEngines>;

// Model code to engine number to engine, for each model whose profile names
// its display's engines (the Parrow, Tessaly and Cendral, twelve engines each).
// Built from the engine tables on first use.
const DisplayParamMap& displayParamMap();

// Value-text series shared by many entries, each made by its rule.
namespace DisplaySeries {

using Texts = std::vector<std::string>;

// A bar that grows a third of a cell per value ("[", "{", "}"), `width`
// cells wide, 3 * width texts: "[     ", "{     ", "}     ", "}[    ", ... "}}}}}}".
Texts thirdsBar(int width = 6);
// `first`, then the six-cell thirds bar: 19 texts.
Texts withThirdsBar(const std::string& first);
// "  OFF " before the thirds bar.
Texts offAndThirdsBar();
// The marker "[", ">", "|", "<", "]" walking through four cells between two
// end marks, with the centre " ][ " at value 10: 21 texts.
Texts pointerScale(char left, char right);
// -3.0 dB to +3.0 dB in tenths: "-3.0dB " ... " 0.0dB " ... " 3.0dB ", 61 texts.
Texts boostScale();
// "  OFF ", then 20 Hz to 900 Hz right-aligned: 21 texts.
Texts highPassTexts();
// 1 to `count`, each right-aligned in four characters, then two spaces.
Texts numbers(int count);

} // namespace DisplaySeries

namespace ParrowDisplay {
const EngineParams& tapeParams();
const EngineParams& analogParams();
const EngineParams& longParams();
const EngineParams& dualParams();
const EngineParams& multiParams();
const EngineParams& revsParams();
const EngineParams& iceParams();
const EngineParams& duckParams();
const EngineParams& swellParams();
const EngineParams& tremParams();
const EngineParams& filterParams();
const EngineParams& lofiParams();
} // namespace ParrowDisplay

namespace TessalyDisplay {
const EngineParams& chorusParams();
const EngineParams& flangerParams();
const EngineParams& rotaryParams();
const EngineParams& vieParams();
const EngineParams& phaserParams();
const EngineParams& filterParams();
const EngineParams& formantParams();
const EngineParams& tremParams();
const EngineParams& patternParams();
const EngineParams& autoParams();
const EngineParams& destroyParams();
const EngineParams& quadratureParams();
} // namespace TessalyDisplay

namespace CendralDisplay {
const EngineParams& roomParams();
const EngineParams& hallParams();
const EngineParams& plateParams();
const EngineParams& springParams();
const EngineParams& swellParams();
const EngineParams& bloomParams();
const EngineParams& dustParams();
const EngineParams& choraleParams();
const EngineParams& shimmer1Params();
const EngineParams& rbx_reverseParams();
const EngineParams& nonlinearParams();
const EngineParams& reflectionsParams();
} // namespace CendralDisplay
