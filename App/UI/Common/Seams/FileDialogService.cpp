#include "UI/Common/Seams/FileDialogService.h"

#include <QFileDialog>

namespace {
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

std::optional<QString> FileDialogService::getSavePath(QWidget* parent, const SaveRequest& request)
{
    if (const auto& answer = saveAnswer())
        return answer(request);
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.") + request.extension);
    dialog.setDefaultSuffix(request.extension);
    dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void FileDialogService::setSaveAnswer(SaveAnswer answer) { saveAnswer() = std::move(answer); }

std::optional<QStringList> FileDialogService::getOpenPaths(QWidget* parent, const OpenRequest& request)
{
    if (const auto& answer = openAnswer())
        return answer(request);
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    else if (!request.extension.isEmpty())
        dialog.setNameFilter(QStringLiteral("*.") + request.extension);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles();
}

void FileDialogService::setOpenAnswer(OpenAnswer answer) { openAnswer() = std::move(answer); }
