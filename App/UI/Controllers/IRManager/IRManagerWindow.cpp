/*
 * Builds a window with the computer's folders on the left and the pedal's memory on the right, and
 * links both to a view model. Clicks, keys, menus and drops reach a handler here, which checks its
 * input and passes identifiers or paths to viewModel_; results come back through the fill, created
 * and updated methods, which refresh trees, labels and panels. The constructor creates the widgets
 * and windowDidLoad styles and wires them, so loading must follow construction. Trees are
 * addressed by row number, which holds just until the next refill, while requests to the view
 * model carry identifiers or paths. The context menu's target lives in shared fields, set on a
 * right click and cleared when the menu is destroyed.
 */
#include "UI/Controllers/IRManager/IRManagerWindow.h"

#include "UI/Common/Support/TypeAhead.h"
#include "Controllers/IRManager/IRManagerViewModel.h"
#include "UI/Common/Sheets/AlertSheet.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/ContextMenu/MenuConstructor.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Common/Seams/WindowHost.h"
#include "Utils/ThreadPool.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

using LibraryStructs::OutlineViewType;

namespace {

constexpr QSize kPanelSize(420, 180);
// Upper bound on pedal folders: acceptDrop tests it for drops on blank space, and
// defineContextMenu for the blank-area menu.
constexpr int kMaxFolders = IRWindowBase::deviceMemoryMaxFoldersCount;
// Upper bound on the entries in one pedal folder, tested by dropIsTaken while a drag is over that
// folder.
constexpr int kMaxFiles = IRWindowBase::deviceMemoryMaxFilesInFolderCount;

// A panel button: its title on a rounded face image.
class PanelButton : public OrvelButton {
public:
    explicit PanelButton(const QString& name, QWidget* parent) : OrvelButton(parent)
    {
        setObjectName(name);
        setFixedHeight(32);
        setCursor(Qt::PointingHandCursor);
    }
    // Stays null until setupButtons assigns an image drawn for the button's size; paintEvent
    // stretches it over the whole button and leaves it out while it is null.
    QImage face;

protected:
    // Replaces the inherited painting completely, so whatever the button must show, the disabled
    // colour and the focus ring included, has to be drawn here.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!face.isNull())
            painter.drawImage(QRectF(rect()), face);
        painter.setFont(font());
        painter.setPen(isEnabled() ? OrvelColors::defaultTextColor() : OrvelColors::disabledTextColor());
        painter.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            painter.setPen(QPen(OrvelColors::yellowAccent1(), 1));
            painter.setBrush(Qt::NoBrush);
            // The half-pixel inset puts the centre of the one-pixel pen on pixel centres, so the
            // ring stays sharp and is not cut off at the edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        }
    }
};

// The upload's bar, 0 to 100.
class PanelProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(0, height() / 2.0 - 2, 0, -(height() / 2.0 - 2));
        QPainterPath groove;
        groove.addRoundedRect(track, 2, 2);
        painter.fillPath(groove, OrvelColors::underLineColor());
        // Filled share of the track: 25 in a range of 0 to 100 gives 0.25. A range with no width
        // gives 0 instead of a division by zero.
        const double span = maximum() > minimum() ? double(value() - minimum()) / (maximum() - minimum()) : 0;
        QPainterPath fill;
        // The clamp matters before the first setValue: QProgressBar then reports one below its
        // minimum, here -1, and the share of -0.01 would give the fill a negative width.
        fill.addRoundedRect(
            QRectF(track.left(), track.top(), track.width() * std::clamp(span, 0.0, 1.0), track.height()), 2, 2);
        painter.fillPath(fill, OrvelColors::yellowAccent1());
    }
};

// The drop target's frame around the pedal tree.
class TreeDropFrame : public QWidget {
public:
    explicit TreeDropFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("deviceFileTreeBorder"));
        // The frame is raised above the tree in the same grid cell; without this attribute it
        // would take the clicks meant for the rows under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(OrvelColors::yellowAccent1(), 2));
        // The inset of 1 is half the width of the pen, which keeps the whole stroke inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
};

// The parent owns the label. Its font and colour are left at their defaults until setupLabels
// calls styleLabel.
QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* field = new QLabel(text, parent);
    field->setObjectName(name);
    return field;
}

// Changes a copy of the label's palette and sets it back, so its other colour roles survive.
// Without a colour the default text colour is used.
void styleLabel(QLabel* field, OrvelFontType font, double size, std::optional<QColor> colour = std::nullopt)
{
    field->setFont(OrvelFont::getFont(font, size));
    QPalette colours = field->palette();
    colours.setColor(QPalette::WindowText, colour.value_or(OrvelColors::defaultTextColor()));
    field->setPalette(colours);
}

// The size is fixed because the panels lie outside the layouts: placePanels needs a known width
// and height to centre them.
MouseIgnoreView* panel(const QString& name, QWidget* parent)
{
    auto* view = new MouseIgnoreView(parent);
    view->setObjectName(name);
    view->setFixedSize(kPanelSize);
    // A plain child widget paints no background of its own; without the fill the trees would show
    // through the panel.
    view->setAutoFillBackground(true);
    QPalette colours = view->palette();
    colours.setColor(QPalette::Window, OrvelColors::activePanelControl());
    view->setPalette(colours);
    return view;
}

// The coloured box behind a tree. The caller gives it a one-cell grid in which the tree and its
// overlays lie on top of one another.
QWidget* treeContainer(const QString& name, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setAutoFillBackground(true);
    QPalette colours = box->palette();
    colours.setColor(QPalette::Window, OrvelColors::accent2());
    box->setPalette(colours);
    return box;
}

// A chevron whose disabled form is drawn faint, at both screen scales.
QIcon chevron(const QString& name)
{
    const QIcon drawn = imageNamed(name);
    QIcon icon;
    for (const qreal scale : {1.0, 2.0})
        for (const auto mode : {QIcon::Normal, QIcon::Disabled}) {
            // Scale 2.0 gives a pixmap of 28 by 28 pixels that still measures 14 by 14 in logical
            // units once its ratio is set, so the same paint rectangle fits both scales.
            QPixmap pixmap(QSize(14, 14) * scale);
            pixmap.setDevicePixelRatio(scale);
            // A new QPixmap holds undefined pixels, so it is cleared before anything is drawn on
            // it.
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setOpacity(mode == QIcon::Disabled ? 0.3 : 1.0);
            drawn.paint(&painter, QRect(0, 0, 14, 14));
            // Painting has to finish before the pixmap is handed to the icon; the painter's own
            // destructor would run only after addPixmap.
            painter.end();
            icon.addPixmap(pixmap, mode);
        }
    return icon;
}

// Takes a suffix without its dot and ignores letter case: "wav" and "Wav" match, an empty suffix
// does not.
bool isWav(const QString& suffix) { return suffix.toUpper() == QStringLiteral("WAV"); }

// Keeps the positions: an absent entry becomes an empty string, so the result is as long as the
// input. hadNull is set to true but never reset, so the caller must pass it in as false.
std::vector<std::string> nonNullTexts(const std::vector<std::optional<std::string>>& entries, bool& hadNull)
{
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        if (!entry)
            hadNull = true;
        out.push_back(entry.value_or(std::string()));
    }
    return out;
}

} // namespace

IRManagerWindow::IRManagerWindow(QWidget* parent) : IRWindowBase(QStringLiteral("IRManagerWindow"), parent)
{
    setWindowTitle(QStringLiteral("IR Manager"));
    setMinimumSize(720, 480);
    resize(960, 640);
    // Lets the window itself receive drags that are not over the pedal tree, which is what the
    // drag handlers below rely on for their feedback.
    setAcceptDrops(true);
    // Needs content_, which the base class supplies, as the parent of the widgets it creates.
    buildViews();
}

