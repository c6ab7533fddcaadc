// The impulse-response manager window in the real main window, on the real
// engine, against pedal-sim as a Cendral JQ keeping its IR files in a folder:
// a WAV dragged from the computer tree onto a pedal folder or onto the top
// level lands there as the pedal's FLAC, with the upload panel reporting the
// run; files that do not convert, a full memory and a cancelled transfer
// leave nothing behind.

#include "Controllers/IRManager/IRManagerCoreViewModel.h"
#include "Controllers/IRManager/IRManagerViewModel.h"
#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "IRJackSupport.h"
#include "EventLoopSupport.h"
#include "JackTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "SystemLayer/QSettingsStore.h"
#include "Supporting/AppDelegate.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"
#include "UI/Controllers/IRManager/IRManagerSearchBar.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "App/SystemLayer/StoreTestSupport.h"
#include "App/UI/Common/Widgets/ContextMenu/ContextMenuTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QWindow>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace std::chrono_literals;
using AudioFixtures::TempFolder;

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        e2e::processEventsOrWait();
    }
    return true;
}

// The engine on JACK with a stateful Cendral JQ that keeps its files in
// `dir`, the main window built by the factory, and the computer browser
// opening `computer`.
class ManagerOnJack {
public:
    ManagerOnJack(std::shared_ptr<MidiIO::Backend> backend, const std::string& dir, const std::string& computer,
                  const std::string& work, std::vector<std::string> extra = {})
        : platform([&](PlatformServices& services) {
              services.midi = backend;
              services.mainThread = OSAL::mainThreadHook();
              services.folders = std::make_shared<irjack::TestFolders>(work + "/");
              services.settings = std::make_shared<QSettingsStore>();
          })
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(settingsFolder.path()));
        QSettings store(QStringLiteral("Velmora"), QStringLiteral("Orvel"));
        store.clear();
        store.setValue(QStringLiteral("ir_manager_local_path"), QString::fromStdString(computer));
        char serial[24];
        std::snprintf(serial, sizeof serial, "2D%02X%02X7C0118", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
        serial_ = serial;
        std::vector<std::string> args{"--stateful", "--ir-dir=" + dir};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("0x1801:00:0500:" + serial_);
        sim.emplace(args);
        if (!sim->waitReady(15s))
            return;
        auto settings = DeviceManagerSettingsDefault();
        settings.scanPeriod = 100ms;
        settings.scannerStartDelay = 0ms;
        settings.detectorStartDelay = 0ms;
        settings.replyWait = 250ms;
        settings.esnTimeoutMs = 1000;
        manager = DeviceManager::create(settings);
        previous = Core::Instance()->deviceManager.exchange(manager);
        factory.emplace(ControllerFactory::Startup{});
        delegate.emplace(nullptr);
        window.emplace();
        controller = new MainWindowController;
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(&*factory));
        window->setController(controller);
        controller->viewDidLoad();
        delegate->applicationDidFinishLaunching(&*window, false);
        window->resize(1400, 900);
        window->show();
        std::shared_ptr<DC::BaseDevice> device;
        if (!pumpUntil([&] {
                device = manager->getDevice(serial_);
                return device && device->getState() == DeviceConnectionState::Connected;
            }))
            return;
        manager->setCurrentDevice(device);
        ready = true;
    }
    // What the simulator printed so far (every message it took, with --trace).
    std::string simOutput() const { return sim ? sim->output() : std::string(); }
    ~ManagerOnJack()
    {
        if (controller && controller->irManagerWindow)
            controller->irManagerWindow->close();
        pumpUntil([&] { return !controller || !controller->irManagerWindow; }, 5s);
        window.reset();
        delegate.reset();
        factory.reset();
        if (manager) {
            Core::Instance()->deviceManager.store(previous);
            manager->terminate();
        }
        if (sim)
            sim->stop();
    }

    // Opens the manager as the menu does; the window once its trees are in.
    IRManagerWindow* open(const std::string& pedalFolder, const std::string& computerEntry)
    {
        AppNotificationCenter::defaultCenter().post(NotificationName::showIRManager);
        IRManagerWindow* shown = qobject_cast<IRManagerWindow*>(controller->irManagerWindow.data());
        if (!shown || !shown->isVisible())
            return nullptr;
        if (!pumpUntil([&] {
                return shown->deviceMemoryOutlineView->treeModel()->indexOfUrl(pedalFolder).isValid() &&
                       shown->computerMemoryOutlineView->treeModel()->indexOfUrl(computerEntry).isValid();
            })) {
            for (IROutlineView* view : {shown->computerMemoryOutlineView, shown->deviceMemoryOutlineView})
                for (const auto& node : view->treeModel()->topLevel())
                    ADD_FAILURE() << view->objectName().toStdString() << " shows " << node->url.value_or("?");
            return nullptr;
        }
        return shown;
    }

    // Drags the computer entry at `path` onto the pedal folder at `target`
    // (none: the top level), as the trees' drag and drop does.
    static bool drag(IRManagerWindow& window, const std::string& path, const std::optional<std::string>& target)
    {
        IRTreeModel* computer = window.computerMemoryOutlineView->treeModel();
        std::unique_ptr<QMimeData> data(computer->mimeData({computer->indexOfUrl(path)}));
        const QModelIndex at =
            target ? window.deviceMemoryOutlineView->treeModel()->indexOfUrl(*target) : QModelIndex();
        return window.validateDrop(at, *data) && window.acceptDrop(at, *data);
    }

    // A new run shows the panel from 0 %.
    static bool runStarted(IRManagerWindow& window)
    {
        return pumpUntil([&] {
            const QString text = window.uploadFileProgressTextField->text();
            return window.uploadFileView->isVisible() && text != QStringLiteral("ERROR") &&
                   text != QStringLiteral("Done: 100%");
        });
    }

    // Every text the upload panel's fields showed until `done`.
    static bool watchUpload(IRManagerWindow& window, std::vector<QString>& names, std::vector<QString>& progress,
                            const std::function<bool()>& done, std::chrono::milliseconds limit = 200s)
    {
        const auto note = [](std::vector<QString>& seen, const QString& text) {
            if (!text.isEmpty() && (seen.empty() || seen.back() != text))
                seen.push_back(text);
        };
        return pumpUntil(
            [&] {
                note(names, window.uploadFileNameTextField->text());
                note(progress, window.uploadFileProgressTextField->text());
                return done();
            },
            limit);
    }

    std::shared_ptr<DeviceManager> engine() const { return manager; }

    bool ready = false;
    MainWindowController* controller = nullptr;

