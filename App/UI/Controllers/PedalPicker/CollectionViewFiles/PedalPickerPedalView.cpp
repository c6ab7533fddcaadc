/*
 * Builds the pedal tiles and the add tile of the picker, paints them and turns input into delegate
 * calls. A record enters through setupCell, which sets the images, the connection state, the marks
 * and finally the spoken name; later connection changes come through setIsPedalConnected alone.
 * The face button paints from the tile's private fields, so a change to them needs a repaint of
 * the face. Clicks, keys and screen reader presses meet in the button's clicked signal, while
 * right clicks and menu keys meet in openMenu. Sizes are settled in resizeEvent, which remakes the
 * face image and places the marks.
 */
#include "UI/Controllers/PedalPicker/CollectionViewFiles/PedalPickerPedalView.h"

#include "UI/Common/Widgets/ContextMenu/ContextMenuKeys.h"

#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include "Registry/DeviceType.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kFaceCorner = 4;
constexpr int kMarkerSize = 16;
constexpr int kUpdateBadgeSize = 12;
constexpr int kVirtualMarkHeight = 12;
constexpr int kPedalInset = 2;

// A small painted mark over the tile that lets clicks through.
class Mark : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    Mark(QWidget* parent, const char* name, Paint paint) : QWidget(parent), paint_(std::move(paint))
    {
        setObjectName(QString::fromLatin1(name));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Called without a check, so a Mark must be given a callable painter.
        paint_(painter, QRectF(rect()));
    }

private:
    Paint paint_;
};

} // namespace

// ---- PedalFace

PedalFace::PedalFace(PedalPickerPedalView* tile) : QAbstractButton(tile), tile_(tile)
{
    setObjectName(QStringLiteral("pedalButton"));
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by a click, so the focus ring in paintEvent does not appear for
    // mouse users.
    setFocusPolicy(Qt::TabFocus);
}

void PedalFace::addAccessibleStates(QAccessible::State& state) const
{
    // Only the accessible state says disabled. The widget itself stays enabled, so a click on a
    // disconnected pedal still selects it.
    if (!tile_->isConnected_)
        state.disabled = true;
}

void PedalFace::doAccessibleAction(const QString& action)
{
    // Goes through click() so that a screen reader's press emits the same clicked signal as the
    // mouse and ends in pedalSelect.
    if (action == QAccessibleActionInterface::pressAction())
        click();
}

bool PedalFace::event(QEvent* event)
{
    // The key is used up even when openMenu decides that this pedal has no menu. The centre is
    // taken from the tile's rect, since openMenu expects tile coordinates.
    if (ContextMenuKeys::asksForMenu(event)) {
        event->accept();
        tile_->openMenu(QRectF(tile_->rect()).center());
        return true;
    }
    return QAbstractButton::event(event);
}

void PedalFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kFaceCorner, kFaceCorner);
    painter.setClipPath(clip);
    // The image is stretched to the button, so one made at another size, even a single pixel,
    // still fills the face until it is remade.
    if (tile_->face_)
        painter.drawImage(QRectF(rect()), *tile_->face_);
    else
        painter.fillRect(rect(), OrvelColors::folderCellColor());
    // On a 100 by 64 face with the virtual mark, area is 64 - 12 - 2 = 50 and room is 80 by 27.5.
    // A 160 by 40 logo scales to 80 by 20 and lands at x 10, y 15. isVisibleTo asks about the mark
    // relative to the tile, so the answer is right even before the tile itself is on screen.
    if (!tile_->logo_.isNull()) {
        // The logo as large as fits inside a margin, in its own proportions,
        // above the virtual mark when there is one.
        const double area =
            tile_->virtualMark_->isVisibleTo(tile_) ? height() - kVirtualMarkHeight - kPedalInset : height();
        const QSizeF room(width() * 0.8, area * 0.55);
        QSizeF size = tile_->logo_.actualSize(QSize(160, 40));
        size.scale(room, Qt::KeepAspectRatio);
        const QRectF box(QPointF((width() - size.width()) / 2, (area - size.height()) / 2), size);
        tile_->logo_.paint(&painter, box.toAlignedRect());
    }
    if (hasFocus()) {
        // The ring runs along the edge the clip cuts, so clipping is lifted first. The half-pixel
        // inset centres the one-pixel pen on whole pixels.
        painter.setClipping(false);
        painter.setPen(QPen(OrvelColors::defaultTextColor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kFaceCorner, kFaceCorner);
    }
}

// ---- PedalPickerPedalView

