/*
 * Builds and fills the one-line row that shows a save destination inside a host widget.
 * configureLayout empties the host and builds the row for one type, keeping the labels that change
 * later in that type's field struct; the update methods then write model values into them. The
 * fields are QPointers, so a rebuild nulls those whose widgets it deletes, and updates skip null
 * fields. A type's layout must therefore be built before its values can show. The host is watched,
 * not owned.
 */
#include "UI/Controllers/SaveAs/DestinationFieldConfigurator.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"

#include <QHBoxLayout>

#include <iostream>

namespace {

OrvelTextField* clearLabel(QWidget* host, OrvelFontType type, double size, std::optional<float> kern = std::nullopt)
{
    OrvelTextField* label = CommonViewFactory::createClearLabel(host);
    label->setFont(OrvelFont::getFont(type, size));
    if (kern)
        label->setKernValue(*kern);
    return label;
}

// The fixed size policy keeps the row from stretching or squeezing the picture.
OrvelImageView* imageView(QWidget* host, const QIcon& image, QSize size = QSize(24, 24))
{
    auto* view = new OrvelImageView(image, size, host);
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return view;
}

} // namespace

DestinationFieldConfigurator::DestinationFieldConfigurator(QWidget* destinationView) : destinationView_(destinationView)
{
}

// DC devices get the plain number, zero-padded to two characters: 7 gives 07, 123 stays 123, and
// -1 stays -1 because the sign counts towards the width. Other types take the label used by the
// preset table cells, so both places agree.
QString DestinationFieldConfigurator::slotLabel(int presetNumber, int pedalType)
{
    if (!UIPedalTypeHelper::isDCDevice(uiPedalTypeFromRawValue(pedalType)))
        return PedalPresetTableCellView::slotLabel(presetNumber, pedalType);
    return QString::asprintf("%02d", presetNumber);
}

void DestinationFieldConfigurator::configureLayout(DestinationFieldType type)
{
    QWidget* host = destinationView_;
    if (!host)
        return;
    // Only direct children are listed, since deleting a widget also deletes its descendants; a
    // recursive list would come to hold pointers already freed.
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    // Qt does not install a second layout on a widget that has one, so the old one must go first.
    // On a first call it may be null, and deleting null does nothing.
    delete host->layout();
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    const auto centred = Qt::AlignVCenter;
    switch (type) {
    case DestinationFieldType::pedalPreset: {
        pedalPresetUI_.slotLabel = clearLabel(host, OrvelFontType::regular, 12, 0.55f);
        // A starting width; updatePedalPresetUIValue replaces it with one measured from the text.
        pedalPresetUI_.slotLabel->setFixedWidth(24);
        // The badge is what goes into the row; the engine label is kept for later updates to write
        // to.
        auto [badge, engine] = CommonViewFactory::Preset::createPresetEngineContainer(host);
        pedalPresetUI_.engineLabel = engine;
        pedalPresetUI_.nameLabel = CommonViewFactory::createClearLabel(host);
        row->addWidget(pedalPresetUI_.slotLabel, 0, centred);
        row->addSpacing(12);
        row->addWidget(badge, 0, centred);
        row->addSpacing(4);
        row->addWidget(pedalPresetUI_.nameLabel, 1, centred);
        break;
    }
    case DestinationFieldType::libraryPreset: {
        row->setContentsMargins(16, 0, 4, 0);
        auto [badge, engine] = CommonViewFactory::Preset::createPresetEngineContainer(host);
        libraryPresetUI_.engineLabel = engine;
        libraryPresetUI_.nameLabel = CommonViewFactory::createClearLabel(host);
        row->addWidget(badge, 0, centred);
        row->addSpacing(4);
        row->addWidget(libraryPresetUI_.nameLabel, 1, centred);
        break;
    }
    case DestinationFieldType::libraryFolder: {
        row->setContentsMargins(8, 0, 4, 0);
        row->addWidget(imageView(host, Constants::Image::folder()), 0, centred);
        row->addSpacing(4);
        libraryFolderUI_.nameLabel = clearLabel(host, OrvelFontType::bold, 14);
        libraryFolderUI_.nameLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        libraryFolderUI_.countLabel = clearLabel(host, OrvelFontType::regular, 11, 0.55f);
        libraryFolderUI_.countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(libraryFolderUI_.nameLabel, 0, centred);
        row->addSpacing(4);
        // The count takes the room left.
        row->addWidget(libraryFolderUI_.countLabel, 1, centred);
        break;
    }
    // The folder picture holds the logo's place until updateLibraryUIValue sets the pedal's own.
    case DestinationFieldType::libraryPedal: {
        row->setContentsMargins(8, 0, 4, 0);
        // The logo as large as the library's pedal rows draw it.
        libraryPedalUI_.logoImage = imageView(host, Constants::Image::folder(), QSize(72, 20));
        libraryPedalUI_.countLabel = clearLabel(host, OrvelFontType::regular, 11, 0.55f);
        libraryPedalUI_.countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(libraryPedalUI_.logoImage, 0, centred);
        row->addStretch(1);
        row->addWidget(libraryPedalUI_.countLabel, 0, centred);
        break;
    }
    // The prompt gets its text here and no update method writes to it, so no field keeps it.
    case DestinationFieldType::zeroCase: {
        OrvelTextField* prompt = clearLabel(host, OrvelFontType::regular, 14, 0.55f);
        prompt->setObjectName(QStringLiteral("zeroCaseLabel"));
        prompt->setStringValue(zeroCaseText);
        row->addWidget(prompt, 1, centred);
        break;
    }
    }
    // A child created under an already visible parent starts hidden, so a row rebuilt on an open
    // sheet has to be shown explicitly.
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
}

