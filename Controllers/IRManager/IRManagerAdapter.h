#pragma once

#include "Controllers/IRManager/IRManagerNodeModel.h"

#include <memory>
#include <mutex>
#include <string>

// What an impulse-response window hears of its view model. Every call comes
// on the thread of the event (the model's queue); a window moves the work to
// its main thread itself. Each requirement does nothing unless overridden.
class IRManagerAdapterDelegate {
public:
    virtual ~IRManagerAdapterDelegate() = default;
    // The pedal tree, after every change.
    virtual void fillDeviceDataModelWithRoot(IRManagerNodePtr /*root*/) {}
    // The computer tree.
    virtual void fillComputerDataModelWithRoot(IRManagerNodePtr /*root*/) {}
    // The pedal listing error text.
    virtual void showPedalDataError(const std::string& /*error*/) {}
    // After a filtered pedal tree was filled.
    virtual void expandAllInDeviceOutlineView() {}
    // After a filtered computer tree was filled.
    virtual void expandAllInComputerOutlineView() {}
    // Whether back and forward in the computer folder history are possible.
    virtual void updateButtonEnabled(bool /*undoEnabled*/, bool /*redoEnabled*/) {}
    // The file path being uploaded, or a status text of the upload.
    virtual void uploadFileNameUpdated(const std::string& /*fileName*/) {}
    // Fraction 0 to 1 and its message.
    virtual void uploadFileProgressUpdated(float /*progressValue*/, const std::string& /*message*/) {}
    // The end of an upload run.
    virtual void uploadFileCompleted(bool /*success*/) {}
    // The title of the computer folder shown.
    virtual void computerCurrentFolderUpdated(const std::string& /*fileName*/) {}
    // A node the user made, or the last node of an upload, and its parent.
    virtual void nodeCreated(IRManagerNodePtr /*node*/, bool /*isFolder*/, IRManagerNodePtr /*parentNode*/) {}
    // The file that failed conversion and the error text.
    virtual void convertResultUpdated(const std::string& /*fileName*/, const std::string& /*message*/) {}
    // The whole question about the top-level folder.
    virtual void copyToRootUpdated(const std::string& /*folderName*/) {}
    // An expanding computer folder (by path) and its children once listed
    // further; the window puts them in place on its main thread.
    virtual void computerChildrenFilled(const std::string& /*folderPath*/, IRManagerNodeList /*children*/) {}
};

// The view model's outlet towards one window: passes each call on, unchanged
// and on the calling thread, to the delegate while the delegate lives.
class IRManagerAdapter {
public:
    void setDelegate(std::weak_ptr<IRManagerAdapterDelegate> delegate);

    void fillDeviceDataModel(IRManagerNodePtr root);
    void fillComputerDataModel(IRManagerNodePtr root);
    void showDeviceDataError(const std::string& error);
    void expandAllInDeviceOutlineView();
    void expandAllInComputerOutlineView();
    void updateButtonEnabled(bool undoEnabled, bool redoEnabled);
    void uploadFileNameUpdated(const std::string& fileName);
    void uploadFileProgressUpdated(float progressValue, const std::string& message);
    void uploadFileCompleted(bool success);
    void computerCurrentFolderUpdated(const std::string& fileName);
    void nodeCreated(IRManagerNodePtr node, bool isFolder, IRManagerNodePtr parentNode);
    void convertResultUpdated(const std::string& fileName, const std::string& message);
    void copyToRootUpdated(const std::string& folderName);
    void computerChildrenFilled(const std::string& folderPath, IRManagerNodeList children);

private:
    std::shared_ptr<IRManagerAdapterDelegate> delegate() const;

    mutable std::mutex mutex;
    std::weak_ptr<IRManagerAdapterDelegate> delegate_;
};
