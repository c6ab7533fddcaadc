#pragma once

// What the engine tables are written with: one line per entry, and the value
// lists that several models' tables share. Only the table sources use it.

#include "DeviceManager/KavrinthDisplayObserver/DisplayTables.h"

#include <initializer_list>
#include <string>

namespace DisplayTableBuilder {

using DisplaySeries::Texts;

struct Entry {
    std::int32_t cc;
    std::string caption;
    std::int32_t kindFlag;
    Texts texts;
    std::int32_t highestValue = -1; // -1: the last index of `texts`
};

// The table in key order; of two entries with one key the first stays.
inline EngineParams table(std::initializer_list<Entry> entries)
{
    EngineParams out;
    for (const auto& entry : entries) {
        const auto highest =
            entry.highestValue >= 0 ? entry.highestValue : static_cast<std::int32_t>(entry.texts.size()) - 1;
        out.emplace(entry.cc, EngineParamMap{entry.cc, entry.caption, 0, highest, entry.kindFlag, entry.texts});
    }
    return out;
}

// A number of hundredths as two spaces, "d.dd" and one space: 5 -> "  0.05 ".
inline std::string hundredths(int value)
{
    const int cents = value % 100;
    return "  " + std::to_string(value / 100) + "." + (cents < 10 ? "0" : "") + std::to_string(cents) + " ";
}

inline Texts offOn() { return {"  OFF ", "  ON  "}; }

// The tap divisions from a quarter note down; the Tessaly puts a whole and a
// half note in front.
inline Texts tapDivisions() { return {" QRTR ", "doTTEd", "  8Th ", "TRPLET", " 16Th "}; }

// Pitch intervals from an octave down to two octaves up, with the pedal's own
// fine steps either side of the unison (`cents`, in ascending order).
inline Texts intervals(std::initializer_list<const char*> cents)
{
    Texts out{" -OCT ", " -M7  ", " -m7  ", " -M6  ", " -m6  ", " -P5  ",
              " -TRI ", " -P4  ", " -M3  ", " -m3  ", " -M2  ", " -m2  "};
    out.insert(out.end(), cents.begin(), cents.end());
    for (const char* text : {" +m2  ", " +M2  ", " +m3  ", " +M3  ", " +P4  ", " +TRI ", " +P5  ", " +m6  ", " +M6  ",
                             " +m7  ", " +M7  ", " +OCT ", "OCT.5Th", "+2 OCT"})
        out.emplace_back(text);
    return out;
}

inline Texts sampleRates()
{
    return {"750 Hz", " 1 KHz", "1.5 KHz", " 2 KHz", " 3 KHz", " 4 KHz", " 5 KHz",
            " 6 KHz", " 7 KHz", " 8 KHz",  " 9 KHz", "10 KHz", "11 KHz", "12 KHz",
            "14 KHz", "16 KHz", "19 KHz",  "24 KHz", "32 KHz", "48 KHz", "96 KHz"};
}

inline Texts bitDepths()
{
    return {"4  BIT",  "4.5 BIT", "5  BIT", "5.5 BIT", "6  BIT", "6.5 BIT", "7  BIT",
            "7.5 BIT", "8  BIT",  "9  BIT", "10 BIT",  "11 BIT", "12 BIT",  "13 BIT",
            "14 BIT",  "15 BIT",  "16 BIT", "18 BIT",  "20 BIT", "24 BIT",  "32 BIT"};
}

inline Texts filterSteps()
{
    return {"  OFF ", "  1   ", "  2   ", "  3   ", "  4   ", "  5   ", "  6   ", "  7   ", "  8   "};
}

// The rise times of the auto-swell engines, 0.08 s to 4.00 s.
inline Texts swellRiseTimes()
{
    Texts out;
    for (int value :
         {8, 10, 12, 14, 17, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100, 120, 140, 170, 200, 250, 300, 400})
        out.push_back(hundredths(value));
    return out;
}

} // namespace DisplayTableBuilder
