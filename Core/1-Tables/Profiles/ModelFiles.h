#pragma once

namespace DC {

// The files that make the model, beside its profile: its document, state tables, editor layout, 3D layout, updater
// plug-in and simulator model.
struct ModelFiles {};

} // namespace DC
