/*
 * Builds the main window's content, a top strip above a row of left panel, centre and right panel,
 * and keeps it arranged as the window changes. The constructor makes the empty frame; viewDidLoad
 * later fills it with the screens that the factories in screens_ return, or stops at a refusal
 * sheet when another copy or the updater is running. The overlays and side handles belong to no
 * layout, so an event filter places them again whenever the widgets beneath them change. Resizing,
 * toggling and growing a side panel share foldedForRoom and lastOpenedSidePanel, which settle
 * which panel gives way when the width runs short and which one comes back.
 */
#include "UI/Window/MainWindowController.h"

#include "SystemLayer/AppSettings.h"
#include "UI/Common/Sheets/AlertSheet.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Widgets/DraggableView.h"
#include "UI/Common/Widgets/GestureView.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Sheets/SheetBase.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Debug/LoggerWindow.h"
#include "UI/Window/AlertController.h"
#include "UI/Window/MainWindowLayout.h"
#include "UI/Window/WindowViewModel.h"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

using namespace Constants::LayoutMainWindow;
namespace Layout = MainWindowLayout;
using AppSettings::PanelType;
using AppSettings::Layout::LayoutKey;

// makeCornerButton fixes the buttons at this size and placeOverlays computes their positions from
// it, so both have to use the same number.
constexpr int kShowPanelButtonSize = 28;
constexpr int kCornerButtonInset = 10;
constexpr int kCornerButtonSpacing = 6;

// A view painted in one colour.
QWidget* makeArea(QWidget* parent, const QString& name)
{
    // The colour comes later, when addLayers sets a background on the view.
    auto* view = new QWidget(parent);
    view->setObjectName(name);
    return view;
}

// The bottom handle's grip: a small rounded bar.
class Grip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor white(Qt::white);
        white.setAlphaF(static_cast<float>(Layout::gripOpacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(white);
        painter.drawRoundedRect(QRectF(rect()), Layout::gripCornerRadius, Layout::gripCornerRadius);
    }
};

// The drop area over the central panel while a drag fits the pedal.
class DropArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor cover = OrvelColors::accent2();
        cover.setAlphaF(0.6f);
        painter.fillRect(rect(), cover);
        QPen pen(OrvelColors::yellowAccent1(), 2, Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The frame is inset by 12 on each side, so in an 800 by 600 area it measures 776 by 576
        // and its 2-wide stroke is not cut off at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(12, 12, -12, -12), 8, 8);
    }
};

// An icon button over the central panel; a screen reader names it with the
// words of its tooltip until it is given a name of its own.
OrvelButton* makeCornerButton(QWidget* parent, const QString& name, const QString& image, const QString& tip)
{
    auto* button = OrvelButton::createDefaultButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(image)));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(kShowPanelButtonSize, kShowPanelButtonSize);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    // Neither a click nor Tab moves the keyboard focus here, so it stays with the widget that had
    // it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// --- construction ----------------------------------------------------------------

MainWindowController::MainWindowController(QWidget* parent)
    : QWidget(parent), viewModel(new WindowViewModel(this)), alertController(new AlertController(this))
{
    setObjectName(QStringLiteral("MainWindowController"));
    buildFrame();
}

MainWindowController::~MainWindowController()
{
    AppNotificationCenter::defaultCenter().removeObserver(this);
    // The listener given in viewDidLoad captures this controller, so null is passed in its place
    // before the controller goes.
    if (screens_.debugMode.onChange)
        screens_.debugMode.onChange(nullptr);
    // A sheet that closed itself has left the window and goes with it.
    if (createBackupController && !createBackupController->parentWidget())
        delete createBackupController.data();
    deleteClosedLibrarySheets();
}

