#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// The application's file panels, behind one seam so that tests can answer them.
// Each opens in the folder of the file last chosen in either of them during
// this run, or in the home folder.
class FileDialogService {
public:
    struct SaveRequest {
        QString title;
        // The one file-name extension allowed, without its dot ("syx").
        QString extension;
        QString suggestedName;
        // Where the panel opens; the service fills it in.
        QString folder = {};
    };
    // The chosen path, none when the panel was cancelled.
    using SaveAnswer = std::function<std::optional<QString>(const SaveRequest&)>;

    // Runs the save panel modally: the title, files of the extension, the
    // suggested name in the name field, and a question before a file is replaced.
    static std::optional<QString> getSavePath(QWidget* parent, const SaveRequest& request);
    // While set, getSavePath asks this instead of showing a panel.
    static void setSaveAnswer(SaveAnswer answer);

    struct OpenRequest {
        QString title;
        bool multipleSelection = false;
        // The one file-name extension offered, without its dot ("syx");
        // empty offers files of any type.
        QString extension;
        // Filters the panel offers, in order ("Firmware files (*.syx *.dfu)",
        // "All files (*)"); the extension's is used when empty.
        QStringList nameFilters;
        // Where the panel opens; the service fills it in.
        QString folder = {};
    };
    // The chosen paths, none when the panel was cancelled.
    using OpenAnswer = std::function<std::optional<QStringList>(const OpenRequest&)>;

    // Runs the open panel modally: files only (no folders), hidden files not
    // shown, one or several as the request says.
    static std::optional<QStringList> getOpenPaths(QWidget* parent, const OpenRequest& request);
    // While set, getOpenPaths asks this instead of showing a panel.
    static void setOpenAnswer(OpenAnswer answer);

    // The folder the next panel opens in: that of the file last chosen, while
    // it is there, else the home folder.
    static QString startFolder();
    // Forgets the last choice: the next panel opens in the home folder.
    static void forgetLastFolder();
};
