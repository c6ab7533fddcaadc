// The library bridge between the real presenter and the panel's adapter:
// rows from the presenter's nodes, the commands it forwards and the reports
// that come from the interactor's queue.

#include "App/UI/GuiApplicationScope.h"
#include "BackupRecord/Backup.h"
#include "UI/Common/Models/UIFilterModel.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include "Controllers/Common/PresetLibraryConverterHelper.h"
#include "Controllers/PresetLibrary/PresetLibraryRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace LibraryTest;

// The rig's presenter behind a bridge; the rig's own recording output is
// replaced by the bridge's. An Osmuth folder (open) with "A", "B", a user
// folder "F" (open) with "C", and "D"; an empty Parrow folder.
struct BridgeRig {
    BridgeRig()
    {
        auto osmuth = pedalFolder(rig.root, DC::Osmuth);
        presetIn(osmuth, "A");
        presetIn(osmuth, "B");
        auto folder = userFolder(osmuth, "F");
        presetIn(folder, "C");
        presetIn(osmuth, "D");
        osmuth->isFolded = false;
        folder->isFolded = false;
        pedalFolder(rig.root, DC::Parrow);
        bridge = std::make_unique<PresetLibraryPresenterWrapper>(rig.presenter);
        adapter = bridge->getAdapter();
        bridge->bindShowPresetsLoaderAction([this](bool on) { actions.push_back(on ? "presets:on" : "presets:off"); });
        bridge->bindShowBackupsLoaderAction([this](bool on) { actions.push_back(on ? "backups:on" : "backups:off"); });
        bridge->bindShowPresetsPlaceholderAction([this](bool on) { actions.push_back(on ? "empty:on" : "empty:off"); });
        bridge->bindShowBackupsPlaceholderAction(
            [this](bool on) { actions.push_back(on ? "noBackups:on" : "noBackups:off"); });
    }
    // Loads the library through the bridge's presenter; true once its rows came.
    bool load()
    {
        rig.interactor->startDataUpdate();
        return rig.pumpUntil([&] { return !adapter->dataTree().empty(); });
    }
    std::vector<std::string> names(const PresetLibraryAdapter::Rows& rows) const
    {
        std::vector<std::string> list;
        for (const auto& row : rows)
            list.push_back(row->name ? row->name->toStdString() : "-");
        return list;
    }
    NodePtr flat(int row) const { return rig.presenter->getFlatNodes().at(static_cast<std::size_t>(row)); }

    GuiApplicationScope app;
    Rig rig;
    std::unique_ptr<PresetLibraryPresenterWrapper> bridge;
    PresetLibraryAdapter* adapter = nullptr;
    std::vector<std::string> actions;
};

} // namespace

TEST(PresetLibraryBridge, MadeLinkedAndPublishesTheLibraryAsRows)
{
    BridgeRig b;
    EXPECT_EQ(PresetLibraryPresenterWrapper::live(), b.bridge.get());
    EXPECT_EQ(b.adapter->getWrapper(), b.bridge.get());
    EXPECT_TRUE(b.bridge->uiPedalsList().empty());
    EXPECT_TRUE(b.bridge->uiEffectsList().empty());

    // The tables are told of the library's rows once, by the filter report
    // after the rows: not once more for each of the row lists.
    std::vector<std::size_t> toldWith;
    QObject::connect(b.adapter, &PresetLibraryAdapter::modelUpdated,
                     [&] { toldWith.push_back(b.adapter->dataTree().size()); });
    ASSERT_TRUE(b.load());
    EXPECT_EQ(toldWith, (std::vector<std::size_t>{6}));
    // The empty Parrow folder has no flat row, but it is in the first of the three tables.
    EXPECT_EQ(b.names(b.adapter->dataTree()), (std::vector<std::string>{"-", "A", "B", "F", "C", "D"}));
    EXPECT_EQ(b.names(b.adapter->tripleTree()[0]), (std::vector<std::string>{"-", "-"}));
    EXPECT_FALSE(b.adapter->filterIndexes());
    for (std::size_t i = 0; i < b.adapter->dataTree().size(); ++i)
        EXPECT_EQ(b.adapter->dataTree()[i]->order, static_cast<std::int64_t>(i));
    EXPECT_EQ(b.actions, (std::vector<std::string>{"presets:off", "empty:off"}));

    // A search narrows the rows through the filter report.
    b.bridge->searchTextUpdated(QStringLiteral("c"));
    ASSERT_TRUE(b.rig.pumpUntil([&] { return b.adapter->filterIndexes().has_value(); }));
    EXPECT_EQ(*b.adapter->filterIndexes(), (std::vector<int>{0, 3, 4}));
    EXPECT_TRUE(b.adapter->filterIsActive);

    // The loaders show after the first load is asked.
    b.actions.clear();
    b.bridge->initialDataLoad();
    ASSERT_GE(b.actions.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(b.actions.begin(), b.actions.begin() + 2),
              (std::vector<std::string>{"presets:on", "backups:on"}));
}

