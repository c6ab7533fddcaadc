#pragma once

#include "Controllers/IRManager/IRManagerAdapter.h"

#include <QPointer>

class IRWindowBase;

namespace IRWindows {

// An impulse-response window's adapter, the receiver of its view model's
// outlet (IRManagerAdapter): each call, which comes on the view model's
// thread, goes to the window on the main thread, in the order of the calls,
// while the window lives.
class WindowAdapter : public IRManagerAdapterDelegate {
public:
    explicit WindowAdapter(IRWindowBase* window);

    void fillDeviceDataModelWithRoot(IRManagerNodePtr root) override;
    void fillComputerDataModelWithRoot(IRManagerNodePtr root) override;
    void showPedalDataError(const std::string& error) override;
    void expandAllInDeviceOutlineView() override;
    void expandAllInComputerOutlineView() override;
    void updateButtonEnabled(bool undo, bool redo) override;
    void uploadFileNameUpdated(const std::string& name) override;
    void uploadFileProgressUpdated(float progress, const std::string& message) override;
    void uploadFileCompleted(bool success) override;
    void computerCurrentFolderUpdated(const std::string& name) override;
    void nodeCreated(IRManagerNodePtr node, bool isFolder, IRManagerNodePtr parent) override;
    void convertResultUpdated(const std::string& name, const std::string& message) override;
    void copyToRootUpdated(const std::string& question) override;
    void computerChildrenFilled(const std::string& folderPath, IRManagerNodeList children) override;

private:
    template <class Task>
    void hop(Task task);

    const QPointer<IRWindowBase> window_;
};

} // namespace IRWindows
