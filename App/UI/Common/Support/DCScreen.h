#pragma once

// The screen as the 3D views see it when they choose their textures.
class DCScreen {
public:
    static DCScreen& main();

    // Always 1: the standard-resolution textures are loaded on every display.
    double getScaleFactor() const { return 1.0; }
};
