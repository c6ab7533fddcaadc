#include "UI/Controllers/PresetLibrary/Models/LibraryDataModel.h"

#include <vector>

std::optional<LibraryModelType> makeLibraryModelType(int rawValue)
{
    if (rawValue >= 0 && rawValue <= 3)
        return static_cast<LibraryModelType>(rawValue);
    return std::nullopt;
}

void LibraryDataModel::set(Rows rows, LibraryModelType type)
{
    lists_[index(type)] = std::move(rows);
    filtered_[index(type)].reset();
}

void LibraryDataModel::setFilter(std::optional<Positions> positions, LibraryModelType type)
{
    filters_[index(type)] = std::move(positions);
    filtered_[index(type)].reset();
}

const LibraryDataModel::Rows& LibraryDataModel::get(LibraryModelType type, bool filtered) const
{
    return filtered ? filter(type) : lists_[index(type)];
}

const LibraryDataModel::Rows& LibraryDataModel::filter(LibraryModelType type) const
{
    const auto& rows = lists_[index(type)];
    const auto& positions = filters_[index(type)];
    if (!positions)
        return rows;
    auto& cached = filtered_[index(type)];
    if (!cached) {
        std::vector<bool> chosen(rows.size(), false);
        for (const int position : *positions)
            if (position >= 0 && static_cast<std::size_t>(position) < rows.size())
                chosen[static_cast<std::size_t>(position)] = true;
        Rows narrowed;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (chosen[i])
                narrowed.push_back(rows[i]);
        cached = std::move(narrowed);
    }
    return *cached;
}

int LibraryDataModel::getRealIndex(int index) const
{
    const auto& positions = filters_[0];
    if (!positions)
        return index;
    if (index >= 0 && static_cast<std::size_t>(index) < positions->size())
        return (*positions)[static_cast<std::size_t>(index)];
    return -1;
}
