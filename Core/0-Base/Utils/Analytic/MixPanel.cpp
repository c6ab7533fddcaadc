/*
 * Turns usage reports into JSON bodies and posts them from the client's queue worker. The named
 * operations all end in track() or sendProfile(), which capture copies of their arguments in a
 * body builder and pass it to post(). The builder runs later on the worker, so the distinct id,
 * the insert id and the text cleaning are worked out there. An empty endpoint_ switches reporting
 * off, and alive_ tells queued and waiting jobs to give up. The shutdown hook and the destructor
 * share stop(), whose steps depend on their order.
 */
#include "Utils/Analytic/MixPanel.h"

#include "Json/RapidJson.h"
#include "PlatformServices.h"
#include "Utils/Analytic/HostFacts.h"
#include "Utils/ThreadPool.h"

#include <condition_variable>
#include <cstdio>
#include <random>

namespace {

MixPanel::Settings currentSettings()
{
    const auto provider = Platform::analyticsSettings();
    return provider ? provider() : MixPanel::Settings{};
}

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// False past the end of the text, so a sequence cut off by the end counts as malformed. Callers
// narrow lo and hi for the second byte only, where some lead bytes allow a smaller range.
bool continuation(const std::string& s, std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF)
{
    if (i >= s.size())
        return false;
    const auto c = static_cast<unsigned char>(s[i]);
    return c >= lo && c <= hi;
}

// The text with every byte that is not part of well-formed UTF-8 replaced by
// U+FFFD, so the body stays valid JSON whatever a port or pedal calls itself.
std::string wellFormedUtf8(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Stays 0 for a byte that cannot begin a sequence: 0x80 to 0xC1, and 0xF5 upwards.
        std::size_t length = 0;
        if (c < 0x80)
            length = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            length = continuation(s, i + 1) ? 2 : 0;
        else if (c >= 0xE0 && c <= 0xEF) {
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above
            // 0x9F would encode a surrogate.
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
            length = continuation(s, i + 1, lo, hi) && continuation(s, i + 2) ? 3 : 0;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // The same for four bytes: 0xF0 needs at least 0x90 to avoid an overlong form, and
            // 0xF4 at most 0x8F to stay within U+10FFFF.
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
            length = continuation(s, i + 1, lo, hi) && continuation(s, i + 2) && continuation(s, i + 3) ? 4 : 0;
        }
        // Only one byte is given up at a time, so a good character right after a broken sequence
        // survives. The bytes E2 82 41 become two replacement characters and then "A".
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, length);
            i += length;
        }
    }
    return out;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(Writer& writer, const std::string& text)
{
    const std::string clean = wellFormedUtf8(text);
    writer.String(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
}

void writeKey(Writer& writer, const std::string& text)
{
    const std::string clean = wellFormedUtf8(text);
    writer.Key(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
}

// A lone string written as a whole JSON value, with its quotes and escapes, for eventBody() to
// splice in.
std::string jsonString(const std::string& text)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeString(writer, text);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// No prefix and no leading zeros: 0x00A3 gives "a3".
std::string lowerHex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// Shared by a waiting job and its HTTP callback, each holding a reference, so whichever finishes
// last frees it. The mutex guards done.
struct CompletionRecord {
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
};

} // namespace

MixPanel& MixPanel::Instance()
{
    // The client is built before its stop hook is registered, and both happen once even when
    // several threads make the first call. The comma expression below only gives the void
    // addStop() call a value to initialise with.
    static MixPanel instance;
    // What is still queued at the engine's shutdown is dropped, as at exit.
    static const bool stopAdded = (DC::ProcessWideThreads::addStop([] { instance.stop(); }), true);
    (void)stopAdded;
    return instance;
}

MixPanel::MixPanel() : MixPanel(currentSettings(), std::string(), HttpClient::sharedBackend())
{
    idSource_ = getClientId;
}

const std::string& MixPanel::distinctId() const
{
    // The worker and a direct caller may ask at the same time; one runs the source and the others
    // wait for its result. Without a source the id given to the constructor stays. If the source
    // throws, the next call tries again.
    std::call_once(idOnce_, [this] {
        if (idSource_)
            distinctId_ = idSource_();
    });
    return distinctId_;
}

MixPanel::MixPanel(Settings settings, std::string distinctId, std::shared_ptr<HttpBackend> backend)
    : endpoint_(std::move(settings.endpoint)), token_(std::move(settings.token)), distinctId_(std::move(distinctId)),
      http_(std::move(backend))
{
    // Paths passed to post() begin with a slash, so trailing ones are removed here: "base//"
    // becomes "base". An endpoint of slashes alone ends up empty, which turns reporting off.
    while (!endpoint_.empty() && endpoint_.back() == '/')
        endpoint_.pop_back();
    // The token goes with every report: never in the clear.
    if (!endpoint_.empty() && !insecureAddressReason(endpoint_).empty())
        endpoint_.clear();
    http_.setHeader("accept", "text/plain");
    http_.setHeader("content-type", "application/json");
}

MixPanel::~MixPanel() { stop(); }

void MixPanel::stop()
{
    // Has to come first: queued jobs then drop out and the waiting one leaves its loop, so that
    // stopping the queue need not wait for every report. The process-wide client may come through
    // here twice, from the hook and from the destructor, so each step must bear repeating.
    alive_ = false;
    http_.cancelAllSessions();
    queue_.stop();
    // No job uses the backend any more: let go of it, so that one that
    // nothing else holds ends its thread now, not at the process's exit.
    http_ = HttpClient(nullptr);
}

const char* MixPanel::buildArchitecture()
{
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__i386__)
    return "i386";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
    return "ppc64le";
#elif defined(__powerpc64__)
    // Reached when the little-endian test above failed; that test must stay first, because
    // __powerpc64__ is defined for both byte orders.
    return "ppc64";
#elif defined(__s390x__)
    return "s390x";
#else
    return "unknown";
#endif
}

