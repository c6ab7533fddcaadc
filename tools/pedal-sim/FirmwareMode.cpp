#include "FirmwareMode.h"

#include <algorithm>
#include <fstream>
#include <mutex>

namespace PedalSim {

const std::vector<UpdateModel>& updateModels()
{
    using F = UpdateForm;
    static const std::vector<UpdateModel> table{
        {0x1301, F::Short, true, 0x00}, // Gallowby
        {0x1302, F::Short, true, 0x00}, // Tindle
        {0x1303, F::Short, true, 0x03}, // Osmuth
        {0x1304, F::Short, true, 0x00}, // Ruvenna
        {0x1305, F::Short, true, 0x00}, // Halvorn
        {0x1501, F::Short, true, 0x00}, // Rubrix
        {0x1502, F::Short, true, 0x00}, // Kelvane
        {0x1503, F::Long, false, 0x00}, // Wendle
        {0x1601, F::Short, true, 0x00}, // Ostrel
        {0x1701, F::Long, false, 0x00}, // Nimbrel
        {0x1702, F::Long, false, 0x00}, // Dunmarch
        {0x1703, F::Long, false, 0x00}, // Tobb
        {0x1704, F::Long, false, 0x00}, // Quor
        {0x1705, F::Long, false, 0x00}, // Lirra
        {0x1706, F::Long, false, 0x00}, // Moorvale
        {0x1707, F::Long, false, 0x00}, // Wexley
        {0x1901, F::Long, false, 0x00}, // Hathervane
        {0x1902, F::Long, false, 0x00}, // Holm
        {0x1903, F::Long, false, 0x00}, // Essendra
        {0x1904, F::Long, false, 0x00}, // Tivik
        {0x1905, F::Long, false, 0x00}, // Caspen
        {0x3001, F::Long, true, 0x00},  // Fennix
    };
    return table;
}

std::optional<UpdateModel> updateModel(std::uint16_t fidpid)
{
    for (const auto& model : updateModels())
        if (model.fidpid == fidpid)
            return model;
    return std::nullopt;
}

namespace {

constexpr std::uint8_t kLoaderCommand = 0x1C;
constexpr std::uint8_t kRestartCommand = 0x1B;
constexpr std::uint8_t kBootLoader = 0x02;
constexpr std::size_t kHeaderSize = 25;

bool isMakers(const Message& m, std::uint8_t family, std::uint8_t product)
{
    return m.size() >= 8 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x01 && m[3] == 0x55 && m[4] == family &&
           m[5] == product && m.back() == 0xF7;
}

bool isHeader(const Message& m) { return m.size() == kHeaderSize && (m[7] == 0x0C || m[7] == 0x20); }

std::string hexText(const Message& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

} // namespace

struct FirmwareResponder::State {
    UpdateModel model;
    FirmwareFaults faults;
    std::string recordDir;

    mutable std::mutex mutex;
    std::optional<std::uint8_t> loader; // the loader last selected
    int received = 0;
    int completed = 0;
    // The image under way.
    std::vector<Message> image;
    int expected = -1;
    std::string version;
    bool complete = false;
    // The application image is whole: false once the bootloader has begun to
    // overwrite it, and for a pedal found in its bootloader.
    bool applicationIntact = true;

    // Takes one firmware message into the image; true once it is complete.
    void take(const Message& m)
    {
        if (isHeader(m)) {
            image = {m};
            expected = (m[8] << 14) | (m[9] << 7) | m[10];
            version = {static_cast<char>(m[14] == '9' ? '9' : '0'), static_cast<char>(m[13]),
                       static_cast<char>(m[12]), static_cast<char>(m[11])};
            complete = expected == 0;
            return;
        }
        if (expected < 0 || complete)
            return;
        const int index = m.size() > 10 ? (m[8] << 7) | m[9] : -1;
        const int next = static_cast<int>(image.size()) - 1;
        if (index == next - 1 && image.back() == m)
            return; // sent again after a lost reply: taken already
        if (index != next) {
            expected = -1; // out of order: this image cannot be installed
            image.clear();
            return;
        }
        image.push_back(m);
        if (static_cast<int>(image.size()) - 1 == expected)
            complete = true;
    }

