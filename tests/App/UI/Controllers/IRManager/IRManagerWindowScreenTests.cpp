// The impulse-response manager window and the impulse window on a view model
// that records what they ask: trees, counts, remembered expansion and
// selection, navigation, drag and drop, delete keys, context menus, panels
// and alerts.

#include "UI/Common/Support/TypeAhead.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Sheets/AlertSheet.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"

#include "App/UI/Controllers/IRManager/IRManagerTestSupport.h"
#include "App/UI/ScreenTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"

#include <QAccessible>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

using namespace irtest;
using LibraryStructs::OutlineViewType;

namespace {

// The window manager's close request (WM_DELETE_WINDOW), which the title
// bar's close button sends.
void askToCloseAsTheTitleBarDoes(QWidget& window)
{
    // There is no such interface unless the application runs on X11, and then the helper stops
    // here.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    // Asks the server for the number behind a name, creating it if it is not known yet. The reply
    // belongs to the caller, so its value is read before it is freed; a failed request gives the
    // atom for none.
    const auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    // Zeroed first, so that the data words not set below are sent as zero.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the receiver read the data as 32-bit words: the first names the protocol,
    // the second is the time.
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is this very process.
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // xcb buffers its requests. Without the flush the message could stay in the buffer while the
    // test waits for it.
    xcb_flush(connection);
}

// Reads the palette role a label draws its text with, to be compared with the named colours.
QColor textColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Lists the visible buttons, text fields and trees that have no accessible name, by their object
// names. An empty result is the passing one. The children of an invisible element are never
// reached, so hidden panels do not count.
std::vector<QString> unnamedControls(QWidget* root)
{
    std::vector<QString> unnamed;
    std::vector<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(root)};
    while (!pending.empty()) {
        QAccessibleInterface* element = pending.back();
        pending.pop_back();
        if (!element || element->state().invisible)
            continue;
        const QAccessible::Role role = element->role();
        if ((role == QAccessible::PushButton || role == QAccessible::EditableText || role == QAccessible::Tree) &&
            element->text(QAccessible::Name).isEmpty())
            unnamed.push_back(element->object() ? element->object()->objectName() : QStringLiteral("?"));
        for (int i = 0; i < element->childCount(); ++i)
            pending.push_back(element->child(i));
    }
    return unnamed;
}

// Shared ground of both windows' tests. app is declared first, so it is built before the other
// members and destroyed after them; the windows themselves go earlier, in TearDown.
class IRWindowTest : public ::testing::Test {
protected:
    screentest::Application app;
    // Gives the services a main-thread hook for as long as the fixture lives, since a view model
    // may report from another thread.
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    screentest::TemporarySettings settings;
    std::shared_ptr<RecordingViewModel> viewModel = std::make_shared<RecordingViewModel>();
    // Tasks the manager wanted to run after a delay, kept until a test runs them by hand.
    std::vector<std::function<void()>> pending;
};

// Shows the manager at 960 by 640 on the recording view model, and offers short ways to its two
// trees and their rows.
class ManagerTest : public IRWindowTest {
protected:
    void SetUp() override
    {
        window = new IRManagerWindow;
        // A close must not free the window while the test still looks at it; TearDown deletes it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // The window gets a plain pointer. The fixture's shared pointer keeps the view model alive
        // until after the window is deleted.
        window->setViewModel(viewModel.get());
        // The delete confirmations, from the shared screen factory as the shell hands them over.
        window->setAlertSheet([] { return ControllerFactory::shared().createAlertMenuRouter(); });
        // The delay is ignored and the task queued, so a test decides when it runs and need not
        // wait for real time.
        window->scheduleAfter = [this](int, std::function<void()> task) { pending.push_back(std::move(task)); };
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(20, 20, 960, 640)));
    }
    void TearDown() override
    {
        // What a test left waiting for a folder's name field goes no further.
        TypeAhead::shared().giveBack();
        // A window that is already gone leaves a null QPointer, and deleting null does nothing.
        delete window.data();
    }

    IROutlineView* pedal() const { return window->deviceMemoryOutlineView; }
    IROutlineView* computer() const { return window->computerMemoryOutlineView; }
    // Looked up afresh on each call, because filling the tree replaces its nodes and an index kept
    // from before would no longer fit.
    QModelIndex pedalRow(const std::string& url) const { return pedal()->treeModel()->indexOfUrl(url); }
    void showPedal(const std::vector<FolderSpec>& folders) { window->fillDeviceDataModelWithRoot(pedalTree(folders)); }
    const IRManagerNode* pedalNode(const std::string& url) const { return pedal()->treeModel()->nodeAt(pedalRow(url)); }
    QPoint centreOf(IROutlineView* view, const QModelIndex& index) const { return view->visualRect(index).center(); }

    QPointer<IRManagerWindow> window;
};

// Builds Halls with Church in it, an empty folder Empty, and Big Room beside them, in that order.
// These are nodes only: nothing is written to disk. The names carry no extension, which is in the
// path and in ext.
IRManagerNodePtr computerTree(const QString& folder)
{
    auto root = std::make_shared<IRManagerNode>();
    root->isFolder = true;
    const std::string base = folder.toStdString();
    auto halls = node("Halls", base + "/Halls", true, root);
    node("Church", base + "/Halls/Church.wav", false, halls)->ext = "wav";
    node("Empty", base + "/Empty", true, root);
    node("Big Room", base + "/Big Room.wav", false, root)->ext = "wav";
    return root;
}

// Looks at the window first as it loads, with no tree in it, and then with both trees filled. The
// request for the computer's content must already be there, as showing the window makes it.
TEST_F(ManagerTest, LoadsWithItsPanelsHiddenAndBothFacesAndShowsBothTrees)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("IR Manager"));
    EXPECT_EQ(window->minimumSize(), QSize(720, 480));
    EXPECT_TRUE(viewModel->called("load:computer"));
    for (QWidget* hidden :
         {static_cast<QWidget*>(window->uploadFileView), static_cast<QWidget*>(window->convertFileView),
          static_cast<QWidget*>(window->copyToRootView),
          static_cast<QWidget*>(window->folderIsEmptyPlaceholderTextField),
          static_cast<QWidget*>(window->noFilesPlaceholderTextField)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_FALSE(window->undoButton->isEnabled());
    EXPECT_FALSE(window->redoButton->isEnabled());
    EXPECT_FALSE(window->computerMemorySearchBar->createFolderButton->isVisible());
    EXPECT_TRUE(window->computerMemorySearchBar->reorderButton->isVisible());
    EXPECT_EQ(window->computerMemorySearchBar->searchTextField->placeholderText(), QStringLiteral("Search Computer"));
    EXPECT_TRUE(window->deviceMemorySearchBar->createFolderButton->isVisible());
    EXPECT_FALSE(window->deviceMemorySearchBar->reorderButton->isVisible());
    EXPECT_EQ(window->deviceMemorySearchBar->searchTextField->placeholderText(), QStringLiteral("Search Pedal"));
    // The dashes stand until a pedal tree has been shown; an empty count would read as zero
    // folders.
    EXPECT_EQ(window->deviceMemorySearchBar->foldersCountTextField->text(), QStringLiteral("-/-"));
    EXPECT_EQ(window->deviceMemoryTextField->text(), QStringLiteral("PEDAL MEMORY"));

    QTemporaryDir home;
    window->computerCurrentFolderUpdated(QStringLiteral("Computer Memory"));
    window->fillComputerDataModelWithRoot(computerTree(home.path()));
    showPedal({{"FACTORY", {"PLATE", "SPRING"}, true}, {"HALLS", {"BIG ROOM", "CHURCH"}}, {"EMPTY", {}}});
    pedal()->expandAll();
    const IRManagerNode* active = pedalNode("/ir/HALLS/CHURCH");
    // nodeAt gives a const node. The cast marks it active in the tree itself, so that the saved
    // screen shows an active file.
    const_cast<IRManagerNode*>(active)->isActive = true;
    // With everything open the rows are FACTORY 0, PLATE 1, SPRING 2, HALLS 3, BIG ROOM 4, CHURCH
    // 5 and EMPTY 6, so this selects the active file.
    pedal()->selectRows({5});
    computer()->expandAll();
    EXPECT_EQ(window->computerMemoryTextField->text(), QStringLiteral("COMPUTER MEMORY"));
    // Three top-level folders out of 60; the files in them do not count.
    EXPECT_EQ(window->deviceMemorySearchBar->foldersCountTextField->text(), QStringLiteral("3/60"));
    EXPECT_EQ(pedal()->visualRect(pedalRow("/ir/HALLS")).height(), IROutlineView::rowHeight);
    // The message calls front() on a list that is empty when all is well. That works because the
    // test library evaluates the streamed part only after a failure.
    EXPECT_TRUE(unnamedControls(window).empty()) << unnamedControls(window).front().toStdString();
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("ir-manager")));
}

