#pragma once

#include "Utils/Analytic/HttpClient.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSettings;

// Crash reports of this application. Once installed, a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) writes one text report (signal, time,
// version, backtrace) into the report folder and then ends the process with
// that same signal. At the next start the reports left there are posted to the
// configured endpoint and deleted once it has taken them (2xx). The endpoint is
// a setting only: it carries the service's key, so it is never logged or shown.
class CrashReporter {
public:
    static constexpr const char* kEndpointKey = "crashReporting/endpoint";

    struct Settings {
        std::string endpoint; // empty: nothing is sent
        bool debug = false;
        double sampleRate = 1.0;
    };

    // The crash settings in QSettings("Velmora", "Orvel").
    static Settings settings();
    static Settings settingsFrom(QSettings& store);

    // $XDG_DATA_HOME/Orvel/crashes/; empty when the data folder cannot be made.
    static std::string defaultFolder();

    // Makes the folder and installs the signal handlers (on an alternate stack)
    // for the whole process; a later call moves them to the new folder and
    // version. False when the folder cannot be made.
    static bool installHandlers(const std::string& folder, const std::string& version);

    // Reports waiting in the folder, oldest first.
    static std::vector<std::string> pendingReports(const std::string& folder);

    // Posts each pending report to the endpoint; a report the endpoint took is
    // deleted, any other stays for the next start. `done` is called once, on a
    // thread of the backend (or at once when nothing is sent), with how many
    // were sent and how many stayed. The caller keeps the backend until then.
    using Done = std::function<void(int sent, int kept)>;
    static void sendPending(const std::string& folder, const Settings& settings, std::shared_ptr<HttpBackend> backend,
                            Done done = {});

    // What the application does when it starts: handlers into the default
    // folder, then the reports of earlier runs out to the configured endpoint.
    static void start(const std::string& version);
};