IRManagerWindow::~IRManagerWindow()
{
    // A menu still open goes with the window's children, after this part of
    // the window: it must not call back into it.
    for (OrvelContextMenu* menu : findChildren<OrvelContextMenu*>())
        disconnect(menu, nullptr, this, nullptr);
}

// Creates the widgets and connects the buttons but asks the view model for nothing. Fonts,
// colours, button titles and tree callbacks follow in windowDidLoad.
void IRManagerWindow::buildViews()
{
    auto* columns = new QHBoxLayout(content_);
    columns->setContentsMargins(16, 16, 16, 16);
    columns->setSpacing(16);

    // The computer side.
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    auto* leftHeader = new QHBoxLayout;
    leftHeader->setSpacing(4);
    undoButton = OrvelButton::createDefaultButton(content_);
    undoButton->setObjectName(QStringLiteral("undoButton"));
    undoButton->setIcon(chevron(QStringLiteral("icon-shevron-left")));
    undoButton->setAccessibleName(QStringLiteral("Back"));
    undoButton->setToolTip(QStringLiteral("Back"));
    redoButton = OrvelButton::createDefaultButton(content_);
    redoButton->setObjectName(QStringLiteral("redoButton"));
    redoButton->setIcon(chevron(QStringLiteral("icon-shevron-right")));
    redoButton->setAccessibleName(QStringLiteral("Forward"));
    redoButton->setToolTip(QStringLiteral("Forward"));
    upButton = OrvelButton::createDefaultButton(content_);
    upButton->setObjectName(QStringLiteral("upButton"));
    upButton->setIcon(chevron(QStringLiteral("icon-shevron-up-light")));
    upButton->setAccessibleName(QStringLiteral("Up"));
    upButton->setToolTip(QStringLiteral("Up: the folder above"));
    // The three navigation buttons differ in icon and text only; size and flat look are set
    // together here.
    for (OrvelButton* button : {undoButton, redoButton, upButton}) {
        button->setFixedSize(24, 24);
        button->setIconSize(QSize(14, 14));
        button->setFlat(true);
        leftHeader->addWidget(button);
    }
    computerMemoryTextField = label(QStringLiteral("computerMemoryTextField"), QString(), content_);
    leftHeader->addWidget(computerMemoryTextField, 1);
    left->addLayout(leftHeader);
    // The open folder's path: a folder typed there opens on Return.
    computerPathField = new QLineEdit(content_);
    computerPathField->setObjectName(QStringLiteral("computerPathField"));
    computerPathField->setAccessibleName(QStringLiteral("Folder path"));
    computerPathField->setPlaceholderText(QStringLiteral("Folder path"));
    computerPathField->setFont(OrvelFont::getFont(OrvelFontType::regular, 13));
    left->addWidget(computerPathField);
    computerPathErrorTextField = label(QStringLiteral("computerPathErrorTextField"), QString(), content_);
    computerPathErrorTextField->hide();
    left->addWidget(computerPathErrorTextField);
    computerMemorySearchBar = new IRManagerSearchBar(content_);
    computerMemorySearchBar->setObjectName(QStringLiteral("computerMemorySearchBar"));
    left->addWidget(computerMemorySearchBar);
    computerFileTreeContainer = treeContainer(QStringLiteral("computerFileTreeContainer"), content_);
    // The tree and both placeholders share cell 0, 0, so a placeholder appears centred over the
    // tree without moving it.
    auto* leftStack = new QGridLayout(computerFileTreeContainer);
    leftStack->setContentsMargins(0, 0, 0, 0);
    computerMemoryOutlineView = new IROutlineView(OutlineViewType::computerMemory, this, computerFileTreeContainer);
    leftStack->addWidget(computerMemoryOutlineView, 0, 0);
    folderIsEmptyPlaceholderTextField = label(QStringLiteral("folderIsEmptyPlaceholderTextField"),
                                              QStringLiteral("FOLDER IS EMPTY"), computerFileTreeContainer);
    noFilesPlaceholderTextField = label(QStringLiteral("noFilesPlaceholderTextField"), QStringLiteral("NO FILES FOUND"),
                                        computerFileTreeContainer);
    for (QLabel* placeholder : {folderIsEmptyPlaceholderTextField, noFilesPlaceholderTextField}) {
        // Clicks pass through the placeholder text to the tree beneath it.
        placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
        leftStack->addWidget(placeholder, 0, 0, Qt::AlignCenter);
    }
    left->addWidget(computerFileTreeContainer, 1);
    // Both columns get a stretch of 1, so the computer side and the pedal side share the width
    // evenly.
    columns->addLayout(left, 1);

    // The pedal side.
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    deviceMemoryTextField = label(QStringLiteral("deviceMemoryTextField"), QStringLiteral("PEDAL MEMORY"), content_);
    deviceMemoryTextField->setFixedHeight(24);
    right->addWidget(deviceMemoryTextField);
    deviceMemorySearchBar = new IRManagerSearchBar(content_);
    deviceMemorySearchBar->setObjectName(QStringLiteral("deviceMemorySearchBar"));
    right->addWidget(deviceMemorySearchBar);
    deviceFileTreeContainer = treeContainer(QStringLiteral("deviceFileTreeContainer"), content_);
    auto* rightStack = new QGridLayout(deviceFileTreeContainer);
    rightStack->setContentsMargins(0, 0, 0, 0);
    deviceMemoryOutlineView = new IROutlineView(OutlineViewType::deviceMemory, this, deviceFileTreeContainer);
    rightStack->addWidget(deviceMemoryOutlineView, 0, 0);
    deviceFileTreeBorder = new TreeDropFrame(deviceFileTreeContainer);
    // Same cell as the tree, so the frame follows its size. It stays hidden until a drag turns it
    // on.
    rightStack->addWidget(deviceFileTreeBorder, 0, 0);
    deviceFileTreeBorder->hide();
    right->addWidget(deviceFileTreeContainer, 1);
    columns->addLayout(right, 1);

    // The panels, over everything.
    uploadFileView = panel(QStringLiteral("uploadFileView"), content_);
    {
        // This layout arranges the inside of the panel. The panel itself is never added to
        // columns; otherwise it would push the trees aside instead of floating over them.
        auto* column = new QVBoxLayout(uploadFileView);
        column->setContentsMargins(24, 20, 24, 20);
        column->setSpacing(8);
        uploadFileHeaderTextField =
            label(QStringLiteral("uploadFileHeaderTextField"), QStringLiteral("UPLOADING"), uploadFileView);
        column->addWidget(uploadFileHeaderTextField);
        auto* row = new QHBoxLayout;
        uploadFileTextField = label(QStringLiteral("uploadFileTextField"), QStringLiteral("FILE"), uploadFileView);
        uploadFileNameTextField = label(QStringLiteral("uploadFileNameTextField"), QString(), uploadFileView);
        // A label normally asks for the full width of its text. The small explicit minimum lets a
        // long file name be cut off inside the fixed panel; uploadFileNameUpdated puts the whole
        // name in the tooltip.
        uploadFileNameTextField->setMinimumWidth(10);
        row->addWidget(uploadFileTextField);
        row->addWidget(uploadFileNameTextField, 1);
        column->addLayout(row);
        uploadFileProgressIndicator = new PanelProgressBar(uploadFileView);
        uploadFileProgressIndicator->setObjectName(QStringLiteral("uploadFileProgressIndicator"));
        uploadFileProgressIndicator->setRange(0, 100);
        uploadFileProgressIndicator->setFixedHeight(12);
        uploadFileProgressIndicator->setAccessibleName(QStringLiteral("Upload progress"));
        column->addWidget(uploadFileProgressIndicator);
        uploadFileProgressTextField = label(QStringLiteral("uploadFileProgressTextField"), QString(), uploadFileView);
        column->addWidget(uploadFileProgressTextField);
        // The stretch takes the spare height and keeps the button at the panel's lower edge.
        column->addStretch();
        uploadFileCancelButton = new PanelButton(QStringLiteral("uploadFileCancelButton"), uploadFileView);
        uploadFileCancelButton->setFixedWidth(180);
        column->addWidget(uploadFileCancelButton, 0, Qt::AlignHCenter);
    }
    convertFileView = panel(QStringLiteral("convertFileView"), content_);
    {
        auto* column = new QVBoxLayout(convertFileView);
        column->setContentsMargins(24, 20, 24, 20);
        column->setSpacing(8);
        convertFileHeaderTextField =
            label(QStringLiteral("convertFileHeaderTextField"), QStringLiteral("FILE NOT UPLOADED"), convertFileView);
        column->addWidget(convertFileHeaderTextField);
        auto* row = new QHBoxLayout;
        convertFileTextField = label(QStringLiteral("convertFileTextField"), QStringLiteral("FILE"), convertFileView);
        convertFileNameTextField = label(QStringLiteral("convertFileNameTextField"), QString(), convertFileView);
        // As in the upload panel, a long name may be cut off rather than widen the row;
        // convertResultUpdated gives the full name as a tooltip.
        convertFileNameTextField->setMinimumWidth(10);
        row->addWidget(convertFileTextField);
        row->addWidget(convertFileNameTextField, 1);
        column->addLayout(row);
        convertFileMessageTextField = label(QStringLiteral("convertFileMessageTextField"), QString(), convertFileView);
        convertFileMessageTextField->setWordWrap(true);
        convertFileMessageTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        convertFileMessageTextField->setMinimumHeight(36);
        column->addWidget(convertFileMessageTextField);
        column->addStretch();
        convertFileOkButton = new PanelButton(QStringLiteral("convertFileOkButton"), convertFileView);
        convertFileOkButton->setFixedWidth(180);
        column->addWidget(convertFileOkButton, 0, Qt::AlignHCenter);
    }
    copyToRootView = panel(QStringLiteral("copyToRootView"), content_);
    {
        auto* column = new QVBoxLayout(copyToRootView);
        column->setContentsMargins(24, 20, 24, 20);
        column->setSpacing(8);
        copyToRootHeaderTextField =
            label(QStringLiteral("copyToRootHeaderTextField"), QStringLiteral("NEW FOLDER"), copyToRootView);
        column->addWidget(copyToRootHeaderTextField);
        copyToRootNameTextField = label(QStringLiteral("copyToRootNameTextField"), QString(), copyToRootView);
        copyToRootNameTextField->setWordWrap(true);
        copyToRootNameTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        copyToRootNameTextField->setMinimumHeight(48);
        column->addWidget(copyToRootNameTextField);
        column->addStretch();
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        copyToRootNoButton = new PanelButton(QStringLiteral("copyToRootNoButton"), copyToRootView);
        copyToRootYesButton = new PanelButton(QStringLiteral("copyToRootYesButton"), copyToRootView);
        // Two buttons of 176 and the gap of 12 make 364 pixels, which fits the 372 left of the
        // panel's 420 after margins of 24 on both sides.
        copyToRootNoButton->setFixedWidth(176);
        copyToRootYesButton->setFixedWidth(176);
        row->addWidget(copyToRootNoButton);
        row->addWidget(copyToRootYesButton);
        column->addLayout(row);
    }

    // The window is the context object of these connections, so Qt drops them when it is destroyed
    // and no lambda can run on a dead window.
    connect(undoButton, &QPushButton::clicked, this, [this] { undoAction(); });
    connect(redoButton, &QPushButton::clicked, this, [this] { redoAction(); });
    connect(upButton, &QPushButton::clicked, this, [this] { upAction(); });
    connect(computerPathField, &QLineEdit::returnPressed, this, [this] { openTypedPath(); });
    connect(uploadFileCancelButton, &QPushButton::clicked, this, [this] { cancelUploadFileAction(); });
    connect(convertFileOkButton, &QPushButton::clicked, this, [this] { okConvertFileAction(); });
    connect(copyToRootNoButton, &QPushButton::clicked, this, [this] { copyToRootNoAction(); });
    connect(copyToRootYesButton, &QPushButton::clicked, this, [this] { copyToRootYesAction(); });
}

