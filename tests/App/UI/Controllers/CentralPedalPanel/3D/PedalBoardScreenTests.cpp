// The pedal board and the 3D presentation view in a window, with a real
// gesture view over the board, pedals built from virtual pedals' parameters,
// a recording delegate, mouse events at the projected centres of controls,
// a stepped clock and a display link on a manual frame clock.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/Pedal3DFactory.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Knob3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/Led3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Models/UI/Control3DObject/LedButton3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalBoard3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalView3D.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"
#include "UI/Controllers/CentralPedalPanel/DCTypeConverter.h"
#include "UI/Common/Support/DisplayLinkAnimator.h"
#include "UI/Common/Widgets/GestureView.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "e2e/JackTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"

#include "BoardWindow.h"
#include "Scene3DSupport.h"
#include "VirtualPedal.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineOutputView.h"
#include "Graph3D/Mesh.h"
#include "Graph3D/Scene.h"
#include "Graph3D/Texture.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

using namespace G3D;

namespace {

using boardwindow::ManualFrameClock;

using virtualpedal::parametersOf;

struct Report {
    QString what;
    QString id;
    int index;
    qint64 value;
    bool operator==(const Report&) const = default;
};

void PrintTo(const Report& r, std::ostream* out)
{
    *out << r.what.toStdString() << " " << r.id.toStdString() << " " << r.index << " " << r.value;
}

class Recorder : public PedalBoard3DDelegate, public PedalView3DDelegate {
public:
    void startEditControl() override { reports.push_back({"start", {}, -1, 0}); }
    void endEditControl() override { reports.push_back({"end", {}, -1, 0}); }
    void controlChangeValue(const QString& id, int index, qint64 value) override
    {
        reports.push_back({"value", id, index, value});
    }
    void pedalSelected(int index) override { reports.push_back({"selected", {}, index, 0}); }
    Qt::DropAction draggingEntered(const QMimeData*) override { return Qt::MoveAction; }
    void draggingExited(const QMimeData*) override {}
    void draggingEnded(const QMimeData*) override {}
    bool prepareForDragOperation(const QMimeData*) override { return true; }
    bool performDragOperation(const QMimeData*) override { return true; }
    void concludeDragOperation(const QMimeData*) override { reports.push_back({"dropped", {}, -1, 0}); }
    void pedalsInSight(const std::vector<int>& indices) override { sights.push_back(indices); }

    std::vector<Report> values() const
    {
        std::vector<Report> only;
        for (const auto& r : reports)
            if (r.what == QLatin1String("value"))
                only.push_back(r);
        return only;
    }
    std::vector<Report> reports;
    std::vector<std::vector<int>> sights;
};

bool pumpUntil(const std::function<bool()>& done, int limitMs = 90000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Hands the presentation view's edits to the pedal, as the central panel does.
class ToThePedal : public Recorder {
public:
    void controlChangeValue(const QString& id, int index, qint64 value) override
    {
        Recorder::controlChangeValue(id, index, value);
        if (device)
            device->setParameterHardware(id.toStdString(), static_cast<int>(value));
    }
    std::shared_ptr<DC::BaseDevice> device;
};

class Board : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene3d::ensureApplication();
        platform.emplace([](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); });
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        auto made = std::make_unique<ManualFrameClock>();
        frames = made.get();
        DisplayLinkAnimator::shared().start(std::move(made));
    }
    void TearDown() override
    {
        window.reset();
        DisplayLinkAnimator::shared().start(std::make_unique<ManualFrameClock>());
        platform.reset();
    }

    // A window with the board at `at` and the gesture view over it.
    PedalBoard3D& open(QRect at = QRect(60, 40, 800, 500), QSize size = QSize(920, 580))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        board = new PedalBoard3D(window.get());
        board->setGeometry(at);
        gesture = new GestureView(window.get());
        gesture->setGeometry(at);
        board->setClock([this] { return clock; });
        board->setDelegate(&recorder);
        board->setupViewPort(gesture);
        show();
        EXPECT_TRUE(board->preareToWork3D()) << "no OpenGL 3.3 device";
        board->updateLayout();
        board->updateCameraViewPort();
        return *board;
    }

    void show()
    {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A mouse event at a window point, sent to the gesture view as the
    // window would hand it on (with its place in the window).
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        const QPointF local = gesture->mapFrom(window.get(), at);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, at, gesture->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gesture, &event);
    }
    void press(QPointF at) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void drag(QPointF at) { mouse(QEvent::MouseMove, at, Qt::LeftButton); }
    void release(QPointF at) { mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void click(QPointF at)
    {
        press(at);
        release(at);
    }

    static Pedal3DPtr halvorn(int id = 1305)
    {
        static const ControlParameters parameters = parametersOf(DC::Halvorn);
        return Pedal3DFactory::createPedal(PedalType3D::Halvorn, id, parameters);
    }

    // Waits for the frame that the last commit asked for.
    QImage frame()
    {
        QSignalSpy shownFrames(board->metalView(), &G3D::EngineOutputView::frameShown);
        board->metalView()->update();
        EXPECT_TRUE(shownFrames.wait(20000));
        return board->metalView()->grabFrame();
    }

    // A node's projected box in the output view's points, y up.
    QRectF boxOf(const ShapeObject& node) const { return boardwindow::projectedBox(*board, node); }

    // A point of the output view (points, y up) in the window's points.
    QPointF windowPoint(QPointF inView) const
    {
        const QPointF down(inView.x(), board->metalView()->height() - inView.y());
        return board->metalView()->mapTo(window.get(), down);
    }

    // A control's projected centre in the window's points. Mouse events go to
    // the window, which hands them to the gesture view as the platform does.
    QPointF centreOf(const ShapeObject& node) const { return windowPoint(boxOf(node).center()); }

    void tickAt(double seconds)
    {
        clock = seconds;
        frames->tick();
    }

    QTemporaryDir settingsDir;
    std::optional<Platform::ScopedServices> platform;
    ManualFrameClock* frames = nullptr;
    double clock = 100;
    Recorder recorder;
    std::unique_ptr<QWidget> window;
    PedalBoard3D* board = nullptr;
    GestureView* gesture = nullptr;
};

} // namespace