// Run at a scale factor of 2 by its own CTest entry.
TEST_F(ManagerTest, DrawsAtTheScreensScale)
{
    if (window->devicePixelRatioF() < 2)
        GTEST_SKIP() << "for QT_SCALE_FACTOR=2";
    showPedal({{"HALLS", {"BIG ROOM", "CHURCH"}}, {"ROOMS", {}}});
    pedal()->expandAll();
    window->uploadFileNameUpdated(QStringLiteral("/home/me/Big Room.wav"));
    window->uploadFileProgressUpdated(0.6f, QStringLiteral("Uploading file: "));
    // The grabbed picture is measured in device pixels: at a factor of 2 a window of 960 by 640
    // gives 1920 by 1280.
    const QPixmap shot = window->grab();
    EXPECT_EQ(shot.size(), window->size() * 2) << "drawn in device pixels";
    // The panel's texts fit their fields.
    for (QLabel* field :
         {window->uploadFileHeaderTextField, window->uploadFileProgressTextField, window->deviceMemoryTextField})
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()))
            << field->objectName().toStdString();
    // The button is held to the same rule as the labels: its text, measured in its own font, must
    // not be wider than the button.
    EXPECT_GE(window->uploadFileCancelButton->width(),
              window->uploadFileCancelButton->fontMetrics().horizontalAdvance(window->uploadFileCancelButton->text()));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("ir-manager-2x")));
}

// Fills the tree with a counted number of folders and reads the count, its colour and the create
// button together, since all three follow the limit of 60.
TEST_F(ManagerTest, ThePedalFolderCountFollowsTheShownTopLevel)
{
    struct Case {
        int folders;
        const char* text;
        bool room;
    };
    // 59 leaves room for one more, 60 is full and turns the count red. The case of 3 comes last to
    // show that the button and the colour recover once there is room again.
    for (const Case& c : {Case{59, "59/60", true}, Case{60, "60/60", false}, Case{3, "3/60", true}}) {
        window->fillDeviceDataModelWithRoot(numberedFolders(c.folders));
        const IRManagerSearchBar* bar = window->deviceMemorySearchBar;
        EXPECT_EQ(bar->foldersCountTextField->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(bar->createFolderButton->isEnabled(), c.room) << c.text;
        EXPECT_EQ(textColour(bar->foldersCountTextField),
                  c.room ? OrvelColors::defaultTextColor() : OrvelColors::redCrl9());
    }
    // An empty pedal folder: no disclosure, nothing of its 50 used.
    showPedal({{"EMPTY", {}}});
    // Without children the tree draws no arrow to open the folder with.
    EXPECT_FALSE(pedal()->treeModel()->hasChildren(pedalRow("/ir/EMPTY")));
    auto cell = window->cellFor(pedalRow("/ir/EMPTY"));
    // The type is proved here, so the plain cast below may rely on it.
    ASSERT_NE(dynamic_cast<FolderOutlineCellView*>(cell.get()), nullptr);
    EXPECT_EQ(static_cast<FolderOutlineCellView*>(cell.get())->countText, QStringLiteral("0/50"));
}

// An empty list has two meanings, and the search text decides between them: without it the folder
// is empty, with it no file matched.
TEST_F(ManagerTest, TheComputerPlaceholdersFollowTheListAndTheSearchText)
{
    auto empty = std::make_shared<IRManagerNode>();
    window->fillComputerDataModelWithRoot(empty);
    EXPECT_TRUE(window->folderIsEmptyPlaceholderTextField->isVisible());
    EXPECT_FALSE(window->noFilesPlaceholderTextField->isVisible());
    window->computerMemorySearchBar->searchTextField->setText(QStringLiteral("zz"));
    // The list is filled again after the text was typed, so the placeholder is judged with the new
    // text in place.
    window->fillComputerDataModelWithRoot(std::make_shared<IRManagerNode>());
    EXPECT_FALSE(window->folderIsEmptyPlaceholderTextField->isVisible());
    EXPECT_TRUE(window->noFilesPlaceholderTextField->isVisible());
    QTemporaryDir home;
    // The text "zz" is still in the field, but a list with rows shows neither placeholder.
    window->fillComputerDataModelWithRoot(computerTree(home.path()));
    EXPECT_FALSE(window->folderIsEmptyPlaceholderTextField->isVisible());
    EXPECT_FALSE(window->noFilesPlaceholderTextField->isVisible());
}

// Covers two kinds of memory across a reload. Open folders come back by path, and only at the top
// level; the selection comes back by row number, whatever node stands there now.
TEST_F(ManagerTest, ReloadsKeepSelectionByRowAndTopLevelExpansionByPath)
{
    QTemporaryDir home;
    const std::string base = home.path().toStdString();
    // Makes new nodes on each call, so the second fill shares no node with the first and has just
    // the paths in common with it.
    const auto tree = [&] {
        auto root = computerTree(home.path());
        auto inner = node("Inner", base + "/Halls/Inner", true, root->childrens[0]);
        node("Deep", base + "/Halls/Inner/Deep.wav", false, inner);
        return root;
    };
    window->fillComputerDataModelWithRoot(tree());
    IRTreeModel* model = computer()->treeModel();
    computer()->expand(model->indexOfUrl(base + "/Halls"));
    computer()->expand(model->indexOfUrl(base + "/Halls/Inner"));
    // Reads the settings as the tree stored them. Both opened folders are there by path, the
    // nested one too.
    const QStringList stored = QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
                                   .value(IROutlineView::expandedItemsKey(QStringLiteral("computerMemoryAutosaveName")))
                                   .toStringList();
    EXPECT_EQ(stored,
              (QStringList{QString::fromStdString(base + "/Halls"), QString::fromStdString(base + "/Halls/Inner")}));
    // Opening a folder also asks the view model for its content.
    EXPECT_TRUE(viewModel->called("expand:" + base + "/Halls"));

    // Only Halls opens again. Inner stays closed although its path is stored, because a reload
    // restores the top level alone.
    window->fillComputerDataModelWithRoot(tree());
    EXPECT_TRUE(computer()->isExpanded(model->indexOfUrl(base + "/Halls")));
    EXPECT_FALSE(computer()->isExpanded(model->indexOfUrl(base + "/Halls/Inner")));

    // Never selected: a reload selects nothing; then rows, not nodes, come back.
    showPedal({{"A", {"1"}}, {"B", {}}, {"C", {}}});
    EXPECT_TRUE(pedal()->selectedRows().empty());
    // A is closed, so its file takes no row and B is row 1.
    QTest::mouseClick(pedal()->viewport(), Qt::LeftButton, {}, centreOf(pedal(), pedalRow("/ir/B")));
    EXPECT_EQ(window->deviceMemorySelectedNodes, std::optional(std::set<int>{1}));
    // Row 1 is now Y. The selection lands there although B is gone.
    showPedal({{"X", {}}, {"Y", {}}, {"Z", {}}});
    EXPECT_EQ(pedal()->selectedRows(), std::set<int>{1});
    EXPECT_EQ(pedalNode("/ir/Y"), pedal()->treeModel()->nodeAt(pedal()->indexAtRow(1)));
    // Rows past the last are left out.
    window->deviceMemorySelectedNodes = std::set<int>{2, 7};
    // There are three rows, so of the remembered 2 and 7 just row 2 can be selected.
    showPedal({{"X", {}}, {"Y", {}}, {"Z", {}}});
    EXPECT_EQ(pedal()->selectedRows(), std::set<int>{2});
    window->deviceMemorySelectedNodes = std::set<int>{};
    showPedal({{"X", {}}});
    EXPECT_TRUE(pedal()->selectedRows().empty());
}

// Plays the core's part: it reports a created node and then sends the tree again. A folder opens
// its name for editing, while a file is just selected.
TEST_F(ManagerTest, ANewFolderOpensItsNameAndANewFileIsSelected)
{
    auto root = pedalTree({{"HALLS", {"A"}}, {"FOLDER", {}}});
    window->fillDeviceDataModelWithRoot(root);
    // The window is told of a node that is already in the shown tree, so the tree has to be filled
    // before the report.
    window->nodeCreated(root->childrens[1], true, root);
    CustomOrvelTextView* editor = pedal()->renameEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->textView(), nullptr);
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("FOLDER"));
    // A folder's name may hold 10 characters.
    EXPECT_EQ(editor->lengthLimit(), std::optional(10));
    // HALLS is closed, so FOLDER is row 1. The row is remembered at once but not yet selected, as
    // the name is still being edited.
    EXPECT_EQ(window->deviceMemorySelectedNodes, std::optional(std::set<int>{1}));
    EXPECT_TRUE(pedal()->selectedRows().empty()) << "the next reload selects it";

    // The typed name reaches the view model on Return.
    editor->textView()->selectAll();
    // Typed over the selected old name. Small letters are entered, and the view model gets ROOMS
    // in capitals.
    QTest::keyClicks(editor->textView(), QStringLiteral("rooms"));
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    EXPECT_TRUE(viewModel->called("rename:u/ir/FOLDER:ROOMS"));

    auto next = pedalTree({{"HALLS", {"A", "B"}}, {"ROOMS", {}}});
    // The reload after the rename uses up the remembered row: row 1 is now ROOMS.
    window->fillDeviceDataModelWithRoot(next);
    EXPECT_EQ(pedal()->selectedRows(), std::set<int>{1});
    // B lies in a closed folder, so HALLS has to open first. The rows are then HALLS 0, A 1, B 2
    // and ROOMS 3, and row 2 is selected.
    window->nodeCreated(next->childrens[0]->childrens[1], false, next->childrens[0]);
    EXPECT_TRUE(pedal()->isExpanded(pedalRow("/ir/HALLS")));
    EXPECT_EQ(pedal()->selectedRows(), std::set<int>{2});
}