// Finishes what buildViews began. The base class goes first, then the first data request, then
// looks and callbacks.
void IRManagerWindow::windowDidLoad()
{
    IRWindowBase::windowDidLoad();
    if (viewModel_)
        viewModel_->initialDataLoad(true);
    // Child widgets appear together with their window unless hidden explicitly, and the panels
    // must stay away until the view model has something to show in them.
    uploadFileView->hide();
    convertFileView->hide();
    copyToRootView->hide();
    setupLabels();
    setupSearchbars();
    setupButtons();
    computerMemoryOutlineView->autosaveName = QStringLiteral("computerMemoryAutosaveName");
    deviceMemoryOutlineView->autosaveName = QStringLiteral("deviceMemoryAutosaveName");
    setupOutlineView(computerMemoryOutlineView);
    setupOutlineView(deviceMemoryOutlineView);
    computerMemoryOutlineView->onDoubleClick = [this] { doubleClickComputerMemoryOutlineView(); };
    deviceMemoryOutlineView->onDoubleClick = [this] { doubleClickDeviceMemoryOutlineView(); };

    // Both trees get the same callbacks, and the captured view tells the handler which one was
    // used. The delete key is the exception: deleteKeyPressed takes no view and works on the
    // pedal's selection.
    for (IROutlineView* view : {computerMemoryOutlineView, deviceMemoryOutlineView}) {
        view->onRightClick = [this, view](QMouseEvent* event) {
            // The event position is relative to the tree's viewport, while the menu is placed in
            // content_, so the point has to be converted.
            rightMouseUp(view, view->viewport()->mapTo(content_, event->position().toPoint()));
        };
        view->onMenuKey = [this, view](QPoint at) { rightMouseUp(view, view->viewport()->mapTo(content_, at)); };
        view->onDeleteKey = [this] { deleteKeyPressed(); };
        view->onCopy = [this, view] { copySelection(view); };
        view->onPaste = [this, view] { pasteToSelection(view); };
        view->onDragFeedbackOn = [this] { dragFeedback(true); };
        view->onDragFeedbackOff = [this] { dragFeedback(false); };
    }
    // Drop callbacks are set here on the pedal's tree alone: validateDrop answers while the drag
    // moves, acceptDrop runs on release and hideSelector clears the highlight when the drag
    // leaves.
    deviceMemoryOutlineView->onValidateDrop = [this](const QModelIndex& at, const QMimeData& data) {
        return validateDrop(at, data);
    };
    deviceMemoryOutlineView->onAcceptDrop = [this](const QModelIndex& at, const QMimeData& data) {
        return acceptDrop(at, data);
    };
    deviceMemoryOutlineView->onDragLeave = [this] { hideSelector(); };
    // An opening computer folder lists its subfolders one level further.
    connect(computerMemoryOutlineView, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        const IRManagerNode* node = computerMemoryOutlineView->treeModel()->nodeAt(index);
        if (!node || !viewModel_)
            return;
        // The probe is a separate node that carries just the folder's path, so the view model is
        // not handed the tree's own node. computerChildrenFilled likewise finds its folder by
        // path.
        auto probe = std::make_shared<IRManagerNode>();
        probe->url = node->url;
        viewModel_->loadComputerMemoryToParent(probe);
    });
    // Centres the panels once at load; resizeEvent keeps them centred afterwards.
    placePanels();
}

