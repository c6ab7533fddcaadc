#pragma once

#include "DataManager/PresetList/PresetList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the library presenter publishes to the panel's view side (the library
// bridge), as core nodes in display order; the view side turns them into its
// row records. The presenter holds it weakly.
class PresetLibraryViewOutput {
public:
    using Indexes = std::vector<std::int32_t>;

    virtual ~PresetLibraryViewOutput() = default;

    // The three tables of the three-table layout.
    virtual void updateTripleTree(const PresetList::Columns& tables) = 0;
    // The single table's rows and the positions that pass the filter (none:
    // every row passes). Every row's sortIndex equals its position by then.
    virtual void updateDataTree(const PresetList::NodeList& rows, std::shared_ptr<const Indexes> indexes) = 0;
    // The tree changed: the three tables and the single table anew, as
    // updateTripleTree and updateDataTree give them, told to the tables once,
    // by the filter report that follows. By default each is handed over by
    // itself.
    virtual void updateTrees(const PresetList::Columns& tables, const PresetList::NodeList& rows,
                             std::shared_ptr<const Indexes> indexes)
    {
        updateTripleTree(tables);
        updateDataTree(rows, std::move(indexes));
    }
    // The filter went on or off over a tree unchanged since the last
    // updateDataTree: the three tables anew, the same rows with new positions
    // that pass the filter. `tablesStand[t]`: table t is of the same nodes
    // as when last handed to this output, whole. By default both are handed
    // over whole again.
    virtual void updateFilterActivity(const PresetList::Columns& tables, const PresetList::NodeList& rows,
                                      std::shared_ptr<const Indexes> indexes,
                                      const std::array<bool, 3>& /*tablesStand*/)
    {
        updateTripleTree(tables);
        updateDataTree(rows, std::move(indexes));
    }
    // The backups tab's rows; a row's order is its position in the list.
    // May come from the interactor's own queue.
    virtual void updateBackupTree(const PresetList::NodeList& rows) = 0;
    // Progress of a backup upload; may come from the interactor's own queue.
    virtual void updateProgress(const std::string& message, float progress, bool finished) = 0;

    virtual void showPresetsLoader(bool shown) = 0;
    virtual void showPresetsPlaceholder(bool shown) = 0;
    virtual void showBackupsLoader(bool shown) = 0;
    virtual void showBackupsPlaceholder(bool shown) = 0;
};
