#include "SystemLayer/OSAL/Wrappers/_Core.h"

#include "Core.h"

_Core* _Core::shared()
{
    // Made once and kept for the whole run, like the engine it wraps.
    static _Core* const instance = new _Core();
    return instance;
}

_Core::_Core() : core(Core::Instance()) {}

void _Core::setDataBase(std::shared_ptr<void> dataBase) { pDataBase = std::move(dataBase); }

void _Core::start() { core->start(); }

void _Core::terminate() { core->terminate(); }
