#pragma once

// Small value records that the device kinds take as arguments.

// What a backup upload writes back to the pedal: its presets, and its globals
// (the store object and the configuration).
struct RestoreOptions {
    bool loadPresets = true;
    bool loadGlobals = true;
};

// The metadata sent with each uploaded impulse response. For a WAV file the
// impulse-response manager sets level and base to the loudness gain and adj to 0.
struct KorverbMeta {
    float level = 0.5f;
    float base = 0.707f;
    float adj = 0.0f;
};
