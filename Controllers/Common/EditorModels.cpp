/*
 * Keeps one process-wide pointer under a mutex. The lock covers the pointer only, not the object
 * behind it, which is neither owned nor kept alive here.
 */
#include "Controllers/Common/EditorModels.h"

#include <mutex>

namespace {

std::mutex installedMutex;
EditorModels* installedModels = nullptr; // guarded by installedMutex

} // namespace

EditorModels* EditorModels::installed()
{
    std::lock_guard lock(installedMutex);
    return installedModels;
}

void EditorModels::install(EditorModels* models)
{
    std::lock_guard lock(installedMutex);
    installedModels = models;
}

void EditorModels::release(EditorModels* models)
{
    std::lock_guard lock(installedMutex);
    // An older object that goes after a newer one was installed must not remove the newer one.
    if (installedModels == models)
        installedModels = nullptr;
}
