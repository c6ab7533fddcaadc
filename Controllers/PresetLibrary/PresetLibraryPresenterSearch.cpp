// The library presenter's search and filter inputs and the search bar's
// suggestions.
#include "Controllers/Common/PresetLibraryConverterHelper.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"

#include <algorithm>

namespace {

// A copy of the catalogue's engine without the second channel's.
PresetEngine single(const PresetEngine& engine)
{
    // The catalogue hands out const engines, so only this copy loses its linked engine and the
    // entry itself stays whole.
    PresetEngine copy = engine;
    copy.linked.reset();
    return copy;
}

} // namespace

// Both arguments are taken by value because they are upper-cased in place. "Phase" and "has"
// become "PHASE" and "HAS", found at position 1. An empty pattern is found at position 0 and so
// matches every text, which is why the callers here test for empty text first.
bool PresetLibraryPresenter::findInString(std::string text, std::string pattern)
{
    // Plain arithmetic instead of the locale's toupper: bytes outside a to z, including those of
    // multi-byte characters, pass through unchanged.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; };
    std::transform(text.begin(), text.end(), text.begin(), upper);
    std::transform(pattern.begin(), pattern.end(), pattern.begin(), upper);
    return text.find(pattern) != std::string::npos;
}

// Returns a copy of the child list, empty without an interactor or a root. Entries may be null as
// far as the callers are concerned; each tests the folder before using it.
PresetList::NodeList PresetLibraryPresenter::libraryFolders() const
{
    const auto root = interractor ? interractor->getModel().root : nullptr;
    return root ? root->children : PresetList::NodeList{};
}

void PresetLibraryPresenter::filterSearchUpdated(const std::string& text)
{
    // Has to be read before the pattern is set: only a flip of the search state takes the activity
    // path in filterUpdated, while a change from one active pattern to another needs just a new
    // pass over the rows.
    const bool before = filter->isSearchActive();
    filter->setNamePattern(text);
    filterUpdated(filter, before != filter->isSearchActive());
}

// Both lists are set before the single filterUpdated call, so the rows are never filtered with new
// models and old engines. The tags are ignored.
void PresetLibraryPresenter::updateFilterNode(const std::vector<DC::DeviceType>& pedalTypes,
                                              const std::vector<PresetEngine>& engines,
                                              const std::vector<std::string>& /*tags*/)
{
    const bool before = filter->isActive();
    filter->setPedalTypes(pedalTypes);
    filter->setEngines(engines);
    filterUpdated(filter, before != filter->isActive());
}

void PresetLibraryPresenter::filterSearchPedalUpdated(const std::string& text)
{
    const bool before = filter->isActive();
    std::vector<DC::DeviceType> types;
    // Empty text leaves the list empty instead of matching every folder. Folders without presets
    // count here, unlike in suggest.
    if (!text.empty())
        for (const auto& folder : libraryFolders())
            if (folder && findInString(DC::DeviceTypes::getName(folder->pedalType, false), text))
                types.push_back(folder->pedalType);
    filter->setPedalTypes(types);
    filterUpdated(filter, before != filter->isActive());
}

void PresetLibraryPresenter::filterSearchEffectUpdated(const std::string& text)
{
    const bool before = filter->isActive();
    std::vector<PresetEngine> engines;
    if (!text.empty()) {
        // One local catalogue serves the whole loop, since the iterators from find and end can
        // only be compared within the same container.
        const EngineCatalogue catalogue = Engine::getEngineList();
        for (const auto& folder : libraryFolders()) {
            // A null folder is given the end iterator, so it is skipped by the same test as a
            // model the catalogue lacks.
            const auto entry = folder ? catalogue.find(folder->pedalType) : catalogue.end();
            if (entry == catalogue.end())
                continue;
            for (const auto& [id, engine] : entry->second)
                if (findInString(engine.name, text))
                    engines.push_back(single(engine));
        }
    }
    filter->setEngines(engines);
    filterUpdated(filter, before != filter->isActive());
}

void PresetLibraryPresenter::filterUpdated(const std::shared_ptr<OrvelFilter>& changed, bool activityChanged)
{
    if (activityChanged) {
        // The three tables are built anew too, folding ignored while a filter
        // is on; the flat list does not depend on the filter, and when the
        // tree still gives the rows it gave, they are not handed over again.
        if (interractor && !filterActivityUpdated())
            interractor->updatePresenterModel();
        return;
    }
    // The tree's rows are unchanged on this path, so the list keeps its number and only the
    // passing positions are reported.
    changed->updateFilterIndexes(flatNodes, flatNumber);
    if (filterUpdatedCallback)
        filterUpdatedCallback(changed->getFilterIndexes(), changed->isSearchActive() || changed->isActive());
}

