#pragma once

#include <QString>

#include <memory>

class EditorModelWrapper;

// What the editor panel's presenter offers its view controller.
class EditorOutput {
public:
    virtual ~EditorOutput() = default;
    // A new wrapper tree of the device's cached editor model; none when the
    // view model holds none for that id.
    virtual std::shared_ptr<EditorModelWrapper> getEditor(const QString& deviceId) = 0;
};

// What the presenter asks of the editor panel's view controller (main thread).
class EditorInput {
public:
    virtual ~EditorInput() = default;
    virtual void setOutput(EditorOutput* output) = 0;
    // An empty id: show no editor.
    virtual void showEditor(const QString& deviceId) = 0;
    virtual void removeEditor(const QString& deviceId) = 0;
    // Whether the pedal of that id can take edits (it is plugged in).
    virtual void setEditorConnected(const QString& /*deviceId*/, bool /*connected*/) {}
};
