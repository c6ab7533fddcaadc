#pragma once

// The models' plug-ins: one standard table of command templates and reply
// patterns, written once and filled with a model's device bytes and variants,
// and one row of data per model (form, device bytes, names). The application
// of a model and its bootloader each have a table of their own.

#include "DeviceInterface.h"

#include <any>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Updater {

// How a model's table differs from the standard one.
struct TableVariants {
    bool subCodeReplies = false;    // 0C between the command and the status byte of the firmware replies
    bool noDspRows = false;         // no "id.dsp0" to "id.dsp.offset.code_ver"
    bool noDspFirmwareRows = false; // no "fwupdate.fwd" rows
    bool irCabinetRows = false;     // the five "fwupdate.ircab" rows after "fwupdate.fwu.filecheck"
    bool userLoader03 = false;      // "loader.set.user" selects loader 03
};

// Which program a table describes. A bootloader's table places the
// IR-cabinet rows after the DSP-firmware rows, and its ".any" and
// ".filecheck" cabinet rows name the bootloader's product.
enum class TableKind { Application, Bootloader };

// The rows of the standard table in their order, with FAM and PRD filled in
// and the blanks still in the texts.
using TableRows = std::vector<std::pair<std::string, std::any>>;
TableRows standardTableRows(std::uint8_t family, std::uint8_t product, const TableVariants& variants,
                            TableKind kind = TableKind::Application);

// One model's row: everything its plug-in answers besides the table.
struct ApplicationModel {
    const char* className;
    std::uint16_t factoryFidpid; // as the factory is asked
    std::uint8_t family;         // the device bytes of its templates
    std::uint8_t product;
    const char* word; // productName, and the port name of the short form
    bool longForm;    // no bootloader of its own, answers in its application, restarts with 1B 02 00
    TableVariants variants;
    const char* inPortName = nullptr; // the long form's own port names; the word when absent
    const char* outPortName = nullptr;
};

// Every model with an application-mode plug-in, in factory-code order.
const std::vector<ApplicationModel>& applicationModels();
// The model of the factory code; throws std::out_of_range for a code without one.
const ApplicationModel& applicationModel(std::uint16_t factoryFidpid);

// What every model's plug-in shares: its table with the order the rows were
// written in, its model word and its model codes.
class ModelPlugin : public TableDeviceInterface {
public:
    // True for a reply under 8 bytes or one whose byte 7 is 46.
    bool isNak(std::vector<std::uint8_t> reply) override;
    std::string classVersion() override { return "0.0.0.1"; }
    std::string productName() const override { return word_; }
    std::uint32_t fidpid() override { return codes_.front(); }
    // Both throw std::out_of_range for a key the table lacks, and
    // std::bad_any_cast for a value of the other kind.
    std::int32_t lookupInt(std::string key) const override;
    std::string lookupStr(std::string key) const override;

    // The keys in the order the table was written.
    const std::vector<std::string>& rowOrder() const { return order_; }

protected:
    ModelPlugin(const TableRows& rows, std::string word, std::vector<std::uint32_t> codes);
    ~ModelPlugin() = default;

private:
    std::vector<std::string> order_;
    std::string zeros_ = "0000";
    std::string empty_;
    std::string word_;
    std::vector<std::uint32_t> codes_;
};

class ApplicationPlugin : public ModelPlugin {
public:
    bool hasBootcode() const override { return !model_.longForm; }
    std::vector<std::uint8_t> lastProgrammingMsg() const override;
    std::string productPortName() const override { return model_.longForm ? std::string() : model_.word; }
    std::string productInPortName() const override;
    std::string productOutPortName() const override;
    bool isBootcode() const override { return false; }

protected:
    explicit ApplicationPlugin(const ApplicationModel& model);
    ~ApplicationPlugin() = default;

private:
    ApplicationModel model_;
};

} // namespace Updater