private:
    storetest::TempFolder settingsFolder;
    Platform::ScopedServices platform;
    std::string serial_;
    std::optional<e2e::SimProcess> sim;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
    std::optional<ControllerFactory> factory;
    std::optional<AppDelegate> delegate;
    std::optional<MainWindow> window;
};

struct Application {
    int argc = 1;
    char name[10] = "e2e_tests";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

bool contains(const std::vector<QString>& texts, const QString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The upload's percentages, as they were shown, rise.
bool rises(const std::vector<QString>& texts, const QString& prefix)
{
    std::vector<int> values;
    for (const QString& text : texts)
        if (text.startsWith(prefix))
            values.push_back(text.mid(prefix.size()).chopped(1).toInt());
    return values.size() >= 2 && std::is_sorted(values.begin(), values.end()) && values.front() < values.back();
}

TEST(IRManagerWindowOnJack, AWavDraggedOntoAFolderOrTheTopLevelLandsAsThePedalsFlac)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Application app;
    TempFolder dir, computer, work;
    std::filesystem::create_directories(dir.file("ir/HALLS"));
    const std::string wav = computer.file("Big Room.wav");
    irjack::writeBigRoom(wav);
    ManagerOnJack rig(backend, dir.path(), computer.path(), work.path());
    ASSERT_TRUE(rig.ready) << "the engine did not find the pedal";
    IRManagerWindow* window = rig.open("/ir/HALLS", wav);
    ASSERT_NE(window, nullptr) << "the manager did not show both trees";
    EXPECT_EQ(window->computerMemoryTextField->text(),
              QString::fromStdString(std::filesystem::path(computer.path()).filename().string()).toUpper());

    std::vector<QString> names, progress;
    ASSERT_TRUE(ManagerOnJack::drag(*window, wav, "/ir/HALLS"));
    ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
        return window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%");
    })) << "no completion";
    EXPECT_TRUE(contains(names, QStringLiteral("PREPARE UPLOADING")));
    EXPECT_TRUE(contains(names, QString::fromStdString(wav).toUpper()));
    EXPECT_TRUE(rises(progress, QStringLiteral("Uploading file: "))) << progress.size();
    EXPECT_TRUE(window->isClosable());
    ASSERT_TRUE(pumpUntil([&] { return !window->uploadFileView->isVisible(); }));
    IROutlineView* pedal = window->deviceMemoryOutlineView;
    ASSERT_TRUE(pumpUntil([&] {
        const QModelIndex stored = pedal->treeModel()->indexOfUrl("/ir/HALLS/BIG ROOM");
        return stored.isValid() && pedal->selectedRows() == std::set<int>{pedal->rowForIndex(stored)};
    })) << "BIG ROOM is not selected in HALLS";
    const std::string stored = dir.file("ir/HALLS/BIG ROOM");
    ASSERT_TRUE(std::filesystem::exists(stored));
    ASSERT_TRUE(irjack::toolPresent("flac") && irjack::toolPresent("ffprobe"));
    EXPECT_EQ(irjack::run("flac -t -s '" + stored + "'").first, 0);
    EXPECT_EQ(irjack::probe(stored), "codec_name=flac\nsample_rate=48000\nchannels=2\n");

    // At the top level the pedal proposes a folder of its own.
    ASSERT_TRUE(ManagerOnJack::drag(*window, wav, std::nullopt));
    ASSERT_TRUE(pumpUntil([&] { return window->copyToRootView->isVisible(); })) << "no folder question";
    EXPECT_TRUE(window->copyToRootNameTextField->text().contains(QStringLiteral("NEW FOLDER")))
        << window->copyToRootNameTextField->text().toStdString();
    window->copyToRootYesButton->click();
    names.clear();
    progress.clear();
    ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
        return window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%");
    }));
    EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(dir.file("ir/NEW FOLDER/BIG ROOM")); }));
    EXPECT_TRUE(pumpUntil([&] { return pedal->treeModel()->indexOfUrl("/ir/NEW FOLDER/BIG ROOM").isValid(); }));
}