void MainWindowController::buildFrame()
{
    topPanel = makeArea(this, QStringLiteral("topPanel"));
    topPanel->setFixedHeight(static_cast<int>(Layout::pedalPickerStripHeight));

    row = makeArea(this, QStringLiteral("panelRow"));
    leftPanel = new ResizableCustomView(row);
    leftPanel->setObjectName(QStringLiteral("leftPanel"));
    rightPanel = new ResizableCustomView(row);
    rightPanel->setObjectName(QStringLiteral("rightPanel"));
    centre = makeArea(row, QStringLiteral("centre"));

    editorPresetPanel = makeArea(centre, QStringLiteral("editorPresetPanel"));
    editorPresetPanel->setFixedHeight(static_cast<int>(Layout::presetStripHeight));
    editorPedalPanel = makeArea(centre, QStringLiteral("editorPedalPanel"));
    editorPedalPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bottomPanelDraggableView = new DraggableView(centre);
    bottomPanelDraggableView->setObjectName(QStringLiteral("bottomPanelDraggableView"));
    bottomPanelDraggableView->setFixedHeight(static_cast<int>(Layout::bottomHandleHeight));
    editorBottomPanel = new ResizableCustomView(centre);
    editorBottomPanel->setObjectName(QStringLiteral("editorBottomPanel"));

    auto* centreColumn = new QVBoxLayout(centre);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(0);
    centreColumn->addWidget(editorPresetPanel);
    centreColumn->addSpacing(static_cast<int>(defaultOffsetBetweenPanels));
    // This is the one item with a stretch factor, so spare height goes to the pedal area and not
    // to the strips, the handle or the bottom panel.
    centreColumn->addWidget(editorPedalPanel, 1);
    centreColumn->addWidget(bottomPanelDraggableView);
    centreColumn->addWidget(editorBottomPanel);

    auto* panels = new QHBoxLayout(row);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(static_cast<int>(defaultOffsetBetweenPanels));
    panels->addWidget(leftPanel);
    panels->addWidget(centre, 1);
    panels->addWidget(rightPanel);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(defaultOffsetBetweenPanels));
    column->addWidget(topPanel);
    column->addWidget(row, 1);

    // The side handles lie over the panels' inner edges, above the panels.
    leftPanelDraggableView = new DraggableView(row);
    // No layout holds the side handles; placeSideHandles sets their geometry from that of the
    // panels.
    leftPanelDraggableView->setObjectName(QStringLiteral("leftPanelDraggableView"));
    rightPanelDraggableView = new DraggableView(row);
    rightPanelDraggableView->setObjectName(QStringLiteral("rightPanelDraggableView"));
    // A screen reader names each handle after the panel it resizes.
    leftPanelDraggableView->setAccessibleName(tr("Left Panel"));
    rightPanelDraggableView->setAccessibleName(tr("Right Panel"));
    bottomPanelDraggableView->setAccessibleName(tr("Bottom Panel"));

    // Over the central panel: its input overlay, the corner buttons, the drop
    // area and the debug label.
    viewPortCentralPanel = new GestureView(editorPedalPanel);
    viewPortCentralPanel->setObjectName(QStringLiteral("viewPortCentralPanel"));
    showLeftPanelButton = makeCornerButton(editorPedalPanel, QStringLiteral("showLeftPanelButton"),
                                           QStringLiteral("icon-panel-left"), tr("Left panel"));
    showRightPanelButton = makeCornerButton(editorPedalPanel, QStringLiteral("showRightPanelButton"),
                                            QStringLiteral("icon-panel-right"), tr("Right panel"));
    singlePresentationModButton = makeCornerButton(editorPedalPanel, QStringLiteral("singlePresentationModButton"),
                                                   QStringLiteral("icon-pedal-single"), tr("One pedal"));
    multiPresentationModButton = makeCornerButton(editorPedalPanel, QStringLiteral("multiPresentationModButton"),
                                                  QStringLiteral("icon-pedal-multi"), tr("All pedals"));
    connect(showLeftPanelButton, &QPushButton::clicked, this, [this] { toggleLeftPanel(); });
    connect(showRightPanelButton, &QPushButton::clicked, this, [this] { toggleRightPanel(); });

    dragNdropView = new DropArea(editorPedalPanel);
    dragNdropView->setObjectName(QStringLiteral("dragNdropView"));
    // Mouse events go through to the views beneath while the drop area is shown.
    dragNdropView->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragNdropView->hide();

    debugString = new QLabel(editorPedalPanel);
    debugString->setObjectName(QStringLiteral("debugString"));
    debugString->setFont(OrvelFont::getFont(OrvelFontType::regular, 11));
    QPalette labelColours = debugString->palette();
    labelColours.setColor(QPalette::WindowText, OrvelColors::disabledTextColor());
    debugString->setPalette(labelColours);
    debugString->setAttribute(Qt::WA_TransparentForMouseEvents);
    debugString->hide();

    // No layout moves the overlays and side handles, so the widgets they depend on are watched:
    // the pedal area for placeOverlays, the side panels and their row for placeSideHandles. The
    // filters go in last because both functions use the overlays and handles without a null check.
    editorPedalPanel->installEventFilter(this);
    leftPanel->installEventFilter(this);
    rightPanel->installEventFilter(this);
    row->installEventFilter(this);
}

