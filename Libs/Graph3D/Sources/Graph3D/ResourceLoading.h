#pragma once

#include <string>
#include <vector>

namespace G3D {

// Loads the models `meshes` and the images `textures` that are not cached
// yet into MeshLibrary and TextureLibrary at once: the images are decoded on
// worker threads, as many as the cores this process may use, while the
// calling thread parses the models, and each image is uploaded there as soon
// as it is ready.
// What the libraries then hold, and what they report, is what getMesh and
// getTexture would have given name by name. On the engine's thread.
void loadResources(const std::vector<std::string>& meshes, const std::vector<std::string>& textures);

} // namespace G3D