void IRManagerWindow::setupLabels()
{
    styleLabel(computerMemoryTextField, OrvelFontType::bold, 14);
    styleLabel(deviceMemoryTextField, OrvelFontType::bold, 14);
    styleLabel(folderIsEmptyPlaceholderTextField, OrvelFontType::regular, 14, OrvelColors::disabledTextColor());
    // Which placeholder shows, if either, is decided by fillComputerDataModelWithRoot on each
    // fill.
    folderIsEmptyPlaceholderTextField->hide();
    styleLabel(noFilesPlaceholderTextField, OrvelFontType::regular, 14, OrvelColors::disabledTextColor());
    noFilesPlaceholderTextField->hide();
    styleLabel(computerPathErrorTextField, OrvelFontType::regular, 12, OrvelColors::redCrl9());
    computerPathErrorTextField->hide();
    styleLabel(uploadFileHeaderTextField, OrvelFontType::bold, 14);
    styleLabel(uploadFileTextField, OrvelFontType::bold, 13, OrvelColors::disabledTextColor());
    styleLabel(uploadFileNameTextField, OrvelFontType::regular, 13, OrvelColors::disabledTextColor());
    styleLabel(uploadFileProgressTextField, OrvelFontType::regular, 12, OrvelColors::disabledTextColor());
    styleLabel(convertFileHeaderTextField, OrvelFontType::bold, 14);
    styleLabel(convertFileTextField, OrvelFontType::bold, 13, OrvelColors::disabledTextColor());
    styleLabel(convertFileNameTextField, OrvelFontType::regular, 13, OrvelColors::disabledTextColor());
    styleLabel(convertFileMessageTextField, OrvelFontType::regular, 13, OrvelColors::disabledTextColor());
    styleLabel(copyToRootHeaderTextField, OrvelFontType::bold, 14);
    styleLabel(copyToRootNameTextField, OrvelFontType::regular, 14);
}

void IRManagerWindow::setupSearchbars()
{
    // Folders are created on the pedal only, which matches createFolder ignoring a request from
    // the computer's bar.
    computerMemorySearchBar->setShowCreateFolderButton(false);
    deviceMemorySearchBar->setShowCreateFolderButton(true);
    computerMemorySearchBar->setDelegate(this);
    deviceMemorySearchBar->setDelegate(this);
}

void IRManagerWindow::setupButtons()
{
    // There is no history and no open folder yet. updateButtonEnabled later sets the first two
    // buttons and computerCurrentFolderUpdated the third.
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    upButton->setEnabled(false);
    const QColor faceColour = ColorConversion::initFrom(QStringLiteral("38393A"));
    // Draws a face in the button's present size, so the fixed sizes from buildViews must already
    // be set. A failed drawing yields a null image, which PanelButton skips.
    const auto faceFor = [&](QWidget* button) {
        return drawRectangleOnImage(QRectF(QPointF(0, 0), QSizeF(button->size())), faceColour, 4).value_or(QImage());
    };
    // One image per button size: the cancel and OK buttons are both 180 by 32, the two folder
    // buttons both 176 by 32, so each pair shares a face.
    const QImage first = faceFor(uploadFileCancelButton);
    const QImage second = faceFor(copyToRootNoButton);
    const auto dress = [](OrvelButton* button, const QImage& face, const QString& title) {
        button->setFont(OrvelFont::getFont(OrvelFontType::bold, 14));
        // The cast is unchecked. It holds because buildViews creates the four buttons dressed here
        // as PanelButton; any other OrvelButton must not be passed in.
        static_cast<PanelButton*>(button)->face = face;
        button->setText(title);
        button->setAccessibleName(title);
    };
    dress(uploadFileCancelButton, first, QStringLiteral("CANCEL UPLOAD"));
    dress(convertFileOkButton, first, QStringLiteral("OK"));
    dress(copyToRootNoButton, second, QStringLiteral("Cancel").toUpper());
    dress(copyToRootYesButton, second, QStringLiteral("Create New Folder").toUpper());
}

// Centres the panels in content_. With a content area of 960 by 640, a panel of 420 by 180 lands
// at x = 270, y = 230.
void IRManagerWindow::placePanels()
{
    for (QWidget* view : {static_cast<QWidget*>(uploadFileView), static_cast<QWidget*>(convertFileView),
                          static_cast<QWidget*>(copyToRootView)}) {
        view->move((content_->width() - view->width()) / 2, (content_->height() - view->height()) / 2);
        // Raising keeps a panel above the trees, which are its siblings under content_.
        view->raise();
    }
}

// No layout manages the panels, so they would stay at their old position if they were not moved
// after each resize.
void IRManagerWindow::resizeEvent(QResizeEvent* event)
{
    IRWindowBase::resizeEvent(event);
    placePanels();
}

// Closes the router first and tells the delegate last; nothing here touches the window after that
// call.
void IRManagerWindow::windowWillClose()
{
    routerClose();
    if (delegate)
        delegate->closeIRManagerWindow();
}

// ---- sides

std::optional<OutlineViewType> IRManagerWindow::defineTypeOutlineView(const QObject* view) const
{
    // This class recognises the computer's tree and leaves any other view to the base class. The
    // null test keeps a null view from matching a tree that does not exist yet.
    if (view && view == computerMemoryOutlineView)
        return OutlineViewType::computerMemory;
    return IRWindowBase::defineTypeOutlineView(view);
}

std::optional<OutlineViewType> IRManagerWindow::defineTypeSearchBar(const IRManagerSearchBar* bar) const
{
    if (bar && bar == computerMemorySearchBar)
        return OutlineViewType::computerMemory;
    return IRWindowBase::defineTypeSearchBar(bar);
}

// Returns the address of the stored selection, not a copy, so that a caller such as rename can
// write to it. Callers must allow for a null result.
std::optional<std::set<int>>* IRManagerWindow::selectedNodesFor(const IROutlineView* view)
{
    if (view && view == computerMemoryOutlineView)
        return &computerMemorySelectedNodes;
    return IRWindowBase::selectedNodesFor(view);
}

// ---- the trees

void IRManagerWindow::fillDeviceDataModelWithRoot(IRManagerNodePtr root)
{
    // A folder highlighted before the fill is no row of the new tree.
    prevDragOverIndex = -1;
    // Clears the highlight directly instead of through hideSelector, which does nothing once
    // prevDragOverIndex is -1.
    deviceMemoryOutlineView->setDropHighlightRow(-1);
    IRWindowBase::fillDeviceDataModelWithRoot(std::move(root));
}

void IRManagerWindow::fillComputerDataModelWithRoot(IRManagerNodePtr root)
{
    computerMemoryOutlineView->treeModel()->setRoot(std::move(root));
    // Read after setRoot, so it describes the new content. An empty tree shows one of the two
    // placeholders: "NO FILES FOUND" while the search field holds text, "FOLDER IS EMPTY"
    // otherwise. A tree with rows shows neither.
    const bool empty = computerMemoryOutlineView->treeModel()->topLevel().empty();
    const bool searching = !computerMemorySearchBar->searchTextField->text().isEmpty();
    folderIsEmptyPlaceholderTextField->setVisible(empty && !searching);
    noFilesPlaceholderTextField->setVisible(empty && searching);
    computerDataModelUpdated();
}

void IRManagerWindow::computerDataModelUpdated() { reloadData(computerMemoryOutlineView); }

void IRManagerWindow::expandAllInComputerOutlineView() { computerMemoryOutlineView->expandEverything(); }

// Fills in one folder, found by its path, and leaves the rest of the tree as it is; there is no
// full reload as in fillComputerDataModelWithRoot.
void IRManagerWindow::computerChildrenFilled(const std::string& folderPath, IRManagerNodeList children)
{
    computerMemoryOutlineView->treeModel()->fillChildren(folderPath, std::move(children));
}