void MainWindowController::placeOverlays()
{
    const QRect area = editorPedalPanel->rect();
    viewPortCentralPanel->setGeometry(area);
    const int top = kCornerButtonInset;
    showLeftPanelButton->move(kCornerButtonInset, top);
    // The buttons are placed from the right edge inwards. In an area 1000 wide the right panel's
    // button lands at 1000 - 10 - 28 = 962, the one for all pedals at 962 - 12 - 28 = 922 and the
    // one for a single pedal at 922 - 6 - 28 = 888. The doubled gap sets the presentation pair
    // apart from the panel button.
    int x = area.width() - kCornerButtonInset - kShowPanelButtonSize;
    showRightPanelButton->move(x, top);
    x -= kCornerButtonSpacing * 2 + kShowPanelButtonSize;
    multiPresentationModButton->move(x, top);
    x -= kCornerButtonSpacing + kShowPanelButtonSize;
    singlePresentationModButton->move(x, top);
    dragNdropView->setGeometry(area);
    // The label must take the size of its text first, since its position is counted back from the
    // bottom right corner by that size.
    debugString->adjustSize();
    debugString->move(area.width() - kCornerButtonInset - debugString->width(),
                      area.height() - kCornerButtonInset - debugString->height());

    // Each raise puts its widget on top of those before it. The buttons have to lie above the
    // input overlay to get their clicks; the drop area and the debug label may cover the buttons
    // because both let the mouse through.
    viewPortCentralPanel->raise();
    for (QWidget* button :
         {static_cast<QWidget*>(showLeftPanelButton), static_cast<QWidget*>(showRightPanelButton),
          static_cast<QWidget*>(singlePresentationModButton), static_cast<QWidget*>(multiPresentationModButton)})
        button->raise();
    dragNdropView->raise();
    debugString->raise();
}

void MainWindowController::placeSideHandles()
{
    const int width = static_cast<int>(Layout::sideHandleWidth);
    const int height = row->height();
    const QRect left = leftPanel->geometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1. For a panel 300 wide
    // at x 0 and a handle of, say, 8, the result is 299 + 1 - 8 = 292, so the handle covers the
    // panel's last 8 columns. A panel of zero width would give a negative x, and the clamp keeps
    // the handle at the row's left edge.
    leftPanelDraggableView->setGeometry(std::max(0, left.right() + 1 - width), 0, width, height);
    const QRect right = rightPanel->geometry();
    // The handle starts at the panel's left edge but stays at least its own width away from the
    // row's end. It therefore remains in sight, and can be dragged, when the right panel has no
    // width.
    rightPanelDraggableView->setGeometry(std::min(right.x(), row->width() - width), 0, width, height);
    leftPanelDraggableView->raise();
    rightPanelDraggableView->raise();
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // The filter runs before the widget handles its event, but Qt has stored the new geometry by
    // then, so the placing functions read current sizes.
    if (watched == editorPedalPanel && type == QEvent::Resize)
        placeOverlays();
    else if ((watched == leftPanel || watched == rightPanel || watched == row) &&
             (type == QEvent::Resize || type == QEvent::Move))
        placeSideHandles();
    // The base class returns false, so the watched widget still receives the event.
    return QWidget::eventFilter(watched, event);
}

// --- start ---------------------------------------------------------------------