namespace {

// What a row shows, as one text.
std::string shownBy(const UINode& row)
{
    std::string text = std::to_string(static_cast<int>(row.nodeType())) + "|" +
                       (row.name ? row.name->toStdString() : "-") + "|" + std::to_string(row.order) + "|" +
                       std::to_string(row.levelNode) + "|" + std::to_string(static_cast<int>(row.pedalType)) + "|" +
                       std::to_string(row.isDeleted) + "|" + std::to_string(row.number);
    if (const auto* folder = dynamic_cast<const UIFolderNodeProtocol*>(&row))
        text += "|" + std::to_string(folder->count) + "|" + std::to_string(folder->isOpen) + "|" +
                std::to_string(static_cast<int>(folder->folderType));
    if (const auto* preset = dynamic_cast<const UIPresetModel*>(&row))
        text += "|" + preset->engine.toStdString() + "|" + preset->engineName.toStdString() + "|" +
                preset->color.name().toStdString();
    return text;
}

} // namespace

// The flat list's rows are made as the tables read them: a row made late, in
// any order, shows what the row made at once from its node shows, before and
// after an edit of the tree; the row kinds are known before any row is made.
TEST(PresetLibraryBridge, APresentersReportsReachTheBridgeThatRegisteredAndNothingOnceItHasGone)
{
    BridgeRig b;
    // A second bridge, made later, over a presenter of its own.
    auto other = std::make_shared<PresetLibraryPresenter>(b.rig.interactor);
    auto later = std::make_unique<PresetLibraryPresenterWrapper>(other);
    std::vector<std::string> laterActions;
    later->bindShowPresetsLoaderAction([&](bool on) { laterActions.push_back(on ? "presets:on" : "presets:off"); });
    EXPECT_EQ(PresetLibraryPresenterWrapper::live(), later.get());

    b.rig.presenter->copyBufferNotEmptyUpdated(true);
    b.rig.presenter->getOutput()->showPresetsLoader(true);
    EXPECT_TRUE(b.adapter->copyBufferNotEmpty());
    EXPECT_FALSE(later->getAdapter()->copyBufferNotEmpty());
    EXPECT_EQ(b.actions, (std::vector<std::string>{"presets:on"}));
    EXPECT_TRUE(laterActions.empty());

    // A report the output was already giving when the first bridge went.
    const auto output = b.rig.presenter->getOutput();
    b.bridge.reset();
    b.rig.presenter->copyBufferNotEmptyUpdated(true);
    output->showPresetsLoader(false);
    EXPECT_FALSE(later->getAdapter()->copyBufferNotEmpty());
    EXPECT_TRUE(laterActions.empty());
    EXPECT_EQ(b.actions, (std::vector<std::string>{"presets:on"}));
}

