#pragma once

// The hooks the editor wrappers install in their nodes: a function object that
// holds its wrapper and calls one of its members, so that a wrapper can tell
// later whether the hook a node holds is still its own.

#include <functional>
#include <memory>
#include <utility>

namespace EditorBridge {

template <class Owner, class... Args>
struct OwnedHook {
    std::shared_ptr<Owner> owner;
    void (Owner::*handler)(Args...);

    void operator()(Args... args) const { ((*owner).*handler)(std::move(args)...); }
};

template <class Owner, class... Args>
OwnedHook<Owner, Args...> hook(std::shared_ptr<Owner> owner, void (Owner::*handler)(Args...))
{
    return OwnedHook<Owner, Args...>{std::move(owner), handler};
}

// Empties `slot` when it holds a hook of `owner`.
template <class Owner, class... Args>
void detach(std::function<void(Args...)>& slot, const Owner* owner)
{
    if (const auto* held = slot.template target<OwnedHook<Owner, Args...>>(); held && held->owner.get() == owner)
        slot = nullptr;
}

} // namespace EditorBridge
