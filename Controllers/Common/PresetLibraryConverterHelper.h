#pragma once

#include "DataManager/PresetList/PresetList.h"

#include <memory>

// Flattens library and backup trees into the row lists the library panel
// shows. Stateless; a root that no longer exists gives empty lists and the log
// line "presetList weak pointer lost".
namespace PresetLibraryConverterHelper {

// The root's subtree in depth-first order without the root itself: the
// contents of folded nodes are left out unless `ignoreFolds`, top-level
// children without children of their own unless `keepEmpty`, and items lying
// in the recycle bin always. A non-empty `bin` follows with its whole
// content as far as it is unfolded.
PresetList::NodeList parseLibraryFlatModel(const std::weak_ptr<PresetList::Node>& root,
                                           const std::weak_ptr<PresetList::Node>& bin, bool ignoreFolds,
                                           bool keepEmpty);
// Whether the flat list parseLibraryFlatModel(root, bin, false, false) would
// make now is `rows`, node for node, with each node's sortIndex still its
// position; it walks the tree in place, makes no list and stops at the first
// difference.
bool holdsLibraryFlatModel(const std::weak_ptr<PresetList::Node>& root, const std::weak_ptr<PresetList::Node>& bin,
                           const PresetList::NodeList& rows);
// The three-table layout: the root's children, then the children of the last
// unfolded folder of each table (of the last folder at all with
// `ignoreFolds`); a non-empty bin's tables are appended table by table.
// `foldsMet`, when given, is set when a folded folder was met on the way.
PresetList::Columns parseLibraryTripleModel(const std::weak_ptr<PresetList::Node>& root,
                                            const std::weak_ptr<PresetList::Node>& bin, bool ignoreFolds,
                                            bool* foldsMet = nullptr);
// The position of the first recycle-bin row; -1 when there is none.
int findBinIndex(const PresetList::NodeList& rows);
// The backups tab: every pedal folder and backup, as far as they are unfolded.
PresetList::NodeList parseBackupFlatModel(const PresetList::NodePtr& root);

} // namespace PresetLibraryConverterHelper