TEST(IRManagerWindowOnJack, BadFilesAFullMemoryAndACancelLeaveNothing)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Application app;
    TempFolder dir, computer, work;
    std::filesystem::create_directories(dir.file("ir/HALLS"));
    std::ofstream(computer.file("notes.wav")) << "these are words, not sound\n";
    std::ofstream(computer.file("empty.wav")).flush();
    const std::string wav = computer.file("Big Room.wav");
    irjack::writeBigRoom(wav);
    {
        ManagerOnJack rig(backend, dir.path(), computer.path(), work.path());
        ASSERT_TRUE(rig.ready) << "the engine did not find the pedal";
        IRManagerWindow* window = rig.open("/ir/HALLS", wav);
        ASSERT_NE(window, nullptr);
        for (const char* bad : {"notes.wav", "empty.wav"}) {
            const std::string path = computer.file(bad);
            ASSERT_TRUE(ManagerOnJack::drag(*window, path, "/ir/HALLS")) << bad;
            ASSERT_TRUE(pumpUntil([&] { return window->convertFileView->isVisible(); })) << bad;
            EXPECT_EQ(window->convertFileNameTextField->text(), QString::fromStdString(path).toUpper());
            EXPECT_FALSE(window->convertFileMessageTextField->text().isEmpty());
            window->convertFileOkButton->click();
            ASSERT_TRUE(pumpUntil([&] {
                return window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%") ||
                       window->uploadFileProgressTextField->text() == QStringLiteral("ERROR");
            })) << bad;
            EXPECT_TRUE(window->isClosable());
            ASSERT_TRUE(pumpUntil([&] { return !window->uploadFileView->isVisible(); }));
        }
        // Cancelled in the middle of the transfer.
        std::vector<QString> names, progress;
        ASSERT_TRUE(ManagerOnJack::drag(*window, wav, "/ir/HALLS"));
        ASSERT_TRUE(ManagerOnJack::runStarted(*window));
        bool pressed = false;
        ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
            if (!pressed &&
                window->uploadFileProgressTextField->text().startsWith(QStringLiteral("Uploading file: ")) &&
                window->uploadFileCancelButton->isEnabled()) {
                window->uploadFileCancelButton->click();
                pressed = true;
            }
            return window->uploadFileProgressTextField->text() == QStringLiteral("ERROR") ||
                   window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%");
        }));
        EXPECT_TRUE(pressed);
        // (The failed file's own text may stand for less than one turn of
        // the event loop before the run's end replaces it.)
        EXPECT_TRUE(contains(progress, QStringLiteral("ERROR")));
        EXPECT_TRUE(window->isClosable());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS/BIG ROOM")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS/NOTES")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS/EMPTY")));
    {
        // Too little room on the pedal: the refusal is shown with its reason
        // until the user has read it.
        ManagerOnJack rig(backend, dir.path(), computer.path(), work.path(), {"--ir-capacity=20000"});
        ASSERT_TRUE(rig.ready);
        IRManagerWindow* window = rig.open("/ir/HALLS", wav);
        ASSERT_NE(window, nullptr);
        std::vector<QString> names, progress;
        ASSERT_TRUE(ManagerOnJack::drag(*window, wav, "/ir/HALLS"));
        ASSERT_TRUE(ManagerOnJack::runStarted(*window));
        ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
            return window->convertFileView->isVisible();
        })) << "the failure was not shown";
        EXPECT_EQ(window->convertFileHeaderTextField->text(), QStringLiteral("FILE NOT UPLOADED"));
        EXPECT_EQ(window->convertFileNameTextField->text(), QString::fromStdString(wav).toUpper());
        EXPECT_EQ(window->convertFileMessageTextField->text(),
                  QStringLiteral("The pedal refused part of the file: its memory may be full"));
        EXPECT_TRUE(contains(progress, QStringLiteral("Uploading failed: 0%")));
        window->convertFileOkButton->click();
        ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
            return window->uploadFileProgressTextField->text() == QStringLiteral("ERROR") ||
                   window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%");
        }));
        // (The failed file's own text may stand for less than one turn of
        // the event loop before the run's end replaces it.)
        EXPECT_TRUE(contains(progress, QStringLiteral("ERROR")));
        EXPECT_TRUE(window->isClosable());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS/BIG ROOM")));
}