TEST_F(Board, ReloadSelectsReportsAndReleases)
{
    auto& b = open();
    const auto a = halvorn(1), second = Pedal3DFactory::createPedal(PedalType3D::Cendral, 2, {}),
               third = Pedal3DFactory::createPedal(PedalType3D::Osmuth, 3, {});
    b.reloadData({a, second, third});
    EXPECT_EQ(b.getSelectedIndex(), 0);
    EXPECT_EQ(b.selectedPedalIndex(), std::optional<int>(0));
    EXPECT_EQ(b.selectedPedalID(), 1);
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_FLOAT_EQ(b.cameraSettings.getSettings().position.x, 0);
    EXPECT_TRUE(MeshLibrary::shared().isCached("LegacyPedalTop"));

    // Out of range selects nothing and draws no frame.
    frame();
    b.selectPedal(-1);
    b.selectPedal(3);
    EXPECT_EQ(b.selectedPedalIndex(), std::optional<int>(0));
    EXPECT_FALSE(b.engine()->isUpdatePended());

    // [A, B, C] by [A, C']: nothing is released, the list is not shorter than... it is; B's body goes.
    b.reloadData({a});
    EXPECT_FALSE(MeshLibrary::shared().isCached("LegacyPedalTop"));
    EXPECT_FALSE(MeshLibrary::shared().isCached("SmallPedalTop"));
    EXPECT_TRUE(MeshLibrary::shared().isCached("BigPedalTop"));
    EXPECT_TRUE(MeshLibrary::shared().isCached("HalvornKnob"));

    // Another pedal where the selected one stood: one report, no move.
    const float x = b.cameraSettings.getSettings().position.x;
    b.reloadData({halvorn(9), halvorn(1)});
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0], (Report{"selected", {}, 0, 0}));
    EXPECT_FLOAT_EQ(b.cameraSettings.getSettings().position.x, x);

    // [A, B] by [A, C]: the list is not shorter, so B's body stays cached.
    recorder.reports.clear();
    b.reloadData({halvorn(1), Pedal3DFactory::createPedal(PedalType3D::Osmuth, 3, {})});
    b.reloadData({halvorn(1), Pedal3DFactory::createPedal(PedalType3D::Cendral, 2, {})});
    EXPECT_TRUE(MeshLibrary::shared().isCached("SmallPedalTop"));
    // Two old pedals of one model: their body goes (once), the one left keeps its own.
    b.reloadData({halvorn(1), Pedal3DFactory::createPedal(PedalType3D::Osmuth, 3, {}),
                  Pedal3DFactory::createPedal(PedalType3D::Osmuth, 4, {})});
    b.reloadData({halvorn(1)});
    EXPECT_FALSE(MeshLibrary::shared().isCached("SmallPedalTop"));
    EXPECT_TRUE(MeshLibrary::shared().isCached("BigPedalTop"));
    EXPECT_TRUE(recorder.reports.empty());

    // Emptied: no pedal, the index kept, the selection frame parked.
    recorder.reports.clear();
    b.reloadData({});
    EXPECT_TRUE(b.pedalList().isEmpty());
    EXPECT_EQ(b.getSelectedIndex(), 0);
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_EQ(b.currentScene()->ninePatch()->position(), glm::vec3(-1000, 0, 0));
    EXPECT_FALSE(MeshLibrary::shared().isCached("BigPedalTop"));
}

TEST_F(Board, AnimatedSelectionViewportAndGlow)
{
    auto& b = open(QRect(0, 0, 900, 600), QSize(900, 600));
    gesture->setGeometry(50, 100, 800, 400);
    b.reloadData({halvorn(1), halvorn(2), halvorn(3)});
    tickAt(100);
    EXPECT_NEAR(b.pedalLayout.yOffset(), 0.0416667f, 1e-6);
    EXPECT_NEAR(b.pedalLayout.zOffset(), -0.265306f, 1e-6);
    b.updateValues();
    const auto start = b.cameraSettings.getSettings().position;
    EXPECT_NEAR(start.z, -0.765286f, 1e-5);

    b.selectPedal(2, true);
    EXPECT_EQ(b.selectedPedalIndex(), std::optional<int>(2));
    tickAt(100 + 0.165);
    const auto half = b.cameraSettings.getSettings().position;
    EXPECT_NEAR(half.x, (start.x + -0.55f) / 2, 1e-5);
    EXPECT_EQ(half.y, start.y);
    EXPECT_EQ(half.z, start.z);
    tickAt(100 + 0.33);
    EXPECT_NEAR(b.cameraSettings.getSettings().position.x, -0.55f, 1e-5);
    tickAt(100 + 0.34);
    EXPECT_FLOAT_EQ(b.cameraSettings.getSettings().position.x, -0.55f);

    // An unchanged gesture view moves nothing.
    b.updateCameraViewPort();
    b.cameraSettings.xPos = -0.3f;
    tickAt(101);
    EXPECT_FLOAT_EQ(b.cameraSettings.xPos, -0.3f);

    // A " GLOW" companion follows a single parameter.
    auto pedal = b.pedalList()[0];
    auto led = std::make_shared<Led3D>("Halvorn_GreenLamp");
    led->setControlId(QStringLiteral("ON LED"));
    auto glow = std::make_shared<Glow3D>("Glow");
    glow->setControlId(QStringLiteral("ON LED GLOW"));
    pedal->controls()[led->controlId()] = led;
    pedal->controls()[glow->controlId()] = glow;
    b.setSingleParameter(QStringLiteral("ON LED"), 4, 0, true);
    EXPECT_EQ(led->getCurrentValue(), 4);
    EXPECT_EQ(glow->getCurrentValue(), 4);
}

TEST_F(Board, KnobDragsButtonsAndLedButtons)
{
    auto& b = open();
    b.reloadData({halvorn(1)});
    const auto pedal = b.pedalList()[0];
    const auto depth = std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QStringLiteral("Depth")));
    ASSERT_TRUE(depth);
    ASSERT_EQ(depth->maxValue(), 255);
    depth->setCurrentValue(100, false, false);
    frame();

    const QPointF at = centreOf(*depth);
    press(at);
    drag(at - QPoint(0, 10));
    drag(at);
    drag(at - QPoint(0, 300));
    release(at - QPoint(0, 300));
    const std::vector<Report> expected{{"start", {}, -1, 0},
                                       {"value", "Depth", 0, 110},
                                       {"value", "Depth", 0, 100},
                                       {"value", "Depth", 0, 255},
                                       {"end", {}, -1, 0}};
    EXPECT_EQ(recorder.reports, expected);

    // Inverted, the knob turns down as the pointer goes up; controlInverted turns it back.
    recorder.reports.clear();
    depth->setCurrentValue(100, false, false);
    depth->setIsInverted(true);
    press(at);
    drag(at - QPoint(0, 10));
    depth->setControlInverted(true);
    drag(at - QPoint(0, 20));
    drag(at - QPoint(0, 20) + QPoint(0, 0));
    release(at);
    auto values = recorder.values();
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values[0].value, 90);
    EXPECT_EQ(values[1].value, 120);

    // A square button steps and reports; an LED button press of 0.3 s is short, 0.31 s long.
    recorder.reports.clear();
    const auto target = pedal->controls().value(QStringLiteral("Target"));
    click(centreOf(*target));
    EXPECT_EQ(recorder.values(), (std::vector<Report>{{"value", "Target", 0, 1}}));

    const auto lamp = pedal->controls().value(QStringLiteral("1007"));
    recorder.reports.clear();
    clock = 0;
    press(centreOf(*lamp));
    clock = 0.3;
    release(centreOf(*lamp));
    EXPECT_EQ(lamp->getCurrentValue(), 3);
    EXPECT_EQ(recorder.reports.front(), (Report{"selected", {}, 0, 0})) << "an LED button also selects";
    EXPECT_EQ(recorder.values(), (std::vector<Report>{{"value", "1007", 0, 1}}));
    recorder.reports.clear();
    press(centreOf(*lamp));
    clock = 0.61;
    release(centreOf(*lamp));
    EXPECT_EQ(lamp->getCurrentValue(), 4);

    // A click off every pedal reports nothing.
    recorder.reports.clear();
    click(QPointF(64, 44));
    EXPECT_TRUE(recorder.reports.empty());
}