// Brings a new pedal entry into view. A folder gets its name editor opened, a file is selected.
void IRManagerWindow::nodeCreated(IRManagerNodePtr node, bool isFolder, IRManagerNodePtr parent)
{
    IROutlineView* view = deviceMemoryOutlineView;
    IRTreeModel* model = view->treeModel();
    // The parent is expanded first because a row inside a closed folder has no row number, and the
    // lookup below would then give up.
    if (parent && parent->url)
        if (const QModelIndex above = model->indexOfUrl(*parent->url); above.isValid())
            view->expand(above);
    const QModelIndex index = node && node->url ? model->indexOfUrl(*node->url) : QModelIndex();
    const int row = view->rowForIndex(index);
    if (row < 0)
        return;
    view->scrollTo(index);
    if (isFolder) {
        // The editor is opened only on a row that is on display, after the scroll above has tried
        // to bring it there.
        if (!view->isRowShown(row))
            return;
        auto cell = cellFor(index);
        if (!dynamic_cast<FolderOutlineCellView*>(cell.get()))
            return;
        // Copied before the editor opens, so the cell already knows the node's state when editing
        // starts.
        cell->isFinal = node->isFinal;
        cell->makeTitleNameFirstResponder(this);
        deviceMemorySelectedNodes = std::set<int>{row};
    } else {
        view->selectRows({row});
    }
}

// Called when a name has been edited in a cell. It sends the node's identifier and the new name to
// the side the cell belongs to, and does not change the tree itself.
void IRManagerWindow::nodeDidRename(OutlineCellView* cell, const QString& name)
{
    if (!cell || !cell->outlineViewType || !viewModel_)
        return;
    // The node the editor was opened for, by its identifier: the row may
    // have been rebuilt since.
    std::optional<std::string> id = cell->uuid;
    // A cell without an identifier falls back to the node its index points to now; if that node is
    // gone as well, the rename is dropped.
    if (!id) {
        IROutlineView* view = getOutlineView(*cell->outlineViewType);
        const IRManagerNode* node = view ? view->treeModel()->nodeAt(QModelIndex(cell->index)) : nullptr;
        if (!node)
            return;
        id = node->uuid;
    }
    const std::string uuid = id.value_or(std::string());
    if (*cell->outlineViewType == OutlineViewType::deviceMemory)
        viewModel_->renameDeviceNodeWithUUID(uuid, name.toStdString());
    else
        viewModel_->renameComputerNodeWithUUID(uuid, name.toStdString());
}

// ---- navigation

void IRManagerWindow::undoAction()
{
    if (viewModel_)
        viewModel_->undoUrl();
}

void IRManagerWindow::redoAction()
{
    if (viewModel_)
        viewModel_->redoUrl();
}

// The view model owns the history and reports after changes whether a step back or forward exists.
void IRManagerWindow::updateButtonEnabled(bool undoEnabled, bool redoEnabled)
{
    undoButton->setEnabled(undoEnabled);
    redoButton->setEnabled(redoEnabled);
}

void IRManagerWindow::computerCurrentFolderUpdated(const QString& name)
{
    computerMemoryTextField->setText(name.toUpper());
    // The path as it is: folder names on the computer keep their letter case.
    const QString folder = viewModel_ ? QString::fromStdString(viewModel_->activeComputerFolder()) : QString();
    computerPathField->setText(folder);
    computerPathField->setToolTip(folder);
    // Arriving in a folder also withdraws the error left by an earlier mistyped path.
    computerPathErrorTextField->hide();
    // There is nothing above the root. Cleaning the path first makes forms such as "/music/.."
    // count as the root too.
    upButton->setEnabled(!folder.isEmpty() && QDir::cleanPath(folder) != QDir::rootPath());
}

void IRManagerWindow::upAction()
{
    const QString folder = viewModel_ ? QString::fromStdString(viewModel_->activeComputerFolder()) : QString();
    // The same condition that disables upButton, repeated so that the action is harmless even if
    // called while the button is out of step.
    if (!viewModel_ || folder.isEmpty() || QDir::cleanPath(folder) == QDir::rootPath())
        return;
    // Cleaning removes a trailing slash, which matters here: "/music/irs/" becomes "/music/irs"
    // and its parent "/music", whereas the path of the uncleaned form would be "/music/irs" again.
    const QString parent = QFileInfo(QDir::cleanPath(folder)).path();
    // The search belonged to the folder being left. The fill also reads this field to choose its
    // placeholder, so old text would make an empty folder say "NO FILES FOUND".
    computerMemorySearchBar->searchTextField->setText(QString());
    viewModel_->loadComputerMemoryWith(parent.toStdString(), false);
}

void IRManagerWindow::openTypedPath()
{
    QString typed = computerPathField->text().trimmed();
    // Expands the home folder for "~" and "~/irs" only: the tilde is cut off and the rest, "/irs",
    // is appended to the home path. "~name" stays as typed and fails the absolute path test below.
    if (typed == QStringLiteral("~") || typed.startsWith(QStringLiteral("~/")))
        typed = QDir::homePath() + typed.mid(1);
    const QFileInfo info(typed);
    // A relative path is refused even if such a folder exists, since its meaning would depend on
    // the process's working directory. An empty field gets its own message.
    if (typed.isEmpty() || !info.isAbsolute() || !info.isDir()) {
        computerPathErrorTextField->setText(typed.isEmpty() ? QStringLiteral("TYPE THE PATH OF A FOLDER")
                                                            : QStringLiteral("NO SUCH FOLDER"));
        computerPathErrorTextField->show();
        return;
    }
    computerPathErrorTextField->hide();
    if (!viewModel_)
        return;
    computerMemorySearchBar->searchTextField->setText(QString());
    // Cleaned so that the view model receives a plain path: "/a/../b" goes out as "/b".
    viewModel_->loadComputerMemoryWith(QDir::cleanPath(info.absoluteFilePath()).toStdString(), false);
}

void IRManagerWindow::doubleClickComputerMemoryOutlineView()
{
    IROutlineView* view = computerMemoryOutlineView;
    const IRManagerNode* node = view->treeModel()->nodeAt(view->indexAtRow(view->clickedRow()));
    // Only folders can be opened; a double click on a file, or on no row, does nothing.
    if (!node || !node->isFolder || !viewModel_)
        return;
    computerMemorySearchBar->searchTextField->setText(QString());
    viewModel_->loadComputerMemoryWith(node->url.value_or(std::string()), false);
}

// On the pedal side a double click renames a folder instead of opening it. Files and nodes marked
// final are left alone.
void IRManagerWindow::doubleClickDeviceMemoryOutlineView()
{
    IROutlineView* view = deviceMemoryOutlineView;
    const std::set<int> rows = view->selectedRows();
    if (rows.empty())
        return;
    // The set is ordered, so with several rows selected this is the topmost one.
    const int row = *rows.begin();
    if (!view->isRowShown(row))
        return;
    const QModelIndex index = view->indexAtRow(row);
    const IRManagerNode* node = view->treeModel()->nodeAt(index);
    if (!node || !node->isFolder || node->isFinal)
        return;
    if (auto cell = cellFor(index))
        cell->makeTitleNameFirstResponder(this);
}

void IRManagerWindow::sort(IRManagerSearchBar* bar)
{
    const auto type = defineTypeSearchBar(bar);
    if (!type || !viewModel_)
        return;
    if (*type == OutlineViewType::computerMemory)
        viewModel_->sortComputerMemory();
    else
        viewModel_->sortDeviceMemory();
}

void IRManagerWindow::createFolder(IRManagerSearchBar* bar)
{
    // An unknown bar yields an empty optional, which also differs from deviceMemory, so it is
    // turned away together with the computer's bar.
    if (defineTypeSearchBar(bar) != OutlineViewType::deviceMemory || !viewModel_)
        return;
    // Typing is held before the request goes out, because the name editor opens only later, in
    // nodeCreated; keys pressed in between would otherwise go elsewhere.
    TypeAhead::shared().hold(pedalFolderPatience);
    viewModel_->createFolderOnDeviceWithName("FOLDER", std::string());
}

