#pragma once

// Whether a key press is the wanted key: by its position (X11 key code) where
// the press carries one, so that a shortcut keeps its place on every keyboard
// layout, else by its Qt key.
inline bool keyIs(int scanCode, int key, int wantedScan, int wantedKey)
{
    return scanCode != 0 ? scanCode == wantedScan : key == wantedKey;
}