TEST_F(Board, BodyClicksAndScrolling)
{
    auto& b = open();
    b.reloadData({halvorn(1), halvorn(2), halvorn(3)});
    frame();
    // The body of the selected pedal, away from its controls: reported, and re-centred in 0.2 s.
    const auto pedal = b.pedalList()[0];
    b.cameraSettings.xPos = 0.05f;
    b.updateValues();
    frame();
    auto spot = std::make_shared<ShapeObject>("HalvornKnob");
    spot->setPosition({0.0f, 0.047f, 0.02f});
    spot->setScale(glm::vec3(0.0001f));
    spot->load(b.engine()->device());
    click(centreOf(*spot));
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0], (Report{"selected", {}, 0, 0}));
    tickAt(clock + 0.1);
    EXPECT_NEAR(b.cameraSettings.getSettings().position.x, 0.025f, 1e-4);
    tickAt(clock + 0.2);
    EXPECT_FLOAT_EQ(b.cameraSettings.getSettings().position.x, 0);

    // Scrolling stays within the ends and reports the pedal it comes to rest near.
    recorder.reports.clear();
    AppSettings::centralPanel::savePedalPresentationStyle(PedalPresentationStyle::single);
    b.cameraSettings.xPos = -0.56f;
    b.updateValues();
    b.scrollWheel(ScrollSource::MOUSE, -100);
    EXPECT_EQ(recorder.reports, (std::vector<Report>{{"selected", {}, 2, 0}}));
    tickAt(clock + 0.2);
    EXPECT_FLOAT_EQ(b.cameraSettings.getSettings().position.x, -0.55f);
    recorder.reports.clear();
    b.cameraSettings.xPos = -0.41f;
    b.updateValues();
    b.scrollWheel(ScrollSource::TOUCHPAD, 50);
    EXPECT_TRUE(recorder.reports.empty());
    tickAt(clock + 0.2);
    EXPECT_FLOAT_EQ(b.cameraSettings.getSettings().position.x, 0);

    // One pedal does not scroll.
    b.reloadData({halvorn(1)});
    b.cameraSettings.xPos = 0.01f;
    b.updateValues();
    b.scrollWheel(ScrollSource::MOUSE, -100);
    tickAt(clock + 0.3);
    EXPECT_FLOAT_EQ(b.cameraSettings.getSettings().position.x, 0.01f);
}

// In the all-pedals style (two rows of half-size pedals) a click on a
// pedal's body, away from its controls, selects that pedal, in either row.
TEST_F(Board, BodyClicksSelectInTheAllPedalsStyle)
{
    auto& b = open();
    b.setPresentationStyle(PedalPresentationStyle::allPedals);
    b.reloadData({halvorn(1), Pedal3DFactory::createPedal(PedalType3D::Cendral, 11, {}),
                  Pedal3DFactory::createPedal(PedalType3D::Osmuth, 12, {})});
    b.selectPedal(0, false);
    tickAt(clock + 1);
    frame();
    for (int index : {1, 0, 2}) {
        SCOPED_TRACE(index);
        const QRectF box = boxOf(*b.pedalList()[index]);
        ASSERT_FALSE(box.isEmpty());
        // Just inside the body's left edge, half-way up: no control there.
        recorder.reports.clear();
        click(windowPoint(QPointF(box.left() + box.width() * 0.03, box.center().y())));
        EXPECT_EQ(recorder.reports, (std::vector<Report>{{"selected", {}, index, 0}}));
    }
}

TEST_F(Board, DestroyedBoardIsNeverCalledAgain)
{
    auto& b = open();
    b.reloadData({halvorn(1), halvorn(2)});
    b.selectPedal(1, true);
    window.reset();
    tickAt(clock + 0.1);
    tickAt(clock + 1);
    SUCCEED();
}

TEST_F(Board, WithoutAnEngineNothingHappensAndTheNoteShows)
{
    window = std::make_unique<QWidget>();
    window->resize(600, 400);
    board = new PedalBoard3D(window.get());
    board->setGeometry(0, 0, 600, 400);
    G3D::Graph3D::Config config;
    config.deviceFactory = [](std::string* why) -> std::shared_ptr<GpuDevice> {
        if (why)
            *why = "no device in this test";
        return nullptr;
    };
    board->setEngineConfig(config);
    board->setDelegate(&recorder);
    show();
    EXPECT_FALSE(board->preareToWork3D());
    EXPECT_FALSE(board->is3DAvailable());
    EXPECT_TRUE(!board->metalView() || !board->metalView()->isVisible());
    EXPECT_TRUE(board->unavailableLabel()->isVisible());
    EXPECT_EQ(board->unavailableLabel()->text(),
              QStringLiteral("3D view unavailable: this computer offers no OpenGL 3.3"));
    board->reloadData({halvorn(1)});
    board->selectPedal(0);
    board->setSingleParameter(QStringLiteral("Depth"), 3, 0, true);
    EXPECT_TRUE(board->pedalList().isEmpty());
    EXPECT_EQ(board->getSelectedIndex(), -1);
    EXPECT_FALSE(board->engine());
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_TRUE(scene3d::saveScreen(window->grab().toImage(), QStringLiteral("board-unavailable")));
}

TEST_F(Board, Pictures)
{
    for (const auto style : {PedalPresentationStyle::single, PedalPresentationStyle::allPedals}) {
        auto& b = open();
        b.setPresentationStyle(style);
        const int count = style == PedalPresentationStyle::single ? 3 : 5;
        QList<Pedal3DPtr> pedals;
        const PedalType3D types[] = {PedalType3D::Halvorn, PedalType3D::Cendral, PedalType3D::Osmuth,
                                     PedalType3D::Hathervane, PedalType3D::CendralJQ};
        for (int i = 0; i < count; ++i)
            pedals.append(i == 0 ? halvorn(1) : Pedal3DFactory::createPedal(types[i], 10 + i, {}));
        b.reloadData(pedals);
        tickAt(clock + 1);
        const QImage shown = frame();
        // At a scale factor of 2 the pictures take names of their own.
        const bool scaled = b.metalView()->devicePixelRatioF() > 1.5;
        const QString name =
            style == PedalPresentationStyle::single
                ? (scaled ? QStringLiteral("board-scale2") : QStringLiteral("board-single"))
                : (scaled ? QStringLiteral("board-all-pedals-scale2") : QStringLiteral("board-all-pedals"));
        EXPECT_TRUE(scene3d::saveScreen(shown, name));
        if (scaled) {
            EXPECT_EQ(shown.width(), 2 * b.metalView()->width()) << "drawn in the screen's pixels";
        }
        // Pedals fill a good part of the board, not the empty background of its corner.
        const QColor background = shown.pixelColor(2, 2);
        int filled = 0, all = 0;
        for (int y = 0; y < shown.height(); y += 8)
            for (int x = 0; x < shown.width(); x += 8, ++all) {
                const QColor c = shown.pixelColor(x, y);
                filled += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                      std::abs(c.blue() - background.blue()) >
                                  40
                              ? 1
                              : 0;
            }
        EXPECT_GT(filled * 5, all) << filled << " of " << all;
    }
}

