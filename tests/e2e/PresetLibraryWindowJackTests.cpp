// The library panel in the real main window on the real engine against a
// stateful pedal-sim Osmuth over JACK, with the library in a SQLite store of
// the test's own: a slot dragged from the pedal preset list onto a library
// folder is copied into that folder of the store, and one dropped where the
// library has no folder of its pedal yet makes that folder.

#include "MainWindowJackSupport.h"

#include "App/UI/Controllers/PresetLibrary/LibrarySeed.h"

#include "DataManager/DataManager.h"
#include "DataManager/PresetList/PresetList.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include <QApplication>
#include <QMimeData>

#include <algorithm>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The names of the stored presets in the user folder of that name.
std::vector<std::string> storedIn(const std::string& folder)
{
    std::vector<std::string> names;
    const std::function<void(const std::shared_ptr<PresetList::Node>&)> walk =
        [&](const std::shared_ptr<PresetList::Node>& node) {
            for (const auto& child : node->getChilds()) {
                if (child->nodeType != PresetList::NodeType::PresetLeaf)
                    walk(child);
                else if (node->nodeType == PresetList::NodeType::UserFolder && node->getName() == folder)
                    names.push_back(child->getName());
            }
        };
    if (const auto root = librarystoretest::storedLibrary())
        walk(root);
    return names;
}

// The names of the stored presets right in the pedal folder of that model.
std::vector<std::string> storedInPedalFolder(DC::DeviceType type)
{
    std::vector<std::string> names;
    if (const auto root = librarystoretest::storedLibrary())
        for (const auto& folder : root->getChilds())
            if (folder->nodeType == PresetList::NodeType::PedalFolder && folder->getPedalType() == type)
                for (const auto& child : folder->getChilds())
                    if (child->nodeType == PresetList::NodeType::PresetLeaf)
                        names.push_back(child->getName());
    return names;
}

} // namespace

TEST(PresetLibraryInTheWindow, APedalSlotDroppedBelowTheRowsMakesItsPedalsFolderWhenThereIsNone)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // The library holds a Parrow's folder, open, and nothing of the Osmuth.
    e2e::LibraryStoreOfTheTest library;
    ASSERT_TRUE(library.opened);
    librarytest::seedLibrary([](const std::shared_ptr<PresetList::Node>& root) {
        auto parrow = std::make_shared<PresetList::FolderNode>(DC::Parrow);
        parrow->isFolded = false;
        root->addChild(parrow);
        parrow->addChild(librarytest::presetNode(DC::Parrow, "Express"));
    });
    const auto previousData = Core::Instance()->dataManager.exchange(std::make_shared<DataManager>());
    {
        e2e::MainWindowOnJack app(backend, {"--stateful"}, "Osmuth:00:0500", 0x1303);
        ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
        auto* list = app.screen<PedalPresetsViewController>();
        auto* panel = app.screen<PresetLibraryViewController>();
        ASSERT_TRUE(list && panel && panel->adapter());
        const auto slots = [&] { return list->adapter()->getPresetList(); };
        const auto slotName = [&] {
            const auto shown = slots();
            return shown.size() > 3 && !shown[3]->isEmpty ? shown[3]->presetName.value_or(QString()) : QString();
        };
        ASSERT_TRUE(app.pumpUntil([&] {
            return list->adapter()->getCurrentDeviceConnected() && !slotName().isEmpty();
        })) << app.listState(slots().size(), list->adapter()->getLoadingState())
            << "\n"
            << app.discoveryReport();
        const QString dragged = slotName();
        const auto shows = [&](const QString& shown) {
            const auto& rows = panel->adapter()->getModelForTableViewType(LibraryStructs::TableViewType::main);
            return std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
                return row->name && row->name->compare(shown, Qt::CaseInsensitive) == 0;
            });
        };
        ASSERT_TRUE(app.pumpUntil([&] { return shows(QStringLiteral("Express")); }));

        // Slot 3 dragged from the list into the empty space below the library's rows.
        std::unique_ptr<QMimeData> drag(list->tableView()->dragData(3));
        ASSERT_TRUE(drag);
        OrvelTableView* table = panel->mainTableView();
        const int last = table->numberOfRows() - 1;
        const QRect lastRow = table->visualRect(table->model()->index(last, 0));
        const QPoint below(lastRow.center().x(), lastRow.bottom() + 20);
        ASSERT_LT(below.y(), table->viewport()->height()) << "no empty space below the rows";
        ASSERT_EQ(table->dragMoved(*drag, below), Qt::CopyAction) << "the drop is refused";
        EXPECT_TRUE(table->dropped(*drag, below));
        list->draggingEnded(nullptr);

        // The Osmuth's pedal folder is made, in the store and in the rows, holding the slot's copy.
        ASSERT_TRUE(app.pumpUntil([&] {
            return storedInPedalFolder(DC::Osmuth) == std::vector{dragged.toStdString()};
        })) << ::testing::PrintToString(storedInPedalFolder(DC::Osmuth));
        EXPECT_TRUE(app.pumpUntil([&] { return shows(dragged); }));
        EXPECT_EQ(storedInPedalFolder(DC::Parrow), std::vector<std::string>{"Express"});
    }
    Core::Instance()->dataManager.store(previousData);
}