// With token t, time 5, id d, insert id i, event e and one property a=b the result is
// [{"properties":{"token":"t","time":5,"distinct_id":"d","$insert_id":"i","a":"b"},"event": "e"}].
std::string MixPanel::eventBody(const std::string& token, std::int64_t timeMs, const std::string& distinctId,
                                const std::string& insertId, const std::string& event, const Properties& properties)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("token");
    writeString(writer, token);
    writer.Key("time");
    writer.Int64(timeMs);
    writer.Key("distinct_id");
    writeString(writer, distinctId);
    writer.Key("$insert_id");
    writeString(writer, insertId);
    // Properties follow in key order, as the map keeps them. The writer does not look for
    // duplicate names, so a property should not reuse one of the four keys above.
    for (const auto& [key, value] : properties) {
        writeKey(writer, key);
        writeString(writer, value);
    }
    writer.EndObject();
    // The writer puts no space anywhere; the service's format has one after "event":.
    std::string body = "[{\"properties\":";
    body.append(buffer.GetString(), buffer.GetSize());
    body += ",\"event\": ";
    body += jsonString(event);
    body += "}]";
    return body;
}

// With token t, id d and one property a=b the result is
// [{"$token":"t","$distinct_id":"d","$set":{"a":"b"}}].
std::string MixPanel::profileBody(const std::string& token, const std::string& distinctId, const Properties& properties)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartArray();
    writer.StartObject();
    writer.Key("$token");
    writeString(writer, token);
    writer.Key("$distinct_id");
    writeString(writer, distinctId);
    writer.Key("$set");
    writer.StartObject();
    for (const auto& [key, value] : properties) {
        writeKey(writer, key);
        writeString(writer, value);
    }
    writer.EndObject();
    writer.EndObject();
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string MixPanel::makeInsertId(std::int64_t timeMs)
{
    std::random_device device;
    std::mt19937 generator(device());
    // The lower bound keeps the suffix at six digits without padding: time 1700000000000 and
    // 123456 give "1700000000000123456".
    std::uniform_int_distribution<int> digits(100000, 999999);
    return std::to_string(timeMs) + std::to_string(digits(generator));
}