namespace {

// Where a knob of the face texture `face` points, seen from above (x to the
// right, z towards the user), once the knob is turned `turn` about +y: the
// texture's top is the back (−z), its pointer the bright stroke on the dark face.
glm::vec2 pointing(const QImage& face, float turn)
{
    double x = 0, z = 0;
    const double half = face.width() / 2.0;
    for (int row = 0; row < face.height(); ++row)
        for (int column = 0; column < face.width(); ++column)
            if (qGray(face.pixel(column, row)) > 200) {
                x += column + 0.5 - half;
                z += row + 0.5 - half;
            }
    const glm::vec2 d = glm::normalize(glm::vec2(static_cast<float>(x), static_cast<float>(z)));
    return {d.x * std::cos(turn) + d.y * std::sin(turn), -d.x * std::sin(turn) + d.y * std::cos(turn)};
}

// The clock hour a direction seen from above points at, 12 away from the user.
double clockHour(glm::vec2 d)
{
    const double degrees = std::atan2(d.x, -d.y) * 180 / 3.14159265358979323846;
    return std::fmod(degrees / 30 + 12, 12);
}

} // namespace

// The Osmuth's knobs point at 12 o'clock at mid travel, and their travel is
// symmetric about it: from about 8 o'clock at the minimum, clockwise, to about
// 4 at the maximum. The picture shows them at minimum, mid travel and maximum.
// A top's base image goes up from the smallest level at least as wide as the
// board draws it, and never below 512 pixels: half its size in a window of
// the usual size, whole once the one-pedal view of a large window draws it wider.
TEST_F(Board, ATopsImageIsLoadedAtTheSizeTheBoardDrawsIt)
{
    const std::string name = getTopTextureNames(PedalType3D::Osmuth).at(G3D::TextureType::Diffuse);
    std::vector<int> drawnWidths;
    for (const QSize size : {QSize(800, 500), QSize(1560, 960)}) {
        SCOPED_TRACE(size.width());
        auto& b = open(QRect(QPoint(0, 0), size), size);
        b.setPresentationStyle(PedalPresentationStyle::single);
        const auto osmuth = Pedal3DFactory::createPedal(PedalType3D::Osmuth, 1, {});
        b.reloadData({osmuth});
        tickAt(clock + 1);
        frame();
        const int drawn = static_cast<int>(
            std::ceil(boardwindow::projectedBox(b, *osmuth).width() * b.metalView()->devicePixelRatioF()));
        drawnWidths.push_back(drawn);
        const auto top = G3D::TextureLibrary::shared().getTexture(name);
        ASSERT_TRUE(top->texture());
        EXPECT_EQ(top->texture()->width(), drawn > 512 ? 1024 : 512) << "drawn " << drawn;
        EXPECT_EQ(osmuth->textureList.at(G3D::TextureType::Diffuse), top) << "the pedal draws the library's";
        window.reset();
    }
    EXPECT_LE(drawnWidths[0], 512);
    EXPECT_GT(drawnWidths[1], 512);
}

// A bottom's image goes up from the smallest level at least as wide as the
// board draws its body (never below 256 pixels): half its size on the board
// of a window of the usual size, whole in the one-pedal view of a large one.
// Either way the board's picture is the one the whole image gives.
TEST_F(Board, ABottomsImageIsLoadedAtTheSizeTheBoardDrawsItsBodyAndDrawsTheSame)
{
    struct Case {
        QSize size;
        PedalPresentationStyle style;
    };
    const Case cases[] = {
        {QSize(800, 500), PedalPresentationStyle::allPedals},
        {QSize(1314, 700), PedalPresentationStyle::single},
        {QSize(1560, 960), PedalPresentationStyle::single},
    };
    const PedalType3D types[] = {PedalType3D::Osmuth, PedalType3D::Ruvenna, PedalType3D::Parrow};
    std::vector<int> uploaded;
    // Each body's shadow is lifted a little above the last one made: both
    // drawings of a case make theirs from the same height, and the tests
    // after this one from where they would without it.
    const float shadowOffset = Pedal3DFactory::shadowOffset;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        std::array<QImage, 2> drawn;
        for (const bool whole : {false, true}) {
            auto& b = open(QRect(QPoint(0, 0), c.size), c.size);
            b.setPresentationStyle(c.style);
            Pedal3DFactory::shadowOffset = shadowOffset;
            QList<Pedal3DPtr> pedals;
            for (const auto type : types)
                pedals.push_back(Pedal3DFactory::createPedal(type, static_cast<int>(pedals.size()) + 1, {}));
            b.reloadData(pedals);
            tickAt(clock + 1);
            frame();
            for (const auto& pedal : pedals) {
                const auto bottom = std::find_if(pedal->childs.begin(), pedal->childs.end(), [](const auto& child) {
                    return child->customMaterial && !child->customMaterial->isRawShadow;
                });
                ASSERT_NE(bottom, pedal->childs.end());
                auto& texture = (*bottom)->textureList.at(G3D::TextureType::Diffuse);
                const std::string name = getBottomTextureNames(pedal->pedalType()).at(G3D::TextureType::Diffuse);
                const QImage image(QStringLiteral(ORVEL_3D_RESOURCES_DIR "/textures/") + QString::fromStdString(name) +
                                   QStringLiteral(".png"));
                const QRectF box = boardwindow::projectedBox(b, *pedal);
                // A body well out of sight holds its small level (the next test).
                const QRectF view(QPointF(), QSizeF(b.metalView()->size()));
                const QRectF near = view.adjusted(-view.width() / 10, 0, view.width() / 10, 0);
                if (!whole && !box.intersects(near)) {
                    ASSERT_TRUE(texture->texture());
                    EXPECT_EQ(texture->texture()->width(), outOfSightImageWidth) << name << " out of sight";
                } else if (!whole) {
                    const int body = static_cast<int>(std::ceil(box.width() * b.metalView()->devicePixelRatioF()));
                    ASSERT_TRUE(texture->texture());
                    EXPECT_EQ(texture->texture()->width(),
                              std::max(bottomImageWidthFor(body), bottomImageDrawnWidth) > image.width() / 2
                                  ? image.width()
                                  : image.width() / 2)
                        << name << " for a body drawn " << body;
                    EXPECT_EQ(texture, G3D::TextureLibrary::shared().getTexture(name))
                        << "the pedal draws the library's";
                    uploaded.push_back(texture->texture()->width());
                } else {
                    texture = std::make_shared<G3D::Texture>(
                        name, G3D::TextureLoader(name, "png", G3D::TextureOrigin::TopLeft).loadTextureFromBundle());
                    ASSERT_TRUE(texture->texture());
                    ASSERT_EQ(texture->texture()->width(), image.width());
                }
            }
            drawn[whole] = frame();
            window.reset();
        }
        ASSERT_FALSE(drawn[0].isNull());
        EXPECT_EQ(drawn[0], drawn[1]);
    }
    Pedal3DFactory::shadowOffset = shadowOffset;
    // At a scale factor of 2 every body is drawn wider.
    if (qApp->devicePixelRatio() == 1) {
        EXPECT_NE(std::find(uploaded.begin(), uploaded.end(), 256), uploaded.end()) << "a bottom at half its size";
    }
    EXPECT_NE(std::find(uploaded.begin(), uploaded.end(), 512), uploaded.end()) << "a bottom whole";
}