TEST(PresetLibraryBridge, RowsMadeAsTheyAreReadShowWhatRowsMadeAtOnceShow)
{
    BridgeRig b;
    b.rig.interactor->startDataUpdate();
    ASSERT_TRUE(b.rig.pumpUntil([&] { return b.adapter->flatRowCount() == 6; }));
    const LibraryDataModel& model = b.adapter->dataModelLibrary();
    EXPECT_EQ(model.rowsToMake(LibraryModelType::main), 6u);

    const auto expectRowsAsMadeAtOnce = [&](const std::vector<std::size_t>& order) {
        const std::size_t count = b.adapter->flatRowCount();
        ASSERT_EQ(count, b.rig.presenter->getFlatNodes().size());
        std::vector<std::uint8_t> kinds;
        for (std::size_t i = 0; i < count; ++i)
            kinds.push_back(LibraryDataModel::kindOf(
                PresetLibraryPresenterWrapper::convertCPPNode(b.flat(static_cast<int>(i))).get()));
        EXPECT_EQ(model.kinds(LibraryModelType::main, false), kinds);
        for (const std::size_t i : order) {
            SCOPED_TRACE(i);
            const std::size_t left = model.rowsToMake(LibraryModelType::main);
            const auto late = b.adapter->flatRowAt(i);
            ASSERT_NE(late, nullptr);
            EXPECT_EQ(model.rowsToMake(LibraryModelType::main), left - 1);
            // Read again, the row made is the one held.
            EXPECT_EQ(b.adapter->flatRowAt(i), late);
            const auto atOnce = PresetLibraryPresenterWrapper::convertCPPNode(b.flat(static_cast<int>(i)));
            EXPECT_EQ(shownBy(*late), shownBy(*atOnce));
        }
        EXPECT_EQ(b.adapter->flatRowAt(count), nullptr);
    };
    expectRowsAsMadeAtOnce({4, 0, 3});
    // The whole list asked for makes the rest, in their places.
    ASSERT_EQ(b.adapter->dataTree().size(), 6u);
    EXPECT_EQ(model.rowsToMake(LibraryModelType::main), 0u);
    EXPECT_EQ(b.names(b.adapter->dataTree()), (std::vector<std::string>{"-", "A", "B", "F", "C", "D"}));

    // Folding "F" hands over a new list, made as it is read again.
    b.rig.presenter->switchFolded(3);
    ASSERT_TRUE(b.rig.pumpUntil([&] { return b.adapter->flatRowCount() == 5; }));
    EXPECT_EQ(model.rowsToMake(LibraryModelType::main), 5u);
    expectRowsAsMadeAtOnce({3, 4, 1, 0, 2});
    EXPECT_EQ(b.names(b.adapter->dataTree()), (std::vector<std::string>{"-", "A", "B", "F", "D"}));
}

// Keystrokes of the name search never wait for its pass: the pass runs on the
// main thread's next turn with the text typed last, and the passes of the
// texts it overtook never run, so no row of an older text shows after it.
// The filter going on or off keeps the rows already made.
TEST(PresetLibraryBridge, AKeystrokeOvertakesTheWaitingSearchPassAndTheRowsShowTheLastText)
{
    BridgeRig b;
    ASSERT_TRUE(b.load());
    ASSERT_TRUE(b.rig.pumpUntil([&] { return b.rig.main.pending() == 0; }));
    const PresetLibraryAdapter::Rows made = b.adapter->dataTree();
    const auto& filter = *b.rig.presenter->getFilter();
    using Shown = std::optional<std::vector<int>>;
    struct Case {
        std::vector<QString> typed;
        Shown shown; // flat rows "-", "A", "B", "F", "C", "D"
    };
    const std::vector<Case> cases{
        {{QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("x"), QStringLiteral("b")}, std::vector<int>{0, 2}},
        {{QStringLiteral("bd"), QStringLiteral("d")}, std::vector<int>{0, 5}},
        {{QStringLiteral("dc"), QStringLiteral("c")}, std::vector<int>{0, 3, 4}},
        // Cleared before the pass: the filter goes off.
        {{QStringLiteral("cx"), QString()}, std::nullopt},
        // Typed and cleared before the pass: it stays off.
        {{QStringLiteral("f"), QString()}, std::nullopt},
        // The last text matches nothing.
        {{QStringLiteral("a"), QStringLiteral("zz")}, std::vector<int>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.back().toStdString());
        const auto before = filter.getFilterSessionId();
        for (const QString& text : c.typed)
            b.bridge->searchTextUpdated(text);
        // Typing ran no pass.
        EXPECT_EQ(filter.getFilterSessionId(), before);
        ASSERT_TRUE(
            b.rig.pumpUntil([&] { return b.rig.main.pending() == 0 && filter.getFilterSessionId() != before; }));
        // One pass, for the last text.
        EXPECT_EQ(filter.getFilterSessionId(), before + 1);
        EXPECT_EQ(filter.getStringPattern(), c.typed.back().toStdString());
        EXPECT_EQ(b.adapter->filterIndexes(), c.shown);
        EXPECT_EQ(b.adapter->filterIsActive, c.shown.has_value());
        // The same row objects as the library's load made.
        EXPECT_EQ(b.adapter->dataTree(), made);
    }
}