void MainWindowController::viewDidLoad()
{
    if (screens_.debugMode.onChange)
        screens_.debugMode.onChange([this](bool isReady) { updateDebugString(isReady); });

    // The colours come ahead of the checks, so a refused window has them behind its sheet.
    addLayers();
    // A count of 1 stands for this copy alone, which is also the fallback when no counting
    // function is given; 2 or more means that another copy runs.
    const int own = runningCopies.countOwnCopies ? runningCopies.countOwnCopies() : 1;
    const int updaters = runningCopies.countUpdaterCopies ? runningCopies.countUpdaterCopies() : 0;
    if (own > 1) {
        showRefusal(InstanceRefusal::anotherInstanceIsRunning);
        return;
    }
    if (updaters == 1) {
        showRefusal(InstanceRefusal::updaterIsRunning);
        return;
    }

    subscribeNotification();
    addContentAllPanels();
    // The library panel has opened the store by now.
    showLibraryFileSetAside();
    showLibraryNotOpened();
    setupPanels();
    setupButtons();
    setupConstraints();
    setupCursorForDraggableViews();
    // This point is reached only past both refusal checks, so a refused window shows no update
    // prompts.
    alertController->registerObserver(
        [this](const QString& version, const QString& installed, std::function<void()> update) {
            showUpdateAlert(version.toStdString(), std::move(update), installed.toStdString());
        });
    viewModel->registerDropDownListener([this](bool show) { dragNdropView->setVisible(show); });
    // Started once the drop listener is registered, so a drag reported from here on finds its
    // handler in place.
    viewModel->start();
}

void MainWindowController::showRefusal(InstanceRefusal refusal)
{
    refused = true;
    const bool ownCopy = refusal == InstanceRefusal::anotherInstanceIsRunning;
    const std::string name = QApplication::applicationName().toStdString();
    // The sheet is not the screen factory's: its first use would open the
    // store and start the engine beside the running copy.
    AlertSheet* sheet = screens_.sheets.alert ? screens_.sheets.alert() : nullptr;
    // Without a sheet factory, or with one that returns null, no sheet appears, but viewDidLoad
    // still stops and the panels stay empty.
    if (!sheet)
        return;
    sheet->setParent(this);
    sheet->setup(ownCopy ? AlertTypes::anotherInstanceIsRunning(name) : AlertTypes::updaterIsRunning(name));
    // The flag handed to activateOther is true for another copy of this application and false for
    // the updater. The other program is brought forward first, because nothing placed after
    // terminate_ can be counted on to run. The second action is left empty.
    sheet->setActions(
        [this, ownCopy] {
            if (runningCopies.activateOther)
                runningCopies.activateOther(ownCopy);
            if (terminate_)
                terminate_();
        },
        {});
    alerts.append(sheet);
    sheet->showSelf(this);
}

void MainWindowController::addLayers()
{
    // The gaps that the layouts leave between panels show the view behind them. The controller,
    // the row and the centre share one colour, so these gaps look like continuous dividing lines.
    setIbBackgroundColor(this, OrvelColors::accent2());
    setIbBackgroundColor(row, OrvelColors::accent2());
    setIbBackgroundColor(centre, OrvelColors::accent2());
    setIbBackgroundColor(editorPresetPanel, OrvelColors::activePanelControl());
    setIbBackgroundColor(topPanel, OrvelColors::activePanelControl());
    setIbBackgroundColor(editorBottomPanel, OrvelColors::activePanelControl());
    setIbBackgroundColor(editorPedalPanel, OrvelColors::accent2());
    setIbBackgroundColor(leftPanel, OrvelColors::activePanelControl());
    setIbBackgroundColor(rightPanel, OrvelColors::activePanelControl());
}

void MainWindowController::addContentAllPanels()
{
    // Each factory is optional and may also return null, which leaves its panel empty. A screen
    // that wants to know its window is told only after it has been put into its panel. Most get
    // the controller alone; the central screen also gets the input overlay and the two
    // presentation buttons.
    const WindowPlace place{this};
    if (screens_.presetLibrary) {
        QWidget* library = screens_.presetLibrary();
        presetLibraryController = library;
        addSidePanelContent(leftPanel, library);
        // A null library passes through both calls harmlessly: addSidePanelContent returns at
        // once, and the dynamic_cast in tellPlaced gives null for a null pointer.
        tellPlaced(library, place);
    }
    if (screens_.editorPanel) {
        if (QWidget* editor = screens_.editorPanel())
            createDefaultConstraints(editor, editorBottomPanel);
    }
    if (screens_.centralPedalPanel) {
        if (QWidget* central = screens_.centralPedalPanel())
            addCentralPedalPanelContent(central);
    }
    if (screens_.presetTopPanel) {
        if (QWidget* top = screens_.presetTopPanel()) {
            createDefaultConstraints(top, editorPresetPanel);
            tellPlaced(top, place);
        }
    }
    if (screens_.pedalPicker) {
        if (QWidget* picker = screens_.pedalPicker()) {
            createDefaultConstraints(picker, topPanel);
            tellPlaced(picker, place);
        }
    }
    if (screens_.rightPedalPanel) {
        QWidget* panel = screens_.rightPedalPanel();
        addSidePanelContent(rightPanel, panel);
        tellPlaced(panel, place);
    }
    // Called directly because adding screens need not resize the pedal area, and without a resize
    // the event filter would not put the overlays in place above the new central screen.
    placeOverlays();
}