// In the one-pedal view a body out of sight holds its top and bottom images
// at their small level; a move brings back the levels of every body it passes
// before its first frame, so each frame of it draws them as at rest, and the
// board it comes back to draws as it did.
TEST_F(Board, ABodyOutOfSightHoldsItsImagesSmallAndAMoveBringsThemBackFirst)
{
    const PedalType3D types[] = {PedalType3D::Osmuth, PedalType3D::Ruvenna, PedalType3D::Parrow, PedalType3D::Tessaly,
                                 PedalType3D::Dunmarch};
    auto& library = G3D::TextureLibrary::shared();
    std::map<std::string, int> before;
    const auto imagesOf = [](PedalType3D type) {
        return std::array{getTopTextureNames(type).at(G3D::TextureType::Diffuse),
                          getBottomTextureNames(type).at(G3D::TextureType::Diffuse)};
    };
    for (const auto type : types)
        for (const auto& name : imagesOf(type))
            before[name] = library.drawnWidth(name);
    const float shadowOffset = Pedal3DFactory::shadowOffset;

    auto& b = open(QRect(0, 0, 1314, 700), QSize(1314, 700));
    b.setPresentationStyle(PedalPresentationStyle::single);
    QList<Pedal3DPtr> pedals;
    for (const auto type : types)
        pedals.push_back(Pedal3DFactory::createPedal(type, static_cast<int>(pedals.size()) + 1, {}));
    b.reloadData(pedals);
    tickAt(clock + 1);
    const QImage atRest = frame();
    ASSERT_FALSE(atRest.isNull());

    const QRectF view(QPointF(), QSizeF(b.metalView()->size()));
    const auto width = [&](const std::string& name) {
        const auto texture = library.getTexture(name);
        return texture && texture->texture() ? texture->texture()->width() : 0;
    };
    // Every body the view shows draws its images above the small level; one
    // well out of it holds the small level alone.
    const auto check = [&](const char* when, bool moving) {
        int out = 0;
        for (const auto& pedal : b.pedalList()) {
            const QRectF box = boxOf(*pedal);
            const bool far = !box.intersects(view.adjusted(-view.width() / 10, 0, view.width() / 10, 0));
            for (const auto& name : imagesOf(pedal->pedalType())) {
                if (box.intersects(view)) {
                    EXPECT_GT(width(name), outOfSightImageWidth) << when << ": " << name << " in sight";
                } else if (far && !moving) {
                    EXPECT_EQ(width(name), outOfSightImageWidth) << when << ": " << name << " out of sight";
                }
            }
            out += far ? 1 : 0;
        }
        return out;
    };
    EXPECT_GE(check("at rest", false), 3) << "the fixture has bodies out of sight";

    // To the last pedal and back, a frame at each step of the way.
    for (const int target : {4, 0}) {
        SCOPED_TRACE(target);
        b.selectPedal(target, true);
        const double start = clock;
        for (int step = 1; step <= 12; ++step) {
            tickAt(start + PedalBoard3D::animationTime * step / 12.5);
            check("moving", true);
            EXPECT_FALSE(frame().isNull());
        }
        tickAt(start + 1);
        EXPECT_GE(check("arrived", false), 3);
    }
    EXPECT_EQ(frame(), atRest) << "the board it came back to draws as it did";

    window.reset();
    Pedal3DFactory::shadowOffset = shadowOffset;
    for (const auto& [name, pixels] : before)
        library.setDrawnWidth(name, pixels);
}

TEST_F(Board, TheOsmuthsKnobsPointAtTwelveAtMidTravel)
{
    const QImage face(QStringLiteral(ORVEL_3D_RESOURCES_DIR "/textures/RuvennaKnobDiffuse.png"));
    ASSERT_FALSE(face.isNull());
    auto& b = open();
    b.reloadData({Pedal3DFactory::createPedal(PedalType3D::Osmuth, 3, parametersOf(DC::Osmuth))});
    const auto pedal = b.pedalList()[0];
    const char* names[] = {"Drive", "Level", "Bass", "Middle", "Treble", "Room"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(names[i]);
        const auto knob = std::dynamic_pointer_cast<Knob3D>(pedal->controls().value(QString::fromLatin1(names[i])));
        ASSERT_TRUE(knob);
        const qint64 low = knob->minValue(), high = knob->maxValue();
        knob->setCurrentValue(low, false, false);
        const double atLow = clockHour(pointing(face, knob->rotation().y));
        knob->setCurrentValue(high, false, false);
        const double atHigh = clockHour(pointing(face, knob->rotation().y));
        // Mid travel: half way along the knob's curve, not its values.
        qint64 middle = low;
        for (qint64 v = low; v <= high; ++v)
            if (std::abs(knob->travel(v) - 0.5f) < std::abs(knob->travel(middle) - 0.5f))
                middle = v;
        knob->setCurrentValue(middle, false, false);
        const double atMid = clockHour(pointing(face, knob->rotation().y));
        EXPECT_NEAR(std::fmod(atMid + 6, 12), 6, 0.15) << "mid travel at 12 o'clock: " << atMid;
        EXPECT_NEAR(atLow, 12 - atHigh, 0.15) << "symmetric: " << atLow << " and " << atHigh;
        EXPECT_NEAR(std::max(atLow, atHigh), 8.24, 0.5) << "the ends at about 8 and 4 o'clock";
        // The picture: minimum, mid travel and maximum in turn.
        knob->setCurrentValue(i % 3 == 0 ? low : i % 3 == 1 ? middle : high, false, false);
    }
    tickAt(clock + 1);
    EXPECT_TRUE(scene3d::saveScreen(frame(), QStringLiteral("board-osmuth-knobs")));
}