// The same gesture means different things in the two trees: in the computer's it goes into a
// folder, in the pedal's it edits a folder's name. Files and factory folders do neither.
TEST_F(ManagerTest, DoubleClicksOpenComputerFoldersAndRenamePedalFolders)
{
    QTemporaryDir home;
    const std::string base = home.path().toStdString();
    window->fillComputerDataModelWithRoot(computerTree(home.path()));
    // Gives the search something to lose, so the check below can see that going into a folder
    // empties it.
    window->computerMemorySearchBar->searchTextField->setText(QStringLiteral("ch"));
    IRTreeModel* model = computer()->treeModel();
    // A double click on a file must not be taken for a folder to go into.
    QTest::mouseDClick(computer()->viewport(), Qt::LeftButton, {},
                       centreOf(computer(), model->indexOfUrl(base + "/Big Room.wav")));
    EXPECT_FALSE(viewModel->called("open:" + base + "/Big Room.wav"));
    QTest::mouseDClick(computer()->viewport(), Qt::LeftButton, {},
                       centreOf(computer(), model->indexOfUrl(base + "/Halls")));
    EXPECT_TRUE(viewModel->called("open:" + base + "/Halls"));
    EXPECT_TRUE(window->computerMemorySearchBar->searchTextField->text().isEmpty());
    EXPECT_FALSE(viewModel->called("filter:computer:")) << "emptying the field filters nothing";
    // The view model decides whether there is a way back or forward; the window shows what it is
    // told.
    window->updateButtonEnabled(true, false);
    window->computerCurrentFolderUpdated(QStringLiteral("Halls"));
    EXPECT_TRUE(window->undoButton->isEnabled());
    EXPECT_FALSE(window->redoButton->isEnabled());
    EXPECT_EQ(window->computerMemoryTextField->text(), QStringLiteral("HALLS"));
    window->undoButton->click();
    EXPECT_TRUE(viewModel->called("undo"));

    showPedal({{"FACTORY", {"PLATE"}, true}, {"HALLS", {"A"}}});
    pedal()->expandAll();
    for (const char* url : {"/ir/FACTORY", "/ir/HALLS/A"}) {
        // A factory folder and a file both refuse to open a name editor on a double click, each
        // for its own reason: the one is fixed content, the other no folder.
        QTest::mouseDClick(pedal()->viewport(), Qt::LeftButton, {}, centreOf(pedal(), pedalRow(url)));
        EXPECT_EQ(pedal()->renameEditor(), nullptr) << url;
    }
    QTest::mouseDClick(pedal()->viewport(), Qt::LeftButton, {}, centreOf(pedal(), pedalRow("/ir/HALLS")));
    ASSERT_NE(pedal()->renameEditor(), nullptr);
    // Escape leaves the editor without a word to the view model.
    QTest::keyClick(pedal()->renameEditor()->textView(), Qt::Key_Escape);
    // rfind with position 0 can match only at the start of the text, so this counts the calls that
    // begin with "rename:".
    EXPECT_EQ(std::count_if(viewModel->calls.begin(), viewModel->calls.end(),
                            [](const std::string& call) { return call.rfind("rename:", 0) == 0; }),
              0);
}

// Leaves and enters folders by the Up button and by a typed path. The window asks the view model
// for the open path when a folder is reported, so active has to be set before each report.
TEST_F(ManagerTest, UpAndThePathFieldReachAnyFolderAndThePathKeepsItsLetters)
{
    QTemporaryDir home;
    const QString base = home.path();
    // Real folders are needed, because a typed path is checked for being a folder before it is
    // opened.
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("IRs/Decay Room")));
    EXPECT_FALSE(window->upButton->isEnabled()) << "nothing is open yet";

    // The open folder's path is shown as it is; its title in capitals.
    viewModel->active = (base + "/IRs/Decay Room").toStdString();
    window->computerCurrentFolderUpdated(QStringLiteral("Decay Room"));
    EXPECT_EQ(window->computerMemoryTextField->text(), QStringLiteral("DECAY ROOM"));
    EXPECT_EQ(window->computerPathField->text(), base + "/IRs/Decay Room");
    ASSERT_TRUE(window->upButton->isEnabled());
    window->computerMemorySearchBar->searchTextField->setText(QStringLiteral("ch"));
    // Up opens the folder above the active one, here IRs, and empties the search as a double click
    // does.
    window->upButton->click();
    EXPECT_TRUE(viewModel->called("open:" + (base + "/IRs").toStdString()));
    EXPECT_TRUE(window->computerMemorySearchBar->searchTextField->text().isEmpty());

    // A typed folder opens on Return; "~" is the home folder.
    window->computerPathField->setFocus();
    window->computerPathField->setText(base + "/IRs/../IRs/Decay Room/");
    // The typed path holds ".." and ends in a slash. The view model gets it cleaned, as the plain
    // path of Decay Room.
    QTest::keyClick(window->computerPathField, Qt::Key_Return);
    EXPECT_TRUE(viewModel->called("open:" + (base + "/IRs/Decay Room").toStdString()));
    window->computerPathField->setText(QStringLiteral("~"));
    QTest::keyClick(window->computerPathField, Qt::Key_Return);
    EXPECT_TRUE(viewModel->called("open:" + QDir::homePath().toStdString()));

    // What is not a folder opens nothing and says so, until the next folder opens.
    const std::size_t calls = viewModel->calls.size();
    // Three ways to miss a folder: a full path that does not exist, a relative name, and nothing
    // at all.
    for (const QString& wrong : {base + "/nowhere", QStringLiteral("IRs"), QString()}) {
        window->computerPathField->setText(wrong);
        QTest::keyClick(window->computerPathField, Qt::Key_Return);
        EXPECT_FALSE(window->computerPathErrorTextField->isHidden()) << wrong.toStdString();
    }
    EXPECT_EQ(window->computerPathErrorTextField->text(), QStringLiteral("TYPE THE PATH OF A FOLDER"));
    // No request of whatever kind was made for the three refused paths.
    EXPECT_EQ(viewModel->calls.size(), calls);
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("ir-manager-path-error")));
    viewModel->active = "/";
    // Reporting a folder takes the error away. The root has no folder above it, so Up goes off.
    window->computerCurrentFolderUpdated(QStringLiteral("/"));
    EXPECT_TRUE(window->computerPathErrorTextField->isHidden());
    EXPECT_FALSE(window->upButton->isEnabled()) << "nothing is above the root";
    EXPECT_TRUE(unnamedControls(window).empty()) << unnamedControls(window).front().toStdString();
}