void MainWindowController::addCentralPedalPanelContent(QWidget* central)
{
    // A gap in the frame is a programming error, so qFatal ends the process here before null
    // pointers are handed to the screen.
    if (!editorPedalPanel || !viewPortCentralPanel || !singlePresentationModButton || !multiPresentationModButton)
        qFatal("The central pedal panel's container, overlay or buttons are missing");
    centralPanelScreen = central;
    central->setParent(editorPedalPanel);
    tellPlaced(central, {this, viewPortCentralPanel, singlePresentationModButton, multiPresentationModButton});
    Pinning(central, editorPedalPanel, 0, 0, 0, Layout::centralPanelBottomInset).activate();
    central->show();
    // setParent puts a widget on top of its new siblings. Left there, the screen would cover the
    // input overlay and the corner buttons and take their mouse events.
    central->lower();
}

void MainWindowController::addSidePanelContent(ResizableCustomView* panel, QWidget* screen)
{
    if (!screen)
        return;
    createDefaultConstraints(screen, panel);
    // Qt keeps a child hidden when it joins a parent that is already visible, so the screen needs
    // an explicit show.
    screen->show();
}

void MainWindowController::tellPlaced(QWidget* screen, const WindowPlace& place)
{
    // Being told is optional: for a screen that does not implement WindowScreen the cast gives
    // null and nothing happens.
    if (auto* placed = dynamic_cast<WindowScreen*>(screen))
        placed->placedInWindow(place);
}

void MainWindowController::setupPanels()
{
    using AppSettings::Layout::getConstraint;
    using AppSettings::Layout::getPanelState;

    // For each of the three panels the delegate is set first, so that a request made during setup
    // would already reach this controller. Size and open state come from AppSettings under the
    // panel's own key.
    leftPanel->setResizeDelegate(this);
    leftPanel->setupResizableView(LayoutKey::leftPanelConstraint, getConstraint(LayoutKey::leftPanelConstraint),
                                  PanelType::left, getPanelState(PanelType::left), true);
    leftPanel->addDraggableView(leftPanelDraggableView);

    rightPanel->setResizeDelegate(this);
    rightPanel->setupResizableView(LayoutKey::rightPanelConstraint, getConstraint(LayoutKey::rightPanelConstraint),
                                   PanelType::right, getPanelState(PanelType::right), true);
    rightPanel->addDraggableView(rightPanelDraggableView);

    // Unlike the side widths, the stored height does not go to the panel directly;
    // initialBottomPanelSize works out the starting height from it.
    const double bottomSize = Layout::initialBottomPanelSize(getConstraint(LayoutKey::bottomPanelConstraint));
    editorBottomPanel->setResizeDelegate(this);
    editorBottomPanel->setupResizableView(LayoutKey::bottomPanelConstraint, bottomSize, PanelType::bottom,
                                          getPanelState(PanelType::bottom), true);
    editorBottomPanel->addDraggableView(bottomPanelDraggableView);

    bottomGrip = new Grip(bottomPanelDraggableView);
    bottomGrip->setObjectName(QStringLiteral("bottomGrip"));
    // A drag that begins on the grip has to reach the handle beneath, so the grip takes no mouse
    // events.
    bottomGrip->setAttribute(Qt::WA_TransparentForMouseEvents);
    bottomGrip->setFixedSize(static_cast<int>(Layout::gripWidth), static_cast<int>(Layout::gripHeight));
    auto* gripBox = new QHBoxLayout(bottomPanelDraggableView);
    gripBox->setContentsMargins(0, 0, 0, 0);
    gripBox->addWidget(bottomGrip, 0, Qt::AlignCenter);
    bottomGrip->show();
}