PedalPickerPedalView::PedalPickerPedalView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PedalPickerCollectionViewItem"));
    topContainer_ = new QWidget(this);
    topContainer_->setObjectName(QStringLiteral("topContainer"));
    // The effect covers the container and its children. The face is therefore moved into the
    // container below, while the marks are children of the tile and keep full strength over a
    // dimmed face. They are also made after the container, which stacks them above it.
    dimming_ = new QGraphicsOpacityEffect(topContainer_);
    dimming_->setOpacity(1.0);
    topContainer_->setGraphicsEffect(dimming_);
    auto* face = new PedalFace(this);
    face->setParent(topContainer_);
    pedalButton_ = face;
    connect(pedalButton_, &QAbstractButton::clicked, this, [this] { pedalSelect(); });

    disconnected_ = new Mark(this, "imageViewDisconnected", [](QPainter& painter, const QRectF& box) {
        imageNamed(QStringLiteral("icon-disconnected")).paint(&painter, box.toAlignedRect());
    });
    virtualMark_ = new Mark(this, "virtualLabelContainer", [](QPainter& painter, const QRectF& box) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(OrvelColors::accent2());
        painter.drawRoundedRect(box, 2, 2);
        painter.setPen(OrvelColors::defaultTextColor());
        painter.setFont(OrvelFont::getFont(OrvelFontType::bold, 9));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("VIRTUAL"));
    });
    updateBadge_ = new Mark(this, "updateNotifyContainer", [](QPainter& painter, const QRectF& box) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(OrvelColors::yellowAccent1());
        painter.drawEllipse(box);
        painter.setPen(OrvelColors::accent2());
        painter.setFont(OrvelFont::getFont(OrvelFontType::bold, 9));
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("!"));
    });
    disconnected_->hide();
    virtualMark_->hide();
    updateBadge_->hide();
    // Needs the effect and the marks to exist already. A new tile starts dimmed with the
    // disconnected marker shown, and no name is set because modelName_ is still empty.
    setIsPedalConnected(false);
}

void PedalPickerPedalView::setupCell(const PedalPickerUIModel& pedal)
{
    setupImages(pedal.pedalType);
    setIsPedalConnected(pedal.isPedalConnected);
    setIsPedalVirtual(pedal.isVirtualPedal);
    // The badge wins over the virtual mark: a virtual pedal that needs an update shows only the
    // badge, and its logo is then centred in the full height.
    updateBadge_->setVisible(pedal.isUpdateRequired);
    virtualMark_->setVisible(!pedal.isUpdateRequired && pedal.isVirtualPedal);
    // The face reads the virtual mark's visibility when it paints, so a change there calls for a
    // repaint of the face.
    pedalButton_->update();

    // The model's own name ("Cendral JQ"), as the rest of the application
    // gives it; the name of the tile's look only for a model it lacks.
    QString name = QString::fromStdString(
        DC::DeviceTypes::getName(static_cast<DC::DeviceType>(pedal.pedalType), pedal.isVirtualPedal));
    if (name.isEmpty())
        name = (pedal.isVirtualPedal ? QStringLiteral("Virtual ") : QString()) +
               UIPedalTypeHelper::getName(pedal.pedalType);
    // Two pedals of one model differ by the serial number the right panel shows.
    if (!pedal.serialNumber.isEmpty())
        name += QStringLiteral(", ESN ") + pedal.serialNumber;
    // Kept without any state suffix, so nameFace can start from it afresh whenever the connection
    // changes. Both fields must hold the new record before nameFace runs.
    modelName_ = name;
    isUpdateRequired_ = pedal.isUpdateRequired;
    nameFace();
}

