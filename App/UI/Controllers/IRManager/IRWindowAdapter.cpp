/*
 * Carries the view model's calls over to the window on the main thread. Each override packs its
 * arguments into a task and gives it to hop, which sends the task off together with a guarded
 * pointer to the window. The task owns what it carries, because references passed by the caller
 * are good only until the call returns, and the task may run later.
 */
#include "UI/Controllers/IRManager/IRWindowAdapter.h"

#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "Utils/ThreadPool.h"

namespace IRWindows {

WindowAdapter::WindowAdapter(IRWindowBase* window) : window_(window) {}

template <class Task>
void WindowAdapter::hop(Task task)
{
    // The pointer is copied into the task, so the task never reaches back into the adapter, which
    // may be gone when it runs.
    QPointer<IRWindowBase> target = window_;
    // The test and the call both run on the main thread, where widgets are destroyed, so the
    // window can't vanish between them; a task that comes too late does nothing. The lambda is
    // mutable because a task may move out of its own captures.
    performOnMainThread([target, task = std::move(task)]() mutable {
        if (target)
            task(*target);
    });
}

void WindowAdapter::fillDeviceDataModelWithRoot(IRManagerNodePtr root)
{
    // The pointer is copied, not the node, so the window works on the same tree as the caller.
    hop([root](IRWindowBase& w) { w.fillDeviceDataModelWithRoot(root); });
}

void WindowAdapter::fillComputerDataModelWithRoot(IRManagerNodePtr root)
{
    hop([root](IRWindowBase& w) { w.fillComputerDataModelWithRoot(root); });
}

void WindowAdapter::showPedalDataError(const std::string& error)
{
    hop([text = QString::fromStdString(error)](IRWindowBase& w) { w.showPedalDataError(text); });
}

void WindowAdapter::expandAllInDeviceOutlineView()
{
    hop([](IRWindowBase& w) { w.expandAllInDeviceOutlineView(); });
}

void WindowAdapter::expandAllInComputerOutlineView()
{
    hop([](IRWindowBase& w) { w.expandAllInComputerOutlineView(); });
}

void WindowAdapter::updateButtonEnabled(bool undo, bool redo)
{
    hop([undo, redo](IRWindowBase& w) { w.updateButtonEnabled(undo, redo); });
}

void WindowAdapter::uploadFileNameUpdated(const std::string& name)
{
    hop([text = QString::fromStdString(name)](IRWindowBase& w) { w.uploadFileNameUpdated(text); });
}

void WindowAdapter::uploadFileProgressUpdated(float progress, const std::string& message)
{
    hop([progress, text = QString::fromStdString(message)](IRWindowBase& w) {
        w.uploadFileProgressUpdated(progress, text);
    });
}

void WindowAdapter::uploadFileCompleted(bool success)
{
    hop([success](IRWindowBase& w) { w.uploadFileCompleted(success); });
}

void WindowAdapter::computerCurrentFolderUpdated(const std::string& name)
{
    hop([text = QString::fromStdString(name)](IRWindowBase& w) { w.computerCurrentFolderUpdated(text); });
}

void WindowAdapter::nodeCreated(IRManagerNodePtr node, bool isFolder, IRManagerNodePtr parent)
{
    hop([node, isFolder, parent](IRWindowBase& w) { w.nodeCreated(node, isFolder, parent); });
}

void WindowAdapter::convertResultUpdated(const std::string& name, const std::string& message)
{
    hop([n = QString::fromStdString(name), m = QString::fromStdString(message)](IRWindowBase& w) {
        w.convertResultUpdated(n, m);
    });
}

void WindowAdapter::copyToRootUpdated(const std::string& question)
{
    hop([text = QString::fromStdString(question)](IRWindowBase& w) { w.copyToRootUpdated(text); });
}

void WindowAdapter::computerChildrenFilled(const std::string& folderPath, IRManagerNodeList children)
{
    // The list is moved into the task and then on to the window. Without mutable the captured list
    // would be const and the second move would quietly become a copy.
    hop([folderPath, children = std::move(children)](IRWindowBase& w) mutable {
        w.computerChildrenFilled(folderPath, std::move(children));
    });
}

} // namespace IRWindows