TEST(PresetLibraryInTheWindow, APedalSlotDraggedOntoALibraryFolderIsCopiedIntoIt)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // The library as an earlier run stored it: the Osmuth's folder, open,
    // holding the user folder "Live" with "Pad".
    e2e::LibraryStoreOfTheTest library;
    ASSERT_TRUE(library.opened);
    librarytest::seedLibrary([](const std::shared_ptr<PresetList::Node>& root) {
        auto osmuth = std::make_shared<PresetList::FolderNode>(DC::Osmuth);
        osmuth->isFolded = false;
        root->addChild(osmuth);
        auto live = std::make_shared<PresetList::FolderNode>(std::string("Live"));
        live->setPedalType(DC::Osmuth);
        osmuth->addChild(live);
        live->addChild(librarytest::presetNode(DC::Osmuth, "Pad"));
    });
    ASSERT_EQ(storedIn("Live"), std::vector<std::string>{"Pad"});
    const auto previousData = Core::Instance()->dataManager.exchange(std::make_shared<DataManager>());
    {
        e2e::MainWindowOnJack app(backend, {"--stateful", "--trace"}, "Osmuth:00:0500", 0x1303);
        ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
        auto* list = app.screen<PedalPresetsViewController>();
        auto* panel = app.screen<PresetLibraryViewController>();
        ASSERT_TRUE(list && panel && panel->adapter());

        // Slot 3 is listed (the rest may still be on their way), and the library shows the folder.
        const auto slots = [&] { return list->adapter()->getPresetList(); };
        const auto slotName = [&] {
            const auto shown = slots();
            return shown.size() > 3 && !shown[3]->isEmpty ? shown[3]->presetName.value_or(QString()) : QString();
        };
        ASSERT_TRUE(app.pumpUntil([&] {
            return list->adapter()->getCurrentDeviceConnected() && !slotName().isEmpty();
        })) << app.listState(slots().size(), list->adapter()->getLoadingState())
            << "\n"
            << app.discoveryReport();
        const QString dragged = slotName();
        const auto rowOf = [&](const QString& shown) {
            const auto& rows = panel->adapter()->getModelForTableViewType(LibraryStructs::TableViewType::main);
            for (std::size_t row = 0; row < rows.size(); ++row)
                if (rows[row]->name && rows[row]->name->compare(shown, Qt::CaseInsensitive) == 0)
                    return static_cast<int>(row);
            return -1;
        };
        ASSERT_TRUE(app.pumpUntil([&] { return rowOf(QStringLiteral("Live")) >= 0; }));

        // Slot 3 dragged from the list onto "Live" and dropped there.
        std::unique_ptr<QMimeData> drag(list->tableView()->dragData(3));
        ASSERT_TRUE(drag);
        OrvelTableView* table = panel->mainTableView();
        const QModelIndex folder = table->model()->index(rowOf(QStringLiteral("Live")), 0);
        table->scrollTo(folder);
        const QPoint onFolder = table->visualRect(folder).center();
        EXPECT_EQ(table->dragMoved(*drag, onFolder), Qt::CopyAction);
        EXPECT_TRUE(table->dropped(*drag, onFolder));
        list->draggingEnded(nullptr);

        // The folder holds a copy of the slot, first, in the store and in the rows.
        const std::vector<std::string> expected{dragged.toStdString(), "Pad"};
        ASSERT_TRUE(app.pumpUntil([&] { return storedIn("Live") == expected; }))
            << ::testing::PrintToString(storedIn("Live"));
        EXPECT_TRUE(app.pumpUntil([&] { return rowOf(dragged) > rowOf(QStringLiteral("Live")); }));
        // The pedal still has its slot.
        EXPECT_EQ(slotName(), dragged);
    }
    Core::Instance()->dataManager.store(previousData);
}
