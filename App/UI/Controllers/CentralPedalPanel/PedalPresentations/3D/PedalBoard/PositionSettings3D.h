#pragma once

#include <glm/vec3.hpp>

#include <optional>

// The camera's requested placement, which selection, the viewport fit and
// the animations write, and the placement last applied to the scene's camera.
class CameraSettings {
public:
    struct Settings {
        glm::vec3 position{0};
        glm::vec3 rotation{0};
    };

    float xPos = 0, yPos = 0, zPos = 0;
    float xRot = 0, yRot = 0, zRot = 0;

    // The applied placement.
    Settings getSettings() const { return {{x, y, z}, {rx, ry, rz}}; }
    // Brings the applied placement up to the requested one; gives it when
    // anything changed (a NaN on either side counts as a change).
    std::optional<Settings> updateCamera();

private:
    float x = 0, y = 0, z = 0;
    float rx = 0, ry = 0, rz = 0;
};

// Where the board's light stands and where it shines.
class LightSettings {
public:
    glm::vec3 lightPos{-1, 1, 1};
    glm::vec3 lightDirection{0.8f, 0.8f, -0.5f};
};
