// The udev rule of the firmware updater's USB step, read as udev reads it:
// which devices get the seat's user access (the uaccess tag), and which not.

#include <gtest/gtest.h>

#include <fnmatch.h>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Term {
    std::string key;
    std::string op;
    std::string value;
};

using Rule = std::vector<Term>;

std::vector<Rule> readRules(const std::string& path, std::string* error)
{
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return {};
    }
    std::vector<Rule> rules;
    const std::regex term(R"(\s*([A-Z_]+(?:\{[A-Za-z_]+\})?)\s*(==|!=|\+=|=)\s*\"([^\"]*)\"\s*(,|$))");
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        Rule rule;
        auto at = line.cbegin();
        std::smatch match;
        while (at != line.cend() &&
               std::regex_search(at, line.cend(), match, term, std::regex_constants::match_continuous)) {
            rule.push_back({match[1], match[2], match[3]});
            at = match[0].second;
        }
        if (at != line.cend()) {
            *error = "a line udev would not read as this test does: " + line;
            return {};
        }
        rules.push_back(rule);
    }
    return rules;
}

// udev's matching: shell globs, alternatives separated by "|".
bool matches(const std::string& pattern, const std::string& value)
{
    std::stringstream alternatives(pattern);
    std::string one;
    while (std::getline(alternatives, one, '|'))
        if (::fnmatch(one.c_str(), value.c_str(), 0) == 0)
            return true;
    return false;
}

using Properties = std::map<std::string, std::string>;

// The tags the rules give a device event; a key this test does not know fails it.
std::set<std::string> tagsFor(const std::vector<Rule>& rules, const Properties& device)
{
    std::set<std::string> tags;
    const auto value = [&device](const std::string& key) {
        const auto found = device.find(key);
        return found == device.end() ? std::string() : found->second;
    };
    std::string skipTo;
    for (const Rule& rule : rules) {
        if (!skipTo.empty()) {
            if (rule.size() == 1 && rule[0].key == "LABEL" && rule[0].value == skipTo)
                skipTo.clear();
            continue;
        }
        bool holds = true;
        for (const Term& t : rule) {
            if (t.op != "==" && t.op != "!=")
                continue;
            std::string key = t.key;
            if (key.rfind("ENV{", 0) == 0)
                key = key.substr(4, key.size() - 5);
            else if (key != "ACTION" && key != "SUBSYSTEM")
                ADD_FAILURE() << "the rule matches a key this test does not know: " << t.key;
            if (matches(t.value, value(key)) != (t.op == "=="))
                holds = false;
        }
        if (!holds)
            continue;
        for (const Term& t : rule) {
            if (t.key == "TAG" && t.op == "+=")
                tags.insert(t.value);
            else if (t.key == "GOTO")
                skipTo = t.value;
            else if (t.key == "LABEL" || t.op == "==" || t.op == "!=")
                continue;
            else
                ADD_FAILURE() << "the rule does what this test does not know: " << t.key << t.op << t.value;
        }
    }
    return tags;
}

Properties usbDevice(const std::string& interfaces, const std::string& action = "add")
{
    return {{"ACTION", action}, {"SUBSYSTEM", "usb"}, {"DEVTYPE", "usb_device"}, {"ID_USB_INTERFACES", interfaces}};
}

} // namespace

TEST(UdevRule, GrantsTheSeatDfuCapableDevicesAndNothingElse)
{
    std::string error;
    const auto rules = readRules(ORVEL_UDEV_RULE_PATH, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(rules.empty());

    // The updater opens any interface of class FE, subclass 01 (a DFU
    // interface): protocol 01 in run-time mode, which it detaches into DFU
    // mode, 02 in DFU mode and 00 for a DFU-mode loader of the DfuSe kind.
    // usb_id lists interfaces as class, subclass and protocol in lower-case hex.
    struct Case {
        const char* what;
        Properties device;
        bool granted;
    };
    const std::vector<Case> cases = {
        {"a pedal in DFU mode", usbDevice(":fe0102:"), true},
        {"a DfuSe loader (protocol 00)", usbDevice(":fe0100:"), true},
        {"a pedal in run-time mode: audio, MIDI and a DFU run-time interface", usbDevice(":010100:010300:fe0101:"),
         true},
        {"the same pedal when its description changes", usbDevice(":010100:010300:fe0101:", "change"), true},
        {"a USB-MIDI pedal without a DFU interface", usbDevice(":010100:010300:"), false},
        {"a keyboard", usbDevice(":030101:030000:"), false},
        {"a memory stick", usbDevice(":080650:"), false},
        {"a hub", usbDevice(":090000:"), false},
        {"a vendor-specific device", usbDevice(":ff0000:ffff00:"), false},
        {"an IrDA bridge (class FE, subclass 02)", usbDevice(":fe0200:"), false},
        {"a test and measurement device (class FE, subclass 03)", usbDevice(":fe0301:"), false},
        {"a device that lists no interfaces", usbDevice(""), false},
        {"a DFU device as it goes", usbDevice(":fe0102:", "remove"), false},
        {"the DFU interface's own event, which has no device node",
         {{"ACTION", "add"}, {"SUBSYSTEM", "usb"}, {"DEVTYPE", "usb_interface"}, {"ID_USB_INTERFACES", ":fe0102:"}},
         false},
        {"a serial port of a DFU device",
         {{"ACTION", "add"}, {"SUBSYSTEM", "tty"}, {"DEVTYPE", "usb_device"}, {"ID_USB_INTERFACES", ":fe0102:"}},
         false},
    };
    for (const Case& c : cases) {
        const auto tags = tagsFor(rules, c.device);
        EXPECT_EQ(tags.count("uaccess") == 1, c.granted) << c.what;
        // Nothing but the seat's access: no other tag, mode or group.
        EXPECT_LE(tags.size(), 1u) << c.what;
    }
}

TEST(UdevRule, RunsBeforeTheSeatTurnsTheTagIntoAccess)
{
    // systemd's 73-seat-late.rules applies uaccess; rules after it are too late.
    const std::string path = ORVEL_UDEV_RULE_PATH;
    const std::string name = path.substr(path.rfind('/') + 1);
    ASSERT_TRUE(std::regex_match(name, std::regex(R"([0-9]{2}-.*\.rules)"))) << name;
    EXPECT_LT(name.substr(0, 2), "73") << name;
}