void MainWindowController::setupButtons()
{
    for (OrvelButton* button : {showLeftPanelButton, showRightPanelButton}) {
        setIbCornerRadius(button, 6);
        setIbBorderWidth(button, 1);
        setIbBorderColor(button, OrvelColors::accent2());
        setIbBackgroundColor(button, OrvelColors::activePanelControl());
    }
    // The presentation buttons belong to the central panel, which styles them;
    // until it does they look like their neighbours.
    for (OrvelButton* button : {singlePresentationModButton, multiPresentationModButton}) {
        // A style already present was set by the central screen, and setting it again here would
        // overwrite that look. This relies on addContentAllPanels having run before setupButtons,
        // as viewDidLoad does.
        if (LayerStyle::of(button))
            continue;
        setIbCornerRadius(button, 6);
        setIbBorderWidth(button, 1);
        setIbBorderColor(button, OrvelColors::accent2());
        setIbBackgroundColor(button, OrvelColors::activePanelControl());
    }
}

// The layout will not squeeze the centre below this width, and fitSidePanels counts the same
// number when it checks whether the side panels still fit.
void MainWindowController::setupConstraints() { centre->setMinimumWidth(static_cast<int>(minWidthCentralPanel)); }

void MainWindowController::setupCursorForDraggableViews()
{
    leftPanelDraggableView->setAlternativeCursor(ResizeCursor::leftRight);
    rightPanelDraggableView->setAlternativeCursor(ResizeCursor::leftRight);
    bottomPanelDraggableView->setAlternativeCursor(ResizeCursor::upDown);
}

// --- panels ----------------------------------------------------------------------

void MainWindowController::nameShowPanelButton(PanelType panel, bool collapsed)
{
    // The bottom panel is left out because this field only settles which of the two side panels
    // folds when the width runs short.
    if (!collapsed && (panel == PanelType::left || panel == PanelType::right))
        lastOpenedSidePanel = panel;
    // Open again, by whatever means: it waits for nothing any more.
    if (!collapsed && foldedForRoom && foldedForRoom->panelType() == panel)
        foldedForRoom = nullptr;
    using namespace Constants::PanelTitles;
    // The name says what a press will do next: the button of a collapsed panel gets the show
    // title, that of an open panel the hide title. It replaces the tooltip's words set at
    // creation. The bottom panel has no such button.
    if (panel == PanelType::left)
        showLeftPanelButton->setAccessibleName(collapsed ? showLeftPanel : hideLeftPanel);
    else if (panel == PanelType::right)
        showRightPanelButton->setAccessibleName(collapsed ? showRightPanel : hideRightPanel);
}

// The user's own choice of a side panel ends its wait for room.
void MainWindowController::toggleLeftPanel()
{
    if (foldedForRoom == leftPanel)
        foldedForRoom = nullptr;
    leftPanel->toggleView();
}
void MainWindowController::toggleRightPanel()
{
    if (foldedForRoom == rightPanel)
        foldedForRoom = nullptr;
    rightPanel->toggleView();
}

void MainWindowController::showAllPanels()
{
    // Neither panel waits any more. If the two do not fit, a later resize chooses anew which one
    // to fold.
    foldedForRoom = nullptr;
    leftPanel->showView();
    rightPanel->showView();
}

void MainWindowController::hideAllPanels()
{
    // Both panels are now closed by request, so a wider window must not bring one back.
    // fitSidePanels reopens only the panel held in foldedForRoom.
    foldedForRoom = nullptr;
    leftPanel->collapseView();
    rightPanel->collapseView();
}

void MainWindowController::saveAppFrame()
{
    // window() returns the widget itself when it has no parent, so a controller standing alone
    // saves nothing. geometry() leaves out the title bar and borders, as does the setGeometry in
    // restoreAppFrame, so the window does not creep by their size from one start to the next.
    if (QWidget* frame = window(); frame && frame != this)
        AppSettings::Layout::saveAppFrame(QRectF(frame->geometry()));
}