// A room that rings for the whole file takes hundreds of blocks. Over a slow
// link (a loaded machine) the transfer lasts many times the model's wait for
// a pedal that has stopped answering, and it lands whole all the same, for
// as long as the pedal takes its blocks.
TEST(IRManagerWindowOnJack, ALongUploadOverASlowLinkLandsWhole)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Application app;
    TempFolder dir, computer, work;
    std::filesystem::create_directories(dir.file("ir/HALLS"));
    const std::string wav = computer.file("Long Hall.wav");
    irjack::writeBigRoom(wav, 6000.0);
    ManagerOnJack rig(backend, dir.path(), computer.path(), work.path());
    ASSERT_TRUE(rig.ready) << "the engine did not find the pedal";
    IRManagerWindow* window = rig.open("/ir/HALLS", wav);
    ASSERT_NE(window, nullptr) << "the manager did not show both trees";
    // The transfer takes some ten seconds at the least; the wait for a
    // silent pedal stands for the application's minute.
    ASSERT_TRUE(window->viewModel() && window->viewModel()->core());
    window->viewModel()->core()->waitLimits.fileUploaded = 3s;

    std::vector<QString> names, progress;
    ASSERT_TRUE(ManagerOnJack::drag(*window, wav, "/ir/HALLS"));
    ASSERT_TRUE(ManagerOnJack::runStarted(*window));
    ASSERT_TRUE(ManagerOnJack::watchUpload(
        *window, names, progress,
        [&] {
            const QString text = window->uploadFileProgressTextField->text();
            return window->convertFileView->isVisible() || text == QStringLiteral("Done: 100%") ||
                   text == QStringLiteral("ERROR");
        },
        280s))
        << "no end of the run";
    EXPECT_FALSE(window->convertFileView->isVisible()) << window->convertFileMessageTextField->text().toStdString();
    EXPECT_EQ(window->uploadFileProgressTextField->text(), QStringLiteral("Done: 100%"));
    EXPECT_TRUE(rises(progress, QStringLiteral("Uploading file: "))) << progress.size();
    const std::string stored = dir.file("ir/HALLS/LONG HALL");
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(stored); })) << "the file did not land";
    EXPECT_GT(std::filesystem::file_size(stored), 400u * 512u);
    EXPECT_EQ(irjack::run("flac -t -s '" + stored + "'").first, 0);
    EXPECT_EQ(irjack::probe(stored), "codec_name=flac\nsample_rate=48000\nchannels=2\n");
}

// What the user types into an open name editor, key by key, then the key
// (Return, Enter) that ends it.
void type(CustomOrvelTextView& editor, const QString& text, int end)
{
    OrvelTextView* box = editor.textView();
    box->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
    }
    if (end == 0)
        return;
    QKeyEvent press(QEvent::KeyPress, end, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
}

// Right-clicks the pedal row at `url` and chooses the menu's "Rename"; what
// went wrong in `why`.
CustomOrvelTextView* openRename(IRManagerWindow& window, const std::string& url, std::string& why)
{
    IROutlineView* pedal = window.deviceMemoryOutlineView;
    const QModelIndex index = pedal->treeModel()->indexOfUrl(url);
    if (!index.isValid())
        return nullptr;
    const QPoint at = pedal->visualRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, pedal->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pedal->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, pedal->viewport()->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pedal->viewport(), &release);
    auto* menu = qobject_cast<OrvelContextMenu*>(const_cast<QObject*>(window.openMenu));
    OrvelMenuItem* rename = menu ? contextmenutest::rowTitled(*menu, QStringLiteral("Rename")) : nullptr;
    if (!rename || !rename->isActive) {
        why = !menu ? "no menu" : !rename ? "no Rename row" : "Rename is off";
        return nullptr;
    }
    // Chosen as the user does: the menu closes and runs the row's action.
    rename->button()->click();
    if (!pumpUntil([&] { return pedal->renameEditor() && pedal->renameEditor()->textView(); }))
        why = "Rename opened no editor";
    return pedal->renameEditor();
}

