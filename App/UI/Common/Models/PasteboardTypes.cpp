/*
 * Writes dragged rows into one QMimeData and reads single values back by row number. mimeData asks
 * each row for its text under each type and joins the answers, so line n of every format belongs
 * to row n. integer and boolean fetch that line through lineOf and linesOf. A value that is absent
 * or malformed comes back as none, which callers can tell from a real 0 or false.
 */
#include "UI/Common/Models/PasteboardTypes.h"

#include <QMimeData>

namespace PasteboardTypes {

namespace {

// The lines of one format; none when the drag does not carry it.
std::optional<QStringList> linesOf(const QMimeData& data, const QString& type)
{
    if (!data.hasFormat(type))
        return std::nullopt;
    // Empty parts are kept, so a row with an empty name still holds its line and later rows keep
    // their numbers. An empty payload gives one empty line, not zero lines.
    return QString::fromUtf8(data.data(type)).split(QLatin1Char('\n'));
}

std::optional<QString> lineOf(const QMimeData& data, const QString& type, int item)
{
    const auto lines = linesOf(data, type);
    // Each format is split on its own and may hold fewer lines than another, so the row is checked
    // against this format's count.
    if (!lines || item < 0 || item >= lines->size())
        return std::nullopt;
    return lines->at(item);
}

} // namespace

QStringList pedalPanelTypes() { return {pedalType, tableViewIndex, isFolder, isBackup, selectionSize, plainText}; }

QStringList libraryPanelTypes() { return pedalPanelTypes() << fromLeftPanel; }

int itemCount(const QMimeData& data)
{
    // Plain text is left out, so a drag that carries only text stands for 0 rows.
    for (const auto& type : {pedalType, tableViewIndex, isFolder, isBackup, selectionSize, fromLeftPanel})
        if (const auto lines = linesOf(data, type))
            return static_cast<int>(lines->size());
    return 0;
}

std::optional<std::int64_t> integer(const QMimeData& data, const QString& type, int item)
{
    const auto line = lineOf(data, type, item);
    if (!line)
        return std::nullopt;
    bool ok = false;
    const qlonglong value = line->toLongLong(&ok);
    // A failed conversion returns 0, so only ok separates "12a" or an empty line from a written 0.
    if (!ok)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<bool> boolean(const QMimeData& data, const QString& type, int item)
{
    const auto line = lineOf(data, type, item);
    if (!line)
        return std::nullopt;
    // The match is exact: "True" and "1" give none.
    if (*line == QLatin1String("true"))
        return true;
    if (*line == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace PasteboardTypes

PasteboardWriter::PasteboardWriter(std::int64_t type, QString name, std::int64_t row, std::int64_t size)
    : pedalType(type), presetName(std::move(name)), index(row), selectionSize(size)
{
}

PasteboardWriter::PasteboardWriter(std::int64_t type, QString name, std::int64_t row, bool folder, bool backup,
                                   std::int64_t size, bool leftPanel)
    : pedalType(type), presetName(std::move(name)), index(row), isFolder(folder), isBackup(backup), selectionSize(size),
      fromLeftPanel(leftPanel)
{
}

QStringList PasteboardWriter::writableTypes()
{
    namespace T = PasteboardTypes;
    return {T::pedalType, T::plainText,     T::tableViewIndex, T::isFolder,
            T::isBackup,  T::selectionSize, T::fromLeftPanel};
}

std::optional<QString> PasteboardWriter::pasteboardPropertyList(const QString& type) const
{
    namespace T = PasteboardTypes;
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    if (type == T::pedalType)
        return QString::number(pedalType);
    if (type == T::plainText)
        return presetName;
    if (type == T::tableViewIndex)
        return QString::number(index);
    if (type == T::isFolder)
        return flag(isFolder);
    if (type == T::isBackup)
        return flag(isBackup);
    if (type == T::selectionSize)
        return QString::number(selectionSize);
    if (type == T::fromLeftPanel)
        return flag(fromLeftPanel);
    // mimeData writes an empty line for a type that lands here, so a type added to writableTypes
    // needs its own branch above.
    return std::nullopt;
}

QMimeData* PasteboardWriter::mimeData(const std::vector<PasteboardWriter>& rows)
{
    // Has no parent and is returned as a raw pointer, so the caller owns it until something such
    // as QDrag::setMimeData takes it over.
    auto* data = new QMimeData;
    for (const auto& type : writableTypes()) {
        QStringList lines;
        for (const auto& row : rows) {
            // A name never breaks the one-line-per-row rule.
            QString value = row.pasteboardPropertyList(type).value_or(QString());
            // Left in, a line break in row 0's name "A\nB" would make row 1's name read as "B".
            value.replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines << value;
        }
        if (type == PasteboardTypes::plainText)
            data->setText(lines.join(QLatin1Char('\n')));
        else
            data->setData(type, lines.join(QLatin1Char('\n')).toUtf8());
    }
    return data;
}