void MainWindowController::restoreAppFrame(QWidget* window)
{
    if (!window)
        return;
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    const QRectF primary = primaryScreen ? QRectF(primaryScreen->geometry()) : QRectF();
    const auto stored = AppSettings::Layout::getAppFrame();
    if (!stored) {
        // Inside what the screen leaves to windows, at the scale it is shown at.
        const QRectF available = primaryScreen ? QRectF(primaryScreen->availableGeometry()) : QRectF();
        window->setGeometry(Layout::firstStartFrame(available).toRect());
        return;
    }
    QList<QRectF> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(QRectF(screen->geometry()));
    const QSizeF minimum(Layout::minimumAppWidth, Layout::minimumAppHeight);
    // The stored frame may come from another arrangement of screens, so it is not applied as it
    // stands. placedFrame gets the smallest allowed size, the present screens and the primary one
    // to place it by.
    window->setGeometry(Layout::placedFrame(*stored, minimum, screens, primary).toRect());
}

double MainWindowController::availableExtraSize(ResizableCustomView* panel, std::optional<QSizeF> appFrame)
{
    // The bottom panel is limited in height and the side panels in width. A proposed window size
    // counts for the bottom panel only; the side limit uses the widths as they are now, with 0 for
    // a null panel.
    if (panel == editorBottomPanel)
        return getMaxAllowedHeightForBottomPanel(appFrame);
    return Layout::sidePanelWidthLimit(width(), leftPanel->width(), rightPanel->width(), panel ? panel->width() : 0);
}

double MainWindowController::getMaxAllowedHeightForBottomPanel(std::optional<QSizeF> appFrame) const
{
    // A given size replaces the current height, so the limit can be asked for a window size that
    // has not been taken yet.
    const double height = appFrame ? appFrame->height() : this->height();
    return Layout::bottomPanelHeightLimit(height, topPanel->height(), editorPresetPanel->height(),
                                          bottomPanelDraggableView->height());
}

// Makes room for a side panel that needs more width. The window grows within its screen, the
// opposite panel is resized if growWindow returns a size for it, and if neither yields enough the
// opposite panel folds. For the bottom panel, or for a controller without a window around it,
// nothing changes.
void MainWindowController::sidePanelNeedExtraSize(ResizableCustomView* view, double extraSize, double viewSize)
{
    ResizableCustomView* opposite = nullptr;
    Layout::GrowingSide side = Layout::GrowingSide::left;
    if (view == leftPanel) {
        opposite = rightPanel;
        side = Layout::GrowingSide::left;
    } else if (view == rightPanel) {
        opposite = leftPanel;
        side = Layout::GrowingSide::right;
    } else {
        return;
    }
    QWidget* frameWindow = window();
    if (!frameWindow || frameWindow == this)
        return;
    // The screen the window is on, as far as it is left to windows.
    const QScreen* screen = frameWindow->screen() ? frameWindow->screen() : QGuiApplication::primaryScreen();
    const QRectF available = screen ? QRectF(screen->availableGeometry()) : QRectF();
    // A minimum that does not apply at present is passed on as 0.
    const double oppositeMinimum = opposite->minimumSizeApplies() ? opposite->minSize() : 0;
    const auto growth = Layout::growWindow(QRectF(frameWindow->geometry()), available, extraSize, side,
                                           opposite->width(), oppositeMinimum, opposite->panelSize());
    if (growth.oppositeSize)
        opposite->updatedResizableConstraint(*growth.oppositeSize);
    view->updatedResizableConstraint(viewSize);
    // The panel shown keeps its place should the two not fit.
    lastOpenedSidePanel = view == leftPanel ? PanelType::left : PanelType::right;
    // Worked out before the new frame is set, since it compares with the old width. For a window
    // 1000 wide that needs 200 more, a frame of 1200 is enough; one of 1100 is not, unless the
    // opposite panel was given a new size. lastOpenedSidePanel also has to be set by now, because
    // the resize that follows can run fitSidePanels, which reads it.
    const bool widenedEnough = growth.frame.width() >= frameWindow->width() + extraSize || growth.oppositeSize;
    frameWindow->setGeometry(growth.frame.toRect());
    // The screen leaves no room for both: the other folds, until there is.
    if (!widenedEnough && opposite->recordedState() &&
        *opposite->recordedState() != ResizableCustomViewState::collapsed) {
        // If fitSidePanels already folded this panel during the resize above, its recorded state
        // is collapsed and this step is skipped.
        opposite->collapseView();
        foldedForRoom = opposite;
    }
}

