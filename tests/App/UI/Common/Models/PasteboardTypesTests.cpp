// The drag formats of preset, folder and backup rows and their two readers.

#include "UI/Common/Models/PasteboardTypes.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace T = PasteboardTypes;

TEST(PasteboardTypes, RowsGoIntoOneDragAndReadBackByKind)
{
    // The shorter constructor describes a pedal slot (type, name, row index, selection size); the
    // longer one adds the folder, backup and left-panel flags around the selection size. The
    // caller owns the returned drag.
    const std::unique_ptr<QMimeData> drag(PasteboardWriter::mimeData(
        {PasteboardWriter(4, "Lead\nline", 7, 2), PasteboardWriter(-1, "Folder", 3, true, false, 1, true)}));
    EXPECT_EQ(T::itemCount(*drag), 2);
    // Line breaks separate the rows in the plain text, so the one inside a name becomes a space;
    // otherwise two rows would read as three.
    EXPECT_EQ(drag->text(), "Lead line\nFolder");
    EXPECT_EQ(T::integer(*drag, T::pedalType, 0), 4);
    EXPECT_EQ(T::integer(*drag, T::pedalType, 1), -1);
    EXPECT_EQ(T::integer(*drag, T::tableViewIndex, 0), 7);
    EXPECT_EQ(T::integer(*drag, T::selectionSize, 0), 2);
    // A pedal slot's item reads false, not absent, for the three flags.
    for (const auto& type : {T::isFolder, T::isBackup, T::fromLeftPanel})
        EXPECT_EQ(T::boolean(*drag, type, 0), false) << type.toStdString();
    EXPECT_EQ(T::boolean(*drag, T::isFolder, 1), true);
    EXPECT_EQ(T::boolean(*drag, T::fromLeftPanel, 1), true);
    // The wrong kind, or a row the drag does not have: absent.
    EXPECT_EQ(T::boolean(*drag, T::pedalType, 0), std::nullopt);
    // The flag is there, but the integer reader does not turn it into 0 or 1.
    EXPECT_EQ(T::integer(*drag, T::isFolder, 0), std::nullopt);
    // Two rows make 0 and 1 the valid indexes; 2 is one past the end.
    EXPECT_EQ(T::integer(*drag, T::pedalType, 2), std::nullopt);
    EXPECT_EQ(T::integer(*drag, T::pedalType, -1), std::nullopt);
}

TEST(PasteboardTypes, PlainTextAloneCarriesNoneOfTheSix)
{
    QMimeData other;
    other.setText("from another program");
    // Text is one of the writer's formats too, yet it does not count as an item by itself.
    EXPECT_EQ(T::itemCount(other), 0);
    for (const auto& type : {T::pedalType, T::tableViewIndex, T::selectionSize}) {
        EXPECT_EQ(T::integer(other, type, 0), std::nullopt);
        EXPECT_EQ(T::boolean(other, type, 0), std::nullopt);
    }
    for (const auto& type : {T::isFolder, T::isBackup, T::fromLeftPanel})
        EXPECT_EQ(T::boolean(other, type, 0), std::nullopt);
}

TEST(PasteboardTypes, TheWriterNamesSevenFormatsInOrder)
{
    EXPECT_EQ(PasteboardWriter::writableTypes(),
              (QStringList{T::pedalType, T::plainText, T::tableViewIndex, T::isFolder, T::isBackup, T::selectionSize,
                           T::fromLeftPanel}));
    const PasteboardWriter row(2, "Name", 0, 1);
    // A format outside the writer's list has no value, which differs from an empty one.
    EXPECT_EQ(row.pasteboardPropertyList("orvel.other"), std::nullopt);
    EXPECT_EQ(row.pasteboardPropertyList(T::plainText), "Name");
    EXPECT_EQ(T::libraryPanelTypes().last(), T::fromLeftPanel);
    EXPECT_EQ(T::pedalPanelTypes().size(), 6);
}

} // namespace