// Each bar must reach its own tree: the pedal's letters may not filter the computer's, and sorting
// and creating go to the side whose button was pressed.
TEST_F(ManagerTest, TheSearchBarsSortCreateAndFilterTheirOwnTree)
{
    // The keys arrive one at a time and the filter runs on each, with the text typed so far.
    QTest::keyClicks(window->deviceMemorySearchBar->searchTextField, QStringLiteral("hal"));
    EXPECT_TRUE(viewModel->called("filter:pedal:h"));
    EXPECT_TRUE(viewModel->called("filter:pedal:ha"));
    EXPECT_TRUE(viewModel->called("filter:pedal:hal"));
    EXPECT_FALSE(viewModel->called("filter:computer:h"));
    window->computerMemorySearchBar->reorderButton->click();
    // Pressed twice because the count below must show one request per press.
    window->computerMemorySearchBar->reorderButton->click();
    EXPECT_EQ(std::count(viewModel->calls.begin(), viewModel->calls.end(), "sort:computer"), 2);
    window->deviceMemorySearchBar->createFolderButton->click();
    EXPECT_TRUE(viewModel->called("create:FOLDER"));
    // What is typed now waits for the folder's name field, which this pedal never opens.
    EXPECT_TRUE(TypeAhead::shared().isHolding());
    // Ends the waiting, so the keys pressed further down reach the trees instead of being held.
    TypeAhead::shared().giveBack();
    EXPECT_FALSE(TypeAhead::shared().isHolding());

    // Copy and Paste act on the focused tree's selection.
    showPedal({{"HALLS", {"A", "B"}}, {"ROOMS", {}}});
    pedal()->expandAll();
    // With HALLS open the rows are HALLS 0, A 1, B 2 and ROOMS 3. Two files are selected, which
    // gives "copy:2:2".
    pedal()->selectRows({1, 2});
    // Shortcuts go to the widget with focus, so the tree needs it before the keys are sent.
    pedal()->setFocus();
    QTest::keyClick(pedal(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(viewModel->called("copy:2:2"));
    pedal()->selectRows({3});
    // Row 3 is ROOMS, whose uuid becomes the target.
    QTest::keyClick(pedal(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(viewModel->called("paste:u/ir/ROOMS"));
    pedal()->clearSelection();
    // Called directly, without the key. An empty uuid stands for the top level.
    pedal()->paste();
    EXPECT_TRUE(viewModel->called("paste:")) << "no selection: the top level";
}

// Checks both ends of a drag: the flag that lets it start and the data it would carry.
TEST_F(ManagerTest, DragsStartOnlyAtMovableNodes)
{
    QTemporaryDir home;
    const std::string base = home.path().toStdString();
    window->fillComputerDataModelWithRoot(computerTree(home.path()));
    showPedal({{"FACTORY", {"PLATE"}, true}, {"HALLS", {"A"}}});
    pedal()->expandAll();
    // Qt starts a drag from a row only if the model sets this flag for it.
    const auto draggable = [](IROutlineView* view, const QModelIndex& index) {
        return view->treeModel()->flags(index).testFlag(Qt::ItemIsDragEnabled);
    };
    EXPECT_FALSE(draggable(pedal(), pedalRow("/ir/FACTORY")));
    EXPECT_FALSE(draggable(pedal(), pedalRow("/ir/FACTORY/PLATE")));
    // Pedal folders stay where they are, whether factory or not; of the rows checked here the
    // user's file alone can be moved.
    EXPECT_FALSE(draggable(pedal(), pedalRow("/ir/HALLS")));
    EXPECT_TRUE(draggable(pedal(), pedalRow("/ir/HALLS/A")));
    IRTreeModel* model = computer()->treeModel();
    EXPECT_TRUE(draggable(computer(), model->indexOfUrl(base + "/Halls")));
    // A computer folder with nothing in it has nothing to copy, so it cannot be dragged, unlike
    // Halls.
    EXPECT_FALSE(draggable(computer(), model->indexOfUrl(base + "/Empty")));
    EXPECT_TRUE(draggable(computer(), model->indexOfUrl(base + "/Big Room.wav")));

    // A pedal file carries its uuid, a computer folder none, and its flag.
    std::unique_ptr<QMimeData> file(pedal()->treeModel()->mimeData({pedalRow("/ir/HALLS/A")}));
    EXPECT_EQ(IRDragTypes::texts(*file, IRDragTypes::irNodeUUID), std::vector<std::string>{"u/ir/HALLS/A"});
    EXPECT_EQ(IRDragTypes::texts(*file, IRDragTypes::irFilePath), std::vector<std::string>{"/ir/HALLS/A"});
    // mimeData gives a new object that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<QMimeData> folder(model->mimeData({model->indexOfUrl(base + "/Halls")}));
    // The uuid list is empty, so a drop can tell content from the computer from a file already on
    // the pedal.
    EXPECT_TRUE(IRDragTypes::texts(*folder, IRDragTypes::irNodeUUID).empty());
    EXPECT_EQ(IRDragTypes::flags(*folder), std::vector<bool>{true});
    EXPECT_EQ(IRDragTypes::itemCount(*folder), 1);
}

// Goes through a drop in its two steps. validateDrop answers while the drag hovers and moves the
// highlight; acceptDrop hands the content to the view model. The second must refuse by itself too,
// since it is also called here without the first.
TEST_F(ManagerTest, DropsFollowTheFolderRulesAndHandOverWhatTheyCarry)
{
    QTemporaryDir home;
    const QString base = home.path();
    for (const char* name : {"a.wav", "b.WAV", "c.mp3", "Waves/x.Wav"}) {
        // ofstream does not create folders, so the one for x.Wav has to exist before the file is
        // written.
        QDir().mkpath(QFileInfo(base + "/" + name).path());
        std::ofstream(QString(base + "/" + name).toStdString()) << "x";
    }
    QDir().mkpath(base + "/Nothing");
    // Builds what a file manager drags: plain file addresses without the window's own data types.
    const auto urls = [&](std::initializer_list<const char*> names) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> list;
        for (const char* name : names)
            list.append(QUrl::fromLocalFile(base + "/" + name));
        data->setUrls(list);
        return data;
    };
    std::vector<std::string> many;
    // A folder holds 50 files, so with 48 in it two more just fit and three do not: 48 + 2 = 50,
    // 48 + 3 = 51.
    for (int i = 0; i < 48; ++i)
        many.push_back("F" + std::to_string(i));
    showPedal({{"FACTORY", {"PLATE"}, true}, {"HALLS", {"A"}}, {"FULL", many}});
    pedal()->expandAll();
    window->fillComputerDataModelWithRoot(computerTree(base));
    IRTreeModel* computerModel = computer()->treeModel();
    // Builds what the computer tree itself would drag, by asking its model for the rows at the
    // given paths.
    const auto computerDrag = [&](std::vector<std::string> urlsOf) {
        QModelIndexList indexes;
        for (const auto& url : urlsOf)
            indexes.append(computerModel->indexOfUrl(base.toStdString() + url));
        return std::unique_ptr<QMimeData>(computerModel->mimeData(indexes));
    };
    auto twoFiles = computerDrag({"/Big Room.wav", "/Halls/Church.wav"});
    computer()->expandAll();
    twoFiles = computerDrag({"/Big Room.wav", "/Halls/Church.wav"});
    // Three wav files with endings in different case, to show that case does not matter and that
    // the three are counted.
    auto threeFiles = urls({"a.wav", "b.WAV", "Waves/x.Wav"});
    auto aFolder = computerDrag({"/Halls"});
    auto pedalFile = std::unique_ptr<QMimeData>(pedal()->treeModel()->mimeData({pedalRow("/ir/HALLS/A")}));

    struct Case {
        const char* what;
        // Indexes stay usable through the table because the pedal tree is not filled again before
        // the loop has run.
        QModelIndex at;
        const QMimeData* data;
        bool accepted;
    };
    // An invalid index stands for the top level, between or below the folders.
    const QModelIndex top;
    const Case cases[] = {
        {"factory folder", pedalRow("/ir/FACTORY"), twoFiles.get(), false},
        {"a file row", pedalRow("/ir/HALLS/A"), twoFiles.get(), false},
        {"2 on 48 files", pedalRow("/ir/FULL"), twoFiles.get(), true},
        {"3 on 48 files", pedalRow("/ir/FULL"), threeFiles.get(), false},
        {"computer folder on a folder", pedalRow("/ir/HALLS"), aFolder.get(), false},
        {"computer folder at the top", top, aFolder.get(), true},
        {"wav files from a file manager", pedalRow("/ir/HALLS"), urls({"a.wav", "b.WAV", "c.mp3"}).release(), true},
        {"mp3 alone", pedalRow("/ir/HALLS"), urls({"c.mp3"}).release(), false},
        {"mp3 alone at the top", top, urls({"c.mp3"}).release(), false},
        {"a file manager folder on a folder", pedalRow("/ir/HALLS"), urls({"Waves"}).release(), false},
        {"a file manager folder at the top", top, urls({"Waves"}).release(), true},
        {"a pedal file at the top", top, pedalFile.get(), true},
    };
    // Only the hovering is tried here; nothing may reach the view model yet, as the check on drops
    // further down shows.
    for (const Case& c : cases)
        EXPECT_EQ(window->validateDrop(c.at, *c.data), c.accepted) << c.what;
    EXPECT_EQ(window->prevDragOverIndex, -1) << "the refused top level hides the highlight";
    // An accepted hover outlines the folder's row and shows the border around the tree.
    window->validateDrop(pedalRow("/ir/HALLS"), *twoFiles);
    EXPECT_EQ(pedal()->dropHighlightRow(), pedal()->rowForIndex(pedalRow("/ir/HALLS")));
    EXPECT_TRUE(window->deviceFileTreeBorder->isVisible());
    // Over the factory content the pedal's tree is no target: neither its
    // row nor the tree is outlined, and a drop there anyway is refused.
    for (const char* factory : {"/ir/FACTORY", "/ir/FACTORY/PLATE"}) {
        SCOPED_TRACE(factory);
        // Puts up the outline and the border first, so that the checks below prove they are taken
        // away and not just never shown.
        window->validateDrop(pedalRow("/ir/HALLS"), *twoFiles);
        EXPECT_FALSE(window->validateDrop(pedalRow(factory), *twoFiles));
        EXPECT_EQ(pedal()->dropHighlightRow(), -1);
        EXPECT_FALSE(window->deviceFileTreeBorder->isVisible());
        EXPECT_FALSE(window->acceptDrop(pedalRow(factory), *twoFiles));
        // A file from the pedal itself is refused there as well as files from the computer.
        EXPECT_FALSE(window->acceptDrop(pedalRow(factory), *pedalFile));
    }
    EXPECT_TRUE(screentest::saveScreen(*window, "ir-manager-drag-over-factory"));
    EXPECT_TRUE(viewModel->drops.empty());
    // After the refusals a good target must bring the border back.
    window->validateDrop(pedalRow("/ir/HALLS"), *twoFiles);
    EXPECT_TRUE(window->deviceFileTreeBorder->isVisible());

    // What the drops hand over.
    EXPECT_TRUE(window->acceptDrop(pedalRow("/ir/HALLS"), *urls({"a.wav", "b.WAV", "c.mp3", "Waves", "Nothing"})));
    ASSERT_EQ(viewModel->drops.size(), 1u);
    EXPECT_EQ(viewModel->drops[0].folder, "u/ir/HALLS");
    // c.mp3 is left out for its type and Nothing because it holds no file. Names lose their
    // endings, so a.wav becomes a, while the folder keeps its name and is marked by the third
    // flag.
    EXPECT_EQ(viewModel->drops[0].names, (std::vector<std::string>{"a", "b", "Waves"}));
    EXPECT_EQ(viewModel->drops[0].paths.front(), (base + "/a.wav").toStdString());
    EXPECT_EQ(viewModel->drops[0].folders, (std::vector<bool>{false, false, true}));
    // Files from outside are new to the pedal, so there are no uuids to hand over.
    EXPECT_FALSE(viewModel->drops[0].uuids);
    EXPECT_TRUE(window->acceptDrop(top, *aFolder));
    ASSERT_EQ(viewModel->drops.size(), 2u);
    // The empty folder uuid means the top level.
    EXPECT_EQ(viewModel->drops[1].folder, "");
    EXPECT_EQ(viewModel->drops[1].folders, std::vector<bool>{true});
    EXPECT_FALSE(viewModel->drops[1].uuids) << "computer entries carry no uuids";
    // Accepted, so the drag ends normally, but no request follows.
    EXPECT_TRUE(window->acceptDrop(top, *pedalFile));
    EXPECT_EQ(viewModel->drops.size(), 2u) << "pedal files onto the top level change nothing";
    EXPECT_TRUE(window->acceptDrop(pedalRow("/ir/FULL"), *pedalFile));
    ASSERT_EQ(viewModel->drops.size(), 3u);
    // A pedal file is handed over with its uuid, by which the view model can tell it is already on
    // the device.
    EXPECT_EQ(viewModel->drops[2].uuids, std::optional(std::vector<std::string>{"u/ir/HALLS/A"}));
    QMimeData nothing;
    // Data without content in a form the window knows is refused, even at the top level, where
    // much else is taken.
    EXPECT_FALSE(window->acceptDrop(top, nothing));

    // A drag from another program is read for its files alone and copies them.
    QMimeData foreign;
    // A foreign program could use the same type name. The data read from such a drag must not
    // contain it.
    foreign.setData(QString::fromLatin1(IRDragTypes::irFileName), QByteArrayLiteral("[\"x\"]"));
    foreign.setUrls({QUrl::fromLocalFile(base + "/a.wav")});
    // The source offers both copying and moving. Copying has to win, so the other program is not
    // told that its files were moved away.
    const QDropEvent fromElsewhere(QPointF(1, 1), Qt::CopyAction | Qt::MoveAction, &foreign, Qt::LeftButton, {});
    EXPECT_EQ(IROutlineView::dropActionFor(fromElsewhere), Qt::CopyAction);
    // What remains to be read is the one file address.
    const auto readable = IROutlineView::readableData(fromElsewhere);
    EXPECT_TRUE(IRDragTypes::texts(*readable, IRDragTypes::irFileName).empty());
    EXPECT_EQ(readable->urls().size(), 1);

    window->fillDeviceDataModelWithRoot(numberedFolders(60));
    // The drop is accepted and yet nothing is handed over: the pedal's 60 folders leave no place
    // for another.
    EXPECT_TRUE(window->acceptDrop(top, *aFolder));
    EXPECT_EQ(viewModel->drops.size(), 3u) << "no room for a folder at 60";

    // A drag leaving the pedal tree takes the folder's highlight with it.
    window->fillDeviceDataModelWithRoot(pedalTree({{"HALLS", {}}}));
    EXPECT_TRUE(window->validateDrop(pedalRow("/ir/HALLS"), *twoFiles));
    // HALLS is the only folder now, so its row is 0.
    EXPECT_EQ(pedal()->dropHighlightRow(), 0);
    // Asserted first because the next line calls it.
    ASSERT_TRUE(pedal()->onDragLeave);
    pedal()->onDragLeave();
    EXPECT_EQ(pedal()->dropHighlightRow(), -1);
    EXPECT_EQ(window->prevDragOverIndex, -1);

    // Switches the border on its own, without a drag or a target row.
    window->dragFeedback(true);
    EXPECT_TRUE(window->deviceFileTreeBorder->isVisible());
    window->dragFeedback(false);
    EXPECT_FALSE(window->deviceFileTreeBorder->isVisible());
}

// Follows a deletion from key to question to request. The keys work on the selected rows, factory
// content is taken out, and the view model hears nothing until the question is confirmed.
TEST_F(ManagerTest, DeleteKeysAskToDeleteThePedalSelection)
{
    showPedal({{"FACTORY", {"PLATE"}, true}, {"HALLS", {"A", "B", "C"}}});
    pedal()->expandAll();
    // The tree gets focus after the selection because the delete keys go to the focused widget.
    const auto select = [&](std::set<int> rows) {
        pedal()->selectRows(rows);
        pedal()->setFocus();
    };
    // Finds a sheet whether or not it is visible, so one that was closed but not yet deleted can
    // still turn up; later checks therefore also ask for visibility.
    const auto sheet = [&] { return window->findChild<AlertMenuViewController*>(); };

    // With HALLS open its files A, B and C are rows 3 to 5, after FACTORY, PLATE and HALLS.
    select({3, 4, 5});
    // Backspace together with Shift is not a delete key here and must not raise the question.
    QTest::keyClick(pedal(), Qt::Key_Backspace, Qt::ShiftModifier);
    EXPECT_EQ(sheet(), nullptr);
    QTest::keyClick(pedal(), Qt::Key_Backspace);
    ASSERT_NE(sheet(), nullptr);
    ASSERT_TRUE(screentest::saveScreen(*window, QStringLiteral("ir-delete-question")));
    // Remembers the rows as selected, so the check below can show that deleting forgets them.
    // Otherwise the next reload would select whatever moved up into those rows.
    window->deviceMemorySelectedNodes = std::set<int>{3, 4, 5};
    // Return confirms the question.
    QTest::keyClick(sheet(), Qt::Key_Return);
    ASSERT_EQ(viewModel->deletes.size(), 1u);
    EXPECT_EQ(viewModel->deletes[0], (std::vector<std::string>{"u/ir/HALLS/A", "u/ir/HALLS/B", "u/ir/HALLS/C"}));
    EXPECT_EQ(window->deviceMemorySelectedNodes, std::optional(std::set<int>{}));
    // Lets posted events run, such as those left by the closing sheet, before the next question is
    // tried.
    QTest::qWait(0);

    select({0});
    QTest::keyClick(pedal(), Qt::Key_Delete);
    EXPECT_TRUE(sheet() == nullptr || !sheet()->isVisible()) << "the factory folder alone";
    select({0, 2});
    // The Delete key of the number block carries an extra modifier, which must not keep it from
    // working.
    QTest::keyClick(pedal(), Qt::Key_Delete, Qt::KeypadModifier);
    ASSERT_NE(sheet(), nullptr);
    QTest::keyClick(sheet(), Qt::Key_Escape);
    // Escape closed the question, and the count is still that of the first deletion.
    EXPECT_EQ(viewModel->deletes.size(), 1u);
    select({0, 2});
    QTest::keyClick(pedal(), Qt::Key_Delete);
    // Sheets from the earlier questions may still be among the children, so the visible one is
    // picked out.
    AlertMenuViewController* open = nullptr;
    for (auto* candidate : window->findChildren<AlertMenuViewController*>())
        if (candidate->isVisible())
            open = candidate;
    ASSERT_NE(open, nullptr);
    open->confirmButton()->click();
    ASSERT_EQ(viewModel->deletes.size(), 2u);
    EXPECT_EQ(viewModel->deletes[1], std::vector<std::string>{"u/ir/HALLS"}) << "the factory folder is left out";
}

// The menu depends on the clicked row and on the selection: when the clicked row is selected the
// menu is for the whole selection, otherwise for that row alone. The rows are FACTORY 0, PLATE 1,
// HALLS 2, A 3, ROOMS 4 and B 5.
TEST_F(ManagerTest, RightClicksOpenTheMenuOfWhatIsUnderThem)
{
    showPedal({{"FACTORY", {"PLATE"}, true}, {"HALLS", {"A"}}, {"ROOMS", {"B"}}});
    pedal()->expandAll();
    // Presses and releases the right button, then gives back the menu the window holds open, or
    // null if there is none.
    const auto rightClick = [&](IROutlineView* view, QPoint at) {
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
        return qobject_cast<OrvelContextMenu*>(window->openMenu ? const_cast<QObject*>(window->openMenu) : nullptr);
    };
    // Gives the state of the menu's entries in order, skipping separators, so a menu is described
    // by a short row of flags.
    const auto enabled = [](OrvelContextMenu* menu) {
        std::vector<bool> flags;
        for (OrvelMenuItem* item : menu->items())
            if (!item->isSeparator)
                flags.push_back(item->isActive);
        return flags;
    };
    // Two selected folders, one clicked: the folder menu on both, no rename.
    pedal()->selectRows({2, 4});
    OrvelContextMenu* menu = rightClick(pedal(), centreOf(pedal(), pedalRow("/ir/ROOMS")));
    ASSERT_NE(menu, nullptr);
    // Two folders cannot take one name, so rename is off, while delete is on for both.
    EXPECT_EQ(enabled(menu), (std::vector<bool>{false, true}));
    EXPECT_EQ(window->selectedNodesForMenu, std::optional(std::set<int>{2, 4}));
    EXPECT_EQ(pedal()->selectedRows(), (std::set<int>{2, 4})) << "a right click leaves the selection";
    delete menu;
    EXPECT_FALSE(window->selectedNodesForMenu) << "the window's own menu closed";

    // An unselected file alone: rename and delete, and Rename opens its name.
    menu = rightClick(pedal(), centreOf(pedal(), pedalRow("/ir/HALLS/A")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(enabled(menu), (std::vector<bool>{true, true}));
    // Calls what the menu entry calls, without choosing the entry in the menu.
    window->rename(nullptr);
    EXPECT_NE(pedal()->renameEditor(), nullptr);
    // The file was not selected before. Its row 3 is remembered because the menu was opened on it.
    EXPECT_EQ(window->deviceMemorySelectedNodes, std::optional(std::set<int>{3}));
    delete menu;

    // The factory folder with one of its files: delete disabled.
    pedal()->selectRows({0, 1});
    menu = rightClick(pedal(), centreOf(pedal(), pedalRow("/ir/FACTORY")));
    ASSERT_NE(menu, nullptr);
    // The menu for a mixed selection has delete as its single entry, and with nothing but factory
    // content that is off.
    EXPECT_EQ(enabled(menu), std::vector<bool>{false});
    delete menu;
    // A factory folder with a user file: the mixed menu can delete.
    pedal()->selectRows({0, 3});
    menu = rightClick(pedal(), centreOf(pedal(), pedalRow("/ir/HALLS/A")));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(enabled(menu), std::vector<bool>{true});
    // The entry asks first: a sheet appears, just as with the delete keys.
    window->deleteItem(nullptr);
    EXPECT_NE(window->findChild<AlertMenuViewController*>(), nullptr);
    delete menu;

    // Below the rows: the new-folder menu, off at 60 folders.
    const QPoint below(20, pedal()->viewport()->height() - 4);
    // Five rows leave free space beneath them, where the point 4 pixels above the lower edge
    // falls.
    window->fillDeviceDataModelWithRoot(numberedFolders(5));
    menu = rightClick(pedal(), below);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(enabled(menu), std::vector<bool>{true});
    window->createNewFolder(nullptr);
    EXPECT_TRUE(viewModel->called("create:FOLDER"));
    delete menu;
    window->fillDeviceDataModelWithRoot(numberedFolders(60));
    // Sixty rows need far more height than five, so the tree is scrolled to its end before the
    // same point is clicked.
    pedal()->scrollToBottom();
    menu = rightClick(pedal(), below);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(enabled(menu), std::vector<bool>{false});
    delete menu;

    // The computer tree shows no menu.
    QTemporaryDir home;
    window->fillComputerDataModelWithRoot(computerTree(home.path()));
    // The menus opened before are deleted, so null here means that this click opened none.
    EXPECT_EQ(rightClick(computer(), centreOf(computer(), computer()->indexAtRow(0))), nullptr);
}

// Takes the panel through a run: start, progress, a refused close, cancelling, completion and
// failure. While a run is on, the window may not be closed by the user.
TEST_F(ManagerTest, TheUploadPanelFollowsARun)
{
    // Reporting a name is what starts a run: it shows the panel, puts progress back to 0% and
    // turns Cancel on.
    window->uploadFileNameUpdated(QStringLiteral("Prepare uploading"));
    EXPECT_TRUE(window->uploadFileView->isVisible());
    EXPECT_EQ(window->uploadFileNameTextField->text(), QStringLiteral("PREPARE UPLOADING"));
    EXPECT_EQ(window->uploadFileProgressTextField->text(), QStringLiteral("0%"));
    EXPECT_TRUE(window->uploadFileCancelButton->isEnabled());
    EXPECT_FALSE(window->isClosable());
    struct Step {
        float progress;
        int bar;
        const char* text;
    };
    // The percentage is cut off, not rounded: 0.999 gives 99, so 100% is not shown before the run
    // has reached 1.
    for (const Step& s : {Step{0.5f, 50, "Uploading file: 50%"}, Step{0.999f, 99, "Uploading file: 99%"},
                          Step{1.0f, 100, "Uploading file: 100%"}}) {
        window->uploadFileProgressUpdated(s.progress, QStringLiteral("Uploading file: "));
        EXPECT_EQ(window->uploadFileProgressIndicator->value(), s.bar);
        EXPECT_EQ(window->uploadFileProgressTextField->text(), QString::fromLatin1(s.text));
    }
    window->uploadFileProgressUpdated(0.42f, QStringLiteral("Uploading file: "));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("ir-upload")));

    // The user's close waits for the run; the main window's toggle does not.
    askToCloseAsTheTitleBarDoes(*window);
    // The request travels through the X server, so the test waits until the window has counted it
    // as refused.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->refusedCloses() == 1; }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(viewModel->called("close"));

    window->uploadFileCancelButton->click();
    // Turned off at once, so that a second press cannot ask for another cancel while the first is
    // pending.
    EXPECT_FALSE(window->uploadFileCancelButton->isEnabled());
    EXPECT_TRUE(viewModel->called("cancel"));
    EXPECT_TRUE(window->uploadFileView->isVisible()) << "until the core confirms";
    // Plays the core's confirmation by running the callback the view model kept. Only then may the
    // panel go.
    viewModel->cancelled();
    // Waited for, because the hiding may come through the event loop and not within the call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->uploadFileView->isVisible(); }));

    window->uploadFileNameUpdated(QStringLiteral("/home/me/Big Room.wav"));
    window->uploadFileCompleted(true);
    EXPECT_EQ(window->uploadFileProgressTextField->text(), QStringLiteral("Done: 100%"));
    EXPECT_FALSE(window->uploadFileCancelButton->isEnabled());
    // The run is over as soon as it completes, although the panel still shows its result.
    EXPECT_TRUE(window->isClosable());
    EXPECT_TRUE(window->uploadFileView->isVisible());
    // A new run within the two seconds is hidden by the old run's hide.
    window->uploadFileNameUpdated(QStringLiteral("Prepare uploading"));
    // One task is waiting, the hide left by the completed run; the cancelled run before it queued
    // none.
    ASSERT_EQ(pending.size(), 1u);
    // Runs the old hide by hand. It does not ask which run it belongs to, so the panel of the new
    // one goes as well.
    pending.front()();
    EXPECT_FALSE(window->uploadFileView->isVisible());
    window->uploadFileCompleted(false);
    EXPECT_EQ(window->uploadFileProgressTextField->text(), QStringLiteral("ERROR"));
}

// Both panels are put up by a report from the core and send their answer back through the view
// model, by button or by key.
TEST_F(ManagerTest, TheConversionAndRootPanelsAnswerTheCore)
{
    window->convertResultUpdated(QStringLiteral("/home/me/broken.wav"),
                                 QStringLiteral("Invalid data found when processing input"));
    EXPECT_TRUE(window->convertFileView->isVisible());
    // The file name is shown in capitals while the message keeps its letters.
    EXPECT_EQ(window->convertFileNameTextField->text(), QStringLiteral("/HOME/ME/BROKEN.WAV"));
    EXPECT_EQ(window->convertFileMessageTextField->text(), QStringLiteral("Invalid data found when processing input"));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("ir-convert-error")));
    // Return answers for the OK button, which the request "convertOk" proves.
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(window->convertFileView->isVisible());
    EXPECT_TRUE(viewModel->called("convertOk"));

    window->copyToRootUpdated(QStringLiteral("Create folder \"NEW FOLDER\" and copy files?"));
    EXPECT_TRUE(window->copyToRootView->isVisible());
    EXPECT_EQ(window->copyToRootYesButton->text(), QStringLiteral("CREATE NEW FOLDER"));
    EXPECT_EQ(window->copyToRootNoButton->text(), QStringLiteral("CANCEL"));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("ir-root-question")));
    window->copyToRootYesButton->click();
    EXPECT_FALSE(window->copyToRootView->isVisible());
    EXPECT_TRUE(viewModel->called("root:yes"));
    window->copyToRootUpdated(QStringLiteral("?"));
    // Escape counts as No. The question was put up a second time because the first answer had
    // closed it.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->copyToRootView->isVisible());
    EXPECT_TRUE(viewModel->called("root:no"));
}