void DestinationFieldConfigurator::updatePedalPresetUIValue(const PedalPresetCellModel& model)
{
    auto& fields = pedalPresetUI_;
    // A model without an engine leaves the badge text as it was; one without a colour gets
    // transparent text below.
    if (fields.engineLabel && model.engine)
        fields.engineLabel->setStringValue(*model.engine);
    if (fields.slotLabel) {
        const QString text = slotLabel(model.presetNumber, model.pedalType);
        fields.slotLabel->setStringValue(text);
        // The width follows the text with 8 pixels to spare: a label measuring 20 gets 28.
        fields.slotLabel->setFixedWidth(fields.slotLabel->fontMetrics().horizontalAdvance(text) + 8);
    }
    if (fields.engineLabel) {
        QPalette palette = fields.engineLabel->palette();
        palette.setColor(QPalette::Text, model.color.value_or(QColor(Qt::transparent)));
        fields.engineLabel->setPalette(palette);
    }
    if (fields.nameLabel)
        fields.nameLabel->setStringValue(model.presetName.value_or(QString()));
    // Clears the pedal colour that an earlier libraryPedal update may have left behind the row.
    setBackdrop(Qt::transparent);
}

// The type picks both the cast and the fields, so it must match the layout last built. A null node
// or one of another class fails the cast and returns before anything changes. A missing name or
// logo is written as empty, so the previous node's value does not linger.
void DestinationFieldConfigurator::updateLibraryUIValue(const std::shared_ptr<UINode>& node,
                                                        DestinationFieldType destinationType)
{
    switch (destinationType) {
    case DestinationFieldType::libraryPreset: {
        const auto preset = std::dynamic_pointer_cast<UIPresetModel>(node);
        if (!preset)
            return;
        if (auto* engine = libraryPresetUI_.engineLabel.data()) {
            engine->setStringValue(preset->engine);
            QPalette palette = engine->palette();
            palette.setColor(QPalette::Text, preset->color);
            engine->setPalette(palette);
        }
        if (libraryPresetUI_.nameLabel)
            libraryPresetUI_.nameLabel->setStringValue(preset->name.value_or(QString()));
        return;
    }
    case DestinationFieldType::libraryFolder: {
        const auto folder = std::dynamic_pointer_cast<UIFolderModel>(node);
        if (!folder)
            return;
        if (libraryFolderUI_.countLabel)
            libraryFolderUI_.countLabel->setStringValue(QString::number(folder->count));
        if (libraryFolderUI_.nameLabel)
            libraryFolderUI_.nameLabel->setStringValue(folder->name.value_or(QString()));
        return;
    }
    case DestinationFieldType::libraryPedal: {
        const auto pedal = std::dynamic_pointer_cast<UIPedalModel>(node);
        if (!pedal)
            return;
        if (libraryPedalUI_.logoImage)
            libraryPedalUI_.logoImage->setImage(pedal->logo.value_or(QIcon()));
        if (libraryPedalUI_.countLabel)
            libraryPedalUI_.countLabel->setStringValue(QString::number(pedal->count));
        setBackdrop(pedal->color);
        return;
    }
    case DestinationFieldType::pedalPreset:
    case DestinationFieldType::zeroCase:
        std::cout << wrongModelText << std::endl;
        return;
    }
}

// The general update casts the node back to a pedal, so a null pedal changes nothing, backdrop
// included.
void DestinationFieldConfigurator::updatePedalUIValue(const std::shared_ptr<UIPedalModel>& pedal)
{
    updateLibraryUIValue(pedal, DestinationFieldType::libraryPedal);
}

// The colour goes on the host's parent, so configureLayout, which clears only the host, does not
// reset it.
void DestinationFieldConfigurator::setBackdrop(const QColor& color)
{
    QWidget* host = destinationView_;
    if (host && host->parentWidget()) {
        setIbBackgroundColor(host->parentWidget(), color);
        host->parentWidget()->update();
    }
}
