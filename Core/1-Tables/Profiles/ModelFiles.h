#pragma once

namespace DC {

// The files that make the model, beside its profile: its document, state tables, editor layout, 3D look, updater
// plug-in and simulator model. Each is a path from the repository's root, empty where the model has none; a test
// checks that each named file exists.
struct ModelFiles {
    // Its built-in preset and parameter-structure document.
    const char* document = "";
    // Its settings' state tables (the words of its settings' values).
    const char* stateTables = "";
    // Its editor layout.
    const char* editorLayout = "";
    // Its look on the 3D board (the view side's record of its body, parts and placement table).
    const char* look3D = "";
    // Its firmware updater's plug-in.
    const char* updaterPlugin = "";
    // The simulator's table that holds it (the simulator keeps its own tables).
    const char* simulatorModel = "";
    // The name of its layout in the editor factory's table; empty for a model without an editor.
    const char* editor = "";
};

} // namespace DC
