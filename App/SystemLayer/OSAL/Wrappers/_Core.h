#pragma once

#include <memory>

class Core;

// The application layer's handle on the engine. One shared instance; it
// keeps the platform database object it is given alive as long as it lives.
class _Core {
public:
    static _Core* shared();

    _Core(const _Core&) = delete;
    _Core& operator=(const _Core&) = delete;

    // Only kept: the engine reaches the store through its own interface.
    void setDataBase(std::shared_ptr<void> dataBase);
    void start();
    void terminate();
    Core* native() const { return core; }

private:
    _Core();

    std::shared_ptr<void> pDataBase;
    Core* core = nullptr;
};