// Names typed in the pedal tree reach the pedal, while the engine keeps
// polling its state: a folder's and a file's new names, by Return, by a
// click away and by Enter, and the name of a folder just made.
TEST(IRManagerWindowOnJack, NamesTypedInThePedalTreeReachThePedal)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Application app;
    TempFolder dir, computer, work;
    std::filesystem::create_directories(dir.file("ir/HALLS"));
    std::ofstream(dir.file("ir/HALLS/SMALL"), std::ios::binary) << std::string(700, 'x');
    const std::string wav = computer.file("Big Room.wav");
    irjack::writeBigRoom(wav);
    ManagerOnJack rig(backend, dir.path(), computer.path(), work.path(), {"--trace"});
    ASSERT_TRUE(rig.ready) << "the engine did not find the pedal";
    IRManagerWindow* window = rig.open("/ir/HALLS/SMALL", wav);
    ASSERT_NE(window, nullptr) << "the manager did not show both trees";
    IROutlineView* pedal = window->deviceMemoryOutlineView;

    // The engine's polls of the pedal, which go on while the user types (the
    // pedal's answers are announced when they change something): three more
    // messages taken by the pedal.
    const auto whileThePedalReports = [&] {
        const std::size_t from = rig.simOutput().size();
        return pumpUntil([&] {
            const std::string text = rig.simOutput();
            int taken = 0;
            for (auto at = text.find("in:", from); at != std::string::npos && taken < 3; at = text.find("in:", at + 3))
                ++taken;
            return taken >= 3;
        });
    };

    struct Case {
        std::string url;
        QString typed;
        int end; // the key that ends the edit; 0: a click away
        std::string landed;
    };
    const std::vector<Case> cases{
        {"/ir/HALLS", QStringLiteral("myrooms"), Qt::Key_Return, "ir/MYROOMS"},
        {"/ir/MYROOMS/SMALL", QStringLiteral("tiny"), 0, "ir/MYROOMS/TINY"},
        {"/ir/MYROOMS/TINY", QStringLiteral("tiny2"), Qt::Key_Enter, "ir/MYROOMS/TINY2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        pedal->expandAll();
        ASSERT_TRUE(pumpUntil([&] { return pedal->treeModel()->indexOfUrl(c.url).isValid(); }));
        std::string why;
        CustomOrvelTextView* editor = openRename(*window, c.url, why);
        ASSERT_NE(editor, nullptr) << why;
        type(*editor, c.typed, c.end);
        ASSERT_TRUE(whileThePedalReports()) << "the pedal was not polled";
        if (c.end == 0) {
            // A click below the rows, through the window as a real click comes.
            QWidget* top = pedal->window();
            ASSERT_TRUE(top->windowHandle());
            const QPointF away =
                pedal->viewport()->mapTo(top, QPoint(pedal->viewport()->width() / 2, pedal->viewport()->height() - 4));
            for (const auto kind : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent click(kind, away, top->mapToGlobal(away), Qt::LeftButton,
                                  kind == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(top->windowHandle(), &click);
            }
        }
        EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(dir.file(c.landed)); })) << "the pedal was not told";
        EXPECT_TRUE(pumpUntil([&] { return pedal->treeModel()->indexOfUrl("/" + c.landed).isValid(); }));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS")));

    // A new folder opens its name; what is typed there is its name on the pedal.
    window->deviceMemorySearchBar->createFolderButton->click();
    ASSERT_TRUE(pumpUntil([&] { return pedal->renameEditor() && pedal->renameEditor()->textView(); }))
        << "the new folder's name did not open";
    ASSERT_TRUE(std::filesystem::exists(dir.file("ir/FOLDER")));
    ASSERT_TRUE(whileThePedalReports());
    type(*pedal->renameEditor(), QStringLiteral("newhall"), Qt::Key_Return);
    EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(dir.file("ir/NEWHALL")); }));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/FOLDER")));
    EXPECT_TRUE(pumpUntil([&] { return pedal->treeModel()->indexOfUrl("/ir/NEWHALL").isValid(); }));
}

} // namespace