// Shows an error text far longer than its area can hold, and checks that the area scrolls down but
// not sideways.
TEST_F(ManagerTest, ALongErrorScrollsAndWrapsInItsAlert)
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("The pedal did not answer the listing of its folders in time. ");
    window->fillDeviceDataModelWithRoot(pedalTree({{"HALLS", {}}}));
    window->showPedalDataError(text);
    auto* area = window->findChild<QPlainTextEdit*>(QStringLiteral("alertText"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->size(), QSize(400, 200)) << "in a window wide enough";
    EXPECT_TRUE(area->isReadOnly());
    // A range above zero means there is more text than fits; the zero range across on the next
    // line means the lines are wrapped.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("alertTitle"))->text(), QStringLiteral("Error Information"));
    EXPECT_EQ(pedal()->treeModel()->topLevel().size(), 1u) << "the tree stays";
    // A second error replaces the first.
    window->showPedalDataError(QStringLiteral("again"));
    // The first alert may be deleted a little later, so the test waits until a single text area is
    // left.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->findChildren<QPlainTextEdit*>(QStringLiteral("alertText")).size() == 1; }));
}

// An error may arrive while the delete question is still open. The question has to go unanswered,
// as the tree it asked about may no longer be right.
TEST_F(ManagerTest, AnErrorTakesAnOpenDeleteQuestionAway)
{
    showPedal({{"HALLS", {"A"}}});
    pedal()->expandAll();
    // Row 1 is the file A, a user's file, so the key does raise the question.
    pedal()->selectRows({1});
    pedal()->setFocus();
    QTest::keyClick(pedal(), Qt::Key_Backspace);
    // The window finds the sheet by what it is to the window, an alert sheet.
    const QPointer<AlertSheet> question = window->findChild<AlertSheet*>();
    // The QPointer follows the sheet's life and turns null when it is deleted, which the wait
    // below needs.
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(question->isVisible());
    window->showPedalDataError(QStringLiteral("No answer"));
    // The sheet may be hidden or already gone at this point; the first half guards against asking
    // a deleted sheet.
    EXPECT_FALSE(question && question->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return question.isNull(); }));
    EXPECT_NE(window->findChild<QPlainTextEdit*>(QStringLiteral("alertText")), nullptr) << "the error shows";
    EXPECT_TRUE(viewModel->deletes.empty()) << "nothing was deleted";
}