// The filter going on or off hands the three tables again, folding ignored
// while it is on: whether a table's nodes changed with it (a folded folder in
// the way) or not (every folder open), each table shows the rows of the tree
// as it is for the filter's state.
TEST(PresetLibraryBridge, TheTablesAfterTheFilterGoesOnOrOffAreTheTreesForThatState)
{
    struct Case {
        const char* what;
        bool parrowFolded;
        bool folderFolded;
    };
    for (const Case& c : {Case{"the empty Parrow folder folded", true, false}, Case{"every folder open", false, false},
                          Case{"the user folder folded", false, true}, Case{"both folded", true, true}}) {
        SCOPED_TRACE(c.what);
        BridgeRig b;
        const NodePtr osmuth = b.rig.root->children.at(0);
        osmuth->children.at(2)->isFolded = c.folderFolded;
        ASSERT_TRUE(b.load());
        ASSERT_TRUE(b.rig.pumpUntil([&] { return b.rig.main.pending() == 0; }));
        // The load folds the empty folder; it makes no row either way.
        b.rig.root->children.at(1)->isFolded = c.parrowFolded;
        const auto& filter = *b.rig.presenter->getFilter();
        const auto names = [&](const PresetList::NodeList& nodes) {
            PresetLibraryAdapter::Rows rows;
            for (const auto& node : nodes)
                rows.push_back(PresetLibraryPresenterWrapper::convertCPPNode(node));
            return b.names(rows);
        };
        const NodePtr parrow = b.rig.root->children.at(1);
        const QString deleteParrow = QStringLiteral("(the Parrow folder marked deleted or not)");
        for (const QString& text :
             {QStringLiteral("c"), QString(), QStringLiteral("d"), QStringLiteral("da"), QString(), deleteParrow,
              QStringLiteral("b"), QString(), deleteParrow, QStringLiteral("a"), QString()}) {
            SCOPED_TRACE(text.toStdString());
            if (text == deleteParrow) {
                // An empty folder: no row changes, the tables do.
                parrow->isDeleted = !parrow->isDeleted;
                continue;
            }
            const auto before = filter.getFilterSessionId();
            b.bridge->searchTextUpdated(text);
            ASSERT_TRUE(
                b.rig.pumpUntil([&] { return b.rig.main.pending() == 0 && filter.getFilterSessionId() != before; }));
            const auto tree = PresetLibraryConverterHelper::parseLibraryTripleModel(b.rig.root, {}, !text.isEmpty());
            const auto& model = b.adapter->dataModelLibrary();
            EXPECT_EQ(b.names(model.get(LibraryModelType::first, false)), names(tree[0]));
            EXPECT_EQ(b.names(model.get(LibraryModelType::second, false)), names(tree[1]));
            EXPECT_EQ(b.names(model.get(LibraryModelType::third, false)), names(tree[2]));
        }
    }
}