void IRManagerWindow::filter(IRManagerSearchBar* bar, const QString& text)
{
    // The view model filters on its own queue, one request after another.
    const auto type = defineTypeSearchBar(bar);
    if (!type || !viewModel_)
        return;
    if (*type == OutlineViewType::computerMemory)
        viewModel_->filterComputerMemory(text.toStdString());
    else
        viewModel_->filterDeviceMemory(text.toStdString());
}

// ---- drag and drop

bool IRManagerWindow::validateDrop(const QModelIndex& proposed, const QMimeData& data)
{
    // The pedal's outline says where a drop is taken: not over the factory
    // content, nor anything else that takes none.
    const bool taken = dropIsTaken(proposed, data);
    // The frame follows the answer from one move to the next, so it disappears over a spot that
    // takes no drop and returns over one that does.
    deviceFileTreeBorder->setVisible(taken);
    if (taken)
        deviceFileTreeBorder->raise();
    return taken;
}

// Decides whether a drop at this place would be taken, and moves the row highlight as it goes.
// Over a node the drop needs a folder with enough room and files only; over blank space it needs
// tree items or at least one usable URL.
bool IRManagerWindow::dropIsTaken(const QModelIndex& proposed, const QMimeData& data)
{
    const IRManagerNode* node = deviceMemoryOutlineView->treeModel()->nodeAt(proposed);
    if (node && node->isFinal) {
        hideSelector();
        return false;
    }
    const int items = IRDragTypes::itemCount(data);
    if (items == 0)
        return false;
    const auto uuids = IRDragTypes::texts(data, IRDragTypes::irNodeUUID);
    const auto folders = IRDragTypes::flags(data);
    const QList<QUrl> urls = data.urls();
    // Without URLs the items come from one of the trees and count as valid from the start. With
    // URLs at least one must be a WAV file or a local folder, so a mixed drop passes on its usable
    // part.
    bool valid = urls.isEmpty();
    bool anyDirectory = false;
    for (const QUrl& url : urls) {
        const QFileInfo file(url.toLocalFile());
        const bool directory = url.isLocalFile() && file.isDir();
        anyDirectory = anyDirectory || directory;
        if (directory || isWav(file.suffix()))
            valid = true;
    }
    if (node) {
        // Remaining room, computed as a signed number: a folder two short of the limit takes two
        // dragged items but refuses three.
        const int free = kMaxFiles - static_cast<int>(node->childrens.size());
        // The old highlight goes before the checks below, so a refusal leaves no row marked and an
        // acceptance marks just the new one.
        hideSelector();
        if (free < items)
            return false;
        if (!node->isFolder)
            return false;
        // Folders cannot go inside a pedal folder, whether they come from a tree, flagged in the
        // drag data, or from outside as directories.
        if (std::find(folders.begin(), folders.end(), true) != folders.end() || anyDirectory || !valid)
            return false;
        const int row = deviceMemoryOutlineView->rowForIndex(proposed);
        if (deviceMemoryOutlineView->isRowShown(row))
            deviceMemoryOutlineView->setDropHighlightRow(row);
        // Remembered so that hideSelector knows there is a highlight to clear.
        prevDragOverIndex = row;
        return true;
    }
    // An invalid index stands for the blank area, that is, the top level. A valid index without a
    // node is refused below.
    if (!proposed.isValid())
        return !uuids.empty() || valid;
    return false;
}

// Runs when the mouse is released. It sorts the dragged data into parallel lists of names, paths
// and folder flags and hands them to the view model, which does the actual copying or moving.
bool IRManagerWindow::acceptDrop(const QModelIndex& target, const QMimeData& data)
{
    if (IRDragTypes::itemCount(data) == 0)
        return false;
    const auto uuids = IRDragTypes::texts(data, IRDragTypes::irNodeUUID);
    const auto names = IRDragTypes::texts(data, IRDragTypes::irFileName);
    const auto paths = IRDragTypes::texts(data, IRDragTypes::irFilePath);
    const auto folders = IRDragTypes::flags(data);
    const QList<QUrl> urls = data.urls();
    // rfind with position 0 is a prefix test: "/ir/a/b.wav" counts as coming from the pedal,
    // "/home/ir/b.wav" does not. Only the first path is looked at.
    const bool pedalSource = !paths.empty() && paths.front().rfind("/ir/", 0) == 0;
    const IRManagerNode* node = deviceMemoryOutlineView->treeModel()->nodeAt(target);
    // Factory content takes nothing, however the drop came.
    if (node && node->isFinal)
        return false;
    // A node that has no identifier is treated like a drop on blank space.
    const std::optional<std::string> targetId = node ? node->uuid : std::nullopt;
    // A drop on a folder always goes ahead. On blank space it goes ahead only for items from
    // outside the pedal, and only while the pedal has fewer than kMaxFolders folders.
    const bool handOver = targetId || !(pedalSource || deviceMemoryFoldersCount >= kMaxFolders);
    if (handOver && viewModel_) {
        const std::string folder = targetId.value_or(std::string());
        if (!names.empty())
            viewModel_->dropOnDeviceToFolder(folder, names, paths, uuids.empty() ? std::nullopt : std::optional(uuids),
                                             folders);
        if (!urls.isEmpty()) {
            // The three lists run in parallel: entry i in each describes the same item, so every
            // branch below has to push to all three.
            std::vector<std::string> fileNames, filePaths;
            std::vector<bool> isFolders;
            for (const QUrl& url : urls) {
                if (!url.isValid() || !url.isLocalFile())
                    continue;
                const QFileInfo file(url.toLocalFile());
                if (isWav(file.suffix())) {
                    // Only the last suffix is removed: "room.57.wav" becomes "room.57".
                    fileNames.push_back(file.completeBaseName().toStdString());
                    filePaths.push_back(file.filePath().toStdString());
                    isFolders.push_back(false);
                }
                if (!file.isDir())
                    continue;
                // Hidden and system entries count as well. The listing is left unsorted because it
                // only matters whether a WAV file is there, not which comes first.
                const QFileInfoList entries =
                    QDir(file.filePath())
                        .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::NoSort);
                for (const QFileInfo& entry : entries)
                    if (entry.isFile() && isWav(entry.suffix())) {
                        // The folder itself is recorded, not the file found in it. A folder "Cabs"
                        // holding a.wav and b.wav gives one entry named "Cabs" with its flag set;
                        // a folder with no WAV file directly inside gives none, as subfolders are
                        // not searched.
                        fileNames.push_back(file.fileName().toStdString());
                        filePaths.push_back(file.filePath().toStdString());
                        isFolders.push_back(true);
                        // One match is enough; going on would list the same folder once per file.
                        break;
                    }
            }
            viewModel_->dropOnDeviceToFolder(folder, fileNames, filePaths, std::nullopt, isFolders);
        }
    }
    hideSelector();
    return true;
}

void IRManagerWindow::hideSelector()
{
    // -1 means that no row is highlighted, so repeated calls during a drag cost nothing.
    if (prevDragOverIndex < 0)
        return;
    deviceMemoryOutlineView->setDropHighlightRow(-1);
    prevDragOverIndex = -1;
}

void IRManagerWindow::dragFeedback(bool on)
{
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(computerFileTreeContainer->graphicsEffect());
    // The effect is created on first use and then kept; the container owns it, so later drags only
    // change its opacity.
    if (!dim) {
        dim = new QGraphicsOpacityEffect(computerFileTreeContainer);
        computerFileTreeContainer->setGraphicsEffect(dim);
    }
    // While a drag is under way the computer's tree fades to 40 percent and the frame marks the
    // pedal's tree as the target.
    dim->setOpacity(on ? 0.4 : 1.0);
    deviceFileTreeBorder->setVisible(on);
    if (on)
        deviceFileTreeBorder->raise();
}