// --- keys and appearance ---------------------------------------------------------

void MainWindowController::cancelOperation()
{
    // Queued, so the sheet closes from the event loop and not in the middle of the key press that
    // asked for it. With this controller as the context object, Qt drops the call if the
    // controller is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { closeSaveAs(); }, Qt::QueuedConnection);
}

// Handles one of two cases in each call. While a panel waits in foldedForRoom, it only checks
// whether that panel fits again; otherwise it checks whether two open side panels have become too
// wide for the window.
void MainWindowController::fitSidePanels()
{
    const auto open = [](const ResizableCustomView* panel) {
        // A panel with no recorded state counts as not open, so a resize that comes before there
        // is one folds nothing.
        return panel->recordedState() && *panel->recordedState() != ResizableCustomViewState::collapsed;
    };
    // A panel that is no longer recorded as collapsed is not waiting. The note is dropped and the
    // ordinary check below runs in the same call.
    if (foldedForRoom &&
        (!foldedForRoom->recordedState() || *foldedForRoom->recordedState() != ResizableCustomViewState::collapsed))
        foldedForRoom = nullptr;
    if (foldedForRoom) {
        // Room again for it beside the centre and the other panel as it is.
        ResizableCustomView* other = foldedForRoom == leftPanel ? rightPanel : leftPanel;
        // The other panel counts with its present width, though at least its minimum, and with 0
        // when closed. If the waiting panel needs 250, the centre 400, an open neighbour 300 and
        // each gap 2, the room needed is 250 + 400 + 300 + 4 = 954. With the neighbour closed
        // there is one gap, and 652 is enough.
        const double otherWidth = open(other) ? std::max(other->minSize(), double(other->width())) : 0;
        const double room = foldedForRoom->sizeToShow() + minWidthCentralPanel + otherWidth +
                            (open(other) ? 2 : 1) * defaultOffsetBetweenPanels;
        if (width() >= room) {
            ResizableCustomView* panel = foldedForRoom;
            // Cleared before the panel opens, so that code reached from showView finds nothing
            // waiting.
            foldedForRoom = nullptr;
            panel->showView();
        }
        return;
    }
    if (!open(leftPanel) || !open(rightPanel))
        return;
    // Minimum widths are counted here, not present ones, so a panel folds only when even the
    // smallest sizes do not fit. With minimums of 200 each, a centre of 400 and gaps of 2 the sum
    // is 804: a width of 804 keeps both panels open and 803 folds one.
    const double needed =
        leftPanel->minSize() + minWidthCentralPanel + rightPanel->minSize() + 2 * defaultOffsetBetweenPanels;
    if (width() >= needed)
        return;
    // Both side panels and the centre do not fit: the one opened before the
    // other gives way (the library first, when neither was opened since the
    // start), until there is room for it again.
    ResizableCustomView* folded = lastOpenedSidePanel == PanelType::left ? rightPanel : leftPanel;
    folded->collapseView();
    // Remembered so that a later resize can reopen this panel; one closed by the user is not noted
    // here and stays closed.
    foldedForRoom = folded;
}

void MainWindowController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitSidePanels();
}

void MainWindowController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The impulse-response windows come and go with the main window.
    for (QWidget* held : {static_cast<QWidget*>(irManagerWindow.data()), static_cast<QWidget*>(impulseWindow.data())}) {
        if (held) {
            held->show();
            // Raised as well, since the main window could otherwise cover them as it appears.
            held->raise();
        }
    }
    placeOverlays();
}

void MainWindowController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised, and leaves
    // the other windows alone. Only a hide made by the program takes them along, and they are
    // hidden rather than closed, so showEvent can bring them back.
    if (event->spontaneous())
        return;
    for (QWidget* held : {static_cast<QWidget*>(irManagerWindow.data()), static_cast<QWidget*>(impulseWindow.data())})
        if (held)
            held->hide();
}
