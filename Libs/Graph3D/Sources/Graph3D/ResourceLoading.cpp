#include "Graph3D/ResourceLoading.h"

#include "Graph3D/Mesh.h"
#include "Graph3D/Texture.h"
#include "Graph3D/Util/Workers.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace G3D {

void loadResources(const std::vector<std::string>& meshes, const std::vector<std::string>& textures)
{
    // The workers' images first, so they decode while the models are parsed.
    auto jobs = TextureLibrary::shared().loadJobs(textures);
    auto meshJobs = MeshLibrary::shared().loadJobs(meshes);
    jobs.insert(jobs.end(), std::make_move_iterator(meshJobs.begin()), std::make_move_iterator(meshJobs.end()));
    if (jobs.empty())
        return;
    runOnWorkers(jobs);
#ifdef __GLIBC__
    // The general model reader takes a 16 MB buffer for every file it reads;
    // freed, the allocator keeps it unless told to give it back.
    malloc_trim(0);
#endif
}

} // namespace G3D
