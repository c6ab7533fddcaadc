// The save-as sheet's destination field: the slot labels and what each kind
// of destination shows, with the backdrop behind it.

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Controllers/SaveAs/DestinationFieldConfigurator.h"

#include "App/UI/GuiApplicationScope.h"

#include <gtest/gtest.h>

namespace {

using D = DestinationFieldType;

std::shared_ptr<UIPedalModel> pedalFolder()
{
    auto row = std::make_shared<UIPedalModel>(UIPedalType::osmuth, std::nullopt, QColor(Qt::red));
    row->name = QStringLiteral("Osmuth");
    row->count = 3;
    return row;
}

PedalPresetCellModelPtr slot(int number)
{
    auto row = std::make_shared<PedalPresetCellModel>();
    row->presetNumber = number;
    row->presetName = QStringLiteral("Slot %1").arg(number);
    row->engine = QStringLiteral("R");
    row->pedalType = static_cast<int>(UIPedalType::osmuth);
    return row;
}

} // namespace

TEST(DestinationField, SlotLabelsFollowTheModelWithoutTheNegativeGuard)
{
    const struct {
        int number;
        UIPedalType type;
        const char* text;
    } cases[] = {{4, UIPedalType::cendral, "1B"},   {5, UIPedalType::parrow, "2B"},   {7, UIPedalType::osmuth, "07"},
                 {127, UIPedalType::osmuth, "127"}, {-2, UIPedalType::parrow, "-1A"}, {-1, UIPedalType::parrow, "-"}};
    for (const auto& c : cases)
        EXPECT_EQ(DestinationFieldConfigurator::slotLabel(c.number, static_cast<int>(c.type)).toStdString(), c.text);
}

TEST(DestinationField, EachKindShowsItsRowAndTheBackdropFollowsPedalRowsAndSlots)
{
    GuiApplicationScope app;
    QWidget container;
    auto* host = new QWidget(&container);
    DestinationFieldConfigurator field(host);
    const auto children = [&] { return host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(); };

    field.configureLayout(D::zeroCase);
    ASSERT_EQ(children(), 1);
    auto* prompt = qobject_cast<OrvelTextField*>(host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).front());
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->stringValue(), QStringLiteral("Choose a location for save"));

    // A pedal folder colours the backdrop; a folder keeps it; a slot clears it.
    field.configureLayout(D::libraryPedal);
    field.updateLibraryUIValue(pedalFolder(), D::libraryPedal);
    EXPECT_EQ(field.libraryPedalUI().countLabel->stringValue(), QStringLiteral("3"));
    EXPECT_EQ(ibBackgroundColor(&container), QColor(Qt::red));
    // The logo as large as the library's pedal rows draw it, not a badge.
    EXPECT_EQ(field.libraryPedalUI().logoImage->sizeHint(), QSize(72, 20));
    field.configureLayout(D::libraryFolder);
    auto folder = std::make_shared<UIFolderModel>();
    folder->name = QStringLiteral("Songs");
    folder->count = 2;
    field.updateLibraryUIValue(folder, D::libraryFolder);
    EXPECT_EQ(field.libraryFolderUI().nameLabel->stringValue(), QStringLiteral("Songs"));
    EXPECT_EQ(field.libraryFolderUI().countLabel->stringValue(), QStringLiteral("2"));
    EXPECT_EQ(ibBackgroundColor(&container), QColor(Qt::red));
    // A row of the wrong class for the kind changes nothing.
    field.updateLibraryUIValue(std::make_shared<UIPresetModel>(), D::libraryFolder);
    EXPECT_EQ(field.libraryFolderUI().nameLabel->stringValue(), QStringLiteral("Songs"));

    const int before = children();
    field.configureLayout(D::pedalPreset);
    field.configureLayout(D::pedalPreset);
    EXPECT_EQ(children(), 3) << "a second layout of a kind leaves one set of views (had " << before << ")";
    auto two = slot(2);
    field.updatePedalPresetUIValue(*two);
    EXPECT_EQ(field.pedalPresetUI().slotLabel->stringValue(), QStringLiteral("02"));
    EXPECT_EQ(field.pedalPresetUI().engineLabel->stringValue(), QStringLiteral("R"));
    EXPECT_EQ(field.pedalPresetUI().nameLabel->stringValue(), QStringLiteral("Slot 2"));
    EXPECT_EQ(ibBackgroundColor(&container).alpha(), 0);
    // A slot without engine keeps the engine; without a name, the name empties.
    two->engine.reset();
    two->presetName.reset();
    field.updatePedalPresetUIValue(*two);
    EXPECT_EQ(field.pedalPresetUI().engineLabel->stringValue(), QStringLiteral("R"));
    EXPECT_TRUE(field.pedalPresetUI().nameLabel->stringValue().isEmpty());
    // The pedal-folder layout of before has gone with its views.
    EXPECT_FALSE(field.libraryPedalUI().countLabel);
}
