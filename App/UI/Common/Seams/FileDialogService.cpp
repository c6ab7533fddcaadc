/*
 * Answers save and open requests with a modal QFileDialog, or with a stored callback while one is
 * set. Both kinds of request share one remembered folder, which startFolder reads before a panel
 * opens and rememberFolderOf updates after a choice. The folder and the two callbacks are
 * function-local statics, so they last for the run and are shared by all callers.
 */
#include "UI/Common/Seams/FileDialogService.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// The folder of the file last chosen in a panel of this run.
QString& lastFolder()
{
    static QString folder;
    return folder;
}
void rememberFolderOf(const QString& path)
{
    // An empty path leaves the remembered folder alone. Choosing /banks/live/a.syx remembers
    // /banks/live.
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
}
FileDialogService::SaveAnswer& saveAnswer()
{
    static FileDialogService::SaveAnswer answer;
    return answer;
}
FileDialogService::OpenAnswer& openAnswer()
{
    static FileDialogService::OpenAnswer answer;
    return answer;
}
} // namespace

QString FileDialogService::startFolder()
{
    // The folder may have been removed or unmounted since the last choice, so it is checked each
    // time. The remembered value is kept and is used again if the folder comes back.
    const QString& last = lastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

void FileDialogService::forgetLastFolder() { lastFolder().clear(); }

std::optional<QString> FileDialogService::getSavePath(QWidget* parent, const SaveRequest& given)
{
    // Works on a copy, so whatever folder the caller put in the request is replaced by the start
    // folder.
    SaveRequest request = given;
    request.folder = startFolder();
    if (const auto& answer = saveAnswer()) {
        auto chosen = answer(request);
        // A cancelled answer leaves the remembered folder as it was, just as a cancelled dialog
        // does.
        if (chosen)
            rememberFolderOf(*chosen);
        return chosen;
    }
    QFileDialog dialog(parent, request.title);
    dialog.setDirectory(request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.") + request.extension);
    // Completes a name typed without a suffix: with "syx", "lead" becomes "lead.syx".
    dialog.setDefaultSuffix(request.extension);
    dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    rememberFolderOf(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void FileDialogService::setSaveAnswer(SaveAnswer answer) { saveAnswer() = std::move(answer); }

std::optional<QStringList> FileDialogService::getOpenPaths(QWidget* parent, const OpenRequest& given)
{
    OpenRequest request = given;
    request.folder = startFolder();
    if (const auto& answer = openAnswer()) {
        auto chosen = answer(request);
        // An answer may hold an empty list, and constFirst needs at least one element.
        if (chosen && !chosen->isEmpty())
            rememberFolderOf(chosen->constFirst());
        return chosen;
    }
    QFileDialog dialog(parent, request.title);
    dialog.setDirectory(request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    // Explicit name filters win over the extension. With neither, no name filter is set and files
    // of any type are offered.
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    else if (!request.extension.isEmpty())
        dialog.setNameFilter(QStringLiteral("*.") + request.extension);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    rememberFolderOf(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles();
}

void FileDialogService::setOpenAnswer(OpenAnswer answer) { openAnswer() = std::move(answer); }