TEST(PresetLibraryBridge, CommandsReachThePresenterWithTheirRowsAndTexts)
{
    BridgeRig b;
    ASSERT_TRUE(b.load());
    auto data = Core::Instance()->dataManager.load();

    const auto bufferNames = [&] {
        std::vector<std::string> names;
        for (const auto& preset : data->getDraggedPresets())
            names.push_back(preset->getName());
        return names;
    };
    // Library rows, in the order given.
    b.bridge->copy({4, 2});
    EXPECT_EQ(bufferNames(), (std::vector<std::string>{"C", "B"}));
    b.bridge->startDragSessionSingle(5, false);
    EXPECT_EQ(bufferNames(), (std::vector<std::string>{"D"}));
    EXPECT_EQ(data->getDraggedPresets()[0], b.flat(5)->castIntoPresetNode()->preset);
    b.bridge->endDragSession();

    // Backup rows: row 1 of the backups list is a backup.
    auto backups = std::make_shared<Node>();
    auto pedal = pedalFolder(backups, DC::Osmuth);
    pedal->isFolded = false;
    pedal->addChild(std::make_shared<BackupNode>(std::make_shared<Backup>("kept", "")));
    b.rig.presenter->backupLibraryUpdated(backups);
    EXPECT_FALSE(b.adapter->copyBufferBackupNotEmpty());
    b.bridge->copyBackup({1});
    EXPECT_TRUE(b.adapter->copyBufferBackupNotEmpty());

    // A name outside ASCII arrives whole.
    const QString name = QStringLiteral("R\u00E9verb \u266A");
    b.bridge->rename(1, name);
    ASSERT_TRUE(b.rig.pumpUntil([&] { return b.flat(1)->getName() == name.toStdString(); }));

    // No backups listed: the pedal list has the "none chosen" entry only.
    EXPECT_EQ(b.bridge->getPedalListOfType(3), QStringList{QStringLiteral("Not selected")});
    EXPECT_EQ(b.bridge->getPedalListOfType(-1), QStringList{QStringLiteral("Not selected")});
    EXPECT_EQ(b.bridge->getCounter(3), 1);
    EXPECT_EQ(b.bridge->getCounter(1), -1);

    // The filter popup's choice: models by number, engines by number, name and title word.
    UIFilterModel choice;
    choice.setPedalTypes({UIPedalType::parrow});
    const PresetEngine ice = Engine::getEngine(1, DC::Parrow);
    choice.setEnginesTypes({std::make_shared<UIEngine>(QString::fromStdString(ice.letter),
                                                       QString::fromStdString(ice.name), ice.id, QColor(Qt::red))});
    b.bridge->updateNodeFilter(choice.wrapper());
    const auto& filter = *b.rig.presenter->getFilter();
    EXPECT_EQ(filter.getPedalTypes(), (std::vector<DC::DeviceType>{DC::Parrow}));
    ASSERT_EQ(filter.getEngines().size(), 1u);
    EXPECT_TRUE(Engine::isEqual(filter.getEngines()[0], ice));

    b.bridge->rebuildThreeTableView();
    EXPECT_TRUE(b.rig.presenter->isTripleTable);
    b.bridge->rebuildSingleTableView();
    EXPECT_FALSE(b.rig.presenter->isTripleTable);
}

