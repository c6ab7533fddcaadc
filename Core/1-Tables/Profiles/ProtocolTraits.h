#pragma once

namespace DC {

// How it is spoken to: what a write becomes, which reads it answers, how it is polled.
struct ProtocolTraits {};

} // namespace DC