// Shows the window of channel 2 at 360 by 480, narrow enough to put its alert to the test.
class ImpulseTest : public IRWindowTest {
protected:
    void SetUp() override
    {
        window = new ImpulseWindow;
        window->setViewModel(viewModel.get());
        // Set before the window is shown; the number appears in its title.
        window->setChannelIndex(2);
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(40, 40, 360, 480)));
    }
    void TearDown() override { delete window.data(); }
    QPointer<ImpulseWindow> window;
};

// Here a click is a choice: on a file it sets the channel's impulse and closes the window, on a
// folder it does neither. The search bar has neither of the buttons the manager shows.
TEST_F(ImpulseTest, AFileClickChoosesTheChannelsImpulseAndCloses)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Reverb 2: Impulse"));
    EXPECT_TRUE(viewModel->called("load:pedal"));
    EXPECT_FALSE(window->deviceMemorySearchBar->createFolderButton->isVisible());
    EXPECT_FALSE(window->deviceMemorySearchBar->reorderButton->isVisible());
    auto root = pedalTree({{"FACTORY", {"PLATE"}, true}, {"HALLS", {"BIG ROOM", "CHURCH"}}});
    // CHURCH is marked before the tree is handed over, as the active impulse.
    root->childrens[1]->childrens[1]->isActive = true;
    // The view model reports from its own thread; the window shows it on its own.
    std::thread([&] { viewModel->getAdapter().fillDeviceDataModel(root); }).join();
    IROutlineView* view = window->deviceMemoryOutlineView;
    // The report was made and its thread has ended, but the tree fills on the main thread. Waiting
    // runs the event loop so that this can happen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->treeModel()->topLevel().size() == 2; }));
    view->expandAll();
    EXPECT_EQ(window->deviceMemorySearchBar->foldersCountTextField->text(), QStringLiteral("2/60"));
    const QModelIndex active = view->treeModel()->indexOfUrl("/ir/HALLS/CHURCH");
    auto cell = window->cellFor(active);
    auto* file = dynamic_cast<FileOutlineCellView*>(cell.get());
    ASSERT_NE(file, nullptr);
    // The active file stands out twice: by the colour of its name and by the marking of its row.
    // Its folder gets no such marking.
    EXPECT_EQ(file->nameColor, OrvelColors::yellowAccent1());
    EXPECT_TRUE(file->isActive);
    EXPECT_FALSE(window->rowViewFor(active)->activeViewHidden);
    EXPECT_TRUE(window->rowViewFor(view->treeModel()->indexOfUrl("/ir/HALLS"))->activeViewHidden);
    EXPECT_TRUE(unnamedControls(window).empty());
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("impulse-window")));

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->treeModel()->indexOfUrl("/ir/HALLS")).center());
    EXPECT_TRUE(window->isVisible()) << "a folder click stays";
    // Looks for the exact text a choice of that folder would have left.
    EXPECT_FALSE(viewModel->called("active:u/ir/HALLS:yes"));
    // A factory file can be chosen like another; being fixed content matters for changing it, not
    // for using it.
    const QModelIndex factoryFile = view->treeModel()->indexOfUrl("/ir/FACTORY/PLATE");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(factoryFile).center());
    // The request carries the file's uuid and yes, and the request to close comes with it.
    EXPECT_TRUE(viewModel->called("active:u/ir/FACTORY/PLATE:yes"));
    EXPECT_TRUE(viewModel->called("close"));
    EXPECT_FALSE(window->isVisible());
}