TEST(PresetLibraryBridge, ReportsBecomeRowsSuggestionsAndAPreview)
{
    BridgeRig b;
    ASSERT_TRUE(b.load());

    // A selection keeps its folders and presets only.
    auto backup = std::make_shared<BackupNode>(std::make_shared<Backup>("b", ""));
    b.rig.presenter->setSelectedNodes({b.flat(0), backup, b.flat(2)});
    ASSERT_EQ(b.adapter->selectedNodes().size(), 1u);
    EXPECT_EQ(b.adapter->selectedNodes()[0]->name, QStringLiteral("B"));

    // Suggestions: two pedals and three effects, each in the given order.
    const std::vector<PresetEngine> effects{Engine::getEngine(2, DC::Osmuth), Engine::getEngine(0, DC::Parrow),
                                            Engine::getEngine(1, DC::Parrow)};
    b.bridge->updateSuggestionsList({DC::Parrow, DC::Osmuth}, effects);
    ASSERT_EQ(b.adapter->suggestedPedals().size(), 2u);
    EXPECT_EQ(b.adapter->suggestedPedals()[0]->pedalType, UIPedalType::parrow);
    EXPECT_EQ(b.adapter->suggestedPedals()[1]->pedalType, UIPedalType::osmuth);
    ASSERT_EQ(b.adapter->suggestedEffects().size(), 3u);
    for (std::size_t i = 0; i < effects.size(); ++i)
        EXPECT_EQ(std::dynamic_pointer_cast<UIPresetModel>(b.adapter->suggestedEffects()[i])->engineName,
                  QString::fromStdString(effects[i].name));
    EXPECT_EQ(b.bridge->uiEffectsList(), b.adapter->suggestedEffects());

    // An import preview: the node read, then its children; grandchildren are not listed.
    auto read = std::make_shared<FolderNode>(DC::Parrow);
    for (const char* name : {"one", "two"})
        presetIn(read, name);
    auto inner = userFolder(read, "inner");
    presetIn(inner, "deep");
    b.rig.presenter->presetsLoadedFromFile(read);
    std::vector<std::int64_t> levels;
    for (const auto& row : b.adapter->importDataModel)
        levels.push_back(row->levelNode);
    EXPECT_EQ(levels, (std::vector<std::int64_t>{0, 1, 1, 1}));
    EXPECT_EQ(b.names(b.adapter->importDataModel), (std::vector<std::string>{"-", "one", "two", "inner"}));

    b.rig.presenter->importPresetsFromFileCompleted(true);
    EXPECT_FALSE(b.adapter->showsBackups());
    // A file that gives no preset reaches the adapter, which lets the
    // proposed folder name go.
    b.adapter->importAsFolderName = QStringLiteral("LÄUFE LIVE");
    b.bridge->importPresetsFromFile(QStringLiteral("/nonexistent/Läufe live.syx"));
    EXPECT_TRUE(b.rig.pumpUntil([&] { return b.adapter->importAsFolderName.isEmpty(); }));
    b.rig.presenter->requestNodeRename(b.flat(3));
    EXPECT_EQ(b.adapter->renameRequest(), std::make_optional(std::make_pair(3, 0)));
}

TEST(PresetLibraryBridge, BackupRowsAndProgressFromTheQueueReachTheAdapterOnTheMainThread)
{
    BridgeRig b;
    auto root = std::make_shared<FolderNode>(DC::Osmuth);
    root->nodeType = NodeType::Root;
    auto pedal = pedalFolder(root, DC::Osmuth);
    pedal->isFolded = false;
    for (const char* name : {"first", "second"}) {
        auto node = std::make_shared<BackupNode>(std::make_shared<Backup>(name, ""));
        pedal->addChild(node);
    }
    std::vector<std::string> progress;
    const auto mainThread = std::this_thread::get_id();
    std::vector<bool> onMain;
    b.adapter->setProgrssCallback([&](const QString& message, float, bool finished) {
        progress.push_back(message.toStdString() + (finished ? ":finished" : ""));
        onMain.push_back(std::this_thread::get_id() == mainThread);
    });
    int updates = 0;
    QObject::connect(b.adapter, &PresetLibraryAdapter::modelUpdated, [&] {
        onMain.push_back(std::this_thread::get_id() == mainThread);
        ++updates;
    });

    std::thread queue([&] {
        b.rig.presenter->backupLibraryUpdated(root);
        b.rig.presenter->updateBackupRogress("Restoring presets", 0.5f, false);
        b.rig.presenter->updateBackupRogress("DONE", 1.0f, true);
    });
    queue.join();
    EXPECT_TRUE(b.adapter->backupTree().empty());
    // The bridge hands the rows to the main thread, where the adapter applies
    // them on a later turn of Qt's loop.
    ASSERT_TRUE(b.rig.pumpUntil([&] {
        QCoreApplication::processEvents();
        return progress.size() == 2 && updates == 1;
    }));
    EXPECT_EQ(progress, (std::vector<std::string>{"Restoring presets", "DONE:finished"}));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(b.names(b.adapter->backupTree()), (std::vector<std::string>{"-", "first", "second"}));
    for (std::size_t i = 0; i < b.adapter->backupTree().size(); ++i)
        EXPECT_EQ(b.adapter->backupTree()[i]->order, static_cast<std::int64_t>(i));
    EXPECT_EQ(b.actions, (std::vector<std::string>{"backups:off", "noBackups:off"}));
    EXPECT_EQ(std::count(onMain.begin(), onMain.end(), false), 0);
}