void IRManagerWindow::dragEnterEvent(QDragEnterEvent* event)
{
    dragFeedback(true);
    // Qt sends the later leave and drop events only to a widget that accepted the enter event;
    // without this the dimming could stay on.
    event->accept();
}

void IRManagerWindow::dragLeaveEvent(QDragLeaveEvent* event)
{
    dragFeedback(false);
    event->accept();
}

void IRManagerWindow::dropEvent(QDropEvent* event)
{
    dragFeedback(false);
    // A drop that lands on the window instead of the pedal's tree is not taken; only the feedback
    // is undone.
    event->ignore();
}

// ---- keys and menus

void IRManagerWindow::deleteKeyPressed()
{
    std::vector<std::optional<std::string>> ids;
    // Works on the pedal's selected rows, even when the key was pressed in the computer's tree.
    for (const auto& node : getIRManagerNodeData(deviceMemoryOutlineView, deviceMemoryOutlineView->selectedRows())) {
        // A folder named FACTORY, in any letter case, is left out of the request while the rest of
        // the selection stays in.
        if (node->isFolder && QString::fromStdString(node->name).toUpper() == QStringLiteral("FACTORY"))
            continue;
        ids.push_back(node->uuid);
    }
    // If nothing is left after that filter, no confirmation appears.
    if (!ids.empty())
        showDeleteConfirmation(ids, OutlineViewType::deviceMemory);
}

void IRManagerWindow::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main Return key and the Enter key of the number pad as two different keys.
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The open panels come before the delete key and the base class. The folder question is tested
    // first and also takes Escape as "no"; the other panel below reacts to the confirming keys
    // alone.
    if (copyToRootView->isVisible() && (confirm || event->key() == Qt::Key_Escape)) {
        confirm ? copyToRootYesAction() : copyToRootNoAction();
        return;
    }
    if (convertFileView->isVisible() && confirm) {
        okConvertFileAction();
        return;
    }
    // The keypad flag is masked out so that Delete on the number pad works too. With Shift, Ctrl
    // or another modifier the key goes on to the base class.
    if ((event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        deleteKeyPressed();
        return;
    }
    IRWindowBase::keyPressEvent(event);
}

void IRManagerWindow::rightMouseUp(IROutlineView* view, QPoint windowPoint)
{
    if (!defineTypeOutlineView(view))
        return;
    // Set before the menu is built, because the menu's actions later read it to learn which tree
    // they act on.
    selectedOutlineView = view;
    const int row = view->clickedRow();
    OrvelContextMenu* menu = nullptr;
    // A click below the rows opens the general menu on the pedal side and nothing on the computer
    // side.
    if (row < 0) {
        if (view == computerMemoryOutlineView)
            return;
        menu = defineContextMenu(std::nullopt, view);
    } else {
        const std::set<int> selected = view->selectedRows();
        // A click inside the selection acts on all of it, a click outside on the clicked row
        // alone: with rows 2 and 3 selected, clicking 3 gives {2, 3} and clicking 5 gives {5}. The
        // tree's own selection is not changed.
        const std::set<int> rows = !selected.empty() && selected.count(row) ? selected : std::set<int>{row};
        selectedNodesForMenu = rows;
        menu = defineContextMenu(getIRManagerNodeData(view, rows), view);
    }
    if (!menu)
        return;
    openMenu = menu;
    connect(menu, &QObject::destroyed, this, [this](QObject* gone) {
        // The state is cleared only by the menu that is current. An older menu destroyed after a
        // new one has opened must not wipe the new one's target.
        if (gone == openMenu)
            contextMenuDidClose();
    });
    menu->showMenu(QPointF(windowPoint), content_, false);
}

// Picks a menu by what was clicked. No list at all means blank space and gives the root menu; an
// empty list, by contrast, gives no menu.
OrvelContextMenu* IRManagerWindow::defineContextMenu(const std::optional<IRManagerNodeList>& nodes, IROutlineView* view)
{
    if (!nodes)
        return MenuConstructor::createIRRootMenu(this, this, {deviceMemoryFoldersCount < kMaxFolders});
    // The computer tree's menu would have no rows: none shows.
    if (defineTypeOutlineView(view) != OutlineViewType::deviceMemory || nodes->empty())
        return nullptr;
    // Renaming needs exactly one node, and one that is not final; the size test comes first, so
    // front() is read only for a single node.
    const bool renamable = nodes->size() == 1 && !nodes->front()->isFinal;
    // A selection that mixes factory and other elements still offers deletion; only one made up
    // entirely of factory elements does not.
    const bool deletable = !IRManagerNodes::isContainsFactoryElementsOnly(*nodes);
    if (IRManagerNodes::isContainsFoldersOnly(*nodes))
        return MenuConstructor::createIRFolderMenu(this, this, {renamable, true, deletable});
    if (IRManagerNodes::isContainsFilesOnly(*nodes))
        return MenuConstructor::createIRFileMenu(this, this, {renamable, true, deletable});
    return MenuConstructor::createIRMixedMenu(this, this, {deletable});
}

// Forgets the menu's target. The actions below do nothing without it, so they have to run before
// the menu is destroyed.
void IRManagerWindow::contextMenuDidClose()
{
    openMenu = nullptr;
    selectedOutlineView = nullptr;
    selectedNodesForMenu.reset();
}

void IRManagerWindow::rename(OrvelMenuItem*)
{
    IROutlineView* view = selectedOutlineView;
    if (!view || !selectedNodesForMenu || selectedNodesForMenu->empty())
        return;
    // The topmost row of the set, which is also the only one when renaming was offered by
    // defineContextMenu.
    const int row = *selectedNodesForMenu->begin();
    if (!view->isRowShown(row))
        return;
    auto cell = cellFor(view->indexAtRow(row));
    if (!cell)
        return;
    cell->makeTitleNameFirstResponder(this);
    // Records the renamed row as that tree's selection; a view unknown to selectedNodesFor is
    // skipped.
    if (auto* stored = selectedNodesFor(view))
        *stored = std::set<int>{row};
}

void IRManagerWindow::deleteItem(OrvelMenuItem*)
{
    IROutlineView* view = selectedOutlineView;
    if (!view || !selectedNodesForMenu || selectedNodesForMenu->empty())
        return;
    std::vector<std::optional<std::string>> ids;
    for (const auto& node : getIRManagerNodeData(view, *selectedNodesForMenu))
        ids.push_back(node->uuid);
    if (const auto type = defineTypeOutlineView(view))
        showDeleteConfirmation(ids, *type);
}

void IRManagerWindow::createNewFolder(OrvelMenuItem*)
{
    if (!viewModel_)
        return;
    // Its name field opens once the pedal has made the folder: what is typed meanwhile is its name.
    TypeAhead::shared().hold(pedalFolderPatience);
    viewModel_->createFolderOnDeviceWithName("FOLDER", std::string());
}

void IRManagerWindow::copy(OrvelMenuItem*)
{
    if (selectedOutlineView && selectedNodesForMenu)
        copyRows(selectedOutlineView, *selectedNodesForMenu);
}

void IRManagerWindow::paste(OrvelMenuItem*)
{
    // After a click on blank space there are no stored rows, and the empty set makes pasteAtRows
    // paste without a target node.
    if (selectedOutlineView)
        pasteAtRows(selectedOutlineView, selectedNodesForMenu.value_or(std::set<int>{}));
}

void IRManagerWindow::copySelection(IROutlineView* view) { copyRows(view, view->selectedRows()); }

void IRManagerWindow::pasteToSelection(IROutlineView* view) { pasteAtRows(view, view->selectedRows()); }