// Both windows keep the open folders of the pedal tree under one name, so what is opened in the
// manager is open in this window when its tree is filled.
TEST_F(ImpulseTest, SharesThePedalTreesRememberedExpansionWithTheManager)
{
    IRManagerWindow manager;
    manager.setViewModel(viewModel.get());
    // The manager is never shown here, so its views have to be built by this call before its tree
    // can be filled.
    manager.loadWindowIfNeeded();
    manager.fillDeviceDataModelWithRoot(pedalTree({{"HALLS", {"A"}}, {"ROOMS", {"B"}}}));
    manager.deviceMemoryOutlineView->expand(manager.deviceMemoryOutlineView->treeModel()->indexOfUrl("/ir/ROOMS"));
    // Filled after ROOMS was opened in the manager, because the remembered folders are applied
    // while the tree is being filled.
    window->fillDeviceDataModelWithRoot(pedalTree({{"HALLS", {"A"}}, {"ROOMS", {"B"}}}));
    IRTreeModel* model = window->deviceMemoryOutlineView->treeModel();
    EXPECT_TRUE(window->deviceMemoryOutlineView->isExpanded(model->indexOfUrl("/ir/ROOMS")));
    EXPECT_FALSE(window->deviceMemoryOutlineView->isExpanded(model->indexOfUrl("/ir/HALLS")));
    // A filtered tree opens everything without remembering it.
    window->expandAllInDeviceOutlineView();
    EXPECT_TRUE(window->deviceMemoryOutlineView->isExpanded(model->indexOfUrl("/ir/HALLS")));
    // HALLS is open now but not remembered. Otherwise clearing a search would leave the folders
    // open that the search had opened.
    EXPECT_EQ(window->deviceMemoryOutlineView->rememberedExpandedItems(), QStringList{QStringLiteral("/ir/ROOMS")});

    window->showPedalDataError(QStringLiteral("No answer"));
    auto* title = window->findChild<QLabel*>(QStringLiteral("alertTitle"));
    ASSERT_NE(title, nullptr);
    // The same report has another title here than in the manager, where it reads Error
    // Information.
    EXPECT_EQ(title->text(), QStringLiteral("Information"));
    // The alert fits inside the 360 wide window: its text and OK whole.
    auto* panel = window->findChild<QWidget*>(QStringLiteral("alertPanel"));
    ASSERT_NE(panel, nullptr);
    // Turns the panel's place into window coordinates, so it can be compared with the window's own
    // area.
    const QRect inWindow(panel->mapTo(window.data(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(window->rect().contains(inWindow)) << inWindow.x() << "," << inWindow.width();
    for (const char* part : {"alertText", "alertOkButton", "alertTitle"}) {
        auto* shown = panel->findChild<QWidget*>(QString::fromLatin1(part));
        // Asserted before its geometry is read, since a missing part would give a null pointer.
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(panel->rect().contains(shown->geometry())) << part;
    }
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("impulse-window-alert")));
}

} // namespace