TEST_F(Board, PresentationViewMapsPanelIndices)
{
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    auto* view = new PedalView3D(window.get());
    view->setGeometry(50, 20, 800, 560);
    gesture = new GestureView(window.get());
    gesture->setGeometry(50, 20, 800, 560);
    board = view->pedalBoard3DView();
    board->setClock([this] { return clock; });
    show();

    CentralPedalModelData tivik;
    tivik.pedalType = UIPedalType::tivik;
    tivik.esn = QStringLiteral("T1");
    CentralPedalModelData record;
    record.pedalType = UIPedalType::halvorn;
    record.fidpid = 1305;
    record.esn = QStringLiteral("H1");
    record.controlParameters = parametersOf(DC::Halvorn);
    record.currentState = {{QStringLiteral("depth"), 77}};

    // A list before the engine shows on the next style.
    view->setPedalList({tivik, record});
    view->preareToWork3D(gesture);
    ASSERT_TRUE(view->engineReady());
    EXPECT_TRUE(board->pedalList().isEmpty());
    view->setPresentationStyle(PedalPresentationStyle::single);
    ASSERT_EQ(board->pedalList().size(), 1);
    const auto pedal = board->pedalList()[0];
    EXPECT_EQ(pedal->controls().value(QStringLiteral("Depth"))->getCurrentValue(), 77);
    EXPECT_EQ(view->getPedalESN(1), QStringLiteral("H1"));
    EXPECT_EQ(view->getPedalESN(5), QString());

    // Panel index 1 reaches the board's pedal 0; its edits come back as 1.
    view->setDelegate(&recorder);
    view->setInterfaceInfo(1, {{QStringLiteral("depth"), 12}});
    EXPECT_EQ(pedal->controls().value(QStringLiteral("Depth"))->getCurrentValue(), 12);
    EXPECT_EQ(view->pedals()[1].currentState.value(QStringLiteral("depth")), 77) << "setInterfaceInfo stores nothing";
    view->setSingleParameter(QStringLiteral("Dry"), 5, 1, true);
    EXPECT_EQ(pedal->controls().value(QStringLiteral("Dry"))->getCurrentValue(), 5);
    EXPECT_FALSE(view->pedals()[1].currentState.contains(QStringLiteral("Dry")));
    view->setSingleParameter(QStringLiteral("depth"), 30, 1, true);
    EXPECT_EQ(view->pedals()[1].currentState.value(QStringLiteral("depth")), 30);
    view->setCurrentStateForPedal({{QStringLiteral("depth"), 40}}, 1);
    EXPECT_EQ(view->pedals()[1].currentState.value(QStringLiteral("depth")), 40);
    frame();
    const auto target = pedal->controls().value(QStringLiteral("Target"));
    click(centreOf(*target));
    EXPECT_EQ(recorder.values(), (std::vector<Report>{{"value", "Target", 1, 1}}));

    // Without a delegate a drag shows the move and the drop is refused.
    view->setDelegate(nullptr);
    QMimeData data;
    data.setData(QStringLiteral("orvel.pedalType"), "1");
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &drop);
    EXPECT_FALSE(drop.isAccepted());
}

// Overlapping boxes both take a click; "INFINITE" reports 1 then 0 and is
// never toggled; a long press on "Playback 3" reports its level as well, on
// another LED button only its own id; a drag too small to move a knob reports
// nothing.
TEST_F(Board, OverlapsFootswitchesPlaybackAndSmallDrags)
{
    auto& b = open();
    b.reloadData({halvorn(1)});
    const auto pedal = b.pedalList()[0];
    const auto controls = pedal->controls();
    const auto depth = controls.value(QStringLiteral("Depth"));
    const auto target = controls.value(QStringLiteral("Target"));
    // The button moved under the knob, at its own height.
    target->setPosition({depth->position().x, target->position().y, depth->position().z});
    frame();
    ASSERT_TRUE(boxOf(*depth).contains(boxOf(*target).center()));
    press(centreOf(*target));
    release(centreOf(*target));
    EXPECT_EQ(recorder.reports,
              (std::vector<Report>{{"start", {}, -1, 0}, {"value", "Target", 0, 1}, {"end", {}, -1, 0}}));

    recorder.reports.clear();
    const auto footswitch = controls.value(QStringLiteral("1001"));
    footswitch->setControlId(QStringLiteral("INFINITE"));
    press(centreOf(*footswitch));
    EXPECT_EQ(recorder.values(), (std::vector<Report>{{"value", "INFINITE", 0, 1}}));
    release(centreOf(*footswitch));
    EXPECT_EQ(recorder.values(), (std::vector<Report>{{"value", "INFINITE", 0, 1}, {"value", "INFINITE", 0, 0}}));
    EXPECT_EQ(footswitch->getCurrentValue(), 0);

    const auto playback = controls.value(QStringLiteral("1007"));
    playback->setControlId(QStringLiteral("Playback 3"));
    for (const auto& lamp : {playback, controls.value(QStringLiteral("1008"))}) {
        recorder.reports.clear();
        clock = 10;
        press(centreOf(*lamp));
        clock = 10.31;
        release(centreOf(*lamp));
        EXPECT_EQ(lamp->getCurrentValue(), 4);
        std::vector<Report> expected{{"value", lamp->controlId(), 0, 1}};
        if (lamp == playback)
            expected.push_back({"value", "Playback Level 3", 0, 127});
        EXPECT_EQ(recorder.values(), expected);
    }

    // "Interval" has 26 values: 3 points turn it by less than a half step, 10 by one.
    recorder.reports.clear();
    const auto interval = std::dynamic_pointer_cast<Knob3D>(controls.value(QStringLiteral("Interval")));
    ASSERT_TRUE(interval);
    ASSERT_EQ(interval->maxValue(), 25);
    interval->setCurrentValue(5, false, false);
    const QPointF at = centreOf(*interval);
    press(at);
    drag(at - QPointF(0, 3));
    EXPECT_TRUE(recorder.values().empty());
    drag(at - QPointF(0, 10));
    release(at - QPointF(0, 10));
    EXPECT_EQ(recorder.values(), (std::vector<Report>{{"value", "Interval", 0, 6}}));
}

// The box of a "Ruvenna_ledButton" is moved by (3, 7) points and grown by 6 on every side.
TEST_F(Board, ARuvennaLedButtonIsHitSixPointsOutsideItsBox)
{
    auto& b = open();
    b.reloadData({halvorn(1)});
    const auto pedal = b.pedalList()[0];
    auto button = std::make_shared<LedButton3D>("Ruvenna_ledButton");
    button->setControlId(QStringLiteral("Playback 1"));
    button->setPosition(glm::vec3(0, 0.047f, 0.02f) + pedal->position());
    button->setScale(glm::vec3(0.001f));
    button->parent = pedal;
    pedal->addChild(button);
    button->load(b.engine()->device());
    frame();
    const QRectF box = boxOf(*button);
    const double y = box.center().y() + 7;
    struct Case {
        double x;
        bool hit;
    };
    for (const Case& c :
         {Case{box.right() + 3 + 5.5, true}, Case{box.right() + 3 + 6.5, false}, Case{box.left() + 3 - 5.5, true},
          Case{box.left() + 3 - 6.5, false}, Case{box.center().x() + 3, true}}) {
        SCOPED_TRACE(c.x - box.center().x());
        recorder.reports.clear();
        click(windowPoint({c.x, y}));
        ASSERT_FALSE(recorder.reports.empty()) << "the body takes the click in any case";
        EXPECT_EQ(recorder.reports.front(), (Report{"selected", {}, 0, 0}));
        EXPECT_EQ(recorder.values().size(), c.hit ? 1u : 0u);
    }
}