void MixPanel::post(std::string path, std::function<std::string()> makeBody)
{
    // Returning before anything is queued means makeBody never runs, so the distinct id is not
    // worked out either.
    if (endpoint_.empty())
        return;
    // The job holds a bare pointer to the client, which is why stop() must be done with the queue
    // before the members go.
    queue_.async([this, url = endpoint_ + path, makeBody = std::move(makeBody)] {
        // A job that comes up once the client is going is dropped unsent.
        if (!alive_)
            return;
        auto record = std::make_shared<CompletionRecord>();
        // The callback may come after this job, or this client, is gone: it
        // touches only the record it shares.
        http_.post(url, makeBody(), [record](bool) {
            // The result is ignored: a failed request also counts as done and lets the next job
            // run.
            std::lock_guard lock(record->mutex);
            record->done = true;
            record->condition.notify_all();
        });
        // Waiting here is what keeps requests one at a time. The lock is taken only after post()
        // returns, so a callback that runs inside post() can take the mutex, and done is tested
        // before the first wait, so it is not missed. Nobody notifies when alive_ changes; the
        // timeout is what lets the loop see it.
        std::unique_lock lock(record->mutex);
        while (!record->done && alive_)
            record->condition.wait_for(lock, kAliveCheckInterval);
    });
}

void MixPanel::track(const std::string& event, const Properties& properties)
{
    // Read on the calling thread, so a report delayed in the queue keeps the moment of the event.
    // The insert id takes the later time: queued at 1000 and built at 5000, it begins with 5000.
    const std::int64_t time = nowMs();
    post("/track", [this, time, event, properties] {
        return eventBody(token_, time, distinctId(), makeInsertId(nowMs()), event, properties);
    });
}

void MixPanel::sendProfile(const char* path, const Properties& properties)
{
    // The properties are copied into the builder; the token and id are read from the client when
    // the job runs.
    post(path, [this, properties] { return profileBody(token_, distinctId(), properties); });
}

void MixPanel::setProperty(const Properties& properties) { sendProfile("/engage#profile-set", properties); }

void MixPanel::setPropertyExclusive(const Properties& properties)
{
    sendProfile("/engage#profile-set-once", properties);
}

void MixPanel::AppStarted()
{
    std::string version = getOSVersion();
    // Removes every line feed, wherever it stands in the text.
    std::erase(version, '\n');
    setProperty({{"os", "Linux"}, {"os_version", version}, {"arch", buildArchitecture()}});
    track("app_start");
}

void MixPanel::writePressed(int count) { track("write_presets", {{"count", std::to_string(count)}}); }

void MixPanel::connectedToPedal(std::uint16_t fidpid, const std::string& version)
{
    // Each pedal id gets a property of its own: 0x00A3 is stored under "ver_a3".
    setPropertyExclusive({{"ver_" + lowerHex(fidpid), version}});
}

void MixPanel::foundPort(const std::string& name) { track("found_port", {{"name", name}}); }

// Reports each id once in the life of this client. The id is marked before the report is queued,
// so a lost report is not repeated. The lock is released before track(), which needs none of the
// guarded state.
void MixPanel::foundMidiDevice(std::uint16_t fidpid)
{
    {
        std::lock_guard lock(countsMutex_);
        if (!reportedFidpids_.insert(fidpid).second)
            return;
    }
    track("midi_device", {{"type", "0x" + lowerHex(fidpid)}});
}

void MixPanel::setPresetNumbers(int count)
{
    {
        std::lock_guard lock(countsMutex_);
        // Only a new maximum is sent: counts 3, 5, 4, 5 give reports for 3 and 5. The maximum
        // starts at 0 with each client, so zero and negative counts are never sent.
        if (count <= highestPresetCount_)
            return;
        highestPresetCount_ = count;
    }
    setProperty({{"preset_numbers", std::to_string(count)}});
}

void MixPanel::setBackupNumbers(int count)
{
    {
        std::lock_guard lock(countsMutex_);
        // The same rule as for presets, with a maximum of its own under the same mutex.
        if (count <= highestBackupCount_)
            return;
        highestBackupCount_ = count;
    }
    setProperty({{"backup_numbers", std::to_string(count)}});
}

void MixPanel::clickButton(const std::string& button) { track("button_click", {{"type", button}}); }

void MixPanel::selectHistory() { track("select_history"); }

void MixPanel::hotkey(const std::string& key) { track("hotkey", {{"type", key}}); }

void MixPanel::interactWithControl(const std::string& control) { track("control", {{"type", control}}); }