// Shared by the menu and the copy shortcut. The four lists are built in the same order, so
// position i describes the same node in each.
void IRManagerWindow::copyRows(IROutlineView* view, const std::set<int>& rows)
{
    const IRManagerNodeList nodes = getIRManagerNodeData(view, rows);
    if (nodes.empty() || !viewModel_)
        return;
    std::vector<std::optional<std::string>> uuids, paths;
    std::vector<std::string> names;
    std::vector<bool> folders;
    for (const auto& node : nodes) {
        uuids.push_back(node->uuid);
        names.push_back(node->name);
        paths.push_back(node->url);
        folders.push_back(node->isFolder);
    }
    // A list holding an absent entry goes as no list.
    bool uuidGap = false, pathGap = false;
    auto uuidTexts = nonNullTexts(uuids, uuidGap);
    auto pathTexts = nonNullTexts(paths, pathGap);
    // One gap drops its whole list, since a partly filled one could not be matched to the names.
    // With three nodes of which one lacks an identifier, the identifiers go as an empty list while
    // three names and three flags are still sent.
    viewModel_->copyNodes(uuidGap ? std::vector<std::string>{} : uuidTexts, names,
                          pathGap ? std::vector<std::string>{} : pathTexts, folders);
}

void IRManagerWindow::pasteAtRows(IROutlineView* view, const std::set<int>& rows)
{
    if (!viewModel_)
        return;
    if (rows.empty()) {
        viewModel_->pasteNodesToFolderWithUUID(std::string());
        return;
    }
    // Only the topmost row counts as the target when several are selected. Its identifier is
    // passed on whether it is a folder or a file.
    const IRManagerNode* node = view->treeModel()->nodeAt(view->indexAtRow(*rows.begin()));
    if (!node)
        return;
    viewModel_->pasteNodesToFolderWithUUID(node->uuid.value_or(std::string()));
}

// ---- panels

void IRManagerWindow::setClosable(bool closable)
{
    if (closable_ == closable)
        return;
    closable_ = closable;
    // Qt hides a visible window when its flags change. The visibility is therefore read beforehand
    // and the window shown again, while a hidden one stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowCloseButtonHint, closable);
    if (shown)
        show();
}

// Starts the panel afresh for a file: progress back to zero and the cancel button enabled again,
// as an earlier run leaves it disabled. The window cannot be closed from its title bar until
// uploadFileCompleted.
void IRManagerWindow::uploadFileNameUpdated(const QString& fileName)
{
    uploadFileView->show();
    uploadFileView->raise();
    uploadFileCancelButton->setEnabled(true);
    uploadFileNameTextField->setText(fileName.toUpper());
    uploadFileNameTextField->setToolTip(uploadFileNameTextField->text());
    uploadFileProgressIndicator->setValue(0);
    uploadFileProgressTextField->setText(QStringLiteral("0%"));
    setClosable(false);
}

// Takes progress as a fraction and cuts off the decimals: 0.999 shows as 99%, so 100% appears only
// at the full value. The message is placed directly before the number with no space added.
void IRManagerWindow::uploadFileProgressUpdated(float progress, const QString& message)
{
    uploadFileProgressIndicator->setValue(static_cast<int>(static_cast<double>(progress) * 100.0));
    const float percent = progress * 100.0f;
    uploadFileProgressTextField->setText(message + QString::number(static_cast<int>(percent)) + QStringLiteral("%"));
}

void IRManagerWindow::uploadFileCompleted(bool success)
{
    uploadFileProgressTextField->setText(success ? QStringLiteral("Done: 100%") : QStringLiteral("ERROR"));
    uploadFileCancelButton->setEnabled(false);
    // Unconditional: it also hides a panel a newer run has shown meanwhile.
    QPointer<IRManagerWindow> target(this);
    // The panel stays for two seconds so the result can be read. The window can already be closed
    // during that time, hence the guarded pointer instead of this.
    scheduleAfter(2000, [target] {
        if (target)
            target->uploadFileView->hide();
    });
    setClosable(true);
}

void IRManagerWindow::cancelUploadFileAction()
{
    // Disabled at once so that a second click cannot send another cancel request.
    uploadFileCancelButton->setEnabled(false);
    if (!viewModel_)
        return;
    QPointer<IRManagerWindow> target(this);
    viewModel_->cancelFileUploading([target] {
        // Widgets may be touched on the main thread only, so the callback moves there first and
        // checks there whether the window still exists.
        performOnMainThread([target] {
            if (target)
                target->uploadFileView->hide();
        });
    });
}

void IRManagerWindow::convertResultUpdated(const QString& fileName, const QString& message)
{
    convertFileView->show();
    convertFileView->raise();
    convertFileNameTextField->setText(fileName.toUpper());
    convertFileNameTextField->setToolTip(convertFileNameTextField->text());
    convertFileMessageTextField->setText(message);
    // With the focus on OK the message can be dismissed from the keyboard straight away.
    convertFileOkButton->setFocus(Qt::OtherFocusReason);
}

void IRManagerWindow::okConvertFileAction()
{
    // Hidden before the view model is told, so that if it shows another result during that call,
    // the new panel is not hidden again.
    convertFileView->hide();
    if (viewModel_)
        viewModel_->closeConvertResult();
}

void IRManagerWindow::copyToRootUpdated(const QString& question)
{
    copyToRootView->show();
    copyToRootView->raise();
    copyToRootNameTextField->setText(question);
    // "Create New Folder" gets the focus and so is the answer the keyboard gives by default.
    copyToRootYesButton->setFocus(Qt::OtherFocusReason);
}

void IRManagerWindow::copyToRootNoAction()
{
    // The panel goes before the answer is passed on, so a further question raised by that call
    // stays visible; the "yes" path keeps the same order.
    copyToRootView->hide();
    if (viewModel_)
        viewModel_->closeCopyToRootWithResult(false);
}

void IRManagerWindow::copyToRootYesAction()
{
    copyToRootView->hide();
    if (viewModel_)
        viewModel_->closeCopyToRootWithResult(true);
}

// Nothing is deleted here directly: the identifiers are stored in the sheet's confirm action and
// sent only when the user agrees.
void IRManagerWindow::showDeleteConfirmation(const std::vector<std::optional<std::string>>& ids, OutlineViewType type)
{
    // alertSheet_ is a replaceable source of sheets. If it is unset or returns none, the request
    // ends without deleting anything.
    AlertSheet* sheet = alertSheet_ ? alertSheet_() : nullptr;
    if (!sheet)
        return;
    if (!content_) {
        // With no content to show it on, the sheet would have no further use, so it is released
        // here.
        sheet->deleteLater();
        return;
    }
    sheet->setup(AlertTypes{AlertTypes::Kind::irManagerItemDeleted, {}});
    sheet->showSelf(content_);
    QPointer<AlertSheet> guard(sheet);
    // Serves as the cancel action and as the first step of confirming. The sheet may be gone
    // already, hence the guard, and it is freed with deleteLater because this code runs from the
    // sheet's own action.
    const auto remove = [guard] {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
    };
    std::vector<std::string> texts;
    for (const auto& id : ids)
        texts.push_back(id.value_or(std::string()));
    const auto confirm = [this, remove, texts, type] {
        remove();
        if (!viewModel_)
            return;
        if (type == OutlineViewType::deviceMemory) {
            viewModel_->deleteDeviceNodesWithUUID(texts);
            // The stored row numbers would refer to other nodes once the deleted ones are gone, so
            // they are dropped for the side concerned.
            if (deviceMemorySelectedNodes)
                deviceMemorySelectedNodes->clear();
        } else {
            viewModel_->deleteComputerNodesWithUUID(texts);
            if (computerMemorySelectedNodes)
                computerMemorySelectedNodes->clear();
        }
    };
    sheet->setActions(confirm, remove);
}