void PedalPickerPedalView::nameFace()
{
    QString name = modelName_;
    // Only one reason is given: a disconnected pedal that also needs an update is named with the
    // update alone.
    if (isUpdateRequired_)
        name += QStringLiteral(", firmware update required");
    else if (!isConnected_)
        name += QStringLiteral(", not connected");
    // Compared before the name is set, so that screen readers hear of a change only when the text
    // really differs.
    const bool renamed = pedalButton_->accessibleName() != name;
    pedalButton_->setAccessibleName(name);
    pedalButton_->setToolTip(name);
    if (renamed && QAccessible::isActive()) {
        QAccessibleEvent changed(pedalButton_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void PedalPickerPedalView::setupImages(UIPedalType type)
{
    // Remembered because resizeEvent has to find the plate colour again to remake the face.
    type_ = type;
    // A model has a face of its own where its logo has a plate.
    const auto colour = UIPedalTypeHelper::logoPlateColor(type);
    if (!colour) {
        // Clears whatever an earlier model left in the tile; paintEvent then falls back to a flat
        // fill without a logo.
        face_.reset();
        logo_ = QIcon();
        logoName_.clear();
        pedalButton_->update();
        return;
    }
    logoName_ = UIPedalTypeHelper::logoImageName(type);
    logo_ = imageNamed(logoName_);
    face_ = drawRectangleOnImage(QRectF(pedalButton_->rect()), *colour, kFaceCorner);
    // A face made before the tile had its size is made again when it gets one.
    if (!face_)
        face_ = drawRectangleOnImage(QRectF(0, 0, 1, 1), *colour, kFaceCorner);
    pedalButton_->update();
}

void PedalPickerPedalView::setIsPedalConnected(bool connected)
{
    // Taken before the assignment, so setting the same state again sends no accessibility event.
    const bool changed = connected != isConnected_;
    isConnected_ = connected;
    dimming_->setOpacity(connected ? 1.0 : deviceDisconnectedAlpha);
    disconnected_->setVisible(!connected);
    // Unplugged or back, the face says so, and reads as unavailable or not.
    if (!modelName_.isEmpty())
        nameFace();
    if (changed && QAccessible::isActive()) {
        QAccessible::State state;
        // The same flag is sent in both directions, as it tells which state changed and not its
        // new value. The value comes from addAccessibleStates, which reads isConnected_, so that
        // must be assigned first.
        state.disabled = true;
        AccessibleControl::notifyStateChanged(pedalButton_, state);
    }
}

double PedalPickerPedalView::topContainerOpacity() const { return dimming_->opacity(); }

void PedalPickerPedalView::pedalSelect()
{
    if (PedalPickerPedalViewDelegate* strip = delegate_.get())
        strip->pedalSelected(this);
}

void PedalPickerPedalView::mousePressEvent(QMouseEvent* event)
{
    // A right press is taken, so that its release comes here.
    if (event->button() == Qt::RightButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

// A button ignores the right button, so right clicks on the face travel up to the tile and arrive
// here in tile coordinates.
void PedalPickerPedalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    openMenu(event->position());
}

void PedalPickerPedalView::openMenu(QPointF location)
{
    // Only a disconnected or virtual pedal can be closed from its tile.
    if (isConnected_ && !isVirtual_)
        return;
    if (PedalPickerPedalViewDelegate* strip = delegate_.get())
        strip->pedalRightClicked(this, location);
}

void PedalPickerPedalView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    topContainer_->setGeometry(rect());
    // Sized before the face is drawn, because the image takes its size from the button's rect.
    pedalButton_->setGeometry(topContainer_->rect());
    // The face is made at the face's size.
    if (const auto colour = UIPedalTypeHelper::logoPlateColor(type_))
        face_ = drawRectangleOnImage(QRectF(pedalButton_->rect()), *colour, kFaceCorner);
    placeMarks();
}

// QRect's right() and bottom() are the last pixel inside, hence the + 1. In a 100 by 64 tile the
// badge starts at x 99 - 12 - 2 + 1 = 86 and leaves two pixels free. The virtual mark starts at y
// 63 - 12 - 2 + 1 = 50, exactly where the logo area in PedalFace::paintEvent ends, so the two
// formulas must change together.
void PedalPickerPedalView::placeMarks()
{
    const QRect box = rect();
    disconnected_->setGeometry(box.center().x() - kMarkerSize / 2, box.center().y() - kMarkerSize / 2, kMarkerSize,
                               kMarkerSize);
    updateBadge_->setGeometry(box.right() - kUpdateBadgeSize - kPedalInset + 1, kPedalInset, kUpdateBadgeSize,
                              kUpdateBadgeSize);
    // 44 pixels wide, but narrower once the tile is under 48, so the inset stays free on both
    // sides.
    const int markWidth = std::min(44, box.width() - 2 * kPedalInset);
    virtualMark_->setGeometry(box.center().x() - markWidth / 2, box.bottom() - kVirtualMarkHeight - kPedalInset + 1,
                              markWidth, kVirtualMarkHeight);
}

// Asks for the virtual form of the model's name and replaces the general text set in the
// constructor; a model without a name gets that general text back.
void AddPedalPickerView::setNextModel(std::uint32_t fidpid)
{
    const QString name =
        QString::fromStdString(DC::DeviceTypes::getName(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid), true));
    const QString text = name.isEmpty() ? QStringLiteral("Add Virtual Pedal") : QStringLiteral("Add ") + name;
    button_->setAccessibleName(text);
    button_->setToolTip(text);
}

AddPedalPickerView::AddPedalPickerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AddPedalPickerView"));
    // Adds no signals or slots, so it needs no Q_OBJECT and can be local to the constructor.
    class AddFace : public QAbstractButton {
    public:
        using QAbstractButton::QAbstractButton;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setPen(QPen(hasFocus() ? OrvelColors::defaultTextColor() : OrvelColors::borderGray(), 1));
            painter.setBrush(isDown() ? OrvelColors::accent2() : OrvelColors::folderCellColor());
            painter.drawRoundedRect(frame, kFaceCorner, kFaceCorner);
            // At most 20 pixels, with at least 8 left over in the shorter direction: a tile 30
            // high gives 20, one 24 high gives 16.
            const int side = std::min(20, std::min(width(), height()) - 8);
            imageNamed(QStringLiteral("icon-add-pedal"))
                .paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
        }
    };
    auto* button = new AddFace(this);
    button->setObjectName(QStringLiteral("addButton"));
    button->setAccessibleName(QStringLiteral("Add Virtual Pedal"));
    button->setToolTip(QStringLiteral("Add Virtual Pedal"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    button_ = button;
    createDefaultConstraints(button, this);
    // The delegate is looked up at each press, so it may be set, changed or gone after
    // construction.
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (AddPedalPickerViewDelegate* strip = delegate_.get())
            strip->addPedalPickerPressed();
    });
}