// The presentation view: the first selection is placed at once and refits the
// camera, the next is animated and does not; what the view stores survives a
// rebuild, what it only passes on does not.
TEST_F(Board, PresentationViewSelectsAndKeepsItsStoredState)
{
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    auto* view = new PedalView3D(window.get());
    view->setGeometry(0, 0, 900, 600);
    gesture = new GestureView(window.get());
    gesture->setGeometry(0, 0, 900, 600);
    board = view->pedalBoard3DView();
    board->setClock([this] { return clock; });
    show();
    view->preareToWork3D(gesture);
    ASSERT_TRUE(view->engineReady());
    QList<CentralPedalModelData> records;
    for (int i = 0; i < 3; ++i) {
        CentralPedalModelData record;
        record.pedalType = UIPedalType::halvorn;
        record.fidpid = 1305 + i;
        record.controlParameters = parametersOf(DC::Halvorn);
        record.currentState = {{QStringLiteral("depth"), 20 + i}};
        records.append(record);
    }
    view->setPedalList(records);
    tickAt(clock);
    const float firstY = board->pedalLayout.yOffset();

    // The first selection: at once, and the camera refits to the new view port.
    gesture->setGeometry(50, 100, 800, 400);
    view->setCurrentPedal(1);
    EXPECT_FLOAT_EQ(board->cameraSettings.getSettings().position.x, board->pedalLayout.calculateCameraPosition(1).x);
    board->pedalLayout.calculateCameraPosition(1);
    tickAt(clock + 0.01);
    EXPECT_NEAR(board->pedalLayout.yOffset(), 0.0416667f, 1e-6);
    EXPECT_NE(board->pedalLayout.yOffset(), firstY);

    // The second: animated, no refit.
    gesture->setGeometry(0, 0, 900, 600);
    const float from = board->cameraSettings.getSettings().position.x;
    const float to = board->pedalLayout.calculateCameraPosition(0).x;
    board->pedalLayout.calculateCameraPosition(1);
    const double start = clock;
    view->setCurrentPedal(0);
    EXPECT_FLOAT_EQ(board->cameraSettings.getSettings().position.x, from);
    tickAt(start + 0.165);
    EXPECT_NEAR(board->cameraSettings.getSettings().position.x, (from + to) / 2, 1e-5);
    tickAt(start + 0.4);
    EXPECT_FLOAT_EQ(board->cameraSettings.getSettings().position.x, to);
    EXPECT_NEAR(board->pedalLayout.yOffset(), 0.0416667f, 1e-6) << "no refit";

    // Stored and passed on.
    const auto depthOf = [this](int index) {
        return board->pedalList()[index]->controls().value(QStringLiteral("Depth"))->getCurrentValue();
    };
    const auto dryOf = [this](int index) {
        return board->pedalList()[index]->controls().value(QStringLiteral("Dry"))->getCurrentValue();
    };
    view->setSingleParameter(QStringLiteral("Dry"), 9, 0, true);
    view->setInterfaceInfo(1, {{QStringLiteral("depth"), 99}});
    view->setCurrentStateForPedal({{QStringLiteral("depth"), 55}, {QStringLiteral("dry"), 3}}, 2);
    EXPECT_EQ(dryOf(0), 9);
    EXPECT_EQ(depthOf(1), 99);
    EXPECT_EQ(depthOf(2), 55);
    view->setPresentationStyle(PedalPresentationStyle::single);
    ASSERT_EQ(board->pedalList().size(), 3);
    EXPECT_NE(dryOf(0), 9) << "a key the stored state lacked is not kept";
    EXPECT_EQ(depthOf(0), 20);
    EXPECT_EQ(depthOf(1), 21) << "setInterfaceInfo stores nothing";
    EXPECT_EQ(depthOf(2), 55);
    EXPECT_EQ(dryOf(2), 3);
    EXPECT_EQ(board->getSelectedIndex(), 0);
}

// Last of the board's tests, so that the pictures above are drawn as they
// were: what it leaves in the process-wide libraries shifts some of their
// pixels by a level or two. The board tells which pedals its camera shows,
// when that changes: in the one-pedal view the selected one (every one
// while the camera travels), in the all-pedals view all of them.
TEST_F(Board, TellsThePedalsInSight)
{
    using Sight = std::vector<int>;
    auto& b = open();
    b.reloadData({halvorn(1), halvorn(2), halvorn(3)});
    tickAt(100);
    ASSERT_FALSE(recorder.sights.empty());
    EXPECT_EQ(recorder.sights.back(), Sight{0});
    b.selectPedal(2, true);
    tickAt(100.1);
    EXPECT_EQ(recorder.sights.back(), (Sight{0, 1, 2}));
    tickAt(100.5);
    EXPECT_EQ(recorder.sights.back(), Sight{2});
    const auto told = recorder.sights.size();
    b.updateValues();
    EXPECT_EQ(recorder.sights.size(), told) << "told again unchanged";
    // Those not told are indeed out of the view.
    const QRectF view(QPointF(), QSizeF(b.metalView()->size()));
    for (int index : {0, 1})
        EXPECT_FALSE(boxOf(*b.pedalList()[index]).intersects(view)) << index;

    // As the presentation view changes the style: the pedals built again, the selection kept.
    b.setPresentationStyle(PedalPresentationStyle::allPedals);
    b.reloadData({halvorn(1), halvorn(2), halvorn(3)});
    b.selectPedal(2, false);
    tickAt(101);
    EXPECT_EQ(recorder.sights.back(), (Sight{0, 1, 2}));

    // A pedal whose lamp blinks counts by its lamp. On a board of the main
    // window's shape, the pedal beside the selected one reaches into the
    // view with its side, but its blinking lamp, on its far side, does not:
    // the blinks it would post change nothing there. The Ruvenna's lamp has
    // no glow drawn, which shows nothing either.
    struct Beside {
        DC::DeviceType model;
        PedalType3D look;
        int fidpid;
        const char* lamp;
    };
    for (const Beside& beside : {Beside{DC::Parrow, PedalType3D::Parrow, 0x1201, "C_LED"},
                                 Beside{DC::Ruvenna, PedalType3D::Ruvenna, 0x1304, "TAP LED"}}) {
        SCOPED_TRACE(beside.lamp);
        const auto device = DeviceFactory::createVirtual(beside.model);
        auto made = Pedal3DFactory::createPedal(beside.look, beside.fidpid, parametersOf(device));
        made->setBlinkingLamps(CentralPedalPanelPresenterWrapper::makeRecord(device).blinkingLamps);
        device->stopInteractions();
        auto& wide = open(QRect(20, 20, 782, 305), QSize(822, 345));
        wide.setPresentationStyle(PedalPresentationStyle::single);
        wide.reloadData({halvorn(1), made});
        wide.selectPedal(0, false);
        tickAt(clock + 1);
        const auto& pedal = *wide.pedalList()[1];
        ASSERT_EQ(pedal.blinkingLamps(), QStringList{QString::fromLatin1(beside.lamp)});
        const QRectF wideView(QPointF(), QSizeF(wide.metalView()->size()));
        ASSERT_TRUE(boxOf(pedal).intersects(wideView)) << "the body is not in the view: nothing is shown";
        ASSERT_FALSE(boxOf(*pedal.controls().value(QString::fromLatin1(beside.lamp))).intersects(wideView));
        EXPECT_EQ(recorder.sights.back(), Sight{0});
        wide.pedalList()[1]->setBlinkingLamps({});
        EXPECT_EQ(wide.pedalsInSightNow(), (Sight{0, 1})) << "without a blinking lamp the body counts";
        wide.pedalList()[1]->setBlinkingLamps({QString::fromLatin1(beside.lamp)});
        // Brought into the view, it is told.
        wide.selectPedal(1, true);
        tickAt(clock + 0.1);
        tickAt(clock + 0.5);
        const auto& now = recorder.sights.back();
        EXPECT_NE(std::find(now.begin(), now.end(), 1), now.end());
    }
}

