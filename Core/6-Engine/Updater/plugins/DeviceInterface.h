#pragma once

// The firmware plug-in of one model: its command templates and reply patterns
// by key, and a few fixed properties. The update engine asks the plug-in and
// never builds a model's messages itself. The factory
// (Updater/plugins/PluginFactory.h) makes a new plug-in for a 16-bit fidpid
// (family × 256 + product).

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Updater {

// Flags of one update, kept by the plug-in ("localupdate").
struct UserCtr {
    std::map<std::string, std::any> values;
};

// Plug-ins are owned by a shared pointer made from their own class's pointer,
// so the base needs no virtual destructor.
class DeviceInterface {
public:
    DeviceInterface() = default;

    virtual bool isNak(std::vector<std::uint8_t> message) = 0;
    virtual std::string classVersion() = 0;
    // The model has a bootloader of its own, entered before programming.
    virtual bool hasBootcode() const { return true; }
    virtual bool hasDSP() const { return lookup("id.dsp1").has_value(); }
    virtual std::vector<std::uint8_t> lastProgrammingMsg() const { return {}; }
    virtual std::string productPortName() const = 0;
    virtual std::string productInPortName() const { return productPortName(); }
    virtual std::string productOutPortName() const { return productPortName(); }
    virtual std::string productName() const = 0;
    // Family × 65536 + product.
    virtual std::uint32_t fidpid() = 0;
    virtual std::uint32_t rawFidpid() { return fidpid(); }
    // A copy of the value under the key; empty when the table holds none.
    virtual std::any lookup(std::string key) const = 0;
    virtual std::int32_t lookupInt(std::string key) const = 0;
    virtual std::string lookupStr(std::string key) const = 0;
    // The plug-in describes a device running its bootloader.
    virtual bool isBootcode() const = 0;

    void setUserCtxBool(const std::string& key, bool value);
    bool getUserCtxBool(const std::string& key, bool fallback) const;

protected:
    ~DeviceInterface() = default;
    DeviceInterface(const DeviceInterface&) = default;
    DeviceInterface& operator=(const DeviceInterface&) = default;

private:
    UserCtr userContext_;
};

// What most plug-ins share: a template table whose texts lose their blanks
// once the constructor has filled it. The table never changes afterwards, so
// any thread may read it.
class TableDeviceInterface : public DeviceInterface {
public:
    using Table = std::map<std::string, std::any>;

    std::any lookup(std::string key) const override;
    // A key the table does not hold gives 0 and the empty text; a value of the
    // other kind throws std::bad_any_cast.
    std::int32_t lookupInt(std::string key) const override;
    std::string lookupStr(std::string key) const override;

protected:
    // Texts (std::string) and integers (std::int32_t); blanks are removed from the texts.
    explicit TableDeviceInterface(Table table);
    ~TableDeviceInterface() = default;

private:
    Table table_;
};

// Two lower-case hex digits per byte, no separators.
std::string convertFromArrayToString(std::vector<std::uint8_t> bytes);
// Upper-case hex digits without separators into bytes; a last odd digit is ignored.
std::vector<std::uint8_t> convertFromStringToArray(std::string text);
void convertStringToUpperCase(std::string& text);
void removeSpaces(std::string& text);

// The models that report a DSP version, in application and bootloader alike.
bool needDspVersion(std::uint32_t fidpid);

} // namespace Updater
