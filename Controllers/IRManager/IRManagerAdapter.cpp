/*
 * Relays view model events to one weakly held delegate. Each forwarding method gets its target
 * from delegate(), which holds the mutex only while it reads the weak pointer, so the window's
 * code runs with the mutex free and may itself call setDelegate without deadlock.
 */
#include "Controllers/IRManager/IRManagerAdapter.h"

#include <utility>

void IRManagerAdapter::setDelegate(std::weak_ptr<IRManagerAdapterDelegate> delegate)
{
    std::lock_guard lock(mutex);
    // A call already under way finishes on the previous delegate; later calls see the new one.
    delegate_ = std::move(delegate);
}

std::shared_ptr<IRManagerAdapterDelegate> IRManagerAdapter::delegate() const
{
    std::lock_guard lock(mutex);
    // The shared pointer keeps the delegate alive until the forwarded call returns; it is null
    // when none was set or the delegate is gone.
    return delegate_.lock();
}

// The arguments sit inside the if, so without a delegate they are not evaluated and nothing is
// moved from. The caller's semicolon ends the statement.
#define FORWARD(call)                                                                                                  \
    if (const auto target = delegate())                                                                                \
    target->call

void IRManagerAdapter::fillDeviceDataModel(IRManagerNodePtr root)
{
    FORWARD(fillDeviceDataModelWithRoot(std::move(root)));
}
void IRManagerAdapter::fillComputerDataModel(IRManagerNodePtr root)
{
    FORWARD(fillComputerDataModelWithRoot(std::move(root)));
}
void IRManagerAdapter::showDeviceDataError(const std::string& error) { FORWARD(showPedalDataError(error)); }
void IRManagerAdapter::expandAllInDeviceOutlineView() { FORWARD(expandAllInDeviceOutlineView()); }
void IRManagerAdapter::expandAllInComputerOutlineView() { FORWARD(expandAllInComputerOutlineView()); }
void IRManagerAdapter::updateButtonEnabled(bool undoEnabled, bool redoEnabled)
{
    FORWARD(updateButtonEnabled(undoEnabled, redoEnabled));
}
void IRManagerAdapter::uploadFileNameUpdated(const std::string& fileName) { FORWARD(uploadFileNameUpdated(fileName)); }
void IRManagerAdapter::uploadFileProgressUpdated(float progressValue, const std::string& message)
{
    FORWARD(uploadFileProgressUpdated(progressValue, message));
}
void IRManagerAdapter::uploadFileCompleted(bool success) { FORWARD(uploadFileCompleted(success)); }
void IRManagerAdapter::computerCurrentFolderUpdated(const std::string& fileName)
{
    FORWARD(computerCurrentFolderUpdated(fileName));
}
void IRManagerAdapter::nodeCreated(IRManagerNodePtr node, bool isFolder, IRManagerNodePtr parentNode)
{
    FORWARD(nodeCreated(std::move(node), isFolder, std::move(parentNode)));
}
void IRManagerAdapter::convertResultUpdated(const std::string& fileName, const std::string& message)
{
    FORWARD(convertResultUpdated(fileName, message));
}
void IRManagerAdapter::copyToRootUpdated(const std::string& folderName) { FORWARD(copyToRootUpdated(folderName)); }
void IRManagerAdapter::computerChildrenFilled(const std::string& folderPath, IRManagerNodeList children)
{
    // The list is moved into the delegate's by-value parameter, which spares a second copy.
    FORWARD(computerChildrenFilled(folderPath, std::move(children)));
}

#undef FORWARD