bool PresetLibraryPresenter::rowsStand(const std::shared_ptr<PresetList::Node>& root,
                                       const std::weak_ptr<PresetList::Node>& bin)
{
    // Compares ownership without locking, so expired pointers can still be told apart and two
    // empty ones, such as no shown bin before and now, count as the same.
    const auto same = [](const std::weak_ptr<PresetList::Node>& a, const std::weak_ptr<PresetList::Node>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    if (!PresetList::ShapeChanges::changedSince(rowsMark) && same(rowsRoot, root) && same(rowsBin, bin))
        return true;
    // Taken before the walk, so that a shape change during it still counts as later than the mark.
    // The mark, root and bin are stored only when the rows match; after a mismatch the old ones
    // remain.
    const std::uint64_t mark = PresetList::ShapeChanges::mark();
    if (!PresetLibraryConverterHelper::holdsLibraryFlatModel(root, bin, flatNodes))
        return false;
    rowsMark = mark;
    rowsRoot = root;
    rowsBin = bin;
    return true;
}

bool PresetLibraryPresenter::filterActivityUpdated()
{
    const auto& model = interractor->getModel();
    const auto bin = shownBin(model.bin);
    if (!model.root || flatNodes.empty() || !rowsStand(model.root, bin))
        return false;
    const bool filterOn = filter->isActive() || filter->isSearchActive();
    const auto out = output();
    // False without an output or with a different one, so a newly set output is handed every table
    // whole.
    const bool handedThere = out && tablesHandedTo.lock() == out;
    // A table of the same nodes as the one the output was last handed is
    // told as standing: all of them while no folded folder was in the way
    // and no shape has changed since they were made; else those the tree
    // gives again (a table that changed is copied).
    std::array<bool, 3> tablesStand{handedThere, handedThere, handedThere};
    if (tripleFoldsMet || PresetList::ShapeChanges::changedSince(tripleMark)) {
        const std::uint64_t mark = PresetList::ShapeChanges::mark();
        bool foldsMet = false;
        auto triple = PresetLibraryConverterHelper::parseLibraryTripleModel(model.root, bin, filterOn, &foldsMet);
        for (std::size_t t = 0; t < triple.size(); ++t) {
            // If only table 1 differs, the flags become true, false, true and only that list is
            // replaced. When the output is new, all three are false and all are replaced.
            tablesStand[t] = handedThere && triple[t] == tripleNodes[t];
            if (!tablesStand[t])
                tripleNodes[t] = std::move(triple[t]);
        }
        tripleMark = mark;
        tripleFoldsMet = foldsMet;
    }
    filter->updateFilterIndexes(flatNodes, flatNumber);
    const auto indexes = filter->getFilterIndexes();
    if (out)
        out->updateFilterActivity(tripleNodes, flatNodes, indexes, tablesStand);
    // Stored even when there is no output, which empties it and makes the next output receive
    // whole tables.
    tablesHandedTo = out;
    if (filterUpdatedCallback)
        filterUpdatedCallback(indexes, filterOn);
    return true;
}

void PresetLibraryPresenter::autocompleteUpdated(const std::string& text)
{
    if (!interractor)
        return;
    if (interractor->isLibraryLoaded) {
        suggest(text);
        return;
    }
    // Held weakly: the job waits in the interactor, which may outlive this presenter.
    std::weak_ptr<PresetLibraryPresenter> self =
        std::dynamic_pointer_cast<PresetLibraryPresenter>(interractor->getPresenter());
    // The text is captured by value because the caller's reference may be gone when the job runs.
    // Assigning replaces a request still waiting.
    interractor->pendingRequest = [self, text] {
        if (const auto presenter = self.lock())
            presenter->suggest(text);
    };
}

void PresetLibraryPresenter::suggest(const std::string& text)
{
    // The same two vectors are cleared and refilled on each call, so a receiver that keeps the
    // pointers sees their contents change with the next request.
    suggestedPedalTypes->clear();
    suggestedEngines->clear();
    if (!text.empty()) {
        const EngineCatalogue catalogue = Engine::getEngineList();
        for (const auto& folder : libraryFolders()) {
            if (!folder)
                continue;
            // A folder without children yields no model suggestion, yet the engines of its model
            // are still searched below.
            if (findInString(DC::DeviceTypes::getName(folder->pedalType, false), text) && !folder->children.empty())
                suggestedPedalTypes->push_back(folder->pedalType);
            if (const auto entry = catalogue.find(folder->pedalType); entry != catalogue.end())
                for (const auto& [id, engine] : entry->second)
                    if (findInString(engine.name, text))
                        suggestedEngines->push_back(single(engine));
        }
    }
    // Called for empty text too, with both lists empty, so that receivers can drop earlier
    // suggestions.
    if (autocompleteUpdatedCallback)
        autocompleteUpdatedCallback(suggestedPedalTypes, suggestedEngines, true);
}