    void record(const PedalConfig& config)
    {
        ++completed;
        if (recordDir.empty())
            return;
        std::ofstream out(recordPath(recordDir, config), std::ios::binary | std::ios::trunc);
        const auto bytes = fileBytes(image);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Installs a complete image: the version the pedal reports from now on.
    bool install(PedalConfig& config)
    {
        if (!complete || version.size() != 4)
            return false;
        config.firmware = version;
        complete = false;
        expected = -1;
        image.clear();
        return true;
    }

    std::optional<std::vector<Message>> handle(const Message& m, SimPedal& pedal)
    {
        PedalConfig config = pedal.config();
        const std::uint8_t family = config.model.family();
        const std::uint8_t product = reportedProduct(config);
        // The bootloader also takes firmware addressed to its application.
        if (!isMakers(m, family, product) && !(config.boot && isMakers(m, family, config.model.product())))
            return std::nullopt;
        std::unique_lock lock(mutex);
        const std::uint8_t command = m[6];
        if (command == kLoaderCommand && m.size() == 9) {
            loader = m[7];
            return std::vector<Message>{};
        }
        if (command == kRestartCommand && m.size() == 10 && m[7] == 0x09 && m[8] == 0x58)
            return restart(pedal, config);
        if (command == kRestartCommand && m.size() == 10 && m[7] == 0x02 && m[8] == 0x00 &&
            model.form == UpdateForm::Long && !config.boot) {
            // The long form restarts into whatever image it holds.
            install(config);
            pedal.setConfig(config);
            lock.unlock();
            pedal.replug(usbPortName(config.model), Milliseconds(50));
            return std::vector<Message>{};
        }
        if ((command != 0x42 && command != 0x43) || m.size() < 10)
            return std::nullopt;

        const int n = ++received;
        if (faults.vanish == n) {
            lock.unlock();
            pedal.replug(std::nullopt, Milliseconds(0));
            return std::vector<Message>{};
        }
        const bool answers = config.boot || model.form == UpdateForm::Long;
        if (!answers) {
            // The short form's application takes the file without replies.
            take(m);
            if (complete) {
                record(config);
                install(config);
                pedal.setConfig(config);
            }
            return std::vector<Message>{};
        }
        if (faults.silentAfter > 0 && n > faults.silentAfter)
            return std::vector<Message>{};
        std::uint8_t status = 0x00;
        if (faults.nack == n)
            status = 0x01;
        if (faults.fail > 0 && n >= faults.fail)
            status = 0x02;
        Message reply{0xF0, 0x00, 0x01, 0x55, family, product, command};
        if (faults.wrong == n)
            reply[4] = static_cast<std::uint8_t>(family + 1);
        if (model.subCodeReplies)
            reply.push_back(0x0C);
        reply.push_back(status);
        reply.push_back(0xF7);
        if (status == 0x00 && faults.wrong != n) {
            if (config.boot)
                applicationIntact = false;
            take(m);
            if (complete)
                record(config);
        }
        return std::vector<Message>{reply};
    }

    std::optional<std::vector<Message>> restart(SimPedal& pedal, PedalConfig config)
    {
        const auto selected = std::exchange(loader, std::nullopt);
        if (!selected)
            return std::vector<Message>{};
        if (!config.boot && model.form == UpdateForm::Short && *selected == kBootLoader) {
            config.boot = true;
            pedal.setConfig(config);
            pedal.replug(bootPortName(config.model), Milliseconds(50));
            return std::vector<Message>{};
        }
        if (config.boot && *selected == model.userLoader) {
            // Back to the application only with a whole image.
            if (install(config))
                applicationIntact = true;
            else if (!applicationIntact)
                return std::vector<Message>{};
            config.boot = false;
            pedal.setConfig(config);
            pedal.replug(usbPortName(config.model), Milliseconds(50));
        }
        return std::vector<Message>{};
    }
};

std::shared_ptr<FirmwareResponder> FirmwareResponder::install(SimPedal& pedal, FirmwareFaults faults,
                                                              std::string recordDir)
{
    const auto model = updateModel(pedal.config().model.fidpid);
    if (!model)
        return nullptr;
    auto responder = std::make_shared<FirmwareResponder>();
    responder->state_ = std::make_shared<State>();
    responder->state_->model = *model;
    responder->state_->faults = faults;
    responder->state_->recordDir = std::move(recordDir);
    responder->state_->applicationIntact = !pedal.config().boot;
    std::weak_ptr<State> weak = responder->state_;
    pedal.addHandler([weak](const Message& m, SimPedal& p) -> std::optional<std::vector<Message>> {
        if (auto state = weak.lock())
            return state->handle(m, p);
        return std::nullopt;
    });
    return responder;
}

void FirmwareResponder::setFaults(FirmwareFaults faults)
{
    std::lock_guard lock(state_->mutex);
    state_->faults = faults;
}

int FirmwareResponder::completedImages() const
{
    std::lock_guard lock(state_->mutex);
    return state_->completed;
}

int FirmwareResponder::firmwareMessages() const
{
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

std::string recordPath(const std::string& dir, const PedalConfig& config)
{
    std::string word;
    for (char c : config.model.name)
        if (c != ' ')
            word.push_back(c);
    return dir + "/" + word + "-" + hexText(config.serial) + ".syx";
}

std::vector<Message> testImage(const Model& model, const std::string& version, int dataMessages, int dataBytes,
                               std::uint8_t headerByte7, std::uint8_t product)
{
    const std::uint8_t family = model.family();
    const std::uint8_t pid = product ? product : model.product();
    Message header{0xF0, 0x00, 0x01, 0x55, family, pid, 0x43, headerByte7};
    header.push_back(static_cast<unsigned char>((dataMessages >> 14) & 0x7F));
    header.push_back(static_cast<unsigned char>((dataMessages >> 7) & 0x7F));
    header.push_back(static_cast<unsigned char>(dataMessages & 0x7F));
    const std::string v = version.size() == 4 ? version : "0105";
    header.insert(header.end(), {static_cast<unsigned char>(v[3]), static_cast<unsigned char>(v[2]),
                                 static_cast<unsigned char>(v[1]), static_cast<unsigned char>(v[0] == '9' ? '9' : '0')});
    header.resize(kHeaderSize - 1, 0x00);
    header.push_back(0xF7);
    std::vector<Message> image{header};
    for (int i = 0; i < dataMessages; ++i) {
        Message data{0xF0, 0x00, 0x01, 0x55, family, pid, 0x43, 0x01,
                     static_cast<unsigned char>((i >> 7) & 0x7F), static_cast<unsigned char>(i & 0x7F)};
        for (int k = 0; k < dataBytes; ++k)
            data.push_back(static_cast<unsigned char>((i * 31 + k * 7) & 0x7F));
        data.push_back(0xF7);
        image.push_back(std::move(data));
    }
    return image;
}

std::vector<unsigned char> fileBytes(const std::vector<Message>& messages)
{
    std::vector<unsigned char> bytes;
    for (const auto& m : messages)
        bytes.insert(bytes.end(), m.begin(), m.end());
    return bytes;
}

} // namespace PedalSim