namespace {

// A live value of the device's state, or none.
std::optional<qint64> liveValue(const std::shared_ptr<DC::BaseDevice>& device, const std::string& name)
{
    const auto state = device->getCurrentStatePtr();
    const auto cell = state ? state->getParameterValue(name) : nullptr;
    return cell ? std::optional<qint64>(cell->load()) : std::nullopt;
}

// Every live value the device holds for its parameters, with lower-case keys.
QMap<QString, qint64> liveState(const std::shared_ptr<DC::BaseDevice>& device)
{
    QMap<QString, qint64> state;
    for (const auto& record : device->getParameterStruct()) {
        const std::string name = record->name.empty() ? record->identifier : record->name;
        if (const auto value = liveValue(device, name))
            state.insert(QString::fromStdString(name).toLower(), *value);
    }
    return state;
}

} // namespace

namespace {

// A simulated pedal on a JACK server of the test's own, found by the engine,
// shown by a presentation view in a window with its gesture view.
class BoardOnJack : public Board {
protected:
    // Skips without JACK, fails without the pedal; the test then returns at once.
    void start(const std::string& model, std::uint16_t fidpid, const std::vector<std::string>& options)
    {
        jack.emplace();
        E2E_PRIVATE_JACK_STARTED_OR_SKIP(*jack);
        backend = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack);
        char text[16];
        std::snprintf(text, sizeof text, "2F%02X%02X7C%04X", (getpid() >> 7) & 0x7F, getpid() & 0x7F, fidpid & 0xFF);
        serial = text;
        const std::string interfaceName = "orvel-board-" + std::to_string(getpid());
        std::vector<std::string> args{"--stateful", "--trace", "--interface=" + interfaceName};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(model + ":00:0105:" + serial);
        sim = std::make_unique<e2e::SimProcess>(args);
        ASSERT_TRUE(sim->waitReady(std::chrono::seconds(15))) << "pedal-sim did not get ready";
        platform.reset();
        platform.emplace([this](PlatformServices& services) {
            services.midi = backend;
            services.mainThread = OSAL::mainThreadHook();
        });
        // The engine's device of the pedal on its own connection, as the
        // discovery makes it for a pedal it lists.
        // A loaded server may refuse the lookup's client for a moment, or not
        // list the new ports yet: asked again until the ports are found.
        for (QDeadlineTimer deadline(30000); !link && !deadline.hasExpired();) {
            link = e2e::connectToSim(*backend, interfaceName + " MIDI 1", fidpid, DC::Version(99, 0));
            if (!link)
                QTest::qWait(200);
        }
        ASSERT_TRUE(link) << "the simulator's ports are missing, or the JACK server refused a client";
        device = DeviceFactory::create(link->device, nullptr);
        ASSERT_TRUE(device);
        const auto input = std::dynamic_pointer_cast<DC::IMidiInputDevice>(device);
        ASSERT_TRUE(input);
        link->device->connect(input);
        ready = true;
    }

    // The view in a window, fed the pedal's parameter models and state.
    void show(UIPedalType type, int fidpid)
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        view = new PedalView3D(window.get());
        view->setGeometry(40, 30, 820, 540);
        gesture = new GestureView(window.get());
        gesture->setGeometry(40, 30, 820, 540);
        board = view->pedalBoard3DView();
        Board::show();
        view->preareToWork3D(gesture);
        ASSERT_TRUE(view->engineReady());
        CentralPedalModelData record;
        record.pedalType = type;
        record.fidpid = fidpid;
        record.esn = QString::fromStdString(serial);
        record.controlParameters = parametersOf(device);
        record.currentState = liveState(device);
        view->setPresentationStyle(PedalPresentationStyle::single);
        view->setPedalList({record});
        view->setCurrentPedal(0);
        ASSERT_EQ(board->pedalList().size(), 1);
    }

    void TearDown() override
    {
        window.reset();
        if (device)
            device->stopInteractions();
        device.reset();
        if (link)
            link->release();
        sim.reset();
        Board::TearDown();
        jack.reset();
    }

    bool ready = false;
    std::optional<e2e::PrivateJackServer> jack;
    decltype(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack)) backend;
    std::string serial;
    std::unique_ptr<e2e::SimProcess> sim;
    std::optional<e2e::SimConnection> link;
    std::shared_ptr<DC::BaseDevice> device;
    PedalView3D* view = nullptr;
};

} // namespace

// A drag on the Halvorn's "Speed" turns the knob and, handed to the engine's
// device as the panel will, reaches the simulated pedal's live state.
TEST_F(BoardOnJack, ADragOnTheHalvornsSpeedReachesThePedal)
{
    start("Halvorn", 0x1305, {});
    if (!ready)
        return;
    show(UIPedalType::halvorn, 0x1305);
    ToThePedal hand;
    hand.device = device;
    view->setDelegate(&hand);
    const auto speed =
        std::dynamic_pointer_cast<Knob3D>(board->pedalList()[0]->controls().value(QStringLiteral("Speed")));
    ASSERT_TRUE(speed);
    const qint64 before = speed->getCurrentValue();
    ASSERT_LE(before, speed->maxValue() - 40);
    frame();

    // "Speed" turns the other way: 40 points down turn it up by 40.
    const QPointF at = centreOf(*speed);
    press(at);
    for (int down = 10; down <= 40; down += 10)
        drag(at + QPointF(0, down));
    release(at + QPointF(0, 40));
    EXPECT_EQ(speed->getCurrentValue(), before + 40);
    ASSERT_FALSE(hand.values().empty());
    EXPECT_EQ(hand.values().back(), (Report{"value", "Speed", 0, before + 40}));
    const std::string line = "set Speed " + std::to_string(before + 40) + "\n";
    EXPECT_TRUE(pumpUntil([&] {
        return sim->waitForOutput([&](const std::string& text) { return text.find(line) != std::string::npos; },
                                  std::chrono::milliseconds(20));
    })) << sim->output();
    view->setDelegate(nullptr);
}

// The Quor's "Speed" turned on the pedal reaches the engine's device, and its
// live state, handed to the view as the panel hands it on, turns the knob to
// the angle of the new value.
TEST_F(BoardOnJack, TheQuorsSpeedFollowsAKnobTurnedOnThePedal)
{
    constexpr qint64 turned = 233;
    start("Quor", 0x1704, {"--knob=Speed=" + std::to_string(turned)});
    if (!ready)
        return;
    show(UIPedalType::quor, 0x1704);
    const auto speed =
        std::dynamic_pointer_cast<Knob3D>(board->pedalList()[0]->controls().value(QStringLiteral("Speed")));
    ASSERT_TRUE(speed);
    ASSERT_NE(speed->getCurrentValue(), turned);
    ASSERT_GE(speed->maxValue(), turned);
    frame();

    ASSERT_TRUE(sim->signal(SIGUSR1));
    ASSERT_TRUE(
        sim->waitForOutput([](const std::string& text) { return text.find("knob Speed\n") != std::string::npos; },
                           std::chrono::seconds(15)))
        << sim->output();
    EXPECT_TRUE(pumpUntil([&] { return liveValue(device, "Speed") == turned; })) << sim->output();
    view->setCurrentStateForPedal(liveState(device), 0);
    EXPECT_EQ(speed->getCurrentValue(), turned);
    EXPECT_FLOAT_EQ(speed->rotation().y, speed->scaleRotate(turned));
    EXPECT_NE(speed->scaleRotate(turned), speed->scaleRotate(speed->minValue()));
    frame();
}
